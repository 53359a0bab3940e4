/*
 * Keeps unwanted typing out of a widget: install() hangs a guard on the field, and eventFilter()
 * turns each key press into text and swallows it when the filter returns true.
 */
#include "KeyFilterGui.h"

#include "KeyFilters.h"

#include <QKeyEvent>
#include <QWidget>

KeyFilterGuard::KeyFilterGuard(KeyFilter filter, QObject *parent)
    : QObject(parent), m_filter(filter)
{
}

void KeyFilterGuard::install(QWidget *field, KeyFilter filter)
{
    // The field is the guard's parent, so the guard is deleted with it.
    field->installEventFilter(new KeyFilterGuard(filter, field));
}

bool KeyFilterGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shortcuts such as Ctrl+C reach the field unfiltered.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = keyTextForQtKey(key->key(), key->text());
    if (text.isEmpty())
        return false;
    return m_filter(text);
}
