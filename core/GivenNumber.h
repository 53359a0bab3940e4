#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// A whole number a technician or a file gave the fixture (a channel number, a DMX value, a
// function's DMX range): the number the program works with, and, where the text it came as is
// not that number's own spelling ("abc", "12abc", a text column's "007"), the text as it came,
// which the tables and the export keep unchanged.
class GivenNumber
{
public:
    GivenNumber() = default;
    explicit GivenNumber(qint64 number)
        : m_number(number)
    { }
    // The value of a table cell, a file attribute or a list cell.
    static GivenNumber fromText(const QString &text);

    // Nothing was given.
    bool isEmpty() const { return !m_number && m_spelling.isEmpty(); }
    // The number when it was given as one.
    const std::optional<qint64> &number() const { return m_number; }
    // The number as the program reads any text: a spelling's leading whole number ("12abc" is
    // 12), 0 for none.
    qint64 value() const;
    // The text it came as, or the number's own.
    QString text() const;
    // As a file that wants a whole number gets it: the text it came as when that is a whole
    // number ("007", "+12"), else the number the program reads from it ("12abc" is 12, "NaN"
    // 0), so that the file says what the checks judged.
    QString integerText() const;
    // As an insert or update binds it: the number, the text it came as, or the empty text.
    QVariant bound() const;

    bool operator==(const GivenNumber &other) const
    {
        return m_number == other.m_number && m_spelling == other.m_spelling;
    }
    bool operator!=(const GivenNumber &other) const { return !(*this == other); }

private:
    std::optional<qint64> m_number;
    QString m_spelling;
};
