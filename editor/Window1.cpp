#include "Window1.h"

#include "ChecksPanel.h"
#include "RangeStrip.h"
#include "channel/ContainerControlSubAtts.h"
#include "channel/WindowDmxAdd.h"
#include "channel/commands/ChannelCommands.h"
#include "channelset/WindowChannelsetAdd.h"
#include "channelset/commands/SetCommands.h"
#include "core/KeyFilters.h"
#include "core/Platform.h"
#include "core/TextNumber.h"
#include "core/WindowPlacement.h"
#include "db/DBAccessController.h"
#include "edit/ChannelSetList.h"
#include "edit/DmxChannelList.h"
#include "edit/FixtureEdits.h"
#include "edit/ListTable.h"
#include "edit/Workspace.h"
#include "widgets/Controls.h"
#include "widgets/KeyFilterGui.h"
#include "widgets/ListBoxView.h"
#include "wizard/WindowScollerWizard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

namespace {

// The range strip sits directly below the channel set list: the controls below it stand lower
// by its height, and the window is as much taller.
constexpr int kStripTop = 357;
constexpr int kStripHeight = 28;
// Lines of the checks panel beyond its smallest, where the screen has room for them.
constexpr int kChecksExtraHeight = 60;
constexpr QSize kDesignSize(996, 599 + kStripHeight);
const QString kVersion = QStringLiteral("v1.1");
const QColor kGrey99(99, 99, 99);
const QColor kWarningRed(255, 40, 40);

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QLineEdit *makeCueField(
    QWidget *parent, const char *name, const QString &cue, const QRect &geometry)
{
    QLineEdit *field = makeField(parent, name, geometry);
    field->setPlaceholderText(cue);
    return field;
}

// The list buttons' captions are symbols ("+", "-", "…"), drawn large.
QPushButton *makeListButton(QWidget *parent, const char *name, const QString &caption,
    const QRect &geometry, const QString &help)
{
    QPushButton *button = makeButton(parent, name, caption, geometry, help);
    QFont font = button->font();
    font.setPointSize(15);
    button->setFont(font);
    return button;
}

} // namespace

Platform &Window1::platform() const
{
    return m_workspace.platform();
}

QWidget *Window1::hostWindow()
{
    return this;
}

void Window1::addChannelRow()
{
    PushButtonAddRowAction();
}

void Window1::addChannelSetRow()
{
    PushButtonAddRowChannelsetAction();
}

void Window1::dialogsChanged()
{
    WarningTimerAction();
}

Window1 *Window1::instance(Workspace &workspace, const MenuBarMaker &makeMenuBar)
{
    if (!s_instance)
        s_instance = new Window1(workspace, makeMenuBar);
    return s_instance;
}

