#pragma once
// HeadedGridModel: the base of the grid models whose row 0 and column 0 are the headings
// (the grid's first row and column, drawn by the view's headers, see MakeHeadedGrid). It holds
// the grid's row and column counts and maps the headers onto the heading cells: section s of
// the horizontal header is cell (0, s), section s of the vertical header is cell (s, 0).
#include <QAbstractTableModel>

namespace bam {

class HeadedGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The display text of the heading cell of `section`; other roles as Qt's own.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    HeadedGridModel(int rows, int cols, QObject* parent);

    // The display text of grid cell (row, col), heading cells included.
    virtual QVariant GridText(int row, int col) const = 0;

    // The grid's counts, heading row and column included. Only inside a model reset, or
    // before a view is attached.
    void SetGridSize(int rows, int cols);
    int GridRows() const { return rows_; }
    int GridCols() const { return cols_; }

    static bool IsHeading(int row, int col) { return row == 0 || col == 0; }

private:
    int rows_;
    int cols_;
};

}  // namespace bam
