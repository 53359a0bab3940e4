#include "EditorHost.h"

#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Module1.h"

#include <QWidget>

namespace {

EditorHost *s_current = nullptr;
// Whether a dialog's undo step is open: a dialog shown over another's hide keeps the one step.
bool s_dialogStepOpen = false;

} // namespace

EditorHost *EditorHost::current()
{
    return s_current;
}

EditorHost::EditorHost()
{
    s_current = this;
}

EditorHost::~EditorHost()
{
    if (s_current == this)
        s_current = nullptr;
}

void dialogShown()
{
    // Whatever the dialog stores, from its add to its save or cancel, is one step.
    if (!s_dialogStepOpen) {
        s_dialogStepOpen = true;
        fixtureEdits().beginStep();
    }
    fixtureDocument().isOpenOtherWindow = true;
    if (EditorHost *host = EditorHost::current())
        host->dialogsChanged();
}

void dialogHidden(const QWidget &dialog)
{
    Module1::DmxMapWindowLocationLeft = dialog.x();
    Module1::DmxMapWindowLocationTop = dialog.y();
    fixtureDocument().isOpenOtherWindow = false;
    if (s_dialogStepOpen) {
        s_dialogStepOpen = false;
        fixtureEdits().endStep();
    }
    if (EditorHost *host = EditorHost::current())
        host->dialogsChanged();
}