Window1::Window1(Workspace &workspace, const MenuBarMaker &makeMenuBar)
    : m_workspace(workspace)
    , m_edits(workspace.edits())
    , m_document(&workspace.document())
{
    setObjectName(QStringLiteral("Window1"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("Window1Content"));
    m_content->setMinimumSize(kDesignSize);
    // A taller window gives the lists more lines; the checks panel keeps its own height.
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_content->installEventFilter(this);
    setCentralWidget(m_content);
    if (makeMenuBar)
        setMenuBar(makeMenuBar(this));
    buildHeader(m_content);
    buildLists(m_content);
    buildChecks();
    // The design size is the smallest the window gets, so no control is ever cut off; the
    // checks below keep a few lines.
    const int checksHeight = m_checksPanel->minimumSizeHint().height();
    const int menuHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setMinimumSize(kDesignSize + QSize(0, menuHeight + checksHeight));
    m_checksHeight = checksHeight + kChecksExtraHeight;
    resize(minimumSize() + QSize(0, kChecksExtraHeight));
    resizeDocks({m_checksPanel}, {m_checksHeight}, Qt::Vertical);
    connect(m_document, &FixtureDocument::warningsChanged, this, &Window1::refreshWarnings);
}

void Window1::buildHeader(QWidget *content)
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    makeLabel(content, "Label1", QStringLiteral("FixtureType Name:"), {8, 30, 133, 20}, right);
    QLineEdit *name
        = makeCueField(content, "TextFieldFixTypeName", QStringLiteral("name"), {145, 29, 166, 22});
    makeLabel(content, "Label5", QStringLiteral("Short Name:"), {341, 29, 119, 20}, right);
    QLineEdit *shortName = makeCueField(
        content, "TextFieldFixTypeShortName", QStringLiteral("name"), {464, 30, 91, 22});
    makeLabel(content, "Label2", QStringLiteral("Mode:"), {567, 30, 46, 20}, right);
    QLineEdit *mode
        = makeCueField(content, "TextFieldFixTypeMode", QStringLiteral("00"), {619, 29, 137, 22});
    makeLabel(content, "Label6", QStringLiteral("Type:"), {768, 29, 47, 20}, right);
    auto *moduleClass = new QComboBox(content);
    moduleClass->setObjectName(QStringLiteral("PopupMenuModuleClass"));
    moduleClass->setGeometry(827, 29, 137, 20);
    moduleClass->addItems(FixtureDocument::moduleClasses());

    makeLabel(content, "Label3", QStringLiteral("Manufacturer:"), {8, 65, 133, 20}, right);
    QLineEdit *manufacturer = makeCueField(
        content, "TextFieldManufacturer", QStringLiteral("manufacturer"), {145, 65, 166, 22});
    makeLabel(content, "Label4", QStringLiteral("Short Manufacturer:"), {323, 66, 137, 20}, right);
    QLineEdit *shortManufacturer = makeCueField(
        content, "TextFieldShortManufacturer", QStringLiteral("manu"), {464, 64, 91, 22});
    makeLabel(content, "Label11", QStringLiteral("Beam:"), {567, 67, 46, 20}, right);
    QLineEdit *beamAngle = makeCueField(
        content, "TextFieldFixTypeBeamAngle", QStringLiteral("19"), {619, 66, 45, 22});
    beamAngle->setToolTip(QStringLiteral(
        "This is the beam angle in Vizora.  If you have a zoom attribute, this should be set to 1 "
        "and the beam will be visualised using the Physical Minimum Maximum values in the "
        "Subattribute pane."));
    QLabel *degrees = makeLabel(content, "Label12", QStringLiteral("(degrees)"), {671, 66, 60, 20});
    setTextColour(degrees, QColor(95, 95, 95));
    makeLabel(content, "Label7", QStringLiteral("Beam:"), {768, 62, 47, 20}, right);
    auto *beam = new QComboBox(content);
    beam->setObjectName(QStringLiteral("PopupMenuModuleBeam"));
    beam->setGeometry(827, 62, 137, 20);
    beam->addItems(FixtureDocument::beamTypes());

    m_fileNameCaption = makeLabel(
        content, "LabelFilename1", QStringLiteral("Filename:"), {22, 94, 119, 20}, right);
    setTextColour(m_fileNameCaption, kGrey99);
    m_fileNameCaption->hide();
    m_fileName = makeLabel(content, "LabelFilename", QString(), {143, 94, 540, 20});
    setTextColour(m_fileName, kGrey99);

    makeLabel(content, "Label8", QStringLiteral("Vizora Intensity:"), {619, 96, 196, 20}, right);
    m_slider = new QSlider(Qt::Horizontal, content);
    m_slider->setObjectName(QStringLiteral("SliderBeamInt"));
    m_slider->setGeometry(835, 97, 129, 23);
    m_slider->setRange(
        FixtureDocument::kBeamIntensityMinimum, FixtureDocument::kBeamIntensityMaximum);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(20);
    m_slider->setTracking(true);
    m_slider->setValue(FixtureDocument::kBeamIntensityDefault);
    m_sliderLabel = makeLabel(content, "SliderBeamIntLabel", QStringLiteral("12000"),
        {835, 120, 129, 15}, Qt::AlignCenter);
    m_sliderLabel->setAttribute(Qt::WA_TranslucentBackground);
    QFont small = m_sliderLabel->font();
    small.setPointSize(9);
    m_sliderLabel->setFont(small);

    // Every key typed into the text fields passes its filter.
    for (QLineEdit *field : {name, shortName, mode, manufacturer, shortManufacturer})
        KeyFilterGuard::install(field, AllowOnlyAlphaNum);
    KeyFilterGuard::install(beamAngle, AllowOnlyNumeric);

    bindHeaderField(name, int(HeaderField::Name));
    bindHeaderField(shortName, int(HeaderField::ShortName));
    bindHeaderField(mode, int(HeaderField::Mode));
    bindHeaderField(manufacturer, int(HeaderField::Manufacturer));
    bindHeaderField(shortManufacturer, int(HeaderField::ShortManufacturer));
    bindHeaderField(beamAngle, int(HeaderField::BeamAngle));
    bindPopup(moduleClass, int(HeaderField::FixtureClass));
    bindPopup(beam, int(HeaderField::BeamType));

    // Typing is what the warning answers; a value put back by undo or redo, or read from a
    // file, is not the user's to correct.
    connect(beamAngle, &QLineEdit::textEdited, this, [this] {
        if (DBAccessController(m_workspace.connection()).LookupZoomExists()) {
            platform().showMessage(QStringLiteral(
                "The Physical From To values of the ZOOM subattribtue will determine the beam "
                "angle, please enter '1' in this field."));
        }
    });

    // A user's move snaps to thousands; the label follows the slider.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_sliderLabel->setText(QString::number(value));
        const int snapped = FixtureDocument::snappedBeamIntensity(value);
        if (snapped != value) {
            m_slider->setValue(snapped);
            return;
        }
        m_edits.setBeamIntensity(snapped);
    });
    // A file's value is kept as the file gives it; the slider shows it within its range.
    connect(m_document, &FixtureDocument::beamIntensityChanged, this, [this](int value) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(value);
        // The label says what the export writes, a file's value outside the range included.
        m_sliderLabel->setText(QString::number(value));
    });
    connect(m_document, &FixtureDocument::fileNamePreviewChanged, this, [this] {
        m_fileNameCaption->setVisible(m_document->isFileNamePreviewShown());
        m_fileName->setText(m_document->fileNamePreview());
    });

    m_duplicateChannel = makeLabel(content, "LabelDuplicateChannel",
        QStringLiteral("⚠️ Dmx Collision"), {160, 117, 114, 20});
    m_duplicateChannel->setEnabled(false);
    m_duplicateAttributes = makeLabel(content, "LabelDuplicateAttribtues",
        QStringLiteral("⚠️ Duplicate Attribtues"), {277, 117, 98, 20});
    QLabel *beta
        = makeLabel(content, "Label9", QStringLiteral("BETA VERSION ONLY - NOT FOR DISTRIBUTION"),
            {621, 564 + kStripHeight, 355, 27}, right);
    beta->setAttribute(Qt::WA_TranslucentBackground);
    setTextColour(beta, Qt::red);
    beta->setText(kVersion);
    beta->setVisible(kVersion.contains(QLatin1String("BETA")));
    m_anchored.append({beta, beta->geometry(), false, false, true, true});
}

