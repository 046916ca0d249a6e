// The colour scale of every grid.
#include <cstdint>

#include <gtest/gtest.h>

#include "window/qt_color.h"

namespace bam {
namespace {

// The same colour in two byte orders: in bbggrr red is the lowest byte, so #ff9999 becomes
// 0x9999ff, which is 10066431.
struct ColorCase {
    double value;
    const char* rgb;  // as #rrggbb
    uint32_t bbggrr;  // as the grids take it
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ColorCase. Failures then name the value instead of dumping the struct's bytes.
void PrintTo(const ColorCase& c, std::ostream* out) { *out << c.value; }

class ValueColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ValueColorTest, GivesTheBandOfTheValue) {
    const ColorCase& c = GetParam();
    EXPECT_EQ(ValueColor(c.value), c.bbggrr) << c.value;
    EXPECT_EQ(ToQColor(ValueColor(c.value)).name().toStdString(), c.rgb) << c.value;
}

// A band includes its lower end on both sides of zero: 0.2 already has #ffdddd, while -0.2 still
// has #eeeeff and -0.2001 is the first listed value with #ddddff. Zero is white with either sign,
// and values beyond 1 or -1 keep the strongest colour.
INSTANTIATE_TEST_SUITE_P(Bands, ValueColorTest,
                         ::testing::Values(ColorCase{7, "#ff9999", 10066431}, ColorCase{1, "#ff9999", 10066431},
                                           ColorCase{0.99, "#ffaaaa", 11184895}, ColorCase{0.8, "#ffaaaa", 11184895},
                                           ColorCase{0.7, "#ffbbbb", 12303359}, ColorCase{0.5, "#ffcccc", 13421823},
                                           ColorCase{0.2, "#ffdddd", 14540287}, ColorCase{0.0001, "#ffeeee", 15658751},
                                           ColorCase{0, "#ffffff", 16777215}, ColorCase{-0.0, "#ffffff", 16777215},
                                           ColorCase{-0.0001, "#eeeeff", 16772846},
                                           ColorCase{-0.2, "#eeeeff", 16772846},
                                           ColorCase{-0.2001, "#ddddff", 16768477},
                                           ColorCase{-0.5, "#ccccff", 16764108}, ColorCase{-0.8, "#bbbbff", 16759739},
                                           ColorCase{-0.81, "#aaaaff", 16755370}, ColorCase{-5, "#aaaaff", 16755370}));

}  // namespace
}  // namespace bam
