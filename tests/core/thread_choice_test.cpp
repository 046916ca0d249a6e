#include "core/thread_choice.h"

#include <string>

#include <gtest/gtest.h>

#include "core/worker_pool.h"

namespace bam {
namespace {

// Work of 250 units: two threads by the quiet minimum of 100, one by the busy minimum of 10000.
constexpr size_t kWork = 250;

class ThreadChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPassThreadCount(2);
        if (GetPassThreadCount() < 2) GTEST_SKIP() << "one core: both settings are one thread";
    }
    void TearDown() override { SetPassThreadCount(0); }

    // One job whose time per unit is `quietNs` on many threads and `busyNs` on few; its setting
    // as a letter (q or b, in capitals for a check).
    char Job(double quietNs, double busyNs) {
        const ThreadChoice::Pick pick = choice_.Choose(kWork);
        EXPECT_TRUE(pick.timed);
        EXPECT_EQ(pick.threads, pick.quiet ? 2 : 1);
        choice_.Record(pick, kWork, (pick.quiet ? quietNs : busyNs) * kWork);
        const char letter = pick.quiet ? 'q' : 'b';
        return pick.check ? static_cast<char>(letter - 'a' + 'A') : letter;
    }

    std::string Jobs(int count, double quietNs, double busyNs) {
        std::string settings;
        for (int i = 0; i < count; ++i) settings += Job(quietNs, busyNs);
        return settings;
    }

    ThreadChoice choice_{100, 10000};
};

TEST_F(ThreadChoiceTest, TimesBothThenRunsTheFasterAndChecksTheOtherEverLessOften) {
    // Each setting over three jobs, then sixteen jobs on the faster one, a check of the slower,
    // and twice as long after each check it loses.
    EXPECT_EQ(Jobs(6, 40, 70), "QQQBBB");
    EXPECT_EQ(Jobs(19, 40, 70), std::string(16, 'q') + "BBB");
    EXPECT_EQ(Jobs(35, 40, 70), std::string(32, 'q') + "BBB");
    EXPECT_EQ(Jobs(67, 40, 70), std::string(64, 'q') + "BBB");
}

TEST_F(ThreadChoiceTest, NearATieTheFewThreadsRun) {
    EXPECT_EQ(Jobs(6, 95, 100), "QQQBBB");
    EXPECT_EQ(Jobs(19, 95, 100), std::string(16, 'b') + "QQQ");
}

TEST_F(ThreadChoiceTest, ACheckEndsAtItsFirstJobWhenThatIsClearlySlower) {
    EXPECT_EQ(Jobs(4, 40, 100), "QQQB");
    EXPECT_EQ(Jobs(17, 40, 100), std::string(16, 'q') + "B");
    EXPECT_EQ(Jobs(33, 40, 100), std::string(32, 'q') + "B");
}

TEST_F(ThreadChoiceTest, FollowsTheLoadBothWays) {
    Jobs(4, 40, 100);
    // The helpers come late: the many-thread setting's running figure passes the other's within
    // a job or two, and from then on the few threads run.
    const std::string busy = Jobs(6, 2000, 100);
    EXPECT_EQ(busy.substr(0, 1), "q");
    EXPECT_EQ(busy.substr(busy.size() - 3), "bbb");
    // A check that finds the many threads still slower waits longer each time.
    const std::string later = Jobs(200, 2000, 100);
    size_t checks = 0;
    for (char c : later) checks += c == 'Q' ? 1 : 0;
    EXPECT_GE(checks, 2u);
    EXPECT_LE(checks, 4u);
    EXPECT_EQ(later.find('q'), std::string::npos);
    // The helpers come at once again: the first check that shows it switches back, and the few
    // threads are checked again sixteen jobs on.
    const std::string quiet = Jobs(600, 40, 100);
    const size_t back = quiet.find('Q');
    ASSERT_NE(back, std::string::npos);
    EXPECT_EQ(quiet.substr(back, 20), "QQQ" + std::string(16, 'q') + "B");
}

TEST_F(ThreadChoiceTest, OneJobHeldUpSwitchesNothing) {
    Jobs(4, 40, 100);
    // A job of the many threads a thousand times slower (the machine stood still): the many
    // threads still run; several in a row switch.
    EXPECT_EQ(Jobs(1, 40000, 100), "q");
    EXPECT_EQ(Jobs(3, 40, 100), "qqq");
    const std::string heldUp = Jobs(6, 40000, 100);
    EXPECT_EQ(heldUp.substr(heldUp.size() - 2), "bb");
}

TEST_F(ThreadChoiceTest, SizesOfWorkAreLearntApartAndEqualSettingsAreNotTimed) {
    Jobs(4, 40, 100);
    // Work of another size (4000: forty threads' worth, clamped to the limit, against one) has
    // its own figures: it starts by timing both.
    for (int job = 0; job < 3; ++job) {
        const ThreadChoice::Pick pick = choice_.Choose(4000);
        EXPECT_TRUE(pick.quiet && pick.check);
        choice_.Record(pick, 4000, 1e9);
    }
    EXPECT_FALSE(choice_.Choose(4000).quiet);
    EXPECT_EQ(Job(40, 100), 'q');
    // Where both minimums give the same threads there is nothing to time.
    const ThreadChoice::Pick small = choice_.Choose(50);
    EXPECT_FALSE(small.timed);
    EXPECT_EQ(small.threads, 1);
    const MinWorkPerThreadForTesting everyJobThreaded(10);
    EXPECT_FALSE(choice_.Choose(kWork).timed);
}

}  // namespace
}  // namespace bam
