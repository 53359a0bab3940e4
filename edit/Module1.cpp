#include "Module1.h"

#include "core/Platform.h"
#include "db/SqlConnection.h"

namespace Module1 {

bool editModeStatus = false;
qint32 DmxMapWindowLocationLeft = 400;
qint32 DmxMapWindowLocationTop = 400;
QString persitantTabDmxAdd = QStringLiteral("DIMMER");
qint32 actualUID = 1000;
QString chosenFolder;
qint32 PhysicalPanRange = 0;
qint32 PhysicalTiltRange = 0;
qint32 PhysicalZoomRangeMin = 0;
qint32 PhysicalZoomRangeMax = 0;

void resetGlobals()
{
    myDB.reset();
    editModeStatus = false;
    DmxMapWindowLocationLeft = 400;
    DmxMapWindowLocationTop = 400;
    persitantTabDmxAdd = QStringLiteral("DIMMER");
    actualUID = 1000;
    chosenFolder.clear();
    PhysicalPanRange = 0;
    PhysicalTiltRange = 0;
    PhysicalZoomRangeMin = 0;
    PhysicalZoomRangeMax = 0;
}

QString displayDialogBox(const QString &message, const QString &actionCaption,
    const QString &cancelCaption, const QString &alternateCaption, bool showAlternate)
{
    return platform().askQuestion(
        message, actionCaption, cancelCaption, alternateCaption, showAlternate);
}

} // namespace Module1