void Window1::buildChecks()
{
    m_checksPanel = new ChecksPanel(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_checksPanel);
    m_checksPanel->installEventFilter(this);
    connect(&m_edits, &FixtureEdits::fixtureChanged, this, &Window1::refreshChecks);
    connect(m_document, &FixtureDocument::currentChannelChanged, this, &Window1::refreshStrip);
    connect(m_document->ListBoxChannelSets().selectionModel(),
        &QItemSelectionModel::currentRowChanged, this, &Window1::refreshStrip);
    connect(m_checksPanel, &ChecksPanel::findingClicked, this,
        [this](int line) { selectFinding(m_checksPanel->finding(line)); });
    connect(m_checksPanel, &ChecksPanel::findingActivated, this,
        [this](int line) { openFinding(m_checksPanel->finding(line)); });
    connect(m_strip, &RangeStrip::setClicked, this, [this](int function, int set) {
        selectSetOfChannel(m_document->mUIDCurrent.toLongLong(), function, set);
    });
    refreshChecks();
}

void Window1::refreshChecks()
{
    const LiveChecks &checks = m_edits.checks();
    m_checksPanel->showFindings(checks.findings(), checks.failure());
    refreshStrip();
}

namespace {

// The set list row that shows set `set` of function `function` of `channel`; -1 for none.
int setListRow(const ListTable &sets, const Checks::Channel &channel, int function, int set)
{
    if (function < 0 || function >= channel.functions.size())
        return -1;
    const Checks::Function &f = channel.functions.at(function);
    // The rows carry the identities of their function and set.
    if (f.id > 0) {
        const qint64 setId = set >= 0 && set < f.sets.size() ? f.sets.at(set).id : 0;
        int firstOfFunction = -1;
        for (int row = 0; row < sets.rowCount(); ++row) {
            if (numberFromText(sets.cellText(row, SetColumn::FunctionId)) != f.id)
                continue;
            if (firstOfFunction < 0)
                firstOfFunction = row;
            if (setId > 0 && numberFromText(sets.cellText(row, SetColumn::SetId)) == setId)
                return row;
        }
        return firstOfFunction;
    }
    // Records from before identities: a channel may have two functions of one sub-attribute
    // (a shutter open before and after its strobe), and the list shows each as a run of rows,
    // in the same order.
    int run = 0;
    for (int earlier = 0; earlier < function; ++earlier)
        run += channel.functions.at(earlier).subattribute == f.subattribute ? 1 : 0;
    int runsSeen = -1;
    int firstOfFunction = -1;
    for (int row = 0; row < sets.rowCount(); ++row) {
        if (sets.cellText(row, SetColumn::SubAttribute) != f.subattribute)
            continue;
        if (row == 0 || sets.cellText(row - 1, SetColumn::SubAttribute) != f.subattribute)
            ++runsSeen;
        if (runsSeen < run)
            continue;
        if (runsSeen > run)
            break;
        if (firstOfFunction < 0)
            firstOfFunction = row;
        if (set < 0 || set >= f.sets.size())
            return firstOfFunction;
        const Checks::Set &s = f.sets.at(set);
        if (sets.cellText(row, SetColumn::Label) == s.name
            && numberFromText(sets.cellText(row, SetColumn::DmxFrom)) == s.from
            && numberFromText(sets.cellText(row, SetColumn::DmxTo)) == s.to)
            return row;
    }
    return firstOfFunction;
}

// The function and set (positions in `channel`) that set list row `row` shows; {-1, -1} for
// none (a row not yet saved).
QPair<int, int> setOfListRow(const ListTable &sets, const Checks::Channel &channel, int row)
{
    if (row < 0 || row >= sets.rowCount())
        return {-1, -1};
    const qint64 functionId = numberFromText(sets.cellText(row, SetColumn::FunctionId));
    const qint64 setId = numberFromText(sets.cellText(row, SetColumn::SetId));
    if (functionId > 0 && setId > 0) {
        for (int f = 0; f < channel.functions.size(); ++f) {
            const Checks::Function &function = channel.functions.at(f);
            if (function.id != functionId)
                continue;
            for (int s = 0; s < function.sets.size(); ++s) {
                if (function.sets.at(s).id == setId)
                    return {f, s};
            }
        }
        return {-1, -1};
    }
    const QString subattribute = sets.cellText(row, SetColumn::SubAttribute);
    // Which run of rows of its sub-attribute the row stands in: the function of that number
    // among the channel's functions of the sub-attribute.
    int run = -1;
    for (int r = 0; r <= row; ++r) {
        if (sets.cellText(r, SetColumn::SubAttribute) == subattribute
            && (r == 0 || sets.cellText(r - 1, SetColumn::SubAttribute) != subattribute))
            ++run;
    }
    for (int f = 0; f < channel.functions.size(); ++f) {
        const Checks::Function &function = channel.functions.at(f);
        if (function.subattribute != subattribute || run-- > 0)
            continue;
        for (int s = 0; s < function.sets.size(); ++s) {
            const Checks::Set &set = function.sets.at(s);
            if (sets.cellText(row, SetColumn::Label) == set.name
                && numberFromText(sets.cellText(row, SetColumn::DmxFrom)) == set.from
                && numberFromText(sets.cellText(row, SetColumn::DmxTo)) == set.to)
                return {f, s};
        }
        break;
    }
    return {-1, -1};
}

} // namespace

