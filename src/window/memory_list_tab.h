#pragma once
// Tab 0, 連想メモリの選択: the memory list grid AssociativeMemoryListFlexGrid over the list
// model (memory_list_model.h). A click on a cell makes its row the grid's current row and
// selects that row's memory in the session (the list's click handling). The current row is
// the list's own state, kept whether the tab shows or not: only a click on a cell and the
// commands (through FollowSelection) move it; a click on a heading, or a press let go over
// another cell, leaves it where it was. So whenever it names a listed row, that row is the
// selected one and holds CurrentMemory.
#include <cstdint>

#include <QWidget>

#include "window/window_view.h"

class QTableView;

namespace bam {

class MemoryListModel;
class Session;

class MemoryListTab : public QWidget, public WindowView {
    Q_OBJECT
public:
    explicit MemoryListTab(Session& session, QWidget* parent = nullptr);

    QString Caption() const override;
    // Redraws the list rows when the memories or the selection changed.
    void ShowChange(const SessionChange& change) override;
    QWidget* Widget() override { return this; }

    // The current row follows the session's selected row (after a command changed the list).
    void FollowSelection();
    int CurrentRow() const { return currentRow_; }
    void SetCurrentRow(int row);
    // The click handling: selects the memory of the current row.
    void AssociativeMemoryListFlexGrid_Click();

    QTableView* Grid() const { return grid_; }
    MemoryListModel* Model() const { return model_; }

private:
    Session& session_;
    MemoryListModel* model_;
    QTableView* grid_;
    int16_t currentRow_ = 0;
};

}  // namespace bam
