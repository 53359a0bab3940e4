#include "KeyFilterGui.h"

#include "core/KeyFilters.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// Control characters (Ctrl+A arrives as U+0001) insert nothing into a field.
bool typesPrintableText(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

KeyFilterGuard::KeyFilterGuard(KeyFilter filter, QObject *parent)
    : QObject(parent)
    , m_filter(filter)
{ }

void KeyFilterGuard::install(QWidget *field, KeyFilter filter)
{
    field->installEventFilter(new KeyFilterGuard(filter, field));
}

bool KeyFilterGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shortcuts such as Ctrl+A or Ctrl+C type nothing and pass. A key that types a character
    // is judged by the filter whatever the modifiers: Alt+e types "é", and AltGr (reported
    // as Ctrl+Alt or as a group switch) types "@", which would split an export file name.
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        && !typesPrintableText(key->text())) {
        return false;
    }
    // Return, Enter and Escape type nothing into a field: they reach it, and through it the
    // dialog's default button or its Cancel, whatever the field takes.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)
        return false;
    const QString text = keyTextForQtKey(key->key(), key->text());
    if (text.isEmpty())
        return false;
    return m_filter(text);
}
