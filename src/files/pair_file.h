#pragma once
// Pair files: a memory made from example pattern pairs, by the correlation rule of
// bidirectional memories (the weights are the sum of the outer products of the pairs).
//
// The format, a CSV text (UTF-8, or CP932 when its bytes are not all valid UTF-8; lines end
// with CR LF, CR or LF):
//
//   x1,x2,x3,x4,x5,x6,,y1,y2,y3,y4      line 1: the row labels, an empty field, the column labels
//   1,-1,1,-1,1,-1,,1,1,-1,-1           every further line: one pair, the row values, an
//   1,1,1,-1,-1,-1,,1,-1,1,-1           empty field, the column values
//
// - Every field is the text between two commas exactly as written: no quotes, no trimming
//   of labels (a label cannot hold a comma). The first empty field of line 1 separates the
//   row labels from the column labels.
// - Values are read by the strict number conversion (blanks around a value are allowed);
//   the separating field of a pair line is empty or blanks.
// - Like a CSV memory, every line may end with one comma more. Empty lines after line 1 are
//   skipped. A file with line 1 only makes a memory whose weights are all 0.
//
// The load follows the CSV memory loader: the same label checks and messages (a blank or
// duplicate column label, a duplicate row label, a pair line with the wrong number of fields,
// then the general "ファイルの読み込みに失敗しました。" with the path), given back in the
// outcome, the same question before a table of more than 101 rows or columns, and the
// memory's name and path are the file's. More pairs than the smaller side has labels still
// load, with a warning in the outcome that the memory may fail to recall them (a memory of
// that size cannot reliably hold more).
#include <string>

#include "core/dialogs.h"
#include "core/outcome.h"
#include "memory/associative_memory.h"

namespace bam {

// Builds the memory of a pair file into `memory` (which must not be loaded). With
// `directory` and `fileName` both non-empty that file is read without asking; otherwise the
// user chooses it ("対のファイル(*.csv)|*.csv"). A cancel of the chooser or a No to the size
// question is a cancel. Ok when the memory was loaded.
Outcome LoadPairFile(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& directory,
                     const std::string& fileName);

}  // namespace bam
