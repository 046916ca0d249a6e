#pragma once
// The matrix view of tab 2: the weight grid of the memory in use (CurrentMemory), with the
// column labels across the top, the row labels down the left, one coloured cell per weight
// in the seven-decimal format, and the notice shown instead of the grid for memories with
// more than 501 row or column labels. The grid reads the memory directly and formats only
// the cells that are drawn.
#include <QWidget>

class QLabel;
class QTableView;

namespace bam {

class MainModule;
class MatrixModel;

class MatrixView : public QWidget {
    Q_OBJECT
public:
    MatrixView(MainModule& module, QWidget* parent = nullptr);

    // Rebuilds the grid from the memory in slot CurrentMemory.
    void ShowAssociativeMemoryValue();

    QTableView* grid() const;   // object name "MatrixAssociativeMemoryFlexGrid"
    QLabel* notice() const;     // object name "MatrixIsTooBig"
    MatrixModel* model() const;

private:
    MainModule& module_;
    QTableView* grid_;
    QLabel* notice_;
    MatrixModel* model_;
};

}  // namespace bam
