#pragma once
// Shared setup of the view grids: a QTableView over a model in grid coordinates whose row 0
// and column 0 are the headings. Those two are hidden in the body and shown through the
// view's own headers instead, so that they are drawn apart and never scroll away, while the
// model keeps the grid's full row and column counts.
class QString;
class QTableView;
class QWidget;

namespace bam {

class HeadedGridModel;

// Twips of the window layout to pixels (15 twips a pixel), rounded.
constexpr int TwipsToPixels(int twips) { return (twips + 7) / 15; }

// A read-only grid over `model` with its heading row and column shown as headers. Values
// keep their colours: cells are not selected, only the current cell is marked. A heading
// longer than its section shows its beginning and an ellipsis; a cell or heading cut short
// shows its whole text as its tool tip.
QTableView* MakeHeadedGrid(HeadedGridModel* model, const char* objectName, QWidget* parent);

// The width a cell of `grid` needs to show `text` whole, grid line included, as the grid's
// style lays a cell out.
int CellWidthFor(const QTableView* grid, const QString& text);

// Lays a shown grid and its headers out at once after its model changed. Left to the event
// loop, the layout would run during the first paint and ask for a second paint of every cell
// straight after it.
void LayOutGridNow(QTableView* grid);

}  // namespace bam