void Window1::refreshStrip()
{
    const LiveChecks &checks = m_edits.checks();
    const Checks::Channel *channel = m_document->mUIDCurrent.isEmpty()
        ? nullptr
        : checks.channel(numberFromText(m_document->mUIDCurrent));
    m_strip->showChannel(channel, checks.wheels());
    // The set chosen in the list is outlined on the strip.
    const QPair<int, int> marked = channel ? setOfListRow(m_document->ListBoxChannelSets(),
                                       *channel, m_document->ListBoxChannelSets().listIndex())
                                           : QPair<int, int> {-1, -1};
    m_strip->markSet(marked.first, marked.second);
}

bool Window1::selectSetOfChannel(qint64 uid, int function, int set)
{
    // While a dialog is open the lists wait for it, as they do for the buttons.
    if (m_document->isOpenOtherWindow)
        return false;
    ListTable &dmx = m_document->ListBoxDMXChannels();
    int channelRow = -1;
    for (int row = 0; row < dmx.rowCount() && channelRow < 0; ++row) {
        if (numberFromText(dmx.cellText(row, DmxColumn::UID)) == uid)
            channelRow = row;
    }
    // A copy: choosing the channel may run the checks again.
    const Checks::Channel *known = m_edits.checks().channel(uid);
    if (channelRow < 0 || !known)
        return false;
    const Checks::Channel channel = *known;
    if (dmx.listIndex() != channelRow
        || m_document->mUIDCurrent != dmx.cellText(channelRow, DmxColumn::UID))
        ListBoxDMXChannels_CellClick(*m_document, channelRow, DmxColumn::Attribute);
    m_dmxList->scrollTo(dmx.index(channelRow, DmxColumn::Attribute));
    ListTable &sets = m_document->ListBoxChannelSets();
    const int setRow = setListRow(sets, channel, function, set);
    if (setRow >= 0) {
        sets.setListIndex(setRow);
        ListBoxChannelSets_CellClick(*m_document, setRow, SetColumn::Label);
        m_setList->scrollTo(sets.index(setRow, SetColumn::Label));
    }
    refreshStrip();
    return true;
}

void Window1::selectFinding(Checks::Finding finding)
{
    selectSetOfChannel(finding.channelUid, finding.function, finding.set);
}

void Window1::openFinding(Checks::Finding finding)
{
    using Checks::Kind;
    // The beam angle is the header's: its field is where the fix goes.
    if (finding.kind == Kind::ZoomBeamAngle) {
        if (m_document->isOpenOtherWindow)
            return;
        selectSetOfChannel(finding.channelUid, -1, -1);
        if (QLineEdit *field = control<QLineEdit>("TextFieldFixTypeBeamAngle")) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        }
        return;
    }
    if (!selectSetOfChannel(finding.channelUid, finding.function, finding.set))
        return;
    switch (finding.kind) {
    case Kind::ChannelAbove512:
    case Kind::FineAbove512:
    case Kind::FineNotNextToCoarse:
    case Kind::ValueBeyondResolution:
    case Kind::ChannelWithoutFunctions:
    case Kind::NoPhysicalRange:
        // Numbers, values and physical ranges are the channel dialog's.
        PushButtonEditRowAction();
        break;
    case Kind::SetsOverlap:
    case Kind::SetOutsideFunction:
    case Kind::EmptySetName:
    case Kind::DuplicateSetName:
    case Kind::MissingWheelSlot:
    case Kind::SetWithoutSlot: PushButtonEditRowChannelsetAction(); break;
    case Kind::RangeNotCovered:
    case Kind::UnusedWheelSlot:
        // A set is missing: the dialog adds one to the function.
        PushButtonAddRowChannelsetAction();
        break;
    case Kind::FunctionsOverlap:
        // A function's DMX range is the sub-attribute panel's; its fields open for editing
        // by the panel's box.
        if (auto *from = m_subAttributePanel->findChild<QLineEdit *>(
                QStringLiteral("TextFieldFeatureDmxRangeFrom"));
            from && from->isEnabled())
            from->setFocus(Qt::OtherFocusReason);
        else if (auto *allow
            = m_subAttributePanel->findChild<QWidget *>(QStringLiteral("CheckBox1")))
            allow->setFocus(Qt::OtherFocusReason);
        break;
    case Kind::ZoomBeamAngle:
    // What is kept from the file is written back as it came: there is nothing to open.
    case Kind::KeptFromFile:
    case Kind::KeptNamesMissingAttribute:
    // A wheel's slots are edited through the sets that select them.
    case Kind::RepeatedWheelSlot: break;
    }
}

