#pragma once

#include <QObject>

class QWidget;

using KeyFilter = bool (*)(const QString &key);

// Runs a key filter on every key typed into a text field and swallows the keys it refuses.
// Shortcuts (keys with Ctrl, Alt or Meta that type no character) pass untouched; a key that
// types a character meets the filter whatever modifiers it was pressed with.
class KeyFilterGuard : public QObject
{
    Q_OBJECT

public:
    KeyFilterGuard(KeyFilter filter, QObject *parent);

    // Installs a guard owned by `field`.
    static void install(QWidget *field, KeyFilter filter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyFilter m_filter;
};
