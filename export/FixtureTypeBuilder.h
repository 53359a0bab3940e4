#pragma once

#include <QList>
#include <QString>

#include "db/FixtureTree.h"

class SqlConnection;
class XmlDocumentWriter;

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

// Writes the fixture-type document (its "ORVO" root and everything in it) from the header
// values and the numbered records of the working tables into `document`, which has nothing
// written yet. The records are read as they are written, never all at once. False when a
// query failed; the failure has been reported and the document must not be used.
bool buildFixtureTypeDocument(
    SqlConnection &db, const FixtureHeaderValues &header, XmlDocumentWriter &document);
