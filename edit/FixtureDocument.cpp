/*
 * Holds the editing state of one fixture: the DMX channel list, the set list of the current
 * channel, header texts, the sub-attribute panel and the cursor-like fields the handlers share.
 * Selecting a channel copies its row into the current-channel fields, reloads its sets from the
 * database and then fills the panel from the first set. Setters emit mostly on a real change, and
 * header edits also derive short names and the file name preview. A snapshot copies this state and
 * restore puts it back without the reloads and derivations that normal edits trigger.
 */
#include "FixtureDocument.h"

#include "db/ChannelRecord.h"

#include "ChannelSetList.h"
#include "core/FileNames.h"

#include <QItemSelectionModel>

#include <cmath>

namespace {

// Cells are addressed through DmxColumn, so the order here has to agree with it, and kDmxWidths
// needs one entry per heading.
const QStringList kDmxHeadings
    = {QStringLiteral("Coarse"), QStringLiteral("Fine"), QStringLiteral("Attribute"),
        QStringLiteral("UID"), QStringLiteral("StartAddr"), QStringLiteral("Highlight")};
const QList<double> kDmxWidths = {0.5, 0.5, 1.5, 0.0, 0.7, 0.7};

const QStringList kSetHeadings = {QStringLiteral("3D Subattribute"), QStringLiteral("Label"),
    QStringLiteral("DmxFrom"), QStringLiteral("DmxTo"), QStringLiteral("Slot"),
    QStringLiteral("Auto-Create"), QStringLiteral("Default"), QStringLiteral("UID"),
    QStringLiteral("FunctionID"), QStringLiteral("SetID")};
// The last three columns have no width, yet their cells matter: UID, FunctionID and SetID tie a
// row to its stored channel, function and set.
const QList<double> kSetWidths = {4.0, 4.0, 1.8, 1.5, 1.2, 2.2, 1.5, 0.0, 0.0, 0.0};

// Shared by the constructor and reset(), so a new document and a reset one start with the same
// choices; fields without a list of choices start empty.
QString initialHeaderText(HeaderField field)
{
    switch (field) {
    case HeaderField::FixtureClass: return FixtureDocument::moduleClasses().constFirst();
    case HeaderField::BeamType: return FixtureDocument::beamTypes().constFirst();
    default: return QString();
    }
}

} // namespace

// The column and role pairs given to each list say under which role a column's cell tag is kept,
// such as the slot colour on Slot or the channel's default value on Default.
FixtureDocument::FixtureDocument(SqlConnection &connection, QObject *parent)
    : QObject(parent)
    , m_dmxChannels(kDmxHeadings, kDmxWidths, ListTable::SelectionMode::Single,
          {{DmxColumn::Coarse, ListTable::CollisionRole},
              {DmxColumn::Fine, ListTable::CollisionRole},
              {DmxColumn::StartAddr, ListTable::BreakNumberRole}})
    , m_channelSets(kSetHeadings, kSetWidths, ListTable::SelectionMode::Multiple,
          {{SetColumn::SubAttribute, ListTable::FunctionNumberRole},
              {SetColumn::DmxFrom, ListTable::SlotFromRole},
              {SetColumn::DmxTo, ListTable::SlotToRole},
              {SetColumn::Slot, ListTable::SlotColourRole},
              {SetColumn::Default, ListTable::DefaultValueRole}})
    , m_connection(connection)
{
    // Written straight into the array: going through setHeaderText() would derive short names and
    // mark a file name preview as shown before the user has entered anything.
    for (std::size_t i = 0; i < m_header.size(); ++i)
        m_header[i] = initialHeaderText(static_cast<HeaderField>(i));
    connect(m_dmxChannels.selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &FixtureDocument::followDmxSelection);
}

