#include "FixtureCommands.h"

#include "FixtureDocument.h"
#include "db/DBAccessController.h"

void newFixtureType(FixtureDocument &document)
{
    DBAccessController(document).DeleteAllDBRows();
    // What "Start again" does on an empty list: no question, warnings lowered, repaint.
    document.WarningDuplicateAttribute = false;
    document.WarningDuplicateChannel = false;
    document.ListBoxDMXChannels().repaint();
    // The name, manufacturer and mode are emptied in this order; the short names their changes
    // would propose are put back, as the command keeps them.
    const QString shortName = document.headerText(HeaderField::ShortName);
    const QString shortManufacturer = document.headerText(HeaderField::ShortManufacturer);
    document.setHeaderText(HeaderField::Name, QString());
    document.setHeaderText(HeaderField::Manufacturer, QString());
    document.setHeaderText(HeaderField::Mode, QString());
    document.setHeaderText(HeaderField::ShortName, shortName);
    document.setHeaderText(HeaderField::ShortManufacturer, shortManufacturer);
}
