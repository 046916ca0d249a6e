// The sum kernels on their own, over any range of outputs, against the plain loops; the
// listed kernels against the plain loops over inputs that are zero wherever nothing is listed.
#include "memory/pass_kernels.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "memory/associative_memory.h"
#include "memory/memory_contents.h"

namespace bam::memory_detail {
namespace {

// One shape and output range for a sum kernel; the begin and end values need not line up with any
// block size, and begin == end, as in {3, 40, 4, 4}, asks for no output at all.
struct Case {
    size_t rows, cols, begin, end;  // the outputs [begin, end) of the side the kernel sums
};

// The shapes run from a single weight to 23 x 9000, with ranges that start and stop inside a row,
// such as [5, 8203) and [8192, 8999). Each expected column is built alone, while the kernel is
// free to handle several columns together as long as every column adds its rows in the same order.
TEST(PassKernels, ColumnSumsOverAnyRangeAreThePlainSums) {
    const Case cases[] = {
        {1, 1, 0, 1}, {1, 9, 0, 9},        {9, 1, 0, 1},           {7, 13, 3, 11},
        {8, 8, 0, 8}, {17, 8203, 5, 8203}, {23, 9000, 8192, 8999}, {3, 40, 4, 4},
    };
    // A fixed seed makes the weights and inputs the same on each run, so a failing case can be
    // repeated.
    RandomGenerator random(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols << " [" << c.begin << ", " << c.end << ")");
        const std::vector<double> w = testing::RandomValues(random, c.rows * c.cols, -1.0, 1.0);
        const std::vector<double> in = testing::RandomValues(random, c.rows, -3.0, 3.0);
        // Both vectors start at 7.0 and only [begin, end) is filled in the expected one. Comparing
        // the whole vectors later therefore also catches a kernel that writes outside its range,
        // or adds to the old contents instead of starting from zero.
        std::vector<double> out(c.cols, 7.0), expected(c.cols, 7.0);
        for (size_t j = c.begin; j < c.end; ++j) {
            expected[j] = 0.0;
            // The rows are added in ascending order, one rounding per step. Floating-point
            // addition is not associative, so a kernel that reorders or regroups the terms of a
            // column can differ in the last bit.
            for (size_t i = 0; i < c.rows; ++i) expected[j] = expected[j] + w[i * c.cols + j] * in[i];
        }
        SumColumns(w.data(), c.rows, c.cols, in.data(), out.data(), c.begin, c.end);
        // The bytes are compared rather than the values, so that 0.0 and -0.0 count as different
        // and no rounding tolerance creeps in.
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)), 0);
    }
}

// With eight bytes to a double, 512 columns put rows 4096 bytes apart and 768 columns 6144, two
// and three times 2 KiB. The row counts 13, 15, 29 and 27 are not multiples of twelve, so rows are
// left over after whole blocks of that size; 20 leaves eight.
TEST(PassKernels, RowSumsOverAnyRangeAreThePlainSums) {
    // The last two have rows a multiple of 2 KiB apart, where blocks of twelve rows run staggered.
    const Case cases[] = {
        {1, 1, 0, 1},     {1, 9, 0, 1},   {9, 1, 0, 9},  {13, 7, 3, 11},   {15, 6, 0, 14},   {8, 8, 0, 8},
        {29, 131, 1, 28}, {64, 4, 8, 64}, {40, 3, 4, 4}, {27, 512, 1, 26}, {20, 768, 0, 20},
    };
    RandomGenerator random(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols << " [" << c.begin << ", " << c.end << ")");
        const std::vector<double> w = testing::RandomValues(random, c.rows * c.cols, -1.0, 1.0);
        const std::vector<double> in = testing::RandomValues(random, c.cols, -3.0, 3.0);
        std::vector<double> out(c.rows, 7.0), expected(c.rows, 7.0);
        for (size_t i = c.begin; i < c.end; ++i) {
            expected[i] = 0.0;
            // The sum runs over the columns in ascending order, which the kernel has to keep
            // within each row even when it works on several rows at once.
            for (size_t j = 0; j < c.cols; ++j) expected[i] = expected[i] + w[i * c.cols + j] * in[j];
        }
        SumRows(w.data(), c.rows, c.cols, in.data(), out.data(), c.begin, c.end);
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)), 0);
    }
}

