/*
 * Holds a given text either as a number or as its spelling, never both, and derives the display,
 * file and database forms from whichever is set.
 */
#include "GivenNumber.h"

#include "TextNumber.h"

GivenNumber GivenNumber::fromText(const QString &text)
{
    GivenNumber given;
    if (text.isEmpty())
        return given;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Only a text that prints back identically counts as a number: "007" parses to 7, prints as
    // "7", and so stays a spelling.
    if (ok && QString::number(number) == text)
        given.m_number = number;
    else
        given.m_spelling = text;
    return given;
}

qint64 GivenNumber::value() const
{
    return m_number ? *m_number : numberFromText(m_spelling);
}

QString GivenNumber::text() const
{
    return m_number ? QString::number(*m_number) : m_spelling;
}

QString GivenNumber::integerText() const
{
    if (m_number || m_spelling.isEmpty() || isIntegerLiteral(m_spelling))
        return text();
    return QString::number(value());
}

QVariant GivenNumber::bound() const
{
    if (m_number)
        return QVariant(*m_number);
    return QVariant(m_spelling);
}
