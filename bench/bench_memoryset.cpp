// Speed of the memory set: registering memories, linking same-named labels and the inference
// command with and without linking. Every figure is meant to be read as a ratio against
// another figure of the same run.
//
//   BM_RegisterMemories/N        register, then unregister, N memories of 200 x 200 labels
//                                drawn from 20,000 names (per occurrence: flat when N doubles)
//   BM_LinkLabelActivities       linking 100,000 doubled labels of 2 to 5 places
//   BM_LinkLabelActivitiesText   the same linking over occurrence texts ("0:3:-1;2:-1:5;"),
//                                looked up by name and parsed on every run
//   BM_InferenceCommand/linking  the bidirectional command over 256 memories of 64 x 64,
//                                with (1) and without (0) linking
//
// The label registry against its plain form (plain_label_registry.h), on the same calls
// MainModule makes, each pair to be read as a ratio:
//   BM_RegistryRegister<Plain|Indexed>/N   the registration workload above, on the registry alone
//   BM_RegistryLink<Plain|Indexed>         the linking workload above, over either registry
//   BM_RegistryOneName<Plain|Indexed>/N    one memory whose N row labels all carry one name,
//                                          registered and unregistered (the plain form's
//                                          removal searches the name's list: quadratic here)
// Their figures are recorded in memoryset/label_registry.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dialogs.h"
#include "core/random.h"
#include "memoryset/main_module.h"
#include "plain_label_registry.h"

namespace {

using bam::AssociativeMemoryClass;
using bam::LabelOccurrence;
using bam::MainModule;
using bam::MatrixContents;

bam::SilentDialogs silent;

std::string Word(uint32_t k) { return "語" + std::to_string(k); }

// `count` distinct indices below `range`, in random order (a partial shuffle).
std::vector<uint32_t> Distinct(bam::RandomGenerator& random, uint32_t range, uint32_t count) {
    std::vector<uint32_t> all(range);
    std::iota(all.begin(), all.end(), 0u);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t pick = k + static_cast<uint32_t>(random.NextFloat() * static_cast<float>(range - k));
        std::swap(all[k], all[std::min(pick, range - 1)]);
    }
    all.resize(count);
    return all;
}

// Loads `count` memories into slots 0.. with the given label names; weights small and random.
void LoadMemory(MainModule& module, std::vector<std::string> rows, std::vector<std::string> cols,
                bam::RandomGenerator& random) {
    std::vector<double> weights(rows.size() * cols.size());
    for (double& w : weights) w = (static_cast<double>(random.NextFloat()) - 0.5) * 0.1;
    const int16_t slot = module.FindFreeMemorySlot();
    module.Memory(slot).TakeMatrix(MatrixContents{std::move(rows), std::move(cols), std::move(weights), "m", "m"});
    module.AddLoadedMemory(slot);
}

// --- registering ---------------------------------------------------------------------------

void BM_RegisterMemories(benchmark::State& state) {
    const int memories = static_cast<int>(state.range(0));
    auto module = std::make_unique<MainModule>(silent);
    bam::RandomGenerator random(7);
    for (int m = 0; m < memories; ++m) {
        std::vector<std::string> rows, cols;
        for (uint32_t k : Distinct(random, 20000, 200)) rows.push_back(Word(k));
        for (uint32_t k : Distinct(random, 20000, 200)) cols.push_back(Word(k));
        MatrixContents contents{std::move(rows), std::move(cols), std::vector<double>(200 * 200), "m", "m"};
        module->Memory(m).TakeMatrix(std::move(contents));
    }
    for (auto _ : state) {
        for (int m = 0; m < memories; ++m) {
            module->RegisterMemoryLabels(static_cast<int16_t>(m));
        }
        benchmark::DoNotOptimize(module->Registry().DoubledCount());
        for (int m = 0; m < memories; ++m) {
            module->UnregisterMemoryLabels(static_cast<int16_t>(m));
        }
    }
    if (module->Registry().LabelCount() != 0) state.SkipWithError("registry not empty");
    state.SetItemsProcessed(state.iterations() * memories * 400);
}
BENCHMARK(BM_RegisterMemories)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

// --- linking -------------------------------------------------------------------------------