void Window1::bindHeaderField(QLineEdit *field, int headerField)
{
    const auto key = static_cast<HeaderField>(headerField);
    field->setText(m_document->headerText(key));
    // A field's last focus-out comes while the window is being deleted: the handlers hold the
    // edit path, which outlives the window, never the window itself.
    FixtureEdits &edits = m_edits;
    connect(field, &QLineEdit::textChanged, this,
        [&edits, key](const QString &text) { edits.setHeaderText(key, text); });
    // Typing in the field is one step until the field is left.
    connect(field, &QLineEdit::editingFinished, this, [&edits] { edits.endTypingRun(); });
    connect(m_document, &FixtureDocument::headerTextChanged, field,
        [field, key](HeaderField changed, const QString &text) {
            if (changed == key && field->text() != text)
                field->setText(text);
        });
}

void Window1::bindPopup(QComboBox *popup, int headerField)
{
    const auto key = static_cast<HeaderField>(headerField);
    FixtureEdits &edits = m_edits;
    connect(popup, &QComboBox::currentTextChanged, this,
        [&edits, key](const QString &text) { edits.setHeaderText(key, text); });
    // A value read from a file that is none of the pop-up's entries ("None") is shown as an
    // entry of its own after them, until the fixture has another value.
    const int entries = popup->count();
    connect(m_document, &FixtureDocument::headerTextChanged, popup,
        [popup, key, entries](HeaderField changed, const QString &text) {
            if (changed != key)
                return;
            int entry = popup->findText(text, Qt::MatchFixedString);
            if (entry >= entries || entry < 0) {
                const QSignalBlocker blocker(popup);
                while (popup->count() > entries)
                    popup->removeItem(entries);
                if (text.isEmpty())
                    return;
                popup->addItem(text);
                entry = entries;
            } else if (popup->count() > entries) {
                const QSignalBlocker blocker(popup);
                popup->removeItem(entries);
            }
            popup->setCurrentIndex(entry);
        });
}

