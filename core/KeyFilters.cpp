/*
 * Reduces a key event to a short text and decides whether a field refuses it. keyTextForQtKey
 * swaps editing and arrow keys for control codes, and each filter then tests that one character
 * against its accepted classes and returns the negated result.
 */
#include "KeyFilters.h"

#include <Qt>

namespace {

bool isEditingKey(char16_t c)
{
    switch (c) {
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::Backspace:
    case KeyCode::Tab:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Delete: return true;
    default: return false;
    }
}

bool isDigit(char16_t c)
{
    // Compares code units directly, so digits of other scripts are refused.
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Keys arrive one character at a time; anything else is refused.
bool single(const QString &key, char16_t *c)
{
    // Empty text and characters that take two UTF-16 units fail here and leave *c unset, so
    // callers must return before reading it.
    if (key.size() != 1)
        return false;
    *c = key.at(0).unicode();
    return true;
}

} // namespace

bool AllowOnlyAlphaNum(const QString &key)
{
    char16_t c;
    if (!single(key, &c))
        return true;
    const bool accepted
        = isDigit(c) || isAsciiLetter(c) || c == u' ' || c == u'_' || c == u'-' || isEditingKey(c);
    return !accepted;
}

bool AllowOnlyNumeric(const QString &key)
{
    char16_t c;
    if (!single(key, &c))
        return true;
    return !(isDigit(c) || isEditingKey(c));
}

bool AllowOnlyNumericAndMinus(const QString &key)
{
    char16_t c;
    if (!single(key, &c))
        return true;
    return !(isDigit(c) || c == u'-' || isEditingKey(c));
}

QString keyTextForQtKey(int qtKey, const QString &eventText)
{
    char16_t code = 0;
    switch (qtKey) {
    case Qt::Key_Home: code = KeyCode::Home; break;
    case Qt::Key_End: code = KeyCode::End; break;
    case Qt::Key_Backspace: code = KeyCode::Backspace; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: code = KeyCode::Tab; break;
    case Qt::Key_Left: code = KeyCode::Left; break;
    case Qt::Key_Right: code = KeyCode::Right; break;
    case Qt::Key_Up: code = KeyCode::Up; break;
    case Qt::Key_Down: code = KeyCode::Down; break;
    case Qt::Key_Return: code = KeyCode::Return; break;
    case Qt::Key_Enter: code = KeyCode::Enter; break;
    case Qt::Key_Delete: code = KeyCode::Delete; break;
    default: break;
    }
    // No listed key has code 0, so 0 means the key was not translated and its own text, possibly
    // empty, is passed on.
    if (code != 0)
        return QString(QChar(code));
    return eventText;
}
