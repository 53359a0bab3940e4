/*
 * Reads integers out of free text without failing: parsing stops at the first character that does
 * not fit, and overflow ends at a limit instead of wrapping. intFromText and storableIntegerText
 * build on numberFromText, while isIntegerLiteral judges the whole text strictly.
 */
#include "TextNumber.h"

#include <limits>

qint64 numberFromText(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            break;
        const int digit = c - u'0';
        // Tested before multiplying, because signed overflow is undefined. At 922337203685477580 a
        // next digit 7 still fits, while 8 returns the limit, or after a minus sign the minimum,
        // which is then the exact value.
        if (value > (limit - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : limit;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

int intFromText(const QString &text)
{
    const qint64 value = numberFromText(text);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

QString storableIntegerText(const QString &text)
{
    // Only an integer literal (blanks, a sign and digits, blanks) is converted by the database;
    // up to 18 digits always fit.
    const QString trimmed = text.trimmed();
    int digits = 0;
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (i == 0 && (c == u'-' || c == u'+'))
            continue;
        if (c < u'0' || c > u'9')
            return text;
        ++digits;
    }
    if (digits <= 18)
        return text;
    return QString::number(numberFromText(trimmed));
}

bool isIntegerLiteral(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!(c >= u'0' && c <= u'9') && !(i == 0 && (c == u'-' || c == u'+')))
            return false;
    }
    // Within 64 bits.
    bool ok = false;
    // The parse rejects what the loop lets through: a sign with no digits, and numbers beyond 64
    // bits.
    const qint64 value = text.toLongLong(&ok);
    Q_UNUSED(value);
    return ok;
}
