#pragma once

#include <QRect>
#include <QString>
#include <Qt>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Every window builds its controls at their design geometry, under the names they are given
// (their objectName, by which the tests find them too).

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

QLineEdit *makeField(QWidget *parent, const char *name, const QRect &geometry);

// `help` is the button's tool tip.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
    const QRect &geometry, const QString &help = QString());
