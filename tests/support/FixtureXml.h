#pragma once

#include <QByteArray>
#include <QString>

// A fixture file for a test, written from what the test is about: the header, the module's
// channels with their functions and sets, and any text the module holds besides (wheels). The
// envelope the format wants around them is written once, here.
//
//   FixtureXml(u"Spot"_s)
//       .channel(u"DIM"_s, 1).function(u"DIM"_s).set(u"Closed"_s, 0, 0).set(u"Open"_s, 1, 255)
//       .channel(u"PAN"_s, 2, u"fine=\"3\""_s)
//       .bytes();
//
// Attributes beyond the ones named go in as text (`extra`), as they stand in the file.
class FixtureXml
{
public:
    explicit FixtureXml(const QString &name = QStringLiteral("Spot"),
        const QString &mode = QStringLiteral("1"), const QString &extra = QString());

    // Attributes of the <Module> (beam_angle="19").
    FixtureXml &module(const QString &extra);
    // A <ChannelType> of `attribute` on `coarse`; the functions that follow belong to it.
    FixtureXml &channel(const QString &attribute, int coarse, const QString &extra = QString());
    // A <ChannelFunction> of the last channel, its attribute that channel's; the sets that
    // follow belong to it.
    FixtureXml &function(const QString &subattribute, const QString &extra = QString());
    // A <ChannelSet> of the last function, numbered from 0 within it.
    FixtureXml &set(const QString &name, int from, int to, const QString &extra = QString());
    // Text the module holds after its channels (<Wheel> elements).
    FixtureXml &moduleText(const QString &xml);

    QByteArray bytes() const;
    operator QByteArray() const { return bytes(); }

private:
    void closeFunction();
    void closeChannel();

    QString m_header;
    QString m_moduleAttributes;
    QString m_channels;
    QString m_moduleText;
    QString m_attribute;
    bool m_channelOpen = false;
    bool m_functionOpen = false;
    int m_setIndex = 0;
};
