#include "EditorHost.h"

#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"

#include <QWidget>

void EditorHost::dialogShown()
{
    Workspace &edited = workspace();
    // Whatever the dialog stores, from its add to its save or cancel, is one step.
    if (!m_dialogStepOpen) {
        m_dialogStepOpen = true;
        edited.edits().beginStep();
    }
    edited.document().isOpenOtherWindow = true;
    dialogsChanged();
}

void EditorHost::dialogHidden(const QWidget &dialog)
{
    Workspace &edited = workspace();
    edited.dialogPosition = dialog.pos();
    edited.document().isOpenOtherWindow = false;
    if (m_dialogStepOpen) {
        m_dialogStepOpen = false;
        edited.edits().endStep();
    }
    dialogsChanged();
}