// One call sums the same rows over two separate inputs. Each output must match what a pass over
// its input alone gives, bit for bit, so the pairing of the inputs must not change the order of
// additions in either sum.
TEST(PassKernels, RowSumsOverTwoInputsAreThePlainSumsOfEach) {
    const Case cases[] = {
        {1, 1, 0, 1},     {1, 9, 0, 1},   {9, 1, 0, 9},     {13, 7, 3, 11},   {15, 6, 0, 14},
        {29, 131, 1, 28}, {64, 4, 8, 64}, {27, 512, 1, 26}, {20, 768, 0, 20},
    };
    RandomGenerator random(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols << " [" << c.begin << ", " << c.end << ")");
        const std::vector<double> w = testing::RandomValues(random, c.rows * c.cols, -1.0, 1.0);
        const std::vector<double> in = testing::RandomValues(random, c.cols, -3.0, 3.0);
        // The second input is drawn separately from the first, so results that land in the wrong
        // output vector show up as a mismatch.
        const std::vector<double> in2 = testing::RandomValues(random, c.cols, -3.0, 3.0);
        std::vector<double> out(c.rows, 7.0), out2(c.rows, 7.0), expected(c.rows, 7.0), expected2(c.rows, 7.0);
        for (size_t i = c.begin; i < c.end; ++i) {
            expected[i] = expected2[i] = 0.0;
            for (size_t j = 0; j < c.cols; ++j) {
                expected[i] = expected[i] + w[i * c.cols + j] * in[j];
                expected2[i] = expected2[i] + w[i * c.cols + j] * in2[j];
            }
        }
        // The arguments go in pairs, each input followed by its own output, and one range [begin,
        // end) applies to both outputs.
        SumRowsTwice(w.data(), c.rows, c.cols, in.data(), out.data(), in2.data(), out2.data(), c.begin, c.end);
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(out2.data(), expected2.data(), out2.size() * sizeof(double)), 0);
    }
}

// Which inputs a listed kernel reads: every step-th from `first`, and a run of `run`
// neighbours from `runAt`.
struct ListedCase {
    // The inputs are chosen among `rows` in both tests: they are the rows in the column test and
    // the columns once the case is turned over.
    size_t rows, cols, begin, end;  // the column outputs [begin, end); turned over, the row outputs
    size_t first, step, runAt, run;
};

// Marks the chosen inputs first and collects them afterwards, so the list is ascending and free of
// duplicates even where the stepped positions and the run overlap. For 17 inputs with first 1,
// step 3, runAt 9 and run 5, the steps give 1, 4, 7, 10, 13, 16 and the run 9 to 13, which merge
// into 1, 4, 7, 9, 10, 11, 12, 13, 16.
std::vector<uint32_t> Positions(const ListedCase& c, size_t count) {
    std::vector<bool> chosen(count, false);
    // A step of 0 turns the stepping off; without the test on step the loop would never advance.
    for (size_t i = c.first; c.step > 0 && i < count; i += c.step) chosen[i] = true;
    // The run is cut at the end of the inputs, so the positions stay below count.
    for (size_t i = c.runAt; i < c.runAt + c.run && i < count; ++i) chosen[i] = true;
    std::vector<uint32_t> positions;
    for (size_t i = 0; i < count; ++i) {
        if (chosen[i]) positions.push_back(static_cast<uint32_t>(i));
    }
    return positions;
}

// Inputs that are +0.0 or -0.0 everywhere nothing is listed.
std::vector<double> ListedInputs(RandomGenerator& random, size_t count, const std::vector<uint32_t>& positions) {
    std::vector<double> in(count);
    // Both signs of zero are used because leaving such an input out must not change a bit. With
    // finite weights its products are 0.0 or -0.0, and a sum that starts at 0.0 stays the same
    // when either is added.
    for (size_t i = 0; i < count; ++i) in[i] = i % 3 == 0 ? -0.0 : 0.0;
    // A value is drawn for each position, listed or not, so how far the generator moves depends
    // only on count and not on the choice of positions.
    const std::vector<double> values = testing::RandomValues(random, count, -3.0, 3.0);
    for (uint32_t i : positions) in[i] = values[i];
    return in;
}