// Makes the selected row the current channel. Runs on each selection change, and is called
// directly by a click on the row already selected, which changes no selection and so would send no
// signal.
void FixtureDocument::followDmxSelection()
{
    // restore() replaces the rows itself; a reload here would overwrite the restored sets with
    // what the database holds.
    if (m_restoring)
        return;
    const int row = m_dmxChannels.listIndex();
    // With nothing selected the previous current channel stays in place.
    if (row < 0)
        return;
    mRowDmxChannels = row;
    mAttributeNameDmxChannels = m_dmxChannels.cellText(row, DmxColumn::Attribute);
    mChannelAwaitingSave = false;
    mAttributeCoarseDmxChannels = m_dmxChannels.cellText(row, DmxColumn::Coarse);
    mAttributeFineDmxChannels = m_dmxChannels.cellText(row, DmxColumn::Fine);
    mAttributeHighlightValue = m_dmxChannels.cellText(row, DmxColumn::Highlight);
    // Has to be set before the reload below, which queries the sets by this UID.
    mUIDCurrent = m_dmxChannels.cellText(row, DmxColumn::UID);
    PopulateChannelSetListbox(*this);
    // The panel shows the first function of the channel now shown, never the one before.
    mSubAttributeChannelSets = m_channelSets.cellText(0, SetColumn::SubAttribute);
    // Sub-attribute and function identity come from the same first row, and both must be set
    // before the panel is filled. Without an identity the panel falls back to the channel's first
    // function of that sub-attribute.
    mFunctionIdCurrent
        = ChannelRecord::optionalNumber(m_channelSets.cellText(0, SetColumn::FunctionId));
    populateSubAttContainer(*this);
    // Sent last, so listeners find the fields, the set list and the panel all on the new channel.
    emit currentChannelChanged();
}

// Emits only when the flag flips, so repeated checks with the same outcome cause no extra updates.
void FixtureDocument::setWarningDuplicateChannel(bool raised)
{
    if (m_warningDuplicateChannel == raised)
        return;
    m_warningDuplicateChannel = raised;
    emit warningsChanged();
}

void FixtureDocument::setWarningDuplicateAttribute(bool raised)
{
    if (m_warningDuplicateAttribute == raised)
        return;
    m_warningDuplicateAttribute = raised;
    emit warningsChanged();
}

// The first entry is also the initial fixture class, so reordering the list changes what a new
// document starts with.
const QStringList &FixtureDocument::moduleClasses()
{
    static const QStringList classes = {QStringLiteral("Headmover"), QStringLiteral("Conventional"),
        QStringLiteral("Mirror"), QStringLiteral("LED")};
    return classes;
}

// As with the classes, the first entry is the starting beam type.
const QStringList &FixtureDocument::beamTypes()
{
    static const QStringList types = {QStringLiteral("Spot"), QStringLiteral("Wash"),
        QStringLiteral("Effect"), QStringLiteral("Fibre")};
    return types;
}

QString FixtureDocument::headerText(HeaderField field) const
{
    return m_header.at(static_cast<std::size_t>(field));
}

// A new name or manufacturer also replaces the matching short text, even one typed by hand. The
// nested call ends after one level, since the short fields fall to the default case.
void FixtureDocument::setHeaderText(HeaderField field, const QString &text)
{
    QString &value = m_header.at(static_cast<std::size_t>(field));
    // An unchanged text stops here, so setting the same name again leaves an edited short name
    // alone.
    if (value == text)
        return;
    value = text;
    // Listeners hear of this field before the short name and the preview have followed; those send
    // their own signals afterwards.
    emit headerTextChanged(field, text);
    switch (field) {
    case HeaderField::Name:
        setHeaderText(HeaderField::ShortName, ShortNameGenerator(text));
        UpdateFilenameLabel();
        break;
    case HeaderField::Manufacturer:
        setHeaderText(HeaderField::ShortManufacturer, ShortNameGenerator(text));
        UpdateFilenameLabel();
        break;
    case HeaderField::Mode: UpdateFilenameLabel(); break;
    default: break;
    }
}

// Rounds to the nearest thousand, halves away from zero: 1499 gives 1000 and 1500 gives 2000.
// Dividing by 1000.0 keeps the fraction that integer division would drop.
int FixtureDocument::snappedBeamIntensity(int value)
{
    return static_cast<int>(std::round(value / 1000.0)) * 1000;
}

// Rebuilds the preview from manufacturer, name and mode, marks it as shown and emits each time,
// even if the name comes out the same.
void FixtureDocument::UpdateFilenameLabel()
{
    m_fileNamePreviewShown = true;
    m_fileNamePreview = GenerateFileName(headerText(HeaderField::Manufacturer),
                            headerText(HeaderField::Name), headerText(HeaderField::Mode))
        + QStringLiteral(".xml");
    emit fileNamePreviewChanged();
}

void FixtureDocument::setSubAttributeCurrent(const QString &subattribute)
{
    if (m_subAttributeCurrent == subattribute)
        return;
    m_subAttributeCurrent = subattribute;
    emit subAttributeCurrentChanged(subattribute);
}

// For values the user asks for: a request outside the limits is moved to the nearest one before it
// is stored.
void FixtureDocument::setBeamIntensity(int requested)
{
    setBeamIntensityAsRead(qBound(kBeamIntensityMinimum, requested, kBeamIntensityMaximum));
}

