#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class QXmlStreamWriter;

// Writes an XML document as it is put together, in the two forms an export needs at once:
// indented (every element on a line of its own, two spaces deeper than its parent) and on one
// line. Only the text is kept, never a tree of the elements, so a fixture of half a million
// channel sets costs the size of its text.
//
// Attributes are written in the order they are set. An element is written as an empty-element
// tag when it ends without text or children; text is set before the element's first child.
// Both documents carry a UTF-8 XML declaration and end in a line break.
class XmlDocumentWriter
{
public:
    // Both forms, or the indented one alone where nobody reads the other.
    enum class Forms { IndentedAndPlain, IndentedOnly };
    explicit XmlDocumentWriter(Forms forms = Forms::IndentedAndPlain);
    ~XmlDocumentWriter();
    XmlDocumentWriter(const XmlDocumentWriter &) = delete;
    XmlDocumentWriter &operator=(const XmlDocumentWriter &) = delete;

    // A new element inside the one open now.
    XmlDocumentWriter &startElement(const QString &name);
    // An attribute of the element started last; setting one that is already there replaces
    // its value in place. Only before the element's text and children.
    XmlDocumentWriter &setAttribute(const QString &name, const QString &value);
    // The text of the element started last, before its children; after a child, text where
    // it stands.
    XmlDocumentWriter &setText(const QString &text);
    // Ends the element open now.
    XmlDocumentWriter &endElement();

    // Ends every open element and both documents, and hands over their text; the writer is
    // done after either call.
    QByteArray takeIndented();
    // Empty when the writer was made for the indented form only.
    QByteArray takePlain();

private:
    // The element started last, held back until it is known whether it stays empty.
    struct Pending
    {
        QString name;
        QList<QPair<QString, QString>> attributes;
        QString text;
    };
    // Writes the held-back start tag with its attributes and text, as an empty-element tag
    // when the element ends here.
    void writePending(bool endsHere);
    void finish();

    QByteArray m_indented;
    QByteArray m_plain;
    std::unique_ptr<QXmlStreamWriter> m_indentedWriter;
    std::unique_ptr<QXmlStreamWriter> m_plainWriter;
    std::vector<QXmlStreamWriter *> m_writers;
    Pending m_pending;
    bool m_hasPending = false;
    int m_depth = 0;
    bool m_finished = false;
};
