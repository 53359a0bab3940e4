/*
 * Brings one mode of a definition into the workspace in two steps: the mode becomes the bytes of a
 * fixture-type file, and those bytes go through the ordinary import under a step name of their
 * own. The two public overloads differ only in how they pick the mode. A failed conversion is
 * shown and ends the work before the import is called.
 */
#include "QxfImport.h"

#include "core/Platform.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "import/ImportCommand.h"

#include <QStandardPaths>

#include <utility>

namespace Qxf {

QString importStepName()
{
    return QStringLiteral("Import QLC+ Fixture");
}

QString installedLibraryFolder()
{
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
        QStringLiteral("qlcplus/fixtures"), QStandardPaths::LocateDirectory);
}

namespace {

ImportOutcome importConversion(Workspace &workspace, Conversion conversion)
{
    ImportOutcome outcome;
    outcome.conversion = std::move(conversion);
    if (!outcome.conversion.ok) {
        workspace.platform().showMessage(outcome.conversion.error);
        return outcome;
    }
    QString readError;
    const EditResult result = importFixture(
        workspace, outcome.conversion.fixtureFile, {}, &readError, importStepName());
    result.report(workspace.platform());
    // The import answers in two places, so success needs both a good edit result and an empty read
    // error.
    outcome.ok = result.ok && readError.isEmpty();
    return outcome;
}

} // namespace

ImportOutcome importMode(
    Workspace &workspace, const Definition &definition, const QString &modeName)
{
    return importConversion(workspace, convert(workspace.connection(), definition, modeName));
}

ImportOutcome importMode(Workspace &workspace, const Definition &definition, const Mode &mode)
{
    return importConversion(workspace, convert(workspace.connection(), definition, mode));
}

} // namespace Qxf