void Window1::buildLists(QWidget *content)
{
    makeLabel(content, "Label13", QStringLiteral("Dmx Channels"), {23, 122, 114, 20});
    m_dmxList = new ListBoxView(m_document->ListBoxDMXChannels(), content);
    m_dmxList->setObjectName(QStringLiteral("ListBoxDMXChannels"));
    // The channel list grows with the window, so its buttons stay level with the panel's foot.
    m_dmxList->setGeometry(20, 144, 355, 363 + kStripHeight);
    m_anchored.append({m_dmxList, m_dmxList->geometry(), false, true, false, false});

    struct ButtonSpec
    {
        const char *name;
        QString caption;
        int left;
        QString help;
    };
    const ButtonSpec dmxButtons[] = {
        {"PushButtonAddRow", QStringLiteral("+"), 20, QStringLiteral("Add Dmx Channel")},
        {"PushButtonEditRow", QStringLiteral("…"), 62, QStringLiteral("Edit selected row")},
        {"PushButtonDeleteRow", QStringLiteral("-"), 104, QStringLiteral("Delete Selected Row")},
        {"PushButtonDeleteAllRows", QStringLiteral("↩︎"), 146, QStringLiteral("Start again")},
    };
    for (const ButtonSpec &spec : dmxButtons) {
        QPushButton *button = makeListButton(
            content, spec.name, spec.caption, {spec.left, 519 + kStripHeight, 30, 30}, spec.help);
        m_anchored.append({button, button->geometry(), false, false, false, true});
        m_dmxButtons << button;
    }
    // Only adding makes sense while the list is empty.
    for (int i = 1; i < m_dmxButtons.size(); ++i)
        m_dmxButtons.at(i)->setEnabled(false);
    // Nothing but a selection makes the set buttons useful.

    makeLabel(content, "LabelFunctions", QStringLiteral("Functions"), {400, 122, 402, 20});
    m_setList = new ListBoxView(m_document->ListBoxChannelSets(), content);
    m_setList->setObjectName(QStringLiteral("ListBoxChannelSets"));
    m_setList->setGeometry(398, 144, 578, 209);
    m_anchored.append({m_setList, m_setList->geometry(), true, true, false, false});
    m_strip = new RangeStrip(content);
    m_strip->setObjectName(QStringLiteral("RangeStrip"));
    m_strip->setGeometry(398, kStripTop, 578, kStripHeight - 4);
    m_anchored.append({m_strip, m_strip->geometry(), true, false, false, true});

    const ButtonSpec setButtons[] = {
        {"PushButtonAddRowChannelset", QStringLiteral("+"), 398, QStringLiteral("Add ChannelSet")},
        {"PushButtonEditRowChannelset", QStringLiteral("…"), 440,
            QStringLiteral("Edit selected row")},
        {"PushButtonDeleteRowChannelset", QStringLiteral("-"), 482,
            QStringLiteral("Delete Selected Row")},
    };
    for (const ButtonSpec &spec : setButtons) {
        QPushButton *button = makeListButton(
            content, spec.name, spec.caption, {spec.left, 361 + kStripHeight, 30, 30}, spec.help);
        m_anchored.append({button, button->geometry(), false, false, false, true});
        // The set buttons follow the set list's focus, so a click on one must leave the focus
        // where it is: taking it would disable the button before the click reached it.
        button->setFocusPolicy(Qt::TabFocus);
        m_setButtons << button;
    }
    m_setList->installEventFilter(this);
    m_dmxList->installEventFilter(this);
    auto *gelstring = new QPushButton(QStringLiteral("Scroller Gelstring..."), content);
    gelstring->setObjectName(QStringLiteral("PushButtonScrollerGelstring"));
    gelstring->setGeometry(834, 365 + kStripHeight, 142, 30);
    gelstring->setToolTip(QStringLiteral("Create gelstring"));
    gelstring->hide();
    m_anchored.append({gelstring, gelstring->geometry(), false, false, true, true});
    connect(gelstring, &QPushButton::clicked, this,
        [this] { WindowScollerWizard::showForCurrentChannel(*this); });

    auto *group = new QGroupBox(QStringLiteral("Sub Attributes"), content);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(398, 407 + kStripHeight, 578, 170);
    m_anchored.append({group, group->geometry(), true, false, false, true});
    auto *panel = new ContainerControlSubAtts(m_workspace, content);
    panel->setGeometry(402, 426 + kStripHeight, 561, 156);
    m_subAttributePanel = panel;
    m_anchored.append({panel, panel->geometry(), false, false, false, true});
    connect(m_document, &FixtureDocument::subAttributeCurrentChanged, group,
        [group](const QString &subattribute) {
            group->setTitle(subattribute.isEmpty()
                    ? QStringLiteral("Sub Attributes")
                    : QStringLiteral("Subattribute: ") + subattribute);
        });

    connect(m_dmxList, &ListBoxView::cellClicked, this,
        [this](int row, int column) { ListBoxDMXChannels_CellClick(*m_document, row, column); });
    connect(m_dmxList, &ListBoxView::cellGotFocus, this,
        [this](int row, int column) { ListBoxDMXChannels_CellGotFocus(*m_document, row, column); });
    ListTable &dmx = m_document->ListBoxDMXChannels();
    ListTable &sets = m_document->ListBoxChannelSets();
    // The timer keeps the buttons in step; these make the change show at once.
    for (const ListTable *table : {&dmx, &sets}) {
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Window1::WarningTimerAction);
        connect(table, &ListTable::rowsInserted, this, &Window1::WarningTimerAction);
        connect(table, &ListTable::rowsRemoved, this, &Window1::WarningTimerAction);
        connect(table, &ListTable::modelReset, this, &Window1::WarningTimerAction);
    }
    connect(&m_edits, &FixtureEdits::fixtureChanged, this, &Window1::WarningTimerAction);
    m_warningTimer = new QTimer(this);
    m_warningTimer->setObjectName(QStringLiteral("WarningTimer"));
    m_warningTimer->setInterval(30);
    connect(m_warningTimer, &QTimer::timeout, this, &Window1::WarningTimerAction);

    // The program's own handlers decide what a tick or a drop does.
    connect(&dmx, &ListTable::checkToggleRequested, this, [this](int row, int column, bool ticked) {
        if (column == DmxColumn::StartAddr)
            m_edits.toggleStartAddress(row, ticked).report(platform());
    });
    connect(&sets, &ListTable::checkToggleRequested, this, [this](int row, int column, bool) {
        if (column == SetColumn::Default)
            SetCommands(m_edits).setChannelDefault(row).report(platform());
    });
    m_dmxList->setDragEnabled(true);
    m_dmxList->setAcceptDrops(true);
    m_dmxList->setDragDropMode(QAbstractItemView::InternalMove);
    m_dmxList->setDefaultDropAction(Qt::MoveAction);
    m_dmxList->setDropIndicatorShown(true);
    m_dragReorderTimer = new QTimer(this);
    m_dragReorderTimer->setObjectName(QStringLiteral("DragReorderTimer"));
    m_dragReorderTimer->setSingleShot(true);
    m_dragReorderTimer->setInterval(25);
    // The move follows once the view has finished its drag.
    connect(&dmx, &ListTable::moveRequested, this, [this](int from, int to) {
        m_pendingMove = {from, to};
        m_dragReorderTimer->start();
    });
    connect(m_dragReorderTimer, &QTimer::timeout, this, [this] {
        m_edits.moveChannel(m_pendingMove.first, m_pendingMove.second).report(platform());
    });

    connect(control<QPushButton>("PushButtonAddRow"), &QPushButton::clicked, this,
        &Window1::PushButtonAddRowAction);
    connect(control<QPushButton>("PushButtonEditRow"), &QPushButton::clicked, this,
        &Window1::PushButtonEditRowAction);
    connect(m_dmxList, &ListBoxView::doubleClicked, this, [this](const QModelIndex &index) {
        // While the dialog is open the list commands wait for it, as the buttons do.
        if (index.isValid() && !m_document->isOpenOtherWindow)
            PushButtonEditRowAction();
    });
    connect(control<QPushButton>("PushButtonDeleteRow"), &QPushButton::clicked, this, [this] {
        WindowDmxAdd::cancelIfOpen();
        WindowChannelsetAdd::cancelIfOpen();
        m_edits.deleteChannel().report(platform());
    });
    connect(control<QPushButton>("PushButtonDeleteAllRows"), &QPushButton::clicked, this,
        &Window1::startAgain);

    connect(m_setList, &ListBoxView::cellClicked, this,
        [this](int row, int column) { ListBoxChannelSets_CellClick(*m_document, row, column); });
    connect(m_setList, &ListBoxView::cellGotFocus, this,
        [this](int row, int column) { ListBoxChannelSets_CellGotFocus(*m_document, row, column); });
    connect(control<QPushButton>("PushButtonAddRowChannelset"), &QPushButton::clicked, this,
        &Window1::PushButtonAddRowChannelsetAction);
    connect(control<QPushButton>("PushButtonEditRowChannelset"), &QPushButton::clicked, this,
        &Window1::PushButtonEditRowChannelsetAction);
    connect(control<QPushButton>("PushButtonDeleteRowChannelset"), &QPushButton::clicked, this,
        &Window1::PushButtonDeleteRowChannelsetAction);
    connect(m_setList, &ListBoxView::doubleClicked, this, [this](const QModelIndex &index) {
        // While a dialog is open the list commands wait for it, as the buttons do.
        if (index.isValid() && !m_document->isOpenOtherWindow)
            PushButtonEditRowChannelsetAction();
    });
}

