#pragma once
// The text of `bam-workbench --help`, laid out for a terminal: every flag on the left, its description in
// one column beside it, wrapped to 80 columns. Widths are counted as a terminal shows them (a
// Japanese character takes two columns), and Japanese text wraps between any two characters
// but never puts 。、）」 at the start of a line nor （「 at the end of one; Latin words and
// flags are never split.
#include <vector>

#include <QString>

#include "app/command_line.h"

namespace bam {

inline constexpr int kHelpWidth = 80;

// The columns `text` takes on a terminal.
int DisplayWidth(const QString& text);

// "使い方: bam-workbench [フラグ]", the description, then "フラグ:" and one entry per flag.
QString HelpText(const QString& description, const std::vector<Flag>& flags);

}  // namespace bam
