#pragma once

#include <QMainWindow>
#include <QPointer>

class FixtureDocument;

// The main editor window. It shows the one fixture document; its controls follow the document
// rather than store anything themselves.
class Window1 : public QMainWindow
{
    Q_OBJECT

public:
    // The single main window, created on first use.
    static Window1 *instance();

    FixtureDocument &document() const { return *m_document; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    explicit Window1(FixtureDocument &document);

    static QPointer<Window1> s_instance;
    FixtureDocument *m_document;
    bool m_opened = false;
};
