#include "Module1.h"

#include "core/Platform.h"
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