// Stores the value without limits, so one outside the slider's range survives loading and
// restoring.
void FixtureDocument::setBeamIntensityAsRead(int value)
{
    if (m_beamIntensity == value)
        return;
    m_beamIntensity = value;
    emit beamIntensityChanged(value);
}

QString FixtureDocument::panelText(PanelField field) const
{
    return m_panel.at(static_cast<std::size_t>(field));
}

void FixtureDocument::setPanelText(PanelField field, const QString &text)
{
    QString &value = m_panel.at(static_cast<std::size_t>(field));
    if (value == text)
        return;
    value = text;
    emit panelTextChanged(field, text);
}

// Emits without comparing, because two functions may share all values and the panel must still
// refresh. Call it after the texts and user names are set, as the callers here do, so listeners
// read a complete panel.
void FixtureDocument::setPanelLoaded(int bitSize, const QString &physicalUnits)
{
    m_panelBitSize = bitSize;
    m_panelPhysicalUnits = physicalUnits;
    emit panelLoaded();
}

// Sends no signal of its own; the names become visible to listeners with the setPanelLoaded() that
// follows.
void FixtureDocument::setPanelUserNames(const std::array<QString, 4> &names, bool editable)
{
    m_panelUserNames = names;
    m_panelUserNamesEditable = editable;
}

// Leaves the panel showing no function: empty ranges, no editable user names, and a bit size of 0,
// which is neither of the loaded values 8 and 16.
void FixtureDocument::clearPanelTexts()
{
    for (PanelField field :
        {PanelField::EncoderFrom, PanelField::EncoderTo, PanelField::DmxRangeFrom,
            PanelField::DmxRangeTo, PanelField::PhysicalFrom, PanelField::PhysicalTo})
        setPanelText(field, QString());
    setPanelUserNames({}, false);
    setPanelLoaded(0, QString());
}

// Clears the plain fields silently; only the two warning setters can emit. The lists, header and
// panel are not touched, so a full clearing goes through reset().
void FixtureDocument::resetProperties()
{
    mRowDmxChannels = 0;
    mColumnDmxChannels = 0;
    mUIDCurrent.clear();
    mAttributeNameDmxChannels.clear();
    mChannelAwaitingSave = false;
    mAttributeCoarseDmxChannels.clear();
    mAttributeFineDmxChannels.clear();
    mAttributeHighlightValue.clear();
    mIsDmxBreak = false;
    mUID = 0;
    mSubAttributeChannelSets.clear();
    mFunctionIdCurrent.reset();
    mRowChannelset = 0;
    mColumnChannelset = 0;
    BiggestBreakNumber = 0;
    isOpenOtherWindow = false;
    setWarningDuplicateChannel(false);
    setWarningDuplicateAttribute(false);
    userHasDeletedLastChannelSet = false;
}

void FixtureDocument::reset()
{
    m_channelSets.removeAllRows();
    m_dmxChannels.removeAllRows();
    for (std::size_t i = 0; i < m_header.size(); ++i) {
        const auto field = static_cast<HeaderField>(i);
        // Resetting the name, manufacturer or mode runs the usual derivations, which can bring the
        // file name preview back; that is why the preview is cleared only at the end.
        setHeaderText(field, initialHeaderText(field));
    }
    setBeamIntensity(kBeamIntensityDefault);
    clearPanelTexts();
    setSubAttributeCurrent(QString());
    // Comes after the lists are emptied, so anything a selection change wrote into the
    // current-channel fields on the way is cleared too.
    resetProperties();
    m_fileNamePreview.clear();
    m_fileNamePreviewShown = false;
    emit fileNamePreviewChanged();
}

