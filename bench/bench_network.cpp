// Speed of the network protocol and of the server. Figures are meant to be read as ratios
// against another figure of the same run.
//
//   BM_ExecuteNetworkCommand/worked    the worked example's request on its two-by-two memory
//   BM_ExecuteNetworkCommand/large     10,000 pairs on 16 memories of 500 labels each (square, as
//                                      a word-file folder gives them: the same 500 labels are
//                                      the rows and the columns)
//   BM_BidirectionalStep/large         the bidirectional command alone on that memory set: the
//                                      protocol's own work is large minus this, and must not
//                                      cost more than this
//   BM_EchoOnly/<pairs>                requests of distinct labels with no memory loaded: the
//                                      time must grow linearly with the pairs
//   BM_LongRequest/<kind>              one 64 MiB request with no line end, decoded, parsed and
//                                      answered (the socket layer cuts real ones into pieces of
//                                      its read buffer; this is the protocol's own cost): kinds
//                                      x (no "="), digits (a=1111...), blanks (a=  ...  1),
//                                      label (xxx...=1); against BM_CopyRequest, one copy of
//                                      the same bytes
//   BM_LoopbackRoundTrip               one peer sends the worked example over loopback and
//                                      waits for each reply; the server runs on its own thread's
//                                      event loop, the peer on blocking POSIX sockets
//                                      (loopback_round_trip.h)
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialogs.h"
#include "core/random.h"
#include "memoryset/main_module.h"
#include "session/session.h"

#include "loopback_round_trip.h"

namespace {

// A session with the program's default options: requests take the program's own path.
struct ProtocolSet {
    bam::SilentDialogs dialogs;
    bam::Session session{dialogs};
    bam::MainModule& module = session.Memories();

    // One request's reply text, as the peer would read it decoded.
    std::string Ask(std::string_view request) { return session.ExecuteNetworkCommand(request).replyText; }

    void Load(std::vector<std::string> rows, std::vector<std::string> cols, std::vector<double> weights) {
        const int16_t slot = module.FindFreeMemorySlot();
        bam::MatrixContents contents{std::move(rows), std::move(cols), std::move(weights), "b", "b"};
        if (slot >= 0 && module.Memory(slot).TakeMatrix(std::move(contents))) {
            module.AddLoadedMemory(slot);
        }
    }

    void LoadWorkedExample() { Load({"dog", "cat"}, {"bark", "meow"}, {0.46, 0.31, 0.0, 0.0}); }
};

constexpr int kMemories = 16;
constexpr int kLabels = 500;
constexpr int kPairs = 10000;

// Joins texts by appending (GCC 12 warns falsely on chains of operator+ with literals).
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

std::string Label(int memory, int index) { return Join({"m", std::to_string(memory), "w", std::to_string(index)}); }

void LoadLargeSet(ProtocolSet& set) {
    bam::RandomGenerator random(2024);
    for (int m = 0; m < kMemories; ++m) {
        std::vector<std::string> labels;
        for (int i = 0; i < kLabels; ++i) labels.push_back(Label(m, i));
        std::vector<double> weights(static_cast<size_t>(kLabels) * kLabels);
        for (double& w : weights) w = (static_cast<double>(random.NextFloat()) - 0.5) * (2.0 / kLabels);
        set.Load(labels, labels, std::move(weights));
    }
}

// 10,000 pairs: every label of the set once (8,000) and 2,000 labels that no memory holds,
// with values of up to six digits.
std::string LargeRequest() {
    bam::RandomGenerator random(99);
    std::string request;
    int n = 0;
    auto add = [&](const std::string& label) {
        const int value = static_cast<int>(random.NextFloat() * 2000000.0f) - 1000000;
        request += Join({label, "=", std::to_string(value), "e-6\r\n"});
        ++n;
    };
    for (int m = 0; m < kMemories; ++m) {
        for (int i = 0; i < kLabels; ++i) add(Label(m, i));
    }
    while (n < kPairs) add(Join({"unknown", std::to_string(n)}));
    return request;
}

void BM_ExecuteNetworkCommand_worked(benchmark::State& state) {
    ProtocolSet set;
    set.LoadWorkedExample();
    for (auto _ : state) benchmark::DoNotOptimize(set.Ask(bench::kWorkedRequest));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExecuteNetworkCommand_worked)->Name("BM_ExecuteNetworkCommand/worked");

void BM_ExecuteNetworkCommand_large(benchmark::State& state) {
    auto set = std::make_unique<ProtocolSet>();
    LoadLargeSet(*set);
    const std::string request = LargeRequest();
    size_t replySize = 0;
    for (auto _ : state) {
        const std::string reply = set->Ask(request);
        replySize = reply.size();
        benchmark::DoNotOptimize(reply.data());
    }
    state.counters["reply_bytes"] = static_cast<double>(replySize);
}
BENCHMARK(BM_ExecuteNetworkCommand_large)->Name("BM_ExecuteNetworkCommand/large")->Unit(benchmark::kMicrosecond);

void BM_BidirectionalStep_large(benchmark::State& state) {
    auto set = std::make_unique<ProtocolSet>();
    LoadLargeSet(*set);
    set->Ask(LargeRequest());  // the same inputs as above
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            set->module.RunInference(bam::InferenceDirection::Bidirection, set->session.Options()));
    }
}
BENCHMARK(BM_BidirectionalStep_large)->Name("BM_BidirectionalStep/large")->Unit(benchmark::kMicrosecond);

void BM_EchoOnly(benchmark::State& state) {
    ProtocolSet set;
    std::string request;
    for (int64_t i = 0; i < state.range(0); ++i) request += Join({"l", std::to_string(i), "=0.5\r\n"});
    for (auto _ : state) benchmark::DoNotOptimize(set.Ask(request));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EchoOnly)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// --- one long request ----------------------------------------------------------------------

constexpr size_t kLongRequestBytes = size_t{64} << 20;

std::string LongRequest(int kind) {
    switch (kind) {
        case 0: return std::string(kLongRequestBytes, 'x');
        case 1: return "a=" + std::string(kLongRequestBytes - 2, '1');
        case 2: return "a=" + std::string(kLongRequestBytes - 3, ' ') + "1";
        default: return std::string(kLongRequestBytes - 2, 'x') + "=1";
    }
}

void BM_LongRequest(benchmark::State& state) {
    ProtocolSet set;
    set.LoadWorkedExample();
    const std::string request = LongRequest(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(set.session.ExecuteNetworkCommand(request).replyBytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * request.size()));
}
BENCHMARK(BM_LongRequest)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_CopyRequest(benchmark::State& state) {
    const std::string request = LongRequest(0);
    for (auto _ : state) {
        std::string copy = request;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * request.size()));
}
BENCHMARK(BM_CopyRequest)->Unit(benchmark::kMillisecond);

// --- loopback round trips ------------------------------------------------------------------

BENCHMARK(bench::BM_LoopbackRoundTrip)->Name("BM_LoopbackRoundTrip")->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the server thread's event loop needs an application
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
