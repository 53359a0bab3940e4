#pragma once

#include <optional>

#include "ListTable.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class SqlConnection;

// Column indexes of the DMX channel list.
namespace DmxColumn {
enum : int { Coarse = 0, Fine = 1, Attribute = 2, UID = 3, StartAddr = 4, Highlight = 5 };
}

// Column indexes of the channel set list.
namespace SetColumn {
enum : int {
    SubAttribute = 0,
    Label = 1,
    DmxFrom = 2,
    DmxTo = 3,
    Slot = 4,
    AutoCreate = 5,
    Default = 6,
    UID = 7,
    // Hidden: the identity of the set's function and of the set itself.
    FunctionId = 8,
    SetId = 9
};
}

// The whole-fixture values of the header.
enum class HeaderField {
    Name,
    ShortName,
    Manufacturer,
    ShortManufacturer,
    Mode,
    FixtureClass,
    BeamType,
    BeamAngle,
};

// The six value fields of the sub-attribute panel, in the order they are cleared.
enum class PanelField {
    EncoderFrom,
    EncoderTo,
    DmxRangeFrom,
    DmxRangeTo,
    PhysicalFrom,
    PhysicalTo
};

// The fixture type being edited: the DMX channel list, the channel set list of the current
// channel, the header values, the sub-attribute panel's values and the properties that follow
// the current channel and carry the warning flags. The main window shows it; dialogs, the
// file reader and writer and the database code read and write it.
class FixtureDocument : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBeamIntensityDefault = 12000;
    static constexpr int kBeamIntensityMinimum = 5000;
    static constexpr int kBeamIntensityMaximum = 20000;

    // The document's records live in the working tables behind `connection`.
    explicit FixtureDocument(SqlConnection &connection, QObject *parent = nullptr);

    SqlConnection &connection() const { return m_connection; }

    // The fixture classes and beam types a fixture type can have, in menu order.
    static const QStringList &moduleClasses();
    static const QStringList &beamTypes();

    ListTable &ListBoxDMXChannels() { return m_dmxChannels; }
    const ListTable &ListBoxDMXChannels() const { return m_dmxChannels; }
    ListTable &ListBoxChannelSets() { return m_channelSets; }
    const ListTable &ListBoxChannelSets() const { return m_channelSets; }

    QString headerText(HeaderField field) const;
    // Sets one header value. A new name proposes the short name and a new manufacturer the
    // short manufacturer; name, manufacturer and mode refresh the file-name preview.
    void setHeaderText(HeaderField field, const QString &text);
    int beamIntensity() const { return m_beamIntensity; }
    // Stores a value the technician sets, within the slider's 5000-20000.
    void setBeamIntensity(int value);
    // The intensity a file gives, kept as it stands even outside the slider's range: the
    // export writes it back until the technician moves the slider.
    void setBeamIntensityAsRead(int value);
    // The value a user's move of the intensity slider leaves: the nearest multiple of 1000,
    // halves away from zero.
    static int snappedBeamIntensity(int value);

    // The name of the file an export would write ("…@…@….xml"), and whether the preview is
    // shown yet: it appears with the first change of name, manufacturer or mode.
    QString fileNamePreview() const { return m_fileNamePreview; }
    bool isFileNamePreviewShown() const { return m_fileNamePreviewShown; }
    void UpdateFilenameLabel();

    // The sub-attribute the panel shows.
    QString subAttributeCurrent() const { return m_subAttributeCurrent; }
    void setSubAttributeCurrent(const QString &subattribute);

    QString panelText(PanelField field) const;
    void setPanelText(PanelField field, const QString &text);
    // Empties the six fields in their fixed order; no function is shown then.
    void clearPanelTexts();
    // The resolution of the channel whose function the panel shows (8 or 16; 0 when there is
    // none, and the panel then leaves stored DMX ranges alone) and its physical units.
    int panelBitSize() const { return m_panelBitSize; }
    QString panelPhysicalUnits() const { return m_panelPhysicalUnits; }
    // Stores both and tells the panel its values are complete.
    void setPanelLoaded(int bitSize, const QString &physicalUnits);
    // The names the console shows for the function the panel shows (its own, its attribute's,
    // feature's and preset's; empty for none), and whether the function has the identity they
    // are kept under. Set before the panel is told its values are complete.
    const std::array<QString, 4> &panelUserNames() const { return m_panelUserNames; }
    bool panelUserNamesEditable() const { return m_panelUserNamesEditable; }
    void setPanelUserNames(const std::array<QString, 4> &names, bool editable);

    // Both lists empty, header values and properties as when the window opens.
    void reset();

    // The whole document as one value, as undo keeps it: both lists with their selections,
    // the header, the panel, the current channel's properties and the warnings. Taking one is
    // cheap: the lists are shared until either side changes.
    struct Snapshot
    {
        ListTable::Contents dmxChannels;
        ListTable::Contents channelSets;
        std::array<QString, 8> header;
        int beamIntensity = kBeamIntensityDefault;
        std::array<QString, 6> panel;
        QString subAttributeCurrent;
        int panelBitSize = 0;
        QString panelPhysicalUnits;
        std::array<QString, 4> panelUserNames;
        bool panelUserNamesEditable = false;
        QString fileNamePreview;
        bool fileNamePreviewShown = false;
        bool warningDuplicateChannel = false;
        bool warningDuplicateAttribute = false;
        int mRowDmxChannels = 0;
        int mColumnDmxChannels = 0;
        QString mUIDCurrent;
        QString mAttributeNameDmxChannels;
        bool mChannelAwaitingSave = false;
        QString mAttributeCoarseDmxChannels;
        QString mAttributeFineDmxChannels;
        QString mAttributeHighlightValue;
        bool mIsDmxBreak = false;
        int mUID = 0;
        QString mSubAttributeChannelSets;
        std::optional<qint64> mFunctionIdCurrent;
        int mRowChannelset = 0;
        int mColumnChannelset = 0;
        int BiggestBreakNumber = 0;
        bool userHasDeletedLastChannelSet = false;
    };
    Snapshot snapshot() const;
    // Puts the document back as `snapshot` holds it, without the reactions a user's change
    // would set off (no short name is proposed, no channel set list is read again), and tells
    // the windows what changed.
    void restore(const Snapshot &snapshot);
    // Whether two snapshots hold the same fixture type: the rows of both lists and the header.
    // Selections and the panel's state are no change of the fixture.
    static bool sameFixture(const Snapshot &a, const Snapshot &b);

    // Properties of the current channel and the warning flags.
    int mRowDmxChannels = 0;
    int mColumnDmxChannels = 0;
    QString mUIDCurrent;
    QString mAttributeNameDmxChannels;
    // The current channel is a row the add command made that the channel dialog has not saved
    // yet: it has no attribute.
    bool mChannelAwaitingSave = false;
    QString mAttributeCoarseDmxChannels;
    QString mAttributeFineDmxChannels;
    QString mAttributeHighlightValue;
    // Whether the channel last saved starts a DMX break.
    bool mIsDmxBreak = false;
    int mUID = 0;
    QString mSubAttributeChannelSets;
    // The identity of the function the panel shows (that of the chosen set); empty when the
    // panel shows none or the function has none yet.
    std::optional<qint64> mFunctionIdCurrent;
    int mRowChannelset = 0;
    int mColumnChannelset = 0;
    int BiggestBreakNumber = 0;
    bool isOpenOtherWindow = false;
    bool userHasDeletedLastChannelSet = false;

    // The warning flags; export is refused while either is raised.
    bool WarningDuplicateChannel() const { return m_warningDuplicateChannel; }
    bool WarningDuplicateAttribute() const { return m_warningDuplicateAttribute; }
    void setWarningDuplicateChannel(bool raised);
    void setWarningDuplicateAttribute(bool raised);

    // A number no function or set has carried in this run: the identity of a new one. Numbers
    // are never given twice, not even after an undo, so an identity names one thing only.
    qint64 newIdentity() { return ++m_lastIdentity; }

    // Makes the selected DMX row the current channel: the properties follow the row, and the
    // channel set list and the sub-attribute panel show its sets. Runs whenever the DMX
    // selection changes, so the sets shown always belong to the selected channel.
    void followDmxSelection();