// 100,000 names of 2 to 5 places (350,000 places) scattered over 18 memories of 20,000 rows
// and one column; the other rows carry names of their own.
struct LinkFixture {
    std::unique_ptr<MainModule> module = std::make_unique<MainModule>(silent);
    // The occurrence texts by name and the doubled names in order, for the text variant.
    std::unordered_map<std::string, std::string> texts;
    std::vector<std::string> doubled;

    LinkFixture() {
        constexpr uint32_t kNames = 100000, kMemories = 18, kRows = 20000;
        std::vector<uint32_t> owner(kMemories * kRows, UINT32_MAX);  // name of each place
        std::vector<uint32_t> order(owner.size());
        std::iota(order.begin(), order.end(), 0u);
        bam::RandomGenerator random(11);
        for (size_t k = order.size() - 1; k > 0; --k) {
            std::swap(order[k], order[static_cast<size_t>(random.NextFloat() * static_cast<float>(k + 1))]);
        }
        size_t next = 0;
        for (uint32_t name = 0; name < kNames; ++name) {
            for (uint32_t p = 0; p < 2 + name % 4; ++p) owner[order[next++]] = name;
        }
        uint32_t single = kNames;
        for (uint32_t m = 0; m < kMemories; ++m) {
            std::vector<std::string> rows;
            for (uint32_t r = 0; r < kRows; ++r) {
                const uint32_t name = owner[m * kRows + r];
                rows.push_back(Word(name == UINT32_MAX ? single++ : name));
            }
            LoadMemory(*module, std::move(rows), {Word(single++)}, random);
        }
        doubled = module->Registry().DoubledLabels();
        for (const std::string& name : doubled) texts.emplace(name, module->Registry().OccurrenceText(name));
    }

    // Gives every row a random activity (the same ones for the same seed).
    void Scatter(uint64_t seed) {
        bam::RandomGenerator random(seed);
        for (int m = 0; m < 18; ++m) {
            for (int16_t r = 0; r < 20000; ++r) module->Memory(m).SetMatrixOutputRow(r, random.NextFloat() - 0.5);
        }
    }
    std::vector<double> Activities() {
        std::vector<double> all;
        for (int m = 0; m < 18; ++m) {
            for (int16_t r = 0; r < 20000; ++r) all.push_back(module->Memory(m).GetMatrixOutputRow(r));
        }
        return all;
    }
};

LinkFixture& Linking() {
    static LinkFixture fixture;
    return fixture;
}

// Linking as it reads over occurrence texts: look the name up, split at ";" and ":", read
// the integers, sum, divide, then split again to write.
void LinkByText(MainModule& module, const std::unordered_map<std::string, std::string>& texts,
                const std::vector<std::string>& doubled) {
    auto forEachPlace = [&](const std::string& text, auto&& visit) {
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find(';', start);
            const std::string entry = text.substr(start, end - start);
            const size_t a = entry.find(':'), b = entry.find(':', a + 1);
            const int slot = std::stoi(entry.substr(0, a));
            const int row = std::stoi(entry.substr(a + 1, b - a - 1));
            const int col = std::stoi(entry.substr(b + 1));
            visit(module.Memory(slot), static_cast<int16_t>(row), static_cast<int16_t>(col));
            start = end + 1;
        }
    };
    for (const std::string& name : doubled) {
        const std::string& text = texts.at(name);
        double sum = 0.0;
        int count = 0;
        forEachPlace(text, [&](AssociativeMemoryClass& m, int16_t row, int16_t col) {
            sum = sum + (col < 0 ? m.GetMatrixOutputRow(row) : m.GetMatrixOutputCol(col));
            ++count;
        });
        const double mean = sum / count;
        forEachPlace(text, [&](AssociativeMemoryClass& m, int16_t row, int16_t col) {
            if (col < 0) {
                m.SetMatrixOutputRow(row, mean);
            } else {
                m.SetMatrixOutputCol(col, mean);
            }
        });
    }
}

void BM_LinkLabelActivities(benchmark::State& state) {
    LinkFixture& f = Linking();
    // Both ways of linking must agree bit for bit before one is timed against the other.
    f.Scatter(3);
    LinkByText(*f.module, f.texts, f.doubled);
    const std::vector<double> byText = f.Activities();
    f.Scatter(3);
    f.module->LinkLabelActivities();
    if (f.Activities() != byText) state.SkipWithError("linking differs from the text form");
    for (auto _ : state) f.module->LinkLabelActivities();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.doubled.size()));
}
BENCHMARK(BM_LinkLabelActivities)->Unit(benchmark::kMillisecond);