void Window1::PushButtonAddRowChannelsetAction()
{
    // The add and the dialog it opens are one step, which the dialog's close ends.
    m_edits.beginStep();
    OpenedSet added;
    SetCommands(m_edits).addChannelSet(&added).report(platform());
    if (added.row >= 0) {
        WindowChannelsetAdd::instance(*this)->populateChannelsetPopup(DialogMode::Add, added);
    }
    m_edits.endStep();
}

void Window1::PushButtonEditRowChannelsetAction()
{
    const int row = m_document->mRowChannelset;
    if (row < 0 || row >= m_document->ListBoxChannelSets().rowCount())
        return;
    WindowChannelsetAdd::instance(*this)->populateChannelsetPopup(
        DialogMode::Edit, SetCommands(m_edits).openedSet(row));
}

void Window1::PushButtonDeleteRowChannelsetAction()
{
    WindowChannelsetAdd::cancelIfOpen();
    // The delete and the replacement the dialog then adds are one step.
    m_edits.beginStep();
    bool lastSetDeleted = false;
    SetCommands(m_edits).deleteChannelSet(&lastSetDeleted).report(platform());
    // The channel needs a set: the dialog opens to add one, and its Cancel restores the
    // attribute's starting sets.
    if (lastSetDeleted)
        PushButtonAddRowChannelsetAction();
    m_edits.endStep();
}

void Window1::PushButtonAddRowAction()
{
    // The add and the dialog it opens are one step, which the dialog's close ends.
    m_edits.beginStep();
    AddedChannel added;
    ChannelCommands(m_edits).addChannel(&added).report(platform());
    if (added.row >= 0) {
        WindowDmxAdd::instance(*this)->populateWindowEditPopup(
            DialogMode::Add, added.suggestedCoarse, added.uid);
    }
    m_edits.endStep();
}

void Window1::PushButtonEditRowAction()
{
    if (m_document->ListBoxDMXChannels().rowCount() == 0)
        return;
    WindowDmxAdd::instance(*this)->populateWindowEditPopup(DialogMode::Edit);
}

void Window1::startAgain()
{
    // An open channel or channel set dialog goes first, as its Cancel would: its row is about
    // to go.
    WindowDmxAdd::cancelIfOpen();
    WindowChannelsetAdd::cancelIfOpen();
    if (m_document->ListBoxDMXChannels().rowCount() > 0) {
        const Answer answer = platform().askQuestion(
            QStringLiteral("Do you really want to delete everything and start again?"),
            QStringLiteral("Delete All"), QStringLiteral("No"), QString(), false);
        // Only "Delete All" deletes; a box closed any other way keeps the fixture.
        if (answer != Answer::Action)
            return;
    }
    m_edits.startAgain().report(platform());
}

void Window1::WarningTimerAction()
{
    refreshWarnings();
    const ListTable &dmx = m_document->ListBoxDMXChannels();
    const ListTable &sets = m_document->ListBoxChannelSets();
    const auto button = [this](const char *name) { return control<QPushButton>(name); };
    if (m_document->isOpenOtherWindow) {
        for (const char *name : {"PushButtonAddRow", "PushButtonAddRowChannelset",
                 "PushButtonDeleteAllRows", "PushButtonDeleteRow", "PushButtonDeleteRowChannelset",
                 "PushButtonEditRow", "PushButtonEditRowChannelset"})
            button(name)->setEnabled(false);
        return;
    }
    const bool hasChannels = dmx.rowCount() > 0;
    button("PushButtonAddRow")->setEnabled(true);
    button("PushButtonAddRowChannelset")->setEnabled(hasChannels);
    m_subAttributePanel->setEditingOffered(hasChannels);
    button("PushButtonDeleteAllRows")->setEnabled(hasChannels);
    const bool setSelected = sets.rowCount() > 0 && !sets.selectedRows().isEmpty();
    button("PushButtonDeleteRowChannelset")->setEnabled(setSelected);
    button("PushButtonEditRowChannelset")->setEnabled(setSelected);
    const bool channelSelected = hasChannels && dmx.listIndex() >= 0;
    button("PushButtonDeleteRow")->setEnabled(channelSelected);
    button("PushButtonEditRow")->setEnabled(channelSelected);
    // A channel being added has no attribute yet: the title keeps its last text.
    if (channelSelected && !m_document->mChannelAwaitingSave) {
        control<QLabel>("LabelFunctions")
            ->setText(
                QStringLiteral("Function of attribute ") + m_document->mAttributeNameDmxChannels);
    }
    button("PushButtonScrollerGelstring")
        ->setVisible(m_document->mAttributeNameDmxChannels.compare(
                         QLatin1String("SCROLLER"), Qt::CaseInsensitive)
            == 0);
}

