#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class QXmlStreamWriter;

// One element of an XML document under construction: its name, its attributes in the order
// they were set, its text and its child elements. The fixture file lists every element's
// attributes in a fixed order, and QDomDocument does not keep the order they were set in.
class XmlElement
{
public:
    using Attribute = QPair<QString, QString>;

    explicit XmlElement(const QString &name);
    XmlElement(const XmlElement &) = delete;
    XmlElement &operator=(const XmlElement &) = delete;

    const QString &name() const { return m_name; }

    // Appends the attribute; setting one that is already there replaces its value in place.
    XmlElement &setAttribute(const QString &name, const QString &value);
    const QList<Attribute> &attributes() const { return m_attributes; }
    // The attribute's value, the empty text when it is not set.
    QString attribute(const QString &name) const;

    void setText(const QString &text) { m_text = text; }
    const QString &text() const { return m_text; }

    // A new last child. The reference stays valid for the life of this element.
    XmlElement &appendChild(const QString &name);
    int childCount() const { return static_cast<int>(m_children.size()); }
    const XmlElement &child(int index) const
    {
        return *m_children.at(static_cast<std::size_t>(index));
    }

    // The element as a UTF-8 document with an XML declaration, ending in a line break.
    // Indented, every element stands on a line of its own, two spaces deeper than its parent;
    // otherwise the whole document is one line. An element without children and text is
    // written as an empty-element tag.
    QByteArray toDocument(bool indented) const;

private:
    void write(QXmlStreamWriter &writer) const;

    QString m_name;
    QList<Attribute> m_attributes;
    QString m_text;
    std::vector<std::unique_ptr<XmlElement>> m_children;
};
