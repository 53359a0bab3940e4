/*
 * Shows the value ranges and user names of the loaded channel function and turns finished edits
 * into channel commands. The document is the source: its panelLoaded signal refills the fields,
 * and each field remembers the text it was given. When editing finishes, a field that is enabled
 * and differs from that remembered text is sent on as a command; anything else is ignored. One
 * check box opens and closes the fields, and the user names also need the document's consent.
 */
#include "ContainerControlSubAtts.h"

#include "channel/commands/ChannelCommands.h"
#include "core/KeyFilters.h"
#include "core/TextNumber.h"
#include "core/ValueConverter.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "widgets/Controls.h"
#include "widgets/KeyFilterGui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

bool isDmxField(PanelField field)
{
    return field == PanelField::DmxRangeFrom || field == PanelField::DmxRangeTo;
}

// A stored 24-bit DMX value at the channel's resolution (8 bit for anything but 16).
QString dmxShown(const QString &stored, int bitSize)
{
    // An empty value stays empty, so that a missing range end does not show up as a number.
    if (stored.isEmpty())
        return stored;
    // At 8 bits one shown number stands for some 65536 stored ones, so the stored value cannot be
    // recovered from the shown text.
    return QString::number(convertDmx(intFromText(stored), DmxNotation::TwentyFourBit,
        bitSize == 16 ? DmxResolution::SixteenBit : DmxResolution::EightBit));
}

} // namespace

// The controls must exist before the first refresh, which writes to them. That refresh is called
// by hand because a panel loaded before this widget was made sends no further signal.
ContainerControlSubAtts::ContainerControlSubAtts(Workspace &workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_document(workspace.document())
{
    setObjectName(QStringLiteral("ContainerControlSubAtts1"));
    resize(kDesignSize);
    buildControls();
    connect(&m_document, &FixtureDocument::panelLoaded, this,
        &ContainerControlSubAtts::RefreshSubattributeDisplay);
    RefreshSubattributeDisplay();
}

void ContainerControlSubAtts::buildControls()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    makeLabel(this, "LabelMinimum", QStringLiteral("Minumum"), {130, 0, 100, 18});
    makeLabel(this, "LabelMaximum", QStringLiteral("Maximum"), {240, 0, 100, 18});

    // One line of the form: a caption with a from field and a to field that share a key filter.
    // The DMX row takes digits only, the other two also a minus sign.
    struct Row
    {
        const char *label;
        const char *caption;
        PanelField from;
        const char *fromName;
        PanelField to;
        const char *toName;
        KeyFilter filter;
    };
    const Row rows[] = {
        {"LabelEncoder", "Encoder Readout:", PanelField::EncoderFrom, "TextFieldFeatureFrom",
            PanelField::EncoderTo, "TextFieldFeatureTo", AllowOnlyNumericAndMinus},
        {"LabelPhysical", "Physical:", PanelField::PhysicalFrom, "TextFieldFeaturePhysicalFrom",
            PanelField::PhysicalTo, "TextFieldFeaturePhysicalTo", AllowOnlyNumericAndMinus},
        {"LabelDmxRange", "Dmx Range:", PanelField::DmxRangeFrom, "TextFieldFeatureDmxRangeFrom",
            PanelField::DmxRangeTo, "TextFieldFeatureDmxRangeTo", AllowOnlyNumeric},
    };
    // Rows lie 34 apart, at 20, 54 and 88, which leaves y at 122 for the user names. The unit and
    // DMX range labels further down repeat 54 and 88 as fixed numbers and must move along with
    // their rows.
    int y = 20;
    std::size_t next = 0;
    for (const Row &row : rows) {
        makeLabel(this, row.label, QLatin1String(row.caption), {0, y, 124, 24}, right);
        for (const auto &[field, name, x] :
            {std::tuple {row.from, row.fromName, 130}, std::tuple {row.to, row.toName, 240}}) {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QLatin1String(name));
            edit->setGeometry(x, y, 100, 24);
            edit->setEnabled(false);
            KeyFilterGuard::install(edit, row.filter);
            // The signal comes on Return as well as on leaving the field. The field is looked up
            // again by its object name, so the names in the table above must stay unique.
            connect(edit, &QLineEdit::editingFinished, this,
                [this, edit] { LostFocusUpdate(edit->objectName(), edit->text()); });
            // The remembered text starts empty, like the new edit, until the first refresh sets
            // both.
            m_fields.at(next++) = Field {field, edit, QString()};
        }
        y += 34;
    }
    makeLabel(this, "LabelUserNames", QStringLiteral("User Names:"), {0, y, 124, 24}, right);
    const std::array<std::pair<const char *, const char *>, 4> names = {{
        {"TextFieldUserNameFunction", "Function"},
        {"TextFieldUserNameAttribute", "Attribute"},
        {"TextFieldUserNameFeature", "Feature"},
        {"TextFieldUserNamePreset", "Preset"},
    }};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(names.at(i).first));
        edit->setPlaceholderText(QLatin1String(names.at(i).second));
        edit->setToolTip(
            QStringLiteral("The name the console shows for the function's %1 (empty: none)")
                .arg(QString::fromLatin1(names.at(i).second).toLower()));
        edit->setGeometry(130 + int(i) * 110, y, 100, 24);
        edit->setEnabled(false);
        // The position in the list above is also the index into the document's panelUserNames()
        // and the argument of setFunctionUserName(), so reordering the names here would show and
        // store them under the wrong heading.
        const int which = int(i);
        connect(edit, &QLineEdit::editingFinished, this,
            [this, edit, which] { userNameFinished(which, edit->text()); });
        m_userNames.at(i).edit = edit;
    }
    m_physicalUnits = makeLabel(this, "LabelFeaturePhysical", QString(), {350, 54, 200, 24});
    m_dmxRange = makeLabel(this, "LabelFeatureDmxRange", QString(), {350, 88, 200, 24});

    m_allowEditing = new QCheckBox(QStringLiteral("Allow Edtiing"), this);
    m_allowEditing->setObjectName(QStringLiteral("CheckBox1"));
    m_allowEditing->setGeometry(350, 20, 200, 24);
    // Stays closed until setEditingOffered(true) is called.
    m_allowEditing->setEnabled(false);
    connect(
        m_allowEditing, &QCheckBox::toggled, this, &ContainerControlSubAtts::EnableDisableSubAtts);

    m_subAttributeCurrent
        = makeLabel(this, "LabelSubAttributeCurrent", QStringLiteral("LABEL"), {0, 0, 120, 18});
    QFont font = m_subAttributeCurrent->font();
    font.setPointSize(14);
    m_subAttributeCurrent->setFont(font);
    m_subAttributeCurrent->hide();
}