void Window1::refreshWarnings()
{
    m_duplicateChannel->setVisible(m_document->WarningDuplicateChannel());
    m_duplicateAttributes->setVisible(m_document->WarningDuplicateAttribute());
}

void Window1::layoutForSize(const QSize &size)
{
    const int dx = size.width() - kDesignSize.width();
    const int dy = size.height() - kDesignSize.height();
    for (const Anchored &a : std::as_const(m_anchored)) {
        QRect r = a.design;
        if (a.stretchWidth)
            r.setWidth(r.width() + dx);
        if (a.stretchHeight)
            r.setHeight(r.height() + dy);
        if (a.followRight)
            r.moveLeft(r.left() + dx);
        if (a.followBottom)
            r.moveTop(r.top() + dy);
        a.widget->setGeometry(r);
    }
}

bool Window1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        layoutForSize(m_content->size());
    // The user dragged the splitter above the checks: the button is down and the window
    // kept its size (the window's own resize reaches the panel before resizeEvent()).
    if (watched == m_checksPanel && event->type() == QEvent::Resize && !m_resizing
        && !m_checksPanel->isFloating() && QGuiApplication::mouseButtons() != Qt::NoButton
        && size() == m_windowSize)
        m_checksHeight = m_checksPanel->height();
    // In the lists, Insert adds, Delete deletes and Return edits: the buttons beside the list,
    // with their questions and as far as they are enabled.
    if ((watched == m_dmxList || watched == m_setList) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool sets = watched == m_setList;
        const char *name = nullptr;
        switch (key->key()) {
        case Qt::Key_Insert: name = sets ? "PushButtonAddRowChannelset" : "PushButtonAddRow"; break;
        case Qt::Key_Delete:
            name = sets ? "PushButtonDeleteRowChannelset" : "PushButtonDeleteRow";
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            name = sets ? "PushButtonEditRowChannelset" : "PushButtonEditRow";
            break;
        default: break;
        }
        if (name && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A key held down deletes or adds once, not once a repeat.
            if (key->isAutoRepeat())
                return true;
            if (QPushButton *target = control<QPushButton>(name); target && target->isEnabled())
                target->click();
            return true;
        }
    }
    // The set buttons are enabled while the set list has the focus and disabled when it loses
    // it; the upkeep timer sets them by the selection again on its next tick.
    if (watched == m_setList && event->type() == QEvent::FocusIn
        && !m_document->isOpenOtherWindow) {
        for (QPushButton *button : std::as_const(m_setButtons))
            button->setEnabled(true);
    } else if (watched == m_setList && event->type() == QEvent::FocusOut) {
        for (QPushButton *button : std::as_const(m_setButtons))
            button->setEnabled(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

void Window1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // On a short screen the checks panel gives up its extra lines first.
        const int frameHeight = frameGeometry().height() - height();
        const int room = screen->availableGeometry().height() - frameHeight;
        if (height() > room)
            resize(width(), std::max(minimumHeight(), room));
        move(mainWindowPosition(
            screen->size(), screen->availableGeometry(), frameGeometry().size()));
    }
    setWindowTitle(QStringLiteral("Rigwright [v1.1]"));
    m_document->reset();
    refreshWarnings();
    for (QLabel *warning : {m_duplicateChannel, m_duplicateAttributes})
        setTextColour(warning, kWarningRed);
    m_warningTimer->start();
}

void Window1::closeEvent(QCloseEvent *event)
{
    // Nothing to lose when nothing changed since the last export or import.
    if (m_edits.history().isClean()) {
        m_edits.discardFixture().report(platform());
        event->accept();
        return;
    }
    const Answer answer = platform().askQuestion(
        QStringLiteral("Any changes made since the last export will be lost."),
        QStringLiteral("Close"), QStringLiteral("Cancel"), QStringLiteral("NOT VISIBLE--->"),
        false);
    if (answer == Answer::Cancel) {
        event->ignore();
        return;
    }
    m_edits.discardFixture().report(platform());
    event->accept();
}

void Window1::resizeEvent(QResizeEvent *event)
{
    // A taller window gives the lists more lines: the checks panel keeps the height the user
    // gave it by its splitter.
    m_resizing = true;
    m_windowSize = size();
    QMainWindow::resizeEvent(event);
    if (m_checksPanel && !m_checksPanel->isFloating())
        resizeDocks({m_checksPanel}, {m_checksHeight}, Qt::Vertical);
    m_resizing = false;
}

void Window1::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    m_workspace.dialogPosition = pos() + QPoint(300, -10);
}
