#include "Module1.h"

#include "FixtureDocument.h"
#include "FixtureEdits.h"
#include "core/Platform.h"
#include "db/GuardedSql.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"

namespace Module1 {

qint32 DmxMapWindowLocationLeft = 400;
qint32 DmxMapWindowLocationTop = 400;
QString channelDialogTab = QStringLiteral("DIMMER");
qint32 actualUID = 1000;
QString chosenFolder;

void resetGlobals()
{
    myDB.reset();
    DmxMapWindowLocationLeft = 400;
    DmxMapWindowLocationTop = 400;
    channelDialogTab = QStringLiteral("DIMMER");
    actualUID = 1000;
    chosenFolder.clear();
}

Answer displayDialogBox(const QString &message, const QString &actionCaption,
    const QString &cancelCaption, const QString &alternateCaption, bool showAlternate)
{
    return platform().askQuestion(
        message, actionCaption, cancelCaption, alternateCaption, showAlternate);
}

} // namespace Module1

void startAfreshOnOpenWorkingCopy()
{
    // The program's own command empties its lists and tables and lets go of what it keeps about
    // them; the tables named as working tables are emptied after it in any case.
    fixtureEdits().discardFixture();
    {
        SqlTransaction transaction;
        for (const char *table : Schema::kWorkingTables)
            Module1::myDB->exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        transaction.commit();
    }
    std::unique_ptr<SqlConnection> connection = std::move(Module1::myDB);
    Module1::resetGlobals();
    Module1::myDB = std::move(connection);
    fixtureDocument().reset();
}
