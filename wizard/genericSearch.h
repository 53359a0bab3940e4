#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A search box: a borderless field that takes digits only, with a clear button on a white
// square to its right. The button shows once something is typed and hides again when it
// empties the field. Windows listen to textChanged() and search with the text.
class genericSearch : public QWidget
{
    Q_OBJECT

public:
    explicit genericSearch(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *field() const { return m_field; }
    QToolButton *clearButton() const { return m_clear; }

    // Puts the keyboard focus into the field with its whole text selected, so that the next
    // search can be typed at once.
    void focusAndSelectAll();

signals:
    void textChanged(const QString &text);

private:
    void clear();

    QLineEdit *m_field;
    QWidget *m_clearBackground;
    QToolButton *m_clear;
};
