#pragma once

#include <QString>

// Key filters of the text fields. Each takes the typed key as a one-character text and returns
// true when the key must be refused, false when the field may insert it. Besides printable
// characters a key can be one of these editing keys, which every filter lets through.
namespace KeyCode {
inline constexpr char16_t Home = 1;
inline constexpr char16_t Enter = 3;
inline constexpr char16_t End = 4;
inline constexpr char16_t Backspace = 8;
inline constexpr char16_t Tab = 9;
inline constexpr char16_t Return = 13;
inline constexpr char16_t Left = 28;
inline constexpr char16_t Right = 29;
inline constexpr char16_t Up = 30;
inline constexpr char16_t Down = 31;
inline constexpr char16_t Delete = 127;
} // namespace KeyCode

// Digits, ASCII letters, space, "_" and "-".
bool AllowOnlyAlphaNum(const QString &key);
// Digits only.
bool AllowOnlyNumeric(const QString &key);
// Digits and "-".
bool AllowOnlyNumericAndMinus(const QString &key);

// The key text a filter sees for a Qt key (a Qt::Key value) and the text the key event
// carries: editing and arrow keys become their codes above, other keys their text. Empty when
// the key produces neither (a modifier on its own), which no filter is asked about.
QString keyTextForQtKey(int qtKey, const QString &eventText);
