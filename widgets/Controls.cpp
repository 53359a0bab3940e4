/*
 * Makes labels, line edits and push buttons as children of the given parent, each at a fixed
 * rectangle, so Qt deletes them with that parent and the caller must not delete the pointer it
 * gets back.
 */
#include "Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
    Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

QLineEdit *makeField(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(geometry);
    return field;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
    const QRect &geometry, const QString &help)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // With an empty `help` the button shows no tool tip.
    button->setToolTip(help);
    return button;
}