void BM_LinkLabelActivitiesText(benchmark::State& state) {
    LinkFixture& f = Linking();
    f.Scatter(3);
    for (auto _ : state) LinkByText(*f.module, f.texts, f.doubled);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.doubled.size()));
}
BENCHMARK(BM_LinkLabelActivitiesText)->Unit(benchmark::kMillisecond);

// --- the registry against its plain form ------------------------------------------------------

using IndexedRegistry = bam::LabelRegistry;
using PlainRegistry = bam::bench_reference::PlainLabelRegistry;

struct MemoryLabels {
    std::vector<std::string> rows, cols;
};

// The labels of BM_RegisterMemories: `memories` memories of 200 x 200 names out of 20,000.
std::vector<MemoryLabels> RegistrationLabels(int memories) {
    bam::RandomGenerator random(7);
    std::vector<MemoryLabels> all(static_cast<size_t>(memories));
    for (MemoryLabels& m : all) {
        for (uint32_t k : Distinct(random, 20000, 200)) m.rows.push_back(Word(k));
        for (uint32_t k : Distinct(random, 20000, 200)) m.cols.push_back(Word(k));
    }
    return all;
}

// What RegisterMemoryLabels and UnregisterMemoryLabels do for the memory in `slot`.
template <class Registry>
void Register(Registry& registry, const MemoryLabels& m, int16_t slot) {
    for (size_t i = 0; i < m.rows.size(); ++i)
        registry.RegisterOccurrence(m.rows[i], slot, static_cast<int16_t>(i), -1);
    for (size_t j = 0; j < m.cols.size(); ++j)
        registry.RegisterOccurrence(m.cols[j], slot, -1, static_cast<int16_t>(j));
}
template <class Registry>
void Unregister(Registry& registry, const MemoryLabels& m, int16_t slot) {
    for (size_t i = 0; i < m.rows.size(); ++i) {
        registry.UnregisterOccurrence(silent, m.rows[i], slot, static_cast<int16_t>(i), -1);
    }
    for (size_t j = 0; j < m.cols.size(); ++j) {
        registry.UnregisterOccurrence(silent, m.cols[j], slot, -1, static_cast<int16_t>(j));
    }
}

template <class Registry>
void BM_RegistryRegister(benchmark::State& state) {
    const int memories = static_cast<int>(state.range(0));
    const std::vector<MemoryLabels> labels = RegistrationLabels(memories);
    Registry registry;
    IndexedRegistry reference;  // both kinds must find the same doubled names
    for (int m = 0; m < memories; ++m) {
        Register(registry, labels[static_cast<size_t>(m)], static_cast<int16_t>(m));
        Register(reference, labels[static_cast<size_t>(m)], static_cast<int16_t>(m));
    }
    if (registry.DoubledLabels() != reference.DoubledLabels()) state.SkipWithError("doubled names differ");
    for (int m = 0; m < memories; ++m) Unregister(registry, labels[static_cast<size_t>(m)], static_cast<int16_t>(m));
    for (auto _ : state) {
        for (int m = 0; m < memories; ++m) Register(registry, labels[static_cast<size_t>(m)], static_cast<int16_t>(m));
        benchmark::DoNotOptimize(registry.DoubledCount());
        for (int m = 0; m < memories; ++m)
            Unregister(registry, labels[static_cast<size_t>(m)], static_cast<int16_t>(m));
    }
    if (registry.LabelCount() != 0) state.SkipWithError("registry not empty");
    state.SetItemsProcessed(state.iterations() * memories * 400);
}
BENCHMARK_TEMPLATE(BM_RegistryRegister, PlainRegistry)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RegistryRegister, IndexedRegistry)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

