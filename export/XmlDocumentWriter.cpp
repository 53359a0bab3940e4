/*
 * Writes one XML document in an indented form and, if asked, a plain one at the same time. A
 * started element is held in m_pending, where setAttribute() and setText() fill it, until the next
 * startElement() or endElement() shows whether it has children. writePending() then sends it to
 * all writers. Taking a result finishes the document first.
 */
#include "XmlDocumentWriter.h"

#include <QXmlStreamWriter>

#include <utility>

XmlDocumentWriter::XmlDocumentWriter(Forms forms)
    : m_indentedWriter(std::make_unique<QXmlStreamWriter>(&m_indented))
{
    m_indentedWriter->setAutoFormatting(true);
    m_indentedWriter->setAutoFormattingIndent(2);
    // Plain pointers for looping; the unique_ptr members own the writers.
    m_writers.push_back(m_indentedWriter.get());
    if (forms == Forms::IndentedAndPlain) {
        m_plainWriter = std::make_unique<QXmlStreamWriter>(&m_plain);
        m_plainWriter->setAutoFormatting(false);
        m_writers.push_back(m_plainWriter.get());
    }
    for (QXmlStreamWriter *writer : m_writers)
        writer->writeStartDocument();
}

XmlDocumentWriter::~XmlDocumentWriter() = default;

XmlDocumentWriter &XmlDocumentWriter::startElement(const QString &name)
{
    // A child begins, so the parent goes out now without its end tag.
    if (m_hasPending)
        writePending(false);
    m_pending = {name, {}, {}};
    m_hasPending = true;
    ++m_depth;
    return *this;
}

XmlDocumentWriter &XmlDocumentWriter::setAttribute(const QString &name, const QString &value)
{
    // The start tag is already out, so a late attribute is dropped without notice.
    if (!m_hasPending)
        return *this;
    for (auto &attribute : m_pending.attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return *this;
        }
    }
    m_pending.attributes.append({name, value});
    return *this;
}

XmlDocumentWriter &XmlDocumentWriter::setText(const QString &text)
{
    if (m_hasPending) {
        m_pending.text = text;
    } else if (m_depth > 0) {
        // Text after a child (an element kept from a file with mixed content) goes where it
        // stood.
        for (QXmlStreamWriter *writer : m_writers)
            writer->writeCharacters(text);
    }
    return *this;
}

XmlDocumentWriter &XmlDocumentWriter::endElement()
{
    // A surplus call is ignored, which keeps the depth from going below zero.
    if (m_depth == 0)
        return *this;
    --m_depth;
    if (m_hasPending) {
        writePending(true);
        return *this;
    }
    for (QXmlStreamWriter *writer : m_writers)
        writer->writeEndElement();
    return *this;
}

void XmlDocumentWriter::writePending(bool endsHere)
{
    m_hasPending = false;
    // An element with neither text nor children is an empty-element tag; any other is a start
    // tag, its text and (when it ends here) its end tag.
    const bool empty = endsHere && m_pending.text.isEmpty();
    for (QXmlStreamWriter *writer : m_writers) {
        if (empty)
            writer->writeEmptyElement(m_pending.name);
        else
            writer->writeStartElement(m_pending.name);
        for (const auto &attribute : std::as_const(m_pending.attributes))
            writer->writeAttribute(attribute.first, attribute.second);
        if (empty)
            continue;
        if (!m_pending.text.isEmpty())
            writer->writeCharacters(m_pending.text);
        if (endsHere)
            writer->writeEndElement();
    }
    m_pending = {};
}

void XmlDocumentWriter::finish()
{
    if (m_finished)
        return;
    // Elements still open are closed here, so the result has all its end tags.
    while (m_depth > 0)
        endElement();
    for (QXmlStreamWriter *writer : m_writers)
        writer->writeEndDocument();
    m_finished = true;
}

QByteArray XmlDocumentWriter::takeIndented()
{
    finish();
    // Moves the bytes out, so a second call returns an empty array.
    return std::exchange(m_indented, {});
}

QByteArray XmlDocumentWriter::takePlain()
{
    finish();
    // Empty as well when only the indented form was asked for.
    return std::exchange(m_plain, {});
}
