#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "widgets/SingleInstance.h"

class QComboBox;
class Workspace;

// The "Export" window: the user picks a mounted volume and the fixture file is written into
// both console families' library folders on it.
class WindowExportChooser : public QWidget, public SingleInstance<WindowExportChooser>
{
    Q_OBJECT

public:
    // The single window, created on first use; closing it deletes it.
    static WindowExportChooser *instance(Workspace &workspace);

    // The name of the volume selected last; empty while "Select USB device" is selected.
    QString mPopupValue;

    // Lists "Select USB device" and every mounted volume, each by its name with its root
    // folder beside it, and selects the first entry.
    void ListUsbSticks();
    // Makes the selected volume the export volume; false (and a message) when none is chosen.
    bool SetChosenUSBDrive();
    // Exports to the chosen volume.
    void DoExport();

private:
    explicit WindowExportChooser(Workspace &workspace);

    void PopupMenu1_Change(int index);
    void PushButton1_Action();

    Workspace &m_workspace;
    QComboBox *m_popup = nullptr;
};
