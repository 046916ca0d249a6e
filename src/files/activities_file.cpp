/*
 * Writes the initial input and the activity of each label as CSV lines, in two passes. The first
 * only encodes and quotes names and labels into lists, which also fix how many lines each memory
 * gets; the second streams these ready texts through an AtomicFileWriter and reads the numbers
 * from the memories as it goes. The memories must therefore stay alive and keep their sizes until
 * the save returns. Write errors are not looked at line by line: the writer remembers the first
 * one, and its Commit reports it.
 */
#include "files/activities_file.h"

#include <optional>
#include <vector>

#include "files/atomic_file_writer.h"
#include "files/folder_listing.h"
#include "files/messages.h"
#include "files/save_encoding.h"
#include "files/save_progress.h"
#include "core/shortest_number.h"

namespace bam::files {

namespace {

namespace msg = files_messages;

bool NeedsQuotes(const std::string& text) {
    // Must come first, since front() and back() below are undefined on an empty string. An empty
    // label thus becomes an empty field without quotes.
    if (text.empty()) return false;
    if (text.find_first_of(",\"\r\n") != std::string::npos) return true;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return blank(text.front()) || blank(text.back());
}

// Uses the same test as the skip in SaveActivitiesCsv, null entries included, so the dialog opens
// just when that function would find something to save.
bool AnyLoaded(std::span<const AssociativeMemoryClass* const> memories) {
    for (const AssociativeMemoryClass* memory : memories) {
        if (memory != nullptr && memory->IsMatrixLoaded()) return true;
    }
    return false;
}

// A text in the file's encoding as one quoted field; nothing when the encoding cannot hold it.
std::optional<std::string> Field(const std::string& text, TextEncoding encoding) {
    std::optional<std::string> bytes = EncodeForSave(text, encoding);
    if (!bytes) return std::nullopt;
    // Quoting after the encoding works because the bytes NeedsQuotes looks for are all below 0x40,
    // and neither UTF-8 nor CP932 uses such a byte inside a multi-byte character.
    return QuotedCsvField(*bytes);
}

void AppendNumber(AtomicFileWriter& writer, double value) {
    // One byte more than the number's own room, for the comma. Only what was really written is
    // counted afterwards: a number of three characters advances the writer by 4.
    char* const start = writer.Room(kShortestNumberRoom + 1);
    char* out = start;
    *out++ = ',';
    out = WriteShortestNumber(out, value);
    writer.Advance(static_cast<size_t>(out - start));
}

}  // namespace

std::string QuotedCsvField(const std::string& text) {
    if (!NeedsQuotes(text)) return text;
    std::string out = "\"";
    for (char c : text) {
        // A double quote goes out twice, so a"b becomes "a""b".
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

Outcome SaveActivitiesCsv(std::span<const AssociativeMemoryClass* const> memories, const std::string& path,
                          TextEncoding encoding, Dialogs* progress) {
    // Every text is encoded first, so that a refusal comes before anything is written.
    struct MemoryFields {
        const AssociativeMemoryClass* memory;
        std::string name;
        // Encoded and quoted already; the position in the list is the label's index in the memory,
        // which the second pass uses to fetch the numbers.
        std::vector<std::string> rows;
        std::vector<std::string> cols;
    };
    std::vector<MemoryFields> fields;
    for (const AssociativeMemoryClass* memory : memories) {
        if (memory == nullptr || !memory->IsMatrixLoaded()) continue;
        MemoryFields entry{memory, {}, {}, {}};
        const std::optional<std::string> name = Field(memory->GetMatrixName(), encoding);
        if (!name) return Outcome::Failed(msg::NotInCp932(Printable(memory->GetMatrixName())));
        entry.name = *name;
        for (const Side side : {Side::Row, Side::Column}) {
            const bool row = side == Side::Row;
            const size_t count = row ? memory->RowCount() : memory->ColumnCount();
            std::vector<std::string>& out = row ? entry.rows : entry.cols;
            out.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                const auto index = static_cast<int16_t>(i);
                const std::string& label = row ? memory->GetMatrixLabelRow(index) : memory->GetMatrixLabelCol(index);
                std::optional<std::string> field = Field(label, encoding);
                if (!field) {
                    return Outcome::Failed(encoding == TextEncoding::Cp932 ? msg::NotInCp932(Printable(label))
                                                                           : msg::NotUtf8(Printable(label)));
                }
                out.push_back(std::move(*field));
            }
        }
        fields.push_back(std::move(entry));
    }
    if (fields.empty()) return Outcome::Failed();  // nothing to save
    // ",行," and ",列," in the file's encoding.
    const auto side = [&](const char* name) {
        std::string text(1, ',');
        // Taken without a check, so the side names must exist in every encoding a caller may pass.
        text.append(*EncodeForSave(name, encoding)).push_back(',');
        return text;
    };
    const std::string rowSide = side(msg::kRowSide);
    const std::string colSide = side(msg::kColumnSide);

    AtomicFileWriter writer;
    // When Open refuses, control drops to the last return, where a failed Commit ends too; both
    // take their reason from writer.Error().
    if (writer.Open(path)) {
        writer.Append(*EncodeForSave(msg::kActivitiesHeader, encoding));
        writer.Append("\r\n");
        // One line: memory, side, label, initial input, activity.
        const auto line = [&writer](const MemoryFields& entry, const std::string& side, const std::string& label,
                                    double initialInput, double activity) {
            writer.Append(entry.name);
            writer.Append(side);
            writer.Append(label);
            AppendNumber(writer, initialInput);
            AppendNumber(writer, activity);
            writer.Append("\r\n");
        };
        // The share done counts memories, not bytes: with 4 memories it goes 0.25, 0.5, 0.75, 1,
        // however much their sizes differ. The last question still comes before Commit, so a
        // cancel there also saves nothing.
        SaveProgress saveProgress(progress);
        for (size_t m = 0; m < fields.size(); ++m) {
            const MemoryFields& entry = fields[m];
            const AssociativeMemoryClass& memory = *entry.memory;
            for (size_t i = 0; i < entry.rows.size(); ++i) {
                const auto index = static_cast<int16_t>(i);
                line(entry, rowSide, entry.rows[i], memory.GetMatrixInitialInputRow(index),
                     memory.GetMatrixOutputRow(index));
            }
            for (size_t j = 0; j < entry.cols.size(); ++j) {
                const auto index = static_cast<int16_t>(j);
                line(entry, colSide, entry.cols[j], memory.GetMatrixInitialInputCol(index),
                     memory.GetMatrixOutputCol(index));
            }
            // Asked after each memory (a memory's lines are a few megabytes at most).
            if (saveProgress.Cancelled(writer.Given(),
                                       static_cast<double>(m + 1) / static_cast<double>(fields.size()))) {
                writer.Abandon();
                return Outcome::Cancelled();
            }
        }
        if (writer.Commit()) return Outcome::Ok();
    }
    return Outcome::Failed(msg::SaveFailed(DecodePath(path), writer.Error()));
}

Outcome SaveActivitiesFileAs(std::span<const AssociativeMemoryClass* const> memories, Dialogs& dialogs) {
    if (!AnyLoaded(memories)) return Outcome::Failed();  // nothing to save
    const std::optional<SaveFileChoice> choice =
        dialogs.ChooseSaveFile(msg::kActivitiesFilter, msg::kActivitiesDefaultName);
    if (!choice) return Outcome::Cancelled();
    return SaveActivitiesCsv(memories, choice->path, choice->encoding, &dialogs);
}

}  // namespace bam::files