// LinkLabelActivities over any registry (the memories hold no malformed place).
template <class Registry>
void LinkOver(const Registry& registry, MainModule& module) {
    registry.ForEachDoubled([&module](std::span<const LabelOccurrence> places) {
        if (places.empty()) return;
        double sum = 0.0;
        for (const LabelOccurrence& p : places) {
            const AssociativeMemoryClass& memory = module.Memory(p.slot);
            sum = sum + (bam::SideOf(p) == bam::Side::Row ? memory.GetMatrixOutputRow(p.row)
                                                          : memory.GetMatrixOutputCol(p.col));
        }
        const double mean = sum / static_cast<double>(places.size());
        for (const LabelOccurrence& p : places) {
            AssociativeMemoryClass& memory = module.Memory(p.slot);
            if (bam::SideOf(p) == bam::Side::Row) {
                memory.SetMatrixOutputRow(p.row, mean);
            } else {
                memory.SetMatrixOutputCol(p.col, mean);
            }
        }
    });
}

// The linking fixture's memories registered into a registry of the given kind, in load order.
template <class Registry>
const Registry& LinkingRegistry() {
    static const Registry registry = [] {
        Registry r;
        MainModule& module = *Linking().module;
        for (int16_t slot = 0; slot < 18; ++slot) {
            const AssociativeMemoryClass& memory = module.Memory(slot);
            MemoryLabels m;
            for (int16_t i = 0; i <= memory.GetMatrixSizeRow(); ++i) m.rows.push_back(memory.GetMatrixLabelRow(i));
            for (int16_t j = 0; j <= memory.GetMatrixSizeCol(); ++j) m.cols.push_back(memory.GetMatrixLabelCol(j));
            Register(r, m, slot);
        }
        return r;
    }();
    return registry;
}

template <class Registry>
void BM_RegistryLink(benchmark::State& state) {
    LinkFixture& f = Linking();
    const Registry& registry = LinkingRegistry<Registry>();
    f.Scatter(3);
    LinkByText(*f.module, f.texts, f.doubled);
    const std::vector<double> byText = f.Activities();
    f.Scatter(3);
    LinkOver(registry, *f.module);
    if (f.Activities() != byText) state.SkipWithError("linking differs from the text form");
    for (auto _ : state) LinkOver(registry, *f.module);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.doubled.size()));
}
BENCHMARK_TEMPLATE(BM_RegistryLink, PlainRegistry)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RegistryLink, IndexedRegistry)->Unit(benchmark::kMillisecond);

template <class Registry>
void BM_RegistryOneName(benchmark::State& state) {
    MemoryLabels m;
    m.rows.assign(static_cast<size_t>(state.range(0)), "同");
    m.cols.push_back("別");
    Registry registry;
    for (auto _ : state) {
        Register(registry, m, 0);
        benchmark::DoNotOptimize(registry.DoubledCount());
        Unregister(registry, m, 0);
    }
    if (registry.LabelCount() != 0) state.SkipWithError("registry not empty");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_TEMPLATE(BM_RegistryOneName, PlainRegistry)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RegistryOneName, IndexedRegistry)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

// --- the inference command -----------------------------------------------------------------

// 256 memories of 64 x 64 labels drawn from 8,192 names (about four places a name), a few
// initial inputs on every memory.
MainModule& InferenceSet() {
    static std::unique_ptr<MainModule> module = [] {
        auto m = std::make_unique<MainModule>(silent);
        bam::RandomGenerator random(5);
        for (int k = 0; k < bam::kSlotCount; ++k) {
            std::vector<std::string> rows, cols;
            for (uint32_t w : Distinct(random, 8192, 64)) rows.push_back(Word(w));
            for (uint32_t w : Distinct(random, 8192, 64)) cols.push_back(Word(w));
            LoadMemory(*m, std::move(rows), std::move(cols), random);
            for (int16_t r = 0; r < 64; r += 8) m->Memory(k).SetMatrixInitialInputRow(r, 1.0);
        }
        return m;
    }();
    return *module;
}

void BM_InferenceCommand(benchmark::State& state) {
    MainModule& module = InferenceSet();
    bam::InferenceOptions options;
    options.DoubledLabelIdentify = state.range(0) != 0;
    module.ResetIOMatrix();
    for (auto _ : state) {
        benchmark::DoNotOptimize(module.RunInference(bam::InferenceDirection::Bidirection, options));
    }
    state.counters["doubled"] = static_cast<double>(module.Registry().DoubledCount());
}
BENCHMARK(BM_InferenceCommand)->ArgName("linking")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
