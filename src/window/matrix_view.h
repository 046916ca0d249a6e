#pragma once
// The matrix view of tab 2: the weight grid of the memory in use (CurrentMemory), with the
// column labels across the top, the row labels down the left, one coloured cell per weight
// in the seven-decimal format, and the notice shown instead of the grid for memories with
// more than 501 row or column labels (built on a session, the view shows any size while the
// session's setting ShowLargeMemories is on). The grid reads the memory directly and formats
// only the cells that are drawn.
#include <QWidget>

#include "window/window_view.h"

class QLabel;
class QTableView;

namespace bam {

class MainModule;
class MatrixModel;
class Session;

class MatrixView : public QWidget, public WindowView {
    Q_OBJECT
public:
    // A view that always keeps to the size limit.
    explicit MatrixView(MainModule& module, QWidget* parent = nullptr);
    // A view of the session's memory set that follows its setting ShowLargeMemories.
    explicit MatrixView(Session& session, QWidget* parent = nullptr);

    // Rebuilds the grid from the memory in slot CurrentMemory.
    void ShowAssociativeMemoryValue();

    QString Caption() const override;
    // Rebuilds the grid when the weights or the memory in use changed.
    void ShowChange(const SessionChange& change) override;
    QWidget* Widget() override { return this; }

    QTableView* Grid() const;  // object name "MatrixAssociativeMemoryFlexGrid"
    QLabel* Notice() const;    // object name "MatrixIsTooBig"
    MatrixModel* Model() const;

private:
    MainModule& module_;
    const Session* session_ = nullptr;
    QTableView* grid_;
    QLabel* notice_;
    MatrixModel* model_;
};

}  // namespace bam
