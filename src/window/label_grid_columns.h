#pragma once
// The columns of a label grid of tab 1 (number, name, initial input, activity and the empty
// fifth column) kept inside the grid's visible width.
class QTableView;

namespace bam {

// Gives the name column 2000 twips and the two value columns 1300 twips each, and fits them
// to the grid's visible width whenever that changes (when the grid is first shown, and when
// the vertical scroll bar comes or goes): the name column gives up room first, down to a
// third of the width, then the value columns share what is left. The empty fifth column
// takes the rest (at least one pixel), so the columns never reach past the right edge and
// the grid never scrolls sideways (not for a click or a press near the edge, nor for a
// sideways wheel).
void KeepLabelColumnsInFrame(QTableView* grid);

}  // namespace bam
