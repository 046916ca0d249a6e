#pragma once
// The tab ラベル一覧: every label place of every loaded memory in one grid (memory name, side
// 行/列, label, initial input, activity), sorted by a click on any heading (the activity by
// its absolute value, largest first on its first click) and filtered by the text box above
// it (any part of the label, Latin letters without regard to case). A double-click on a row
// toggles that label's initial input by the rule of a click on its name in tab 1.
//
// The grid reads the memory set when it draws (LabelTableModel); Refresh takes in what the
// commands changed and costs next to nothing until the rows are drawn again.
#include <QWidget>

#include "window/window_view.h"

class QLineEdit;
class QTableView;

namespace bam {

class LabelTableModel;
class Session;

class LabelTableView : public QWidget, public WindowView {
    Q_OBJECT
public:
    explicit LabelTableView(Session& session, QWidget* parent = nullptr);

    // Shows the memory set as it is now (call it whenever tab 1 would be refreshed).
    void Refresh();

    QString Caption() const override;
    // Refreshes the rows when the memories or the activities changed.
    void ShowChange(const SessionChange& change) override;
    QWidget* Widget() override { return this; }

    // A double-click on grid row `row` (public so that tests and the grid share one path).
    void LabelTableFlexGrid_DoubleClick(int row);

    QTableView* Grid() const { return grid_; }        // object name "LabelTableFlexGrid"
    QLineEdit* FilterBox() const { return filter_; }  // object name "LabelFilterTextBox"
    LabelTableModel* Model() const { return model_; }

private:
    Session& session_;
    LabelTableModel* model_;
    QLineEdit* filter_;
    QTableView* grid_;
};

}  // namespace bam
