#pragma once

#include "core/FixtureChecks.h"

#include <QDockWidget>

class QTreeWidget;

// The "Checks" panel below the lists: one line per finding of the live checks (severity, what,
// where), its count in the title, and "No findings" when there is nothing to say. A click on a
// line asks for the channel and set concerned; a double click (or Return) asks for the dialog
// that fixes it.
class ChecksPanel : public QDockWidget
{
    Q_OBJECT

public:
    explicit ChecksPanel(QWidget *parent = nullptr);

    // The findings; `failure`, when there is one, says why the checks could not look.
    void showFindings(const QList<Checks::Finding> &findings, const QString &failure = QString());
    QTreeWidget *list() const { return m_list; }
    // The finding on line `line`.
    const Checks::Finding &finding(int line) const { return m_findings.at(line); }

signals:
    void findingClicked(int line);
    void findingActivated(int line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *m_list;
    QList<Checks::Finding> m_findings;
};
