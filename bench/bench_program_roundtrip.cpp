// Sequential round trips with the real program, read against the server alone in the same run.
//
//   BM_ProgramRoundTrip    build/src/bam-workbench itself, started offscreen (QT_QPA_PLATFORM=offscreen)
//                          on a free loopback port (--port) with the sample memories
//                          (examples/words, --words); one peer sends 犬=1 and waits for each
//                          whole reply. The window shows every request on its network tab,
//                          status line and views, as it does for a user.
//   BM_ProgramRoundTrip/worked, BM_HeadlessRoundTrip/worked
//                          the window and `bam-workbench --headless` (no window, no display) doing
//                          exactly the reference's work: its memory (the worked example's, as
//                          a CSV file in --words) and its request.
//   BM_LoopbackRoundTrip   the server alone on a thread of its own (loopback_round_trip.h):
//                          the reference; the window must reach at least half its rate, the
//                          headless server nine tenths.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "loopback_round_trip.h"

extern char** environ;

namespace {

// The real program, running for as long as this object lives.
class RunningProgram {
public:
    RunningProgram(uint16_t port, const std::string& words, bool headless) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0) continue;
            env.push_back(entry);
        }
        if (!headless) env.push_back("QT_QPA_PLATFORM=offscreen");
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {BAM_PROGRAM, "--port", std::to_string(port), "--words", words};
        if (headless) args.push_back("--headless");
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The headless server writes its messages to standard error: keep them off the report.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningProgram() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// A start-up folder with the reference server's memory, for as long as this object lives.
class WorkedExampleFolder {
public:
    WorkedExampleFolder() {
        char pattern[] = "/tmp/bam_bench_worked_XXXXXX";
        if (::mkdtemp(pattern) == nullptr) return;
        path_ = pattern;
        std::ofstream(path_ + "/worked.csv", std::ios::binary) << "x,bark,meow\r\ndog,0.46,0.31\r\ncat,0,0\r\n";
    }
    ~WorkedExampleFolder() {
        if (path_.empty()) return;
        std::remove((path_ + "/worked.csv").c_str());
        ::rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void RunProgramRoundTrips(benchmark::State& state, bool headless, bool worked) {
    const uint16_t port = bench::FreeLoopbackPort();
    const WorkedExampleFolder folder;
    RunningProgram program(port, worked ? folder.path() : std::string(BAM_SAMPLE_WORDS), headless);
    if (!program.started()) {
        state.SkipWithError("cannot start " BAM_PROGRAM);
        return;
    }
    // The program listens once it has started; wait for that, up to 20 s.
    bool listening = false;
    for (int tries = 0; tries < 400 && !listening; ++tries) {
        bench::RoundTripPeer probe(port);
        listening = probe.connected();
        if (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!listening) {
        state.SkipWithError("the program did not listen");
        return;
    }
    // The reply's lines depend on the random term; it is read up to its last CR LF.
    if (worked) {
        bench::RunRoundTrips(state, port, bench::kWorkedRequest, 3);
    } else {
        bench::RunRoundTrips(state, port, "犬=1\r\n", 0);
    }
}

void BM_ProgramRoundTrip(benchmark::State& state) { RunProgramRoundTrips(state, false, false); }
BENCHMARK(BM_ProgramRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ProgramRoundTripWorked(benchmark::State& state) { RunProgramRoundTrips(state, false, true); }
BENCHMARK(BM_ProgramRoundTripWorked)->Name("BM_ProgramRoundTrip/worked")->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_HeadlessRoundTripWorked(benchmark::State& state) { RunProgramRoundTrips(state, true, true); }
BENCHMARK(BM_HeadlessRoundTripWorked)
    ->Name("BM_HeadlessRoundTrip/worked")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(bench::BM_LoopbackRoundTrip)->Name("BM_LoopbackRoundTrip")->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the reference server's event loop needs an application
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
