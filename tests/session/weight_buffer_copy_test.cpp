/*
 * Copies weight buffers and checks that the bits survive and that the first infinite or NaN weight
 * is reported. The first test calls CopyWeightBuffer directly with generated weights, for several
 * sizes and thread limits, and expects an index back. The second goes through Session::AddMemory,
 * where success gives a slot and a bad weight gives -1 and one error naming its row and column
 * labels.
 */
#include "session/weight_buffer_copy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/random.h"
#include "memory/thread_limit.h"
#include "session/messages.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::ScriptedDialogs;
using testing::ThreadLimit;

// Weights of every sign and size, zeros of both signs among them.
std::vector<double> MixedWeights(size_t count, uint64_t seed) {
    // The seed fixes the sequence, so a failing size can be run again with the same weights.
    RandomGenerator random(seed);
    std::vector<double> weights(count);
    for (size_t i = 0; i < count; ++i) {
        const double r = static_cast<double>(random.NextFloat());
        // A draw of 0.05 gives 0.0, 0.15 gives -0.0 and 0.35 gives about -250.
        weights[i] = r < 0.1 ? 0.0 : r < 0.2 ? -0.0 : (r - 0.6) * 1e3;
    }
    return weights;
}

// Compares bytes because == takes -0.0 for 0.0 and a NaN for different from itself. The sizes are
// compared first, so memcmp never reads past the shorter vector.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Sizes below and above the bound for making pages ready (4 MiB), none a multiple of a page or
// of the threads' grain; one thread and several.
TEST(WeightBufferCopy, CopiesEveryBitAndFindsTheFirstWeightThatIsNotFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int threads : {1, 4}) {
        ThreadLimit limit(threads);
        // The last size is 525065 weights, 4200520 bytes, just over 4 MiB (4194304).
        for (size_t count : {size_t{1}, size_t{20011}, (size_t{4} << 17) + 777}) {
            const std::vector<double> finite = MixedWeights(count, count);
            SCOPED_TRACE(::testing::Message() << threads << " threads, " << count << " weights");
            WeightBufferCopy copy = CopyWeightBuffer(finite.data(), count);
            EXPECT_TRUE(SameBits(copy.weights, finite));
            // The count itself, one past the last index, means that all weights are finite.
            EXPECT_EQ(copy.firstNotFinite, count);
            if (threads > 1 && count > 20000) {
                EXPECT_GT(ThreadLimit::MostThreads(), 1);
            }
            // One bad weight, or a bad one followed by another: the first is the one named.
            struct Bad {
                size_t place;
                double value;
            };
            // With a count of 1 all three places are index 0, so the single weight takes each bad
            // value in turn.
            for (const Bad bad : {Bad{0, inf}, Bad{count / 2, -inf}, Bad{count - 1, nan}}) {
                std::vector<double> weights = finite;
                weights[bad.place] = bad.value;
                // With 20011 weights, places 0 and 10005 get a second bad weight at 20010; the
                // last place stays alone.
                if (bad.place + 3 < count) weights[count - 1] = nan;
                copy = CopyWeightBuffer(weights.data(), count);
                EXPECT_TRUE(SameBits(copy.weights, weights));
                EXPECT_EQ(copy.firstNotFinite, bad.place) << bad.value;
            }
        }
    }
}

TEST(WeightBufferCopy, TheSessionAddsTheBuffersWeightsOrNamesTheFirstThatIsNotFinite) {
    ScriptedDialogs dialogs;
    Session session(dialogs);
    const std::vector<double> weights = {0.5, -0.0, 2.0, -1.5, 0.0, 4.0};
    EXPECT_EQ(session.AddMemory({"a", "b"}, {"x", "y", "z"}, weights.data(), "m"), 0);
    const AssociativeMemoryClass& memory = session.Memories().Memory(0);
    ASSERT_TRUE(memory.IsMatrixLoaded());
    for (int16_t r = 0; r < 2; ++r) {
        for (int16_t c = 0; c < 3; ++c) {
            // Weights lie row by row: row 1, column 0 is index 3, which is -1.5.
            const double w = memory.GetMatrixAssociativeMemory(r, c);
            EXPECT_EQ(std::memcmp(&w, &weights[size_t(r) * 3 + c], sizeof w), 0) << r << ", " << c;
        }
    }
    EXPECT_EQ(memory.GetMatrixName(), "m");
    EXPECT_EQ(session.LoadedMemoryCount(), 1);

    std::vector<double> bad = weights;
    // Index 4 is row 1, column 1, hence "b" and "y" below; the NaN after it must not be named.
    bad[4] = std::numeric_limits<double>::infinity();
    bad[5] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(session.AddMemory({"a", "b"}, {"x", "y", "z"}, bad.data(), "bad"), -1);
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{std::string(session_messages::kNotFiniteBefore) + "b" +
                                       session_messages::kNotFiniteMiddle + "y" + session_messages::kNotFiniteAfter});
    // The refused buffer must leave the list and slot 1 as they were.
    EXPECT_EQ(session.LoadedMemoryCount(), 1);
    EXPECT_FALSE(session.Memories().Memory(1).IsMatrixLoaded());
}

}  // namespace
}  // namespace bam
