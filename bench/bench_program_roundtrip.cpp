// Sequential round trips with the real program, read against the server alone in the same run.
//
//   BM_ProgramRoundTrip    build/src/bam itself, started offscreen (QT_QPA_PLATFORM=offscreen)
//                          on a free loopback port with the sample memories (examples/words) as
//                          its start-up folder; one peer sends 犬=1 and waits for each whole
//                          reply. The window shows every request on its network tab, status
//                          line and views, as it does for a user.
//   BM_LoopbackRoundTrip   the server alone on a thread of its own (loopback_round_trip.h):
//                          the reference; the program must reach at least half its rate
//
// The program is told its port and start-up folder through BAM_PORT and BAM_WORDS.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "loopback_round_trip.h"

extern char** environ;

namespace {

// The real program, running for as long as this object lives.
class RunningProgram {
public:
    RunningProgram(uint16_t port, const std::string& words) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("BAM_", 0) == 0) continue;
            env.push_back(entry);
        }
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("BAM_PORT=" + std::to_string(port));
        env.push_back("BAM_WORDS=" + words);
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = BAM_PROGRAM;
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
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

void BM_ProgramRoundTrip(benchmark::State& state) {
    const uint16_t port = bench::FreeLoopbackPort();
    RunningProgram program(port, BAM_SAMPLE_WORDS);
    if (!program.started()) {
        state.SkipWithError("cannot start " BAM_PROGRAM);
        return;
    }
    // The program listens once its window has started; wait for that, up to 20 s.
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
    bench::RunRoundTrips(state, port, "犬=1\r\n", 0);
}
BENCHMARK(BM_ProgramRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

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
