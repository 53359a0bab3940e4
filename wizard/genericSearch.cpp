/*
 * Builds a fixed-position numeric search box and relays each change of its text to listeners.
 * Typing, setText() and the clear button all go through the line edit, whose change signal shows
 * the button and is passed on as the widget's own textChanged().
 */
#include "genericSearch.h"

#include "core/KeyFilters.h"
#include "widgets/KeyFilterGui.h"

#include <QIcon>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>

namespace {
constexpr int kButtonSide = 22;
}

genericSearch::genericSearch(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("genericSearch"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("cuelistSearchBox"));
    // The field covers x from 3 up to 3 + 111 = 114, exactly where the white square starts, so
    // changing one geometry means changing the other.
    m_field->setGeometry(3, 8, 111, kButtonSide);
    m_field->setFrame(false);
    m_field->setPlaceholderText(QStringLiteral("Search Number"));
    KeyFilterGuard::install(m_field, AllowOnlyNumeric);

    // The white square continues the field, so the button sits inside the box.
    m_clearBackground = new QWidget(this);
    m_clearBackground->setObjectName(QStringLiteral("cuelistSearchClearBkgr"));
    m_clearBackground->setGeometry(114, 8, kButtonSide, kButtonSide);
    QPalette white = m_clearBackground->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_clearBackground->setPalette(white);
    // Without this, Qt would not paint the palette's Window colour for a plain child widget.
    m_clearBackground->setAutoFillBackground(true);

    m_clear = new QToolButton(m_clearBackground);
    m_clear->setObjectName(QStringLiteral("cuelistSearchClear"));
    m_clear->setGeometry(0, 0, kButtonSide, kButtonSide);
    m_clear->setIcon(QIcon(QStringLiteral(":/clearX.png")));
    m_clear->setIconSize(QSize(kButtonSide, kButtonSide));
    m_clear->setAutoRaise(true);
    // The field keeps the focus while the button is clicked.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    m_clear->hide();

    // QLineEdit emits this for programmatic changes too, but not when the new text equals the old.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setEnabled(true);
        m_clear->show();
        emit textChanged(text);
    });
    connect(m_clear, &QToolButton::clicked, this, &genericSearch::clear);
}

QString genericSearch::text() const
{
    return m_field->text();
}

void genericSearch::setText(const QString &text)
{
    m_field->setText(text);
}

void genericSearch::focusAndSelectAll()
{
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->selectAll();
}

void genericSearch::clear()
{
    // Emptying the field searches again for everything; only then does the button go.
    m_field->clear();
    // The handler above runs inside m_field->clear() and shows the button, so hiding it first
    // would leave it visible.
    m_clear->hide();
}
