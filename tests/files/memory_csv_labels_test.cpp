// Which labels a memory file can hold and how a row label is written, checked against what
// the CSV loader's own readers make of the written line.
#include "files/memory_csv_labels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/csv_fields.h"

namespace bam::files {
namespace {

struct RowCase {
    const char* name;
    std::string label;
    std::optional<std::string> field;  // nothing: cannot be written
};
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class RowLabelFields : public ::testing::TestWithParam<RowCase> {};

// For the label a,b the field is "a,b" in quotes and the line goes on with ,1,2. The reader must
// take the comma inside the quotes as text and the one after them as the end of the field, leaving
// 1,2.
TEST_P(RowLabelFields, WritesTheFieldThatReadsBack) {
    const RowCase& c = GetParam();
    const std::optional<std::string> field = RowLabelField(c.label);
    EXPECT_EQ(field, c.field);
    if (field) {
        // The loader's field reader gives the label back and stops at the comma after it.
        const std::string line = *field + ",1,2";
        const CsvField read = ReadCsvField(line);
        EXPECT_EQ(read.text, c.label);
        EXPECT_FALSE(read.endsLine);
        EXPECT_EQ(read.rest, "1,2");
    }
}

// A comma or a leading blank makes quotes necessary, while a quote further in is plain text in an
// unquoted field. A label that needs quotes and also holds one, such as a,"b, has no written form,
// and neither has one that starts with a quote, holds a line break or is empty.
INSTANTIATE_TEST_SUITE_P(
    Labels, RowLabelFields,
    ::testing::Values(
        RowCase{"Plain", "dog", "dog"}, RowCase{"Japanese", "犬", "犬"},
        RowCase{"TrailingBlanksStay", "dog  ", "dog  "}, RowCase{"QuoteInsideNeedsNothing", "a\"b", "a\"b"},
        RowCase{"QuoteAtTheEnd", "ab\"", "ab\""}, RowCase{"NumberLike", "007", "007"},
        RowCase{"CommaIsQuoted", "a,b", "\"a,b\""}, RowCase{"LeadingBlankIsQuoted", " a", "\" a\""},
        RowCase{"LeadingTabIsQuoted", "\ta", "\"\ta\""}, RowCase{"OnlyBlanksAreQuoted", "  ", "\"  \""},
        RowCase{"FullWidthSpaceNeedsNothing", "　a", "　a"}, RowCase{"Empty", "", std::nullopt},
        RowCase{"StartsWithQuote", "\"a", std::nullopt}, RowCase{"BlanksThenQuote", "  \"a", std::nullopt},
        RowCase{"CommaAndQuote", "a,\"b", std::nullopt}, RowCase{"LeadingBlankAndQuote", " a\"b", std::nullopt},
        RowCase{"LineFeed", "a\nb", std::nullopt}, RowCase{"CarriageReturn", "a\rb", std::nullopt}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

struct ColumnCase {
    const char* name;
    std::string label;
    bool readsBack;
};
void PrintTo(const ColumnCase& c, std::ostream* out) { *out << c.name; }

class ColumnLabels : public ::testing::TestWithParam<ColumnCase> {};

// The label is put between two others, so a label that is written as it stands gives exactly three
// pieces with itself in the middle. A comma in it would make four.
TEST_P(ColumnLabels, AcceptsExactlyWhatThePieceSplitGivesBack) {
    const ColumnCase& c = GetParam();
    EXPECT_EQ(ColumnLabelReadsBack(c.label), c.readsBack);
    if (c.readsBack) {
        const std::string header = std::string("a,").append(c.label).append(",z");
        const std::vector<std::string_view> pieces = SplitCsvPieces(header);
        // Has to stop the test on a mismatch, because pieces[1] is read next.
        ASSERT_EQ(pieces.size(), 3u);
        EXPECT_EQ(pieces[1], c.label);
    }
}

// Unlike row labels, column labels are split without regard to quotes: blanks and quotes come back
// unchanged, but quoting cannot rescue a comma, so a,b is refused here though a row may have it.
INSTANTIATE_TEST_SUITE_P(Labels, ColumnLabels,
                         ::testing::Values(ColumnCase{"Plain", "bark", true}, ColumnCase{"QuotesStay", "\"q\"", true},
                                           ColumnCase{"BlanksStay", "  b ", true}, ColumnCase{"LoneQuote", "\"", true},
                                           ColumnCase{"Comma", "a,b", false}, ColumnCase{"LineFeed", "a\n", false},
                                           ColumnCase{"CarriageReturn", "\ra", false}, ColumnCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bam::files