// Copies the in-memory state only; the database is not part of it. A field added here needs its
// counterpart in restore(), or it keeps its later value when the snapshot comes back.
// isOpenOtherWindow is left out and so is unaffected by a restore.
FixtureDocument::Snapshot FixtureDocument::snapshot() const
{
    Snapshot s;
    s.dmxChannels = m_dmxChannels.contents();
    s.channelSets = m_channelSets.contents();
    s.header = m_header;
    s.beamIntensity = m_beamIntensity;
    s.panel = m_panel;
    s.subAttributeCurrent = m_subAttributeCurrent;
    s.panelBitSize = m_panelBitSize;
    s.panelPhysicalUnits = m_panelPhysicalUnits;
    s.panelUserNames = m_panelUserNames;
    s.panelUserNamesEditable = m_panelUserNamesEditable;
    s.fileNamePreview = m_fileNamePreview;
    s.fileNamePreviewShown = m_fileNamePreviewShown;
    s.warningDuplicateChannel = m_warningDuplicateChannel;
    s.warningDuplicateAttribute = m_warningDuplicateAttribute;
    s.mRowDmxChannels = mRowDmxChannels;
    s.mColumnDmxChannels = mColumnDmxChannels;
    s.mUIDCurrent = mUIDCurrent;
    s.mAttributeNameDmxChannels = mAttributeNameDmxChannels;
    s.mChannelAwaitingSave = mChannelAwaitingSave;
    s.mAttributeCoarseDmxChannels = mAttributeCoarseDmxChannels;
    s.mAttributeFineDmxChannels = mAttributeFineDmxChannels;
    s.mAttributeHighlightValue = mAttributeHighlightValue;
    s.mIsDmxBreak = mIsDmxBreak;
    s.mUID = mUID;
    s.mSubAttributeChannelSets = mSubAttributeChannelSets;
    s.mFunctionIdCurrent = mFunctionIdCurrent;
    s.mRowChannelset = mRowChannelset;
    s.mColumnChannelset = mColumnChannelset;
    s.BiggestBreakNumber = BiggestBreakNumber;
    s.userHasDeletedLastChannelSet = userHasDeletedLastChannelSet;
    return s;
}

// Expects the database to match the snapshot already or to be put back separately, since nothing
// is read from it or written to it here.
void FixtureDocument::restore(const Snapshot &s)
{
    // Holds off followDmxSelection() while the lists change their rows and selection.
    m_restoring = true;
    m_dmxChannels.restore(s.dmxChannels);
    m_channelSets.restore(s.channelSets);
    m_restoring = false;

    for (std::size_t i = 0; i < m_header.size(); ++i) {
        if (m_header[i] == s.header[i])
            continue;
        // Bypasses setHeaderText(), which would derive the short names anew and lose those edited
        // by hand.
        m_header[i] = s.header[i];
        emit headerTextChanged(static_cast<HeaderField>(i), m_header[i]);
    }
    // A file's value outside the slider comes back as it was.
    setBeamIntensityAsRead(s.beamIntensity);
    for (std::size_t i = 0; i < m_panel.size(); ++i)
        setPanelText(static_cast<PanelField>(i), s.panel[i]);
    setSubAttributeCurrent(s.subAttributeCurrent);
    setPanelUserNames(s.panelUserNames, s.panelUserNamesEditable);
    // Follows the texts and user names, so the panel refreshes once everything it shows is back.
    setPanelLoaded(s.panelBitSize, s.panelPhysicalUnits);
    if (m_fileNamePreview != s.fileNamePreview
        || m_fileNamePreviewShown != s.fileNamePreviewShown) {
        m_fileNamePreview = s.fileNamePreview;
        m_fileNamePreviewShown = s.fileNamePreviewShown;
        emit fileNamePreviewChanged();
    }
    // Signals sent above reach listeners while these fields still describe the earlier channel;
    // code that needs the current channel should wait for the signal at the end.
    mRowDmxChannels = s.mRowDmxChannels;
    mColumnDmxChannels = s.mColumnDmxChannels;
    mUIDCurrent = s.mUIDCurrent;
    mAttributeNameDmxChannels = s.mAttributeNameDmxChannels;
    mChannelAwaitingSave = s.mChannelAwaitingSave;
    mAttributeCoarseDmxChannels = s.mAttributeCoarseDmxChannels;
    mAttributeFineDmxChannels = s.mAttributeFineDmxChannels;
    mAttributeHighlightValue = s.mAttributeHighlightValue;
    mIsDmxBreak = s.mIsDmxBreak;
    mUID = s.mUID;
    mSubAttributeChannelSets = s.mSubAttributeChannelSets;
    mFunctionIdCurrent = s.mFunctionIdCurrent;
    mRowChannelset = s.mRowChannelset;
    mColumnChannelset = s.mColumnChannelset;
    BiggestBreakNumber = s.BiggestBreakNumber;
    userHasDeletedLastChannelSet = s.userHasDeletedLastChannelSet;
    setWarningDuplicateChannel(s.warningDuplicateChannel);
    setWarningDuplicateAttribute(s.warningDuplicateAttribute);
    // Sent even if the channel is the same, as its rows or values may differ.
    emit currentChannelChanged();
}

// Compares list rows, header and beam intensity only. Panel texts, current row and column,
// warnings and the file name preview do not count, so moving the focus within a list makes no
// difference.
bool FixtureDocument::sameFixture(const Snapshot &a, const Snapshot &b)
{
    return a.dmxChannels.rows == b.dmxChannels.rows && a.channelSets.rows == b.channelSets.rows
        && a.header == b.header && a.beamIntensity == b.beamIntensity;
}
