#include "QxfImport.h"

#include "core/Platform.h"
#include "edit/FixtureEdits.h"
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

ImportOutcome importConversion(FixtureEdits &edits, Conversion conversion)
{
    ImportOutcome outcome;
    outcome.conversion = std::move(conversion);
    if (!outcome.conversion.ok) {
        platform().showMessage(outcome.conversion.error);
        return outcome;
    }
    QString readError;
    const EditResult result
        = importFixture(edits, outcome.conversion.fixtureFile, {}, &readError, importStepName());
    result.report();
    outcome.ok = result.ok && readError.isEmpty();
    return outcome;
}

} // namespace

ImportOutcome importMode(FixtureEdits &edits, const Definition &definition, const QString &modeName)
{
    return importConversion(edits, convert(definition, modeName));
}

ImportOutcome importMode(FixtureEdits &edits, const Definition &definition, const Mode &mode)
{
    return importConversion(edits, convert(definition, mode));
}

} // namespace Qxf
