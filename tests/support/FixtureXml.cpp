/*
 * Builds the XML as text in call order, with m_channels growing while two flags remember whether a
 * channel and a function are still open. Opening a sibling closes the one before it, and bytes()
 * closes the rest and adds the envelope. Calls have to follow the nesting: a channel, then its
 * function, then that function's sets.
 */
#include "FixtureXml.h"

namespace {
QString withExtra(const QString &extra)
{
    return extra.isEmpty() ? QString() : QLatin1Char(' ') + extra;
}
} // namespace

// Names are escaped but extra goes in raw, so it must already be valid attribute text. The three
// values go to one arg() call, which keeps a %2 inside a name from being replaced.
FixtureXml::FixtureXml(const QString &name, const QString &mode, const QString &extra)
    : m_header(QStringLiteral("<FixtureType name=\"%1\" mode=\"%2\"%3>")
                   .arg(name.toHtmlEscaped(), mode.toHtmlEscaped(), withExtra(extra)))
{ }

FixtureXml &FixtureXml::module(const QString &extra)
{
    m_moduleAttributes = withExtra(extra);
    return *this;
}

FixtureXml &FixtureXml::channel(const QString &attribute, int coarse, const QString &extra)
{
    closeChannel();
    m_channels += QStringLiteral("<ChannelType attribute=\"%1\" coarse=\"%2\"%3>")
                      .arg(attribute.toHtmlEscaped(), QString::number(coarse), withExtra(extra));
    m_attribute = attribute;
    m_channelOpen = true;
    return *this;
}

FixtureXml &FixtureXml::function(const QString &subattribute, const QString &extra)
{
    closeFunction();
    m_channels
        += QStringLiteral("<ChannelFunction subattribute=\"%1\" attribute=\"%2\"%3>")
               .arg(subattribute.toHtmlEscaped(), m_attribute.toHtmlEscaped(), withExtra(extra));
    m_functionOpen = true;
    m_setIndex = 0;
    return *this;
}

FixtureXml &FixtureXml::set(const QString &name, int from, int to, const QString &extra)
{
    m_channels += QStringLiteral("<ChannelSet index=\"%1\" name=\"%2\" from_dmx=\"%3\" "
                                 "to_dmx=\"%4\"%5/>")
                      .arg(QString::number(m_setIndex), name.toHtmlEscaped(), QString::number(from),
                          QString::number(to), withExtra(extra));
    ++m_setIndex;
    return *this;
}

FixtureXml &FixtureXml::moduleText(const QString &xml)
{
    m_moduleText += xml;
    return *this;
}

void FixtureXml::closeFunction()
{
    if (m_functionOpen)
        m_channels += QStringLiteral("</ChannelFunction>");
    m_functionOpen = false;
}

void FixtureXml::closeChannel()
{
    // The function sits inside the channel, so its end tag has to come first.
    closeFunction();
    if (m_channelOpen)
        m_channels += QStringLiteral("</ChannelType>");
    m_channelOpen = false;
}

QByteArray FixtureXml::bytes() const
{
    // Closing works on a copy, so the builder stays open and can take more calls after bytes().
    FixtureXml closed = *this;
    closed.closeChannel();
    return (QStringLiteral("<ORVO>") + m_header + QStringLiteral("<Modules><Module")
        + m_moduleAttributes + QLatin1Char('>') + closed.m_channels + m_moduleText
        + QStringLiteral("</Module></Modules></FixtureType></ORVO>"))
        .toUtf8();
}
