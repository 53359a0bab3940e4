#pragma once

#include "edit/FixtureDocument.h"

#include <QWidget>

#include <array>

class QCheckBox;
class Workspace;
class QLabel;
class QLineEdit;

// The panel under the channel set list that shows and edits the function of one sub-attribute
// of the current channel: what the console's encoder reads out from minimum to maximum, the
// physical range with its units, and the DMX range at the channel's own resolution (stored at
// 24 bit). The fields are locked until "Allow Edtiing" is ticked; a field whose text the user
// changed is stored when it loses focus, through the edit path, and nothing else is. Under
// them, the names the console shows for the function (its own, its attribute's, feature's and
// preset's), which a file may carry; empty is none.
class ContainerControlSubAtts : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kDesignSize {561, 156};

    explicit ContainerControlSubAtts(Workspace &workspace, QWidget *parent = nullptr);

    // Reloads every field from the document's values of the function shown.
    void RefreshSubattributeDisplay();
    // Unlocks or locks the six fields together.
    void EnableDisableSubAtts(bool enabled);
    // Stores the field `controlName` when `text` differs from what the panel showed.
    void LostFocusUpdate(const QString &controlName, const QString &text);
    // The main window offers "Allow Edtiing" only while there are channels; taking it away
    // also clears it, so no field stays open over an empty fixture.
    void setEditingOffered(bool offered);

    // 8 or 16 after the last refresh; 0 when no function was shown.
    int mBitSize = 0;

private:
    struct Field
    {
        PanelField field;
        QLineEdit *edit = nullptr;
        // The text the refresh put there: what the user has not changed.
        QString shown;
    };

    void buildControls();
    Field *fieldNamed(const QString &controlName);

    Workspace &m_workspace;
    FixtureDocument &m_document;
    std::array<Field, 6> m_fields;
    struct UserName
    {
        QLineEdit *edit = nullptr;
        QString shown;
    };
    std::array<UserName, 4> m_userNames;
    // Stores the user name `which` when `text` differs from what the panel showed.
    void userNameFinished(int which, const QString &text);
    // The names are open with the other fields, for a function that can keep them.
    void enableUserNames();
    QCheckBox *m_allowEditing = nullptr;
    QLabel *m_subAttributeCurrent = nullptr;
    QLabel *m_physicalUnits = nullptr;
    QLabel *m_dmxRange = nullptr;
};
