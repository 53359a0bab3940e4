#pragma once

#include <QString>

class XmlElement;

// The whole-fixture values of the file, as the header shows them.
struct FixtureHeaderValues
{
    QString name;
    QString shortName;
    QString manufacturer;
    QString shortManufacturer;
    QString mode;
    QString fixtureClass;
    QString beamType;
    QString beamAngle;
    int beamIntensity = 0;
};

// Builds the fixture-type document from the header values and the numbered records of the
// working tables into `root` (an empty "ORVO" element). False when a query failed; the failure
// has been reported and `root` must not be written.
bool buildFixtureTypeDocument(const FixtureHeaderValues &header, XmlElement &root);
