#pragma once
// The matrix view of tab 2: the weight grid of the memory in use (CurrentMemory), with the
// column labels across the top, the row labels down the left, one coloured cell per weight
// in the seven-decimal format, and the notice shown instead of the grid for memories with
// more than 501 row or column labels (built on a session, the view shows any size while the
// session's setting ShowLargeMemories is on). The grid reads the memory directly and formats
// only the cells that are drawn.
#include <QWidget>

class QLabel;
class QTableView;

namespace bam {

class MainModule;
class MatrixModel;
class Session;

class MatrixView : public QWidget {
    Q_OBJECT
public:
    // A view that always keeps to the size limit.
    explicit MatrixView(MainModule& module, QWidget* parent = nullptr);
    // A view of the session's memory set that follows its setting ShowLargeMemories.
    explicit MatrixView(Session& session, QWidget* parent = nullptr);

    // Rebuilds the grid from the memory in slot CurrentMemory.
    void ShowAssociativeMemoryValue();

    QTableView* Grid() const;   // object name "MatrixAssociativeMemoryFlexGrid"
    QLabel* Notice() const;     // object name "MatrixIsTooBig"
    MatrixModel* Model() const;

private:
    MainModule& module_;
    const Session* session_ = nullptr;
    QTableView* grid_;
    QLabel* notice_;
    MatrixModel* model_;
};

}  // namespace bam