signals:
    void headerTextChanged(HeaderField field, const QString &text);
    void beamIntensityChanged(int value);
    void panelTextChanged(PanelField field, const QString &text);
    // The six values, the resolution and the units of one function are in place.
    void panelLoaded();
    void fileNamePreviewChanged();
    void subAttributeCurrentChanged(const QString &subattribute);
    void warningsChanged();
    // The current channel (mUIDCurrent) and the sets shown changed.
    void currentChannelChanged();

private:
    void resetProperties();

    // While a snapshot is put back, the selection it restores must not load the channel set
    // list from the tables: the snapshot holds the list as it was.
    bool m_restoring = false;

    ListTable m_dmxChannels;
    ListTable m_channelSets;
    std::array<QString, 8> m_header;
    int m_beamIntensity = kBeamIntensityDefault;
    std::array<QString, 6> m_panel;
    QString m_subAttributeCurrent;
    int m_panelBitSize = 0;
    QString m_panelPhysicalUnits;
    std::array<QString, 4> m_panelUserNames;
    bool m_panelUserNamesEditable = false;
    QString m_fileNamePreview;
    bool m_fileNamePreviewShown = false;
    bool m_warningDuplicateChannel = false;
    bool m_warningDuplicateAttribute = false;
    qint64 m_lastIdentity = 0;
    SqlConnection &m_connection;
};