// Replaces whatever the fields hold, including text not yet finished. Setting text from code does
// not emit editingFinished, so a refill stores nothing.
void ContainerControlSubAtts::RefreshSubattributeDisplay()
{
    m_subAttributeCurrent->setText(m_document.subAttributeCurrent());
    mBitSize = m_document.panelBitSize();
    for (Field &field : m_fields) {
        const QString stored = m_document.panelText(field.field);
        // Remembered in the form the user sees, since LostFocusUpdate() compares it with the
        // field's text and not with the stored value.
        field.shown = isDmxField(field.field) ? dmxShown(stored, mBitSize) : stored;
        field.edit->setText(field.shown);
    }
    if (mBitSize == 8)
        m_dmxRange->setText(QStringLiteral("(0-255) 8-bit"));
    else if (mBitSize == 16)
        m_dmxRange->setText(QStringLiteral("(0-65535) 16-bit"));
    m_physicalUnits->setText(m_document.panelPhysicalUnits());
    for (std::size_t i = 0; i < m_userNames.size(); ++i) {
        m_userNames.at(i).shown = m_document.panelUserNames().at(i);
        m_userNames.at(i).edit->setText(m_userNames.at(i).shown);
    }
    // The newly loaded panel may differ in whether its user names can be edited, while the check
    // box keeps its state.
    enableUserNames();
}

// With the box ticked on a panel whose names are not editable, the six range fields are open and
// these four stay closed.
void ContainerControlSubAtts::enableUserNames()
{
    const bool open = m_allowEditing->isChecked() && m_document.panelUserNamesEditable();
    for (UserName &name : m_userNames)
        name.edit->setEnabled(open);
}

void ContainerControlSubAtts::userNameFinished(int which, const QString &text)
{
    const UserName &name = m_userNames.at(std::size_t(which));
    // Emptying a name that was shown counts as a change and is passed on as an empty text.
    if (!name.edit->isEnabled() || text == name.shown)
        return;
    ChannelCommands(m_workspace.edits())
        .setFunctionUserName(which, text)
        .report(m_workspace.platform());
}

// Runs from the check box's toggled signal, at which point isChecked() already gives the new state
// that enableUserNames() reads.
void ContainerControlSubAtts::EnableDisableSubAtts(bool enabled)
{
    for (Field &field : m_fields)
        field.edit->setEnabled(enabled);
    enableUserNames();
}

// The text is passed on as typed, a DMX value still at the channel's resolution and not in 24
// bits. The comparison is between texts: with 10 shown, 10 is ignored but 010 is sent. The
// remembered text changes only at the next refresh.
void ContainerControlSubAtts::LostFocusUpdate(const QString &controlName, const QString &text)
{
    Field *field = fieldNamed(controlName);
    // Passing through a field stores nothing: the shown DMX value is the stored one rounded to
    // the channel's resolution, and writing it back would change the stored range.
    if (!field || !field->edit->isEnabled() || text == field->shown)
        return;
    ChannelCommands(m_workspace.edits())
        .setFunctionRange(field->field, text)
        .report(m_workspace.platform());
}

void ContainerControlSubAtts::setEditingOffered(bool offered)
{
    // Unticking a ticked box emits toggled, which closes all the fields. Offering editing again
    // does not tick it, so the user has to choose it anew.
    if (!offered)
        m_allowEditing->setChecked(false);
    m_allowEditing->setEnabled(offered);
}

// The result points into m_fields and is not owned by the caller. It is null for an unknown name,
// and also for the user name edits, which are kept in m_userNames.
ContainerControlSubAtts::Field *ContainerControlSubAtts::fieldNamed(const QString &controlName)
{
    for (Field &field : m_fields) {
        if (field.edit->objectName() == controlName)
            return &field;
    }
    return nullptr;
}
