/*
 * Builds a tree in which each element owns its children, then streams it depth first through one
 * QXmlStreamWriter, leaving the tree unchanged.
 */
#include "XmlElement.h"

#include <QXmlStreamWriter>

XmlElement::XmlElement(const QString &name)
    : m_name(name)
{ }

XmlElement &XmlElement::setAttribute(const QString &name, const QString &value)
{
    // The search keeps names unique within the element; a repeated attribute would make the
    // document malformed.
    for (Attribute &attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return *this;
        }
    }
    m_attributes.append({name, value});
    return *this;
}

QString XmlElement::attribute(const QString &name) const
{
    for (const Attribute &attribute : m_attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return QString();
}

XmlElement &XmlElement::appendChild(const QString &name)
{
    // Each child has its own allocation, so when the vector grows only pointers move.
    m_children.push_back(std::make_unique<XmlElement>(name));
    return *m_children.back();
}

QByteArray XmlElement::toDocument(bool indented) const
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(indented);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    write(writer);
    writer.writeEndDocument();
    return bytes;
}

void XmlElement::write(QXmlStreamWriter &writer) const
{
    const bool empty = m_children.empty() && m_text.isEmpty();
    if (empty)
        writer.writeEmptyElement(m_name);
    else
        writer.writeStartElement(m_name);
    for (const Attribute &attribute : m_attributes)
        writer.writeAttribute(attribute.first, attribute.second);
    // writeEmptyElement() needs no matching end; calling writeEndElement() here would close the
    // parent early.
    if (empty)
        return;
    // Text precedes all children, whichever of setText() and appendChild() was called first.
    if (!m_text.isEmpty())
        writer.writeCharacters(m_text);
    for (const auto &child : m_children)
        child->write(writer);
    writer.writeEndElement();
}
