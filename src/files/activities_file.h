#pragma once
// Saving the activities: a CSV file for spreadsheets with one line for every label place of
// every loaded memory, after the header line "連想メモリ,行/列,ラベル,初期入力値,活性値":
//
//   memory name, 行 or 列, label, initial input, activity
//
// Memories in the order given (the slots in ascending order), each with its row labels in
// order, then its column labels. Numbers in the shortest form that reads back exactly
// (infinities and NaN as "inf", "-inf", "nan"); texts quoted in the usual CSV way where they
// need it (a comma, a double quote, a line end, or a blank at either end: in double quotes,
// with each double quote doubled). Lines end with CR LF; UTF-8 or Shift_JIS (CP932). The file
// is written through a temporary file, so a failed save leaves an existing file as it was.
#include <span>
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/outcome.h"
#include "core/text.h"
#include "memory/associative_memory.h"

namespace bam::files {

// `text` as one CSV field.
std::string QuotedCsvField(const std::string& text);

// The memories of slots 0 .. count-1 of a slot table (such as MemorySlots, or any table that
// gives a memory for slots[i]), in ascending order, for the functions below.
template <class Slots>
std::vector<const AssociativeMemoryClass*> SlotMemories(const Slots& slots, int count) {
    std::vector<const AssociativeMemoryClass*> memories;
    memories.reserve(static_cast<size_t>(count));
    for (int slot = 0; slot < count; ++slot) memories.push_back(&slots[slot]);
    return memories;
}

// Saves the activities of the loaded memories among `memories` (empty objects are skipped,
// so every slot may be passed) at `path`. A Shift_JIS save refuses, before anything is
// written, when a memory name or a label holds a character Shift_JIS cannot hold: failed,
// with the message naming it; so is a write that fails, with the path and the reason. A long
// save reports its progress to `progress` (when given) and is cancelled, saving nothing, when
// that is cancelled. With no loaded memory it fails with no message.
Outcome SaveActivitiesCsv(std::span<const AssociativeMemoryClass* const> memories, const std::string& path,
                          TextEncoding encoding, Dialogs* progress = nullptr);

// The save command: the save-file dialog ("CSV ファイル(*.csv)|*.csv", "活性値.csv" proposed),
// then SaveActivitiesCsv, whose outcome it gives (nothing is shown here). A cancel of the
// dialog is a cancel; with no loaded memory it asks nothing and fails with no message.
Outcome SaveActivitiesFileAs(std::span<const AssociativeMemoryClass* const> memories, Dialogs& dialogs);

}  // namespace bam::files