// Each case serves both listed tests, first as it stands and then with rows and columns swapped.
// In {23, 9000, 8192, 8999, 0, 0, 20, 3} the run picks the last three inputs, 20 to 22; {300, 7,
// 0, 7, 0, 0, 0, 300} lists all 300, and {40, 40, 4, 4, 0, 1, 0, 0} lists all inputs but asks for
// no output.
const ListedCase kListedCases[] = {
    {1, 1, 0, 1, 0, 1, 0, 0},        {1, 1, 0, 1, 0, 0, 0, 0},   // all, none
    {9, 13, 0, 13, 4, 0, 0, 0},      {13, 9, 2, 9, 0, 5, 0, 0},  // one; every fifth
    {17, 8203, 5, 8203, 1, 3, 9, 5}, {23, 9000, 8192, 8999, 0, 0, 20, 3},
    {29, 131, 1, 28, 0, 2, 0, 0},    {64, 40, 8, 40, 63, 0, 0, 0},
    {40, 40, 4, 4, 0, 1, 0, 0},      {300, 7, 0, 7, 0, 0, 0, 300},
    {7, 300, 0, 300, 0, 0, 290, 10}, {12, 12, 0, 12, 0, 0, 0, 0},
};

TEST(PassKernels, ColumnSumsOverListedRowsAreThePlainSumsOfZeroElsewhere) {
    RandomGenerator random(3);
    for (const ListedCase& c : kListedCases) {
        // The output vectors hold c.cols elements, so a case with a larger end would make both the
        // loop and the kernel write past them.
        ASSERT_LE(c.end, c.cols);
        const std::vector<uint32_t> rows = Positions(c, c.rows);
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols << " [" << c.begin << ", " << c.end << "), "
                                          << rows.size() << " rows listed");
        std::vector<double> w = testing::RandomValues(random, c.rows * c.cols, -1.0, 1.0);
        // Every seventh weight becomes a zero, -0.0 at 0, 14, 28 and 0.0 at 7, 21, so listed
        // inputs also meet products that are zero of either sign.
        for (size_t i = 0; i < w.size(); i += 7) w[i] = i % 2 == 0 ? -0.0 : 0.0;
        const std::vector<double> in = ListedInputs(random, c.rows, rows);
        std::vector<double> out(c.cols, 7.0), expected(c.cols, 7.0);
        for (size_t j = c.begin; j < c.end; ++j) {
            expected[j] = 0.0;
            // The expected sum goes through all rows, the unlisted ones included, whereas the
            // kernel sees only the listed ones; equality shows that skipping the rest is exact.
            for (size_t i = 0; i < c.rows; ++i) expected[j] = expected[j] + w[i * c.cols + j] * in[i];
        }
        SumColumnsOfRows(w.data(), c.cols, rows.data(), rows.size(), in.data(), out.data(), c.begin, c.end);
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)), 0);
    }
}

// Here the listed inputs are columns, so the kernel picks scattered weights out of each row
// instead of taking whole rows.
TEST(PassKernels, RowSumsOverListedColumnsAreThePlainSumsOfZeroElsewhere) {
    RandomGenerator random(4);
    for (const ListedCase& c : kListedCases) {
        // The same cases turned over: the kernel's outputs are the rows.
        const size_t rows = c.cols, cols = c.rows;
        const size_t begin = c.begin, end = c.end;
        // cols equals c.rows here, so the list is the same one the column test uses for this case.
        const std::vector<uint32_t> columns = Positions(c, cols);
        SCOPED_TRACE(::testing::Message() << rows << " x " << cols << " [" << begin << ", " << end << "), "
                                          << columns.size() << " columns listed");
        std::vector<double> w = testing::RandomValues(random, rows * cols, -1.0, 1.0);
        // Zero weights at every fifth place: -0.0 at 0, 10, 20 and 0.0 at 5, 15, 25.
        for (size_t i = 0; i < w.size(); i += 5) w[i] = i % 2 == 0 ? -0.0 : 0.0;
        const std::vector<double> in = ListedInputs(random, cols, columns);
        std::vector<double> out(rows, 7.0), expected(rows, 7.0);
        for (size_t i = begin; i < end; ++i) {
            expected[i] = 0.0;
            for (size_t j = 0; j < cols; ++j) expected[i] = expected[i] + w[i * cols + j] * in[j];
        }
        SumRowsOfColumns(w.data(), cols, columns.data(), columns.size(), in.data(), out.data(), begin, end);
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)), 0);
    }
}

