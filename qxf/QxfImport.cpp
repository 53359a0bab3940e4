#include "QxfImport.h"

#include "app/Platform.h"
#include "editor/FixtureEdits.h"

#include <QStandardPaths>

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

ImportOutcome importMode(FixtureEdits &edits, const Definition &definition, const QString &modeName)
{
    ImportOutcome outcome;
    outcome.conversion = convert(definition, modeName);
    if (!outcome.conversion.ok) {
        platform().showMessage(outcome.conversion.error);
        return outcome;
    }
    QString readError;
    const EditResult result
        = edits.importFixture(outcome.conversion.fixtureFile, {}, &readError, importStepName());
    result.report();
    outcome.ok = result.ok && readError.isEmpty();
    return outcome;
}

} // namespace Qxf
