#pragma once
// The tool bar icons, drawn by the program: 1 open file, 2 open folder, 3 close,
// 4 columns to rows, 5 both directions, 6 rows to columns, 7 reset; and the icon of the
// recall-until-stable button, both directions settling onto a point.
#include <QIcon>

namespace bam {

inline constexpr int kToolBarIconCount = 7;

// Icon `number` (1 to 7); an empty icon for any other number.
QIcon ToolBarIcon(int number);
QIcon RecallToolBarIcon();
QIcon SaveToolBarIcon();

}  // namespace bam
