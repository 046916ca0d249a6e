// The sum kernels on their own, over any range of outputs, against the plain loops.
#include "memory/pass_kernels.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "memory/memory_contents.h"

namespace bam::memory_detail {
namespace {

struct Case {
    size_t rows, cols, begin, end;  // the outputs [begin, end) of the side the kernel sums
};

TEST(PassKernels, ColumnSumsOverAnyRangeAreThePlainSums) {
    const Case cases[] = {
        {1, 1, 0, 1},    {1, 9, 0, 9},      {9, 1, 0, 1},      {7, 13, 3, 11},
        {8, 8, 0, 8},    {17, 8203, 5, 8203}, {23, 9000, 8192, 8999}, {3, 40, 4, 4},
    };
    RandomGenerator random(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols << " [" << c.begin << ", " << c.end << ")");
        const std::vector<double> w = testing::RandomValues(random, c.rows * c.cols, -1.0, 1.0);
        const std::vector<double> in = testing::RandomValues(random, c.rows, -3.0, 3.0);
        std::vector<double> out(c.cols, 7.0), expected(c.cols, 7.0);
        for (size_t j = c.begin; j < c.end; ++j) {
            expected[j] = 0.0;
            for (size_t i = 0; i < c.rows; ++i) expected[j] = expected[j] + w[i * c.cols + j] * in[i];
        }
        SumColumns(w.data(), c.rows, c.cols, in.data(), out.data(), c.begin, c.end);
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)), 0);
    }
}

TEST(PassKernels, RowSumsOverAnyRangeAreThePlainSumsInBothBlockings) {
    const Case cases[] = {
        {1, 1, 0, 1},   {1, 9, 0, 1},   {9, 1, 0, 9},     {13, 7, 3, 11},
        {8, 8, 0, 8},   {29, 131, 1, 28}, {64, 4, 8, 64},  {40, 3, 4, 4},
    };
    RandomGenerator random(2);
    for (const Case& c : cases) {
        for (bool cached : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols << " [" << c.begin << ", "
                                              << c.end << ")" << (cached ? " cached" : ""));
            const std::vector<double> w = testing::RandomValues(random, c.rows * c.cols, -1.0, 1.0);
            const std::vector<double> in = testing::RandomValues(random, c.cols, -3.0, 3.0);
            std::vector<double> out(c.rows, 7.0), expected(c.rows, 7.0);
            for (size_t i = c.begin; i < c.end; ++i) {
                expected[i] = 0.0;
                for (size_t j = 0; j < c.cols; ++j) expected[i] = expected[i] + w[i * c.cols + j] * in[j];
            }
            SumRows(w.data(), c.cols, in.data(), out.data(), c.begin, c.end, cached);
            EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)), 0);
        }
    }
}

}  // namespace
}  // namespace bam::memory_detail
