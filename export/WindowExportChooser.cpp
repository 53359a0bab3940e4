/*
 * Shows the mounted volumes in a combo box and exports to the one picked. ListUsbSticks() and
 * PopupMenu1_Change() keep mPopupValue equal to the data of the selected entry, and
 * SetChosenUSBDrive() passes that name on. The work itself is done by global functions with the
 * same names as the members.
 */
#include "WindowExportChooser.h"

#include "ExportCommands.h"
#include "core/Platform.h"
#include "core/Volumes.h"
#include "edit/Workspace.h"
#include "widgets/Controls.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

WindowExportChooser *WindowExportChooser::instance(Workspace &workspace)
{
    // The workspace matters only when the window is created; while one exists, later calls return
    // it with the workspace it already has.
    if (!s_instance)
        s_instance = new WindowExportChooser(workspace);
    return s_instance;
}

WindowExportChooser::WindowExportChooser(Workspace &workspace)
    : QWidget(nullptr, Qt::Window)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("WindowExportChooser"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Export"));
    resize(376, 138);

    auto *label = new QLabel(QStringLiteral("Choose USB-Stick:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(20, 21, 120, 20);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_popup = new QComboBox(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_popup->setGeometry(152, 20, 206, 22);
    connect(
        m_popup, &QComboBox::currentIndexChanged, this, &WindowExportChooser::PopupMenu1_Change);

    QPushButton *refresh
        = makeButton(this, "PushButton2", QStringLiteral("Refresh"), QRect(276, 52, 80, 22));
    connect(refresh, &QPushButton::clicked, this, &WindowExportChooser::ListUsbSticks);

    QPushButton *cancel
        = makeButton(this, "PushButton3", QStringLiteral("Cancel"), QRect(152, 98, 96, 22));
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    QPushButton *save
        = makeButton(this, "PushButton1", QStringLiteral("Save to USB"), QRect(260, 98, 96, 22));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &WindowExportChooser::PushButton1_Action);

    // A plain window has no default and cancel buttons of its own: Return saves, Escape
    // cancels, as in a dialog.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, save, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, cancel,
        &QPushButton::click);

    // Runs last because it fills m_popup, which must exist by then.
    ListUsbSticks();
}

void WindowExportChooser::ListUsbSticks()
{
    m_popup->clear();
    // The entries show where each volume is; the choice is made by the volume's name, kept
    // as the entry's data. The first entry holds no name: it is no choice.
    m_popup->addItem(QStringLiteral("Select USB device"), QString());
    const QList<Volume> volumes = m_workspace.platform().mountedVolumes();
    for (const Volume &volume : volumes)
        m_popup->addItem(volumeCaption(volume), volume.name);
    m_popup->setCurrentIndex(0);
    // Read directly, because adding the first item to an empty box already selects it and
    // setCurrentIndex(0) then emits no signal.
    mPopupValue = m_popup->currentData().toString();
}

bool WindowExportChooser::SetChosenUSBDrive()
{
    // The leading :: is needed: without it the name finds this member, which takes no arguments.
    return ::SetChosenUSBDrive(m_workspace, mPopupValue);
}

void WindowExportChooser::DoExport()
{
    ::DoExport(m_workspace);
}

void WindowExportChooser::PopupMenu1_Change(int index)
{
    // Clearing the list reports index -1, for which itemData() is invalid and the value becomes
    // empty.
    mPopupValue = m_popup->itemData(index).toString();
}

void WindowExportChooser::PushButton1_Action()
{
    // Without a choice the window stays open for another try.
    if (!SetChosenUSBDrive())
        return;
    // WA_DeleteOnClose defers the deletion to the event loop, so this object still exists for the
    // call to DoExport().
    close();
    DoExport();
}
