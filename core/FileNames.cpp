#include "FileNames.h"

namespace {

QString orDefault(const QString &text, const char *fallback)
{
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

bool isUnsafeInFileName(QChar c)
{
    switch (c.unicode()) {
    case u'/':
    case u'\\':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|': return true;
    default: return c.unicode() < 0x20 || c.unicode() == 0x7f;
    }
}

} // namespace

QString GenerateFileName(
    const QString &manufacturer, const QString &fixtureName, const QString &mode)
{
    QString name = orDefault(manufacturer, "manufacturer") + u'@' + orDefault(fixtureName, "name")
        + u'@' + orDefault(mode, "00");
    for (QChar &c : name) {
        if (c == u' ' || isUnsafeInFileName(c))
            c = u'_';
    }
    // A name starting with a dot would be a hidden file the console's file list and most file
    // managers do not show (a manufacturer ".hidden"); it also keeps the whole name from ever
    // being "." or "..".
    for (QChar &c : name) {
        if (c != u'.')
            break;
        c = u'_';
    }
    return name;
}

QString ShortNameGenerator(const QString &text)
{
    QString shortName = text;
    shortName.remove(u' ');
    return shortName.left(8);
}
