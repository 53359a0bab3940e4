#pragma once

#include "db/GelString.h"
#include "widgets/SingleInstance.h"

#include <QPointer>
#include <QWidget>

class ColourRowList;
class EditorHost;
class FixtureDocument;
class ListBoxView;
class QLabel;
class QPushButton;
class Workspace;
class genericSearch;

// The scroller wizard: the user searches the gel swatch books by number, double-clicks gels
// into the frame list, renames, recolours and reorders the frames, and "Done" makes them the
// gel string of the scroller channel the wizard was opened for (storeGelString).
// One window, not modal: the main window stays usable while it is open. The frame list is the
// wizard's only state; closing without "Done" stores nothing.
class WindowScollerWizard : public QWidget, public SingleInstance<WindowScollerWizard>
{
    Q_OBJECT

public:
    static constexpr QSize kDesignSize {826, 450};

    ~WindowScollerWizard() override;

    // Shows the one wizard for the current channel of the host's fixture, making it over the
    // host when it is not open; an open wizard is brought to the front as it is.
    static WindowScollerWizard *showForCurrentChannel(EditorHost &host);

    // The last clicked row of the gel list and of the frame list.
    int mRowColorPicker = 0;
    int mRowSlotList = 0;

    // The UID of the scroller channel the wizard was opened for.
    QString scrollerUid() const { return m_scrollerUid; }
    ColourRowList &gels() const { return *m_gels; }
    ColourRowList &frames() const { return *m_frames; }
    ListBoxView *gelList() const { return m_gelList; }
    ListBoxView *frameList() const { return m_frameList; }
    genericSearch *search() const { return m_search; }

    // Appends the gel at row mRowColorPicker as a frame named after it.
    void AddFrame();
    // "Done" with frames: stores them as the gel string and closes the wizard.
    void DoneButton();
    // Fills the gel list with the gels whose numbers contain the digits of `search`.
    void PopulateSwatchList(const QString &search);
    // Fills the frame list with the gel string stored last.
    void LoadFromWheelsDB();
    // Numbers the frames from 1 in list order.
    void RefreshFrameNumber();
    static QString GetIndividualRgbValue(const QString &colour, const QString &component);
    static QString StripLettersAndZeros(const QString &text, bool stripLeadingZero);

    // The frames as the list holds them, in string order.
    QList<GelString::Frame> frameRows() const;

private:
    explicit WindowScollerWizard(EditorHost &host);

    void buildControls();
    void frameCellClicked(int row, int column);
    void chooseFrameColour(int row);
    void removeFrame();
    void removeAllFrames();
    void done();
    void frameDropped(int from, int to);

    Workspace &m_workspace;
    FixtureDocument &m_document;
    QString m_scrollerUid;
    ColourRowList *m_gels;
    ColourRowList *m_frames;
    genericSearch *m_search = nullptr;
    ListBoxView *m_gelList = nullptr;
    ListBoxView *m_frameList = nullptr;
    QPushButton *m_removeFrame = nullptr;
    QMetaObject::Connection m_focusWatch;
};
