#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include "widgets/SingleInstance.h"

class QLineEdit;
class QTableWidget;

// The module arrangement window: a rows × columns grid in which each click stamps the next
// number into the clicked cell, so a technician can note the order in which the modules of a
// panel wall are patched. It keeps nothing beyond its own controls: closing it discards the
// grid, and the next opening starts with an empty 5 × 5 grid counting from "1".
class WindowModuleManager : public QWidget, public SingleInstance<WindowModuleManager>
{
    Q_OBJECT

public:
    static constexpr QSize kDesignSize {886, 682};
    // The most rows or columns the grid takes. A module wall has far fewer; without a bound a
    // long number typed into the field would append rows until the program stalls.
    static constexpr int kMaxGridSize = 512;

    // The open window, or a new one when none is open.
    static WindowModuleManager *instance();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    WindowModuleManager();

    void ListboxArrangement_CellClick(int row, int column);
    void TextFieldColumns_TextChange();
    void TextFieldRows_TextChange();
    void PushButton1_Action();

    QTableWidget *m_grid = nullptr;
    QLineEdit *m_nextNumber = nullptr;
    QLineEdit *m_columns = nullptr;
    QLineEdit *m_rows = nullptr;
};