// Anything that is not a zero counts, including NaN, infinities and the smallest subnormals. {nan,
// -0.0, inf, -inf, 0.0, -1.0} gives positions 0, 2, 3, 5, so a count of 4, and is not finite.
TEST(PassKernels, ListNonZeroAndSummaryOfSkipBothZerosAndKeepEverythingElse) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The smallest positive double, which would be lost if subnormals were treated as zero.
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        std::vector<double> values;
        std::vector<uint32_t> expected;
        bool finite;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{0.0}, {}, true},
        {{-0.0, 0.0, -0.0}, {}, true},
        {{1.0}, {0}, true},
        {{0.0, -tiny, 0.0, tiny, -0.0}, {1, 3}, true},
        {{nan, -0.0, inf, -inf, 0.0, -1.0}, {0, 2, 3, 5}, false},
        {{0.5, 0.25, -0.125}, {0, 1, 2}, true},
        // Four at a time, then the rest: a value that is not finite in either part.
        {{0.0, 1.0, -0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 3.0, 0.0, -inf}, {1, 3, 8, 10}, false},
        {{0.0, 0.0, 0.0, -nan, 5.0, 0.0, 0.0, 0.0, 0.0, 7.0}, {3, 4, 9}, false},
        {{-tiny, 1e308, -1e308, 0.0, 0.0, -0.0, 0.0, 1.0, 0.0}, {0, 1, 2, 7}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        // The extra element gives the empty case real storage to point to.
        std::vector<uint32_t> positions(c.values.size() + 1, 99);
        const size_t listed = ListNonZero(c.values.data(), c.values.size(), positions.data());
        // This has to stop the test on a mismatch, because the next line uses the count to form an
        // iterator into positions.
        ASSERT_EQ(listed, c.expected.size());
        EXPECT_EQ(std::vector<uint32_t>(positions.begin(), positions.begin() + listed), c.expected);
        const ValueSummary summary = SummaryOf(c.values.data(), c.values.size());
        // The summary counts without listing, and must arrive at the same number as the list.
        EXPECT_EQ(summary.nonZero, c.expected.size());
        EXPECT_EQ(summary.finite, c.finite);
    }
}

