#pragma once
// The input/output view of tab 1: two grids side by side (frame "行" for the row labels,
// frame "列" for the column labels) listing number, label name, initial input and current
// activity of the memory in use, the two values coloured by value; notices replace both
// grids when the memory has more than 501 row labels, unless the session's setting
// ShowLargeMemories lifts that limit. Clicks edit initial inputs.
#include <QWidget>

#include "core/side.h"
#include "window/window_view.h"

class QLabel;
class QTableView;

namespace bam {

class Session;
class LabelListModel;

class InputOutputView : public QWidget, public WindowView {
    Q_OBJECT
public:
    explicit InputOutputView(Session& session, QWidget* parent = nullptr);

    // Rebuilds both grids from the session's current memory.
    void ShowInputOutputMatrixValue();

    QString Caption() const override;
    // Rebuilds the grids when the activities or the memory in use changed.
    void ShowChange(const SessionChange& change) override;
    QWidget* Widget() override { return this; }

    QTableView* RowGrid() const;  // object name "MatrixOutputRowFlexGrid"
    QTableView* ColGrid() const;  // object name "MatrixOutputColFlexGrid"
    QLabel* RowNotice() const;    // object name "MatrixRowIsTooBig"
    QLabel* ColNotice() const;    // object name "MatrixColIsTooBig"

    // The click handling of a grid cell (grid row k, column j; row 0 is the heading row),
    // as a user's click reaches it. Public so that tests and the grids share one path.
    void MatrixOutputRowFlexGrid_Click(int k, int j);
    void MatrixOutputColFlexGrid_Click(int k, int j);

private:
    // The click handling of either grid; `side` names the labels the grid lists.
    void EditInitialInput(Side side, int k, int j);

    Session& session_;
    QTableView* rowGrid_;
    QTableView* colGrid_;
    QLabel* rowNotice_;
    QLabel* colNotice_;
    LabelListModel* rowModel_;
    LabelListModel* colModel_;
};

}  // namespace bam
