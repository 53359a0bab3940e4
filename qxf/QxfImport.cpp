#include "QxfImport.h"

#include "app/Platform.h"
#include "editor/FixtureEdits.h"

namespace Qxf {

QString importStepName()
{
    return QStringLiteral("Import QLC+ Fixture");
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
