// The label list's sorted orders against a plain comparison sort of the same places: random
// labels that share their first eight bytes, differ only in length or in bytes above 0x7F,
// repeat across memories, and values with ties, both zeros, infinities and NaN. Every column,
// both directions, with and without a filter.
#include "window/label_table_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "memory/associative_memory.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"
#include "window/label_table_order.h"

namespace bam {
namespace {

// The order the list promises, by comparison: a column's key, equal keys in place order.
std::vector<LabelTablePlace> ExpectedOrder(const MainModule& module, std::vector<LabelTablePlace> places, int column,
                                           bool descending) {
    // The return type is spelled out because a lambda would otherwise return the string by value
    // and copy it at every comparison.
    const auto text = [&](const LabelTablePlace& p) -> const std::string& {
        const AssociativeMemoryClass& m = module.Memory(p.slot);
        const auto i = static_cast<int16_t>(p.index);
        return p.side == Side::Row ? m.GetMatrixLabelRow(i) : m.GetMatrixLabelCol(i);
    };
    // Initial inputs compare with their sign, activities by magnitude: -0.5 and 0.5 differ in the
    // first column and tie in the second.
    const auto number = [&](const LabelTablePlace& p) {
        const AssociativeMemoryClass& m = module.Memory(p.slot);
        const auto i = static_cast<int16_t>(p.index);
        const bool rows = p.side == Side::Row;
        double value = column == LabelTableModel::kInitialInputColumn
                           ? (rows ? m.GetMatrixInitialInputRow(i) : m.GetMatrixInitialInputCol(i))
                           : std::fabs(rows ? m.GetMatrixOutputRow(i) : m.GetMatrixOutputCol(i));
        // NaN is unordered against everything, which would break the strict weak ordering
        // std::stable_sort requires. As minus infinity it ties with a real one among initial
        // inputs; an activity of minus infinity has become plus infinity by then.
        return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
    };
    const auto less = [&](const LabelTablePlace& a, const LabelTablePlace& b) {
        switch (column) {
            case LabelTableModel::kMemoryColumn:
                return module.Memory(a.slot).GetMatrixName() < module.Memory(b.slot).GetMatrixName();
            case LabelTableModel::kSideColumn: return a.side == Side::Row && b.side == Side::Column;
            // std::string compares bytes as unsigned, so 0x80 comes after 0x7F.
            case LabelTableModel::kLabelColumn: return text(a) < text(b);
            default: return number(a) < number(b);
        }
    };
    // Descending swaps the arguments instead of reversing the result. Equal keys thus keep their
    // place order in both directions, where a reversal would turn them round.
    std::stable_sort(places.begin(), places.end(),
                     [&](const auto& a, const auto& b) { return descending ? less(b, a) : less(a, b); });
    return places;
}

// Fills five memories with random labels and values, then compares each sort of the model with
// ExpectedOrder applied to the rows it listed unsorted.
TEST(LabelTableOrder, EveryColumnAndDirectionIsTheComparisonSortsOrder) {
    testing::ScriptedDialogs dialogs;
    Session session(dialogs);
    MainModule& module = session.Memories();
    // The fixed seed gives the same data in each run, so a failure can be repeated.
    RandomGenerator random(11);
    // Gives an index from 0 to n - 1: with n = 15, 0.5 becomes 7.5 and then 7. The remainder
    // catches a product that rounds up to n itself.
    const auto pick = [&](size_t n) { return static_cast<size_t>(random.NextFloat() * static_cast<float>(n)) % n; };
    // Drawn with repeats, so whole labels tie as well. Several words agree in their first eight
    // bytes and can be told apart just by what follows, or by one of them ending there.
    const std::vector<std::string> words = {"",
                                            "a",
                                            "a\x01",
                                            "ab",
                                            "abcdefgh",
                                            "abcdefghi",
                                            "abcdefgh\x7f",
                                            "abcdefgh\x80",
                                            "abcdefgz",
                                            "b",
                                            "\xc3\xa9",
                                            "\xc3\xa9t\xc3\xa9",
                                            "Z",
                                            "zzzzzzzzzzzz",
                                            "zzzzzzzzzzzy"};
    const std::vector<double> values = {0.0,
                                        -0.0,
                                        0.5,
                                        -0.5,
                                        1.0,
                                        -1.0,
                                        0.25,
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN()};
    // Memory names that tie and that differ after eight bytes.
    const std::vector<std::string> names = {"memory-b", "memory-a", "memory-b", "memory-ab1", "memory-ab0"};
    std::vector<LabelTablePlace> places;
    for (const std::string& name : names) {
        MatrixContents contents;
        // Gives 3 to 22 row labels and 1 to 5 column labels.
        const size_t rows = 3 + pick(20), cols = 1 + pick(5);
        for (size_t i = 0; i < rows; ++i) contents.rowLabels.push_back(words[pick(words.size())]);
        for (size_t j = 0; j < cols; ++j) contents.colLabels.push_back(words[pick(words.size())]);
        contents.weights.assign(rows * cols, 0.0);
        contents.name = name;
        const int16_t slot = module.FindFreeMemorySlot();
        ASSERT_TRUE(module.Memory(slot).TakeMatrix(std::move(contents)));
        module.AddLoadedMemory(slot);
        AssociativeMemoryClass& memory = module.Memory(slot);
        for (size_t i = 0; i < rows; ++i) {
            // The initial input goes first, because setting it also sets the activity; the next
            // line then gives the activity a value of its own.
            memory.SetMatrixInitialInputRow(static_cast<int16_t>(i), values[pick(values.size())]);
            memory.SetMatrixOutputRow(static_cast<int16_t>(i), values[pick(values.size())]);
            places.push_back({slot, Side::Row, static_cast<int>(i)});
        }
        for (size_t j = 0; j < cols; ++j) {
            memory.SetMatrixInitialInputCol(static_cast<int16_t>(j), values[pick(values.size())]);
            memory.SetMatrixOutputCol(static_cast<int16_t>(j), values[pick(values.size())]);
            places.push_back({slot, Side::Column, static_cast<int>(j)});
        }
    }
    LabelTableModel model(module);
    for (const char* filter : {"", "a"}) {
        model.SetFilter(filter);
        std::vector<LabelTablePlace> listed;
        // Taken before any sort, so it holds the places in place order, the order that ties must
        // keep.
        for (int row = 0; row < model.rowCount(); ++row) listed.push_back(*model.PlaceOfRow(row));
        // The empty filter lists every place. The filter "a" must leave some out, or the second
        // pass would repeat the first.
        ASSERT_EQ(listed.size() < places.size(), *filter != '\0');
        for (int column = LabelTableModel::kMemoryColumn; column <= LabelTableModel::kActivityColumn; ++column) {
            for (bool descending : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "filter '" << filter << "' column " << column
                                                  << (descending ? " descending" : " ascending"));
                // Sorts follow one another without a return to the unsorted list. The expected
                // order starts from the unsorted one each time, so ties left over from the
                // previous column's order would fail.
                model.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
                std::vector<LabelTablePlace> sorted;
                for (int row = 0; row < model.rowCount(); ++row) sorted.push_back(*model.PlaceOfRow(row));
                EXPECT_EQ(sorted, ExpectedOrder(module, listed, column, descending));
            }
        }
        // Column -1 drops the sort, so the next filter's rows are again listed in place order.
        model.sort(-1);
    }
}

TEST(LabelTableOrder, KeysOrderAsTheirValues) {
    // Numbers: as `<`, both zeros equal, NaN with minus infinity.
    const double inf = std::numeric_limits<double>::infinity();
    // Neighbours are compared in pairs, which proves the whole chain. 5e-324 is the smallest
    // positive double, so even the narrowest step above zero must change the key.
    const double ascending[] = {-inf, -1e300, -1.0, -1e-300, 0.0, 5e-324, 1.0, 1e300, inf};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(NumberKey(ascending[i]), NumberKey(ascending[i + 1])) << ascending[i];
    }
    // The two zeros differ in their sign bit, so a key taken straight from the bits would tell
    // them apart.
    EXPECT_EQ(NumberKey(-0.0), NumberKey(0.0));
    EXPECT_EQ(NumberKey(std::numeric_limits<double>::quiet_NaN()), NumberKey(-inf));
    // Texts: byte order of unsigned bytes in the first eight.
    EXPECT_LT(TextKey("Z"), TextKey("a"));
    // 0xC3 is 195 unsigned but -61 as a signed char, which would put it before z.
    EXPECT_LT(TextKey("z"), TextKey("\xc3\xa9"));
    // The string is built in two steps because a literal starting with a zero byte would be read
    // as empty. Its second byte must still count in the key.
    EXPECT_LT(TextKey(""), TextKey(std::string(1, '\0').append("x")));
    // The difference lies in the ninth byte, so the keys tie. Equal keys do not mean equal labels,
    // and a sort has to compare the full texts then.
    EXPECT_EQ(TextKey("abcdefgh1"), TextKey("abcdefgh2"));
}

}  // namespace
}  // namespace bam