// The background values are the extremes that are still finite, the largest doubles of both signs,
// the smallest subnormal and -0.0, so a check that is too strict fails as well as one that is too
// lax.
TEST(PassKernels, AllFiniteFindsAnyInfinityOrNaNAnywhere) {
    const double notFinite[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
    std::vector<double> w(37, 0.0);
    w[3] = std::numeric_limits<double>::max();
    w[5] = -std::numeric_limits<double>::max();
    w[7] = std::numeric_limits<double>::denorm_min();
    w[9] = -0.0;
    EXPECT_TRUE(AllFinite(w.data(), w.size()));
    // No values at all count as finite.
    EXPECT_TRUE(AllFinite(w.data(), 0));
    for (double bad : notFinite) {
        // The first and last places and two between. 37 is one more than a multiple of four, so
        // place 36 is left over after whole blocks of four.
        for (size_t place : {size_t{0}, size_t{1}, size_t{17}, size_t{36}}) {
            SCOPED_TRACE(::testing::Message() << bad << " at " << place);
            std::vector<double> v = w;
            v[place] = bad;
            EXPECT_FALSE(AllFinite(v.data(), v.size()));
            // The values behind the bad one must still pass, which shows that the check starts
            // exactly at the pointer it is given. For place 36 the count is 0 and nothing may be
            // read.
            EXPECT_TRUE(AllFinite(v.data() + place + 1, v.size() - place - 1));
        }
    }
}

TEST(PassKernels, ListedColumnsCostCountsEveryCacheLineOnce) {
    // Columns of one line of eight doubles cost as much as one column; each further line as much again.
    const std::vector<uint32_t> one = {3}, sameLine = {0, 1, 7}, twoLines = {7, 8}, apart = {0, 100, 1000};
    // The cost of one line serves as the unit, so the test fixes the ratios and a lower bound of 8
    // but not the exact cost.
    const size_t line = ListedColumnsCost(one.data(), one.size());
    EXPECT_GE(line, 8u);
    EXPECT_EQ(ListedColumnsCost(one.data(), 0), 0u);
    EXPECT_EQ(ListedColumnsCost(sameLine.data(), sameLine.size()), line);
    EXPECT_EQ(ListedColumnsCost(twoLines.data(), twoLines.size()), 2 * line);
    EXPECT_EQ(ListedColumnsCost(apart.data(), apart.size()), 3 * line);
}

// The activations of many values against the functions of one, bit for bit: every special
// value, both sides of the sigmoid's saturation, counts that are not whole blocks of four or of
// the block the exponentials are taken in, out of place and in place.
TEST(PassKernels, ActivationsOfManyValuesAreThoseOfOneValue) {
    using Memory = AssociativeMemoryClass;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RandomGenerator random(5);
    // The values sit at the edges of the arithmetic: the doubles next to 1 and -1 are just beyond
    // the cut-off, e^-36.74 is just too small to change 1 when added to it, e^709.8 overflows a
    // double and e^-745.2 underflows to zero.
    std::vector<double> x = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             1.0000000000000002,
                             -1.0000000000000002,
                             36.74,
                             -36.74,
                             709.8,
                             -709.8,
                             -745.2,
                             1e-320,
                             -1e-320,
                             inf,
                             -inf,
                             nan};
    const std::vector<double> more = testing::RandomValues(random, 300, -40.0, 40.0);
    x.insert(x.end(), more.begin(), more.end());
    std::vector<double> initial = testing::RandomValues(random, x.size(), -1.5, 1.5);
    const double initials[] = {0.0, 1.0, -1.0, 2.0, -3.0, 0.5, nan, inf};
    // Every third initial value is replaced by the next of the eight special ones: index 0 gets
    // 0.0, 3 gets 1.0, 18 gets NaN, 21 gets infinity, and 24 starts again with 0.0.
    for (size_t i = 0; i < initial.size(); i += 3) initial[i] = initials[(i / 3) % 8];
    // Compares bits, so a NaN equals an identical NaN and 0.0 differs from -0.0, the reverse of
    // what == would say.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (size_t count :
         {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{5}, size_t{127}, size_t{128}, size_t{129}, x.size()}) {
        SCOPED_TRACE(::testing::Message() << count << " values");
        std::vector<double> sigmoid(count, 7.0), cutOff(count, 7.0), filter(count, 7.0);
        SigmoidOf(x.data(), sigmoid.data(), count);
        CutOffOf(x.data(), cutOff.data(), count);
        FilterOf(x.data(), initial.data(), filter.data(), count);
        // A copy is overwritten, because x is still needed as the argument of the one-value
        // functions.
        std::vector<double> inPlace(x.begin(), x.begin() + static_cast<ptrdiff_t>(count));
        SigmoidOf(inPlace.data(), inPlace.data(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_TRUE(same(sigmoid[i], Memory::Sigmoid(x[i]))) << x[i];
            EXPECT_TRUE(same(inPlace[i], Memory::Sigmoid(x[i]))) << x[i];
            // CutOff keeps a NaN as it is.
            EXPECT_TRUE(same(cutOff[i], Memory::CutOff(x[i]))) << x[i];
            EXPECT_TRUE(same(filter[i], Memory::CutOff(initial[i] + Memory::Sigmoid(x[i]))))
                << x[i] << " from " << initial[i];
        }
        std::vector<double> clamped(x.begin(), x.begin() + static_cast<ptrdiff_t>(count));
        CutOffOf(clamped.data(), clamped.data(), count);
        std::vector<double> filtered(initial.begin(), initial.begin() + static_cast<ptrdiff_t>(count));
        // The filter runs in place over its initial values, not over x, so each initial value has
        // to be read before its result is stored.
        FilterOf(x.data(), filtered.data(), filtered.data(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_TRUE(same(clamped[i], Memory::CutOff(x[i]))) << x[i];
            EXPECT_TRUE(same(filtered[i], Memory::CutOff(initial[i] + Memory::Sigmoid(x[i])))) << x[i];
        }
    }
}

}  // namespace
}  // namespace bam::memory_detail
