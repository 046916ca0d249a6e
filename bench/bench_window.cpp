// Speed of the two grid views under the offscreen platform, each shown at the size of its
// tab page. Every figure is meant to be read as a ratio against another of the same run.
//
//   BM_ShowAssociativeMemoryValue/501   the matrix view going from another memory (500 x 500)
//                                       to a 501 x 501 memory, until the event loop is idle:
//                                       rebuild, layout and every paint of the visible cells
//   BM_ShowAssociativeMemoryValueFromEmpty/501   the same from an empty slot
//   BM_ShowAssociativeMemoryValueSameMemory/501  the same memory again, as on every change to
//                                       its tab or after noise or normalisation
//   BM_PaintMatrixView/501              reference: one plain repaint of the cells and headers
//                                       of the same view, through the event loop
//   BM_ShowInputOutputMatrixValue       the input/output view going from another memory
//                                       (500 x 1,000) to one of 501 row and 32,767 column
//                                       labels, until the event loop is idle
//   BM_PaintInputOutputView             reference: one plain repaint of both grids of that view
//   BM_InputOutputClick                 a click on a label name (toggle, rebuild, paint)
//   BM_RecallChart/100                  the recall tab going from its caption to a run of 100
//                                       steps over 64 + 64 labels (the energy and ten lines of
//                                       101 points), until the event loop is idle: ShowRun and
//                                       the first paint of the chart
//   BM_RecallChartAfterRun/100          the same from the chart of another run (of 99 steps), as
//                                       after every run but the first
//   BM_PaintRecallChart/100             reference: one plain repaint of the same chart
//
// Views at any size (the setting 501 ラベルを超えても表示する on). A 32767 x 32767 memory would
// take 8.6 GB dense, so the shapes are those that fit: 32767 x 16 for tab 1 (as many labels
// on a side as a memory can have) and 4096 x 4096 for tab 2 (16.8 million weights).
//
//   BM_ShowInputOutputMatrixValueAnySize  tab 1 going from a 500 x 1,000 memory to the
//                                       32,767 x 16 one, until the event loop is idle
//   BM_PaintInputOutputViewAnySize      one repaint of the visible screen of both grids
//   BM_ScrollInputOutputView            the row grid scrolled by one page, then painted
//   BM_ShowAssociativeMemoryValueAnySize/4096  tab 2 going from a 500 x 500 memory to 4096²
//   BM_PaintMatrixViewAnySize/4096      one repaint of the visible cells of 4096²
//   BM_ScrollMatrixView/4096            one page down and one page right, then painted
//
// The label list (ラベル一覧) over 256 memories of 32,767 row labels and one column label each
// (8,388,608 places):
//
//   BM_LabelTableRefresh                Refresh after a change of values, then the repaint
//   BM_PaintLabelTable                  reference: one plain repaint of the visible rows
//   BM_ScrollLabelTable                 one page down, then painted
//   BM_LabelTableSort/column:N          the order sorted by column N (0 memory, 1 side,
//                                       2 label, 3 initial input, 4 |activity|) built again,
//                                       as after every inference while that column is sorted
//   BM_LabelTableFilter                 typing a filter: every label tested
//
// The counter "paints" is the number of paint events of the grids (or of the chart) per
// iteration: it shows that the timed work includes drawing the cells, and how often they are
// drawn.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QChartView>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include "core/dialogs.h"
#include "core/random.h"
#include "memory/associative_memory.h"
#include "memoryset/main_module.h"
#include "session/session.h"
#include "window/input_output_view.h"
#include "window/label_table_model.h"
#include "window/label_table_view.h"
#include "window/matrix_view.h"
#include "window/recall_view.h"

namespace {

using bam::MainModule;

// The page of a tab: the tab control of 12015 x 8055 twips less its row of tabs.
constexpr int kPageWidth = 801;
constexpr int kPageHeight = 510;

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    int64_t paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

std::vector<std::string> Labels(char prefix, int count) {
    std::vector<std::string> labels;
    labels.reserve(static_cast<size_t>(count));
    char text[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "%c%d", prefix, i);
        labels.emplace_back(text);
    }
    return labels;
}

// Loads a memory of random weights in [-1, 1) with random activities; returns its slot.
int16_t LoadRandomMemory(MainModule& module, int rows, int cols) {
    bam::RandomGenerator random(2024);
    bam::MatrixContents contents;
    contents.rowLabels = Labels('r', rows);
    contents.colLabels = Labels('c', cols);
    contents.weights.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    for (double& w : contents.weights) w = static_cast<double>(random.NextFloat()) * 2.0 - 1.0;
    const int16_t slot = module.FindFreeMemorySlot();
    module.Memory(slot).TakeMatrix(std::move(contents));
    module.AddLoadedMemory(slot);
    auto& memory = module.Memory(slot);
    for (int r = 0; r < rows; ++r) memory.SetMatrixOutputRow(static_cast<int16_t>(r), random.NextFloat() - 0.5);
    for (int c = 0; c < cols; ++c) memory.SetMatrixOutputCol(static_cast<int16_t>(c), random.NextFloat() - 0.5);
    return slot;
}

// Lets the shown view lay out and paint whatever is pending, including work that the first
// pass posts for a second one; passes over an idle loop cost next to nothing.
void Settle() {
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
}

// Marks the cells and both headers of a grid for repainting, as a change of its model does.
void Invalidate(QTableView* grid) {
    grid->viewport()->update();
    grid->horizontalHeader()->viewport()->update();
    grid->verticalHeader()->viewport()->update();
}

constexpr int16_t kEmptySlot = 255;

// Times the matrix view going from the memory in slot `before` to the n x n memory.
void TimeMatrixRebuild(benchmark::State& state, MainModule& module, int16_t before, int16_t slot) {
    bam::MatrixView view(module);
    view.resize(kPageWidth, kPageHeight);
    view.show();
    PaintCounter counter;
    counter.watch(view.Grid()->viewport());
    int64_t paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        module.SelectMemory(before);
        view.ShowAssociativeMemoryValue();
        Settle();
        const int64_t start = counter.paints;
        module.SelectMemory(slot);
        state.ResumeTiming();
        view.ShowAssociativeMemoryValue();
        Settle();
        paints += counter.paints - start;
    }
    state.counters["paints"] = static_cast<double>(paints) / static_cast<double>(state.iterations());
}

void BM_ShowAssociativeMemoryValue(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bam::SilentDialogs dialogs;
    MainModule module(dialogs);
    const int16_t other = LoadRandomMemory(module, n - 1, n - 1);
    const int16_t slot = LoadRandomMemory(module, n, n);
    TimeMatrixRebuild(state, module, other, slot);
}
BENCHMARK(BM_ShowAssociativeMemoryValue)->Arg(501)->Unit(benchmark::kMillisecond);

void BM_ShowAssociativeMemoryValueFromEmpty(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bam::SilentDialogs dialogs;
    MainModule module(dialogs);
    const int16_t slot = LoadRandomMemory(module, n, n);
    TimeMatrixRebuild(state, module, kEmptySlot, slot);
}
BENCHMARK(BM_ShowAssociativeMemoryValueFromEmpty)->Arg(501)->Unit(benchmark::kMillisecond);

void BM_ShowAssociativeMemoryValueSameMemory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bam::SilentDialogs dialogs;
    MainModule module(dialogs);
    const int16_t slot = LoadRandomMemory(module, n, n);
    TimeMatrixRebuild(state, module, slot, slot);
}
BENCHMARK(BM_ShowAssociativeMemoryValueSameMemory)->Arg(501)->Unit(benchmark::kMillisecond);

void BM_PaintMatrixView(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bam::SilentDialogs dialogs;
    MainModule module(dialogs);
    LoadRandomMemory(module, n, n);
    bam::MatrixView view(module);
    view.resize(kPageWidth, kPageHeight);
    view.show();
    view.ShowAssociativeMemoryValue();
    Settle();
    PaintCounter counter;
    counter.watch(view.Grid()->viewport());
    for (auto _ : state) {
        Invalidate(view.Grid());
        Settle();
    }
    state.counters["paints"] = static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintMatrixView)->Arg(501)->Unit(benchmark::kMillisecond);

// A memory of 501 row and 32,767 column labels and a smaller one to come from, shared by
// the input/output benchmarks.
struct InputOutputSetup {
    bam::SilentDialogs dialogs;
    bam::Session session{dialogs};
    MainModule& module = session.Memories();
    int16_t other = LoadRandomMemory(module, 500, 1000);
    int16_t slot = LoadRandomMemory(module, 501, bam::kMaxLabelsPerSide);
};

InputOutputSetup& Setup() {
    static InputOutputSetup setup;
    return setup;
}

void BM_ShowInputOutputMatrixValue(benchmark::State& state) {
    InputOutputSetup& setup = Setup();
    bam::InputOutputView view(setup.session);
    view.resize(kPageWidth, kPageHeight);
    view.show();
    PaintCounter counter;
    counter.watch(view.RowGrid()->viewport());
    counter.watch(view.ColGrid()->viewport());
    int64_t paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup.module.SelectMemory(setup.other);
        view.ShowInputOutputMatrixValue();
        Settle();
        const int64_t start = counter.paints;
        setup.module.SelectMemory(setup.slot);
        state.ResumeTiming();
        view.ShowInputOutputMatrixValue();
        Settle();
        paints += counter.paints - start;
    }
    state.counters["paints"] = static_cast<double>(paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShowInputOutputMatrixValue)->Unit(benchmark::kMillisecond);

void BM_PaintInputOutputView(benchmark::State& state) {
    InputOutputSetup& setup = Setup();
    setup.module.SelectMemory(setup.slot);
    bam::InputOutputView view(setup.session);
    view.resize(kPageWidth, kPageHeight);
    view.show();
    view.ShowInputOutputMatrixValue();
    Settle();
    PaintCounter counter;
    counter.watch(view.RowGrid()->viewport());
    counter.watch(view.ColGrid()->viewport());
    for (auto _ : state) {
        Invalidate(view.RowGrid());
        Invalidate(view.ColGrid());
        Settle();
    }
    state.counters["paints"] = static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintInputOutputView)->Unit(benchmark::kMillisecond);

void BM_InputOutputClick(benchmark::State& state) {
    InputOutputSetup& setup = Setup();
    setup.module.SelectMemory(setup.slot);
    bam::InputOutputView view(setup.session);
    view.resize(kPageWidth, kPageHeight);
    view.show();
    view.ShowInputOutputMatrixValue();
    Settle();
    PaintCounter counter;
    counter.watch(view.ColGrid()->viewport());
    for (auto _ : state) {
        view.MatrixOutputColFlexGrid_Click(1, 1);  // toggles 0 <-> 1: never asks
        Settle();
    }
    state.counters["paints"] = static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InputOutputClick)->Unit(benchmark::kMillisecond);

// --- views at any size ---------------------------------------------------------------------

// A session that shows memories of any size, with a 32,767 x 16 memory for tab 1, a 4096 x
// 4096 one for tab 2 and a smaller one of each to come from.
struct AnySizeSetup {
    AnySizeSetup() { session.SetShowLargeMemories(true); }
    bam::SilentDialogs dialogs;
    bam::Session session{dialogs};
    MainModule& module = session.Memories();
    int16_t otherLabels = LoadRandomMemory(module, 500, 1000);
    int16_t tallLabels = LoadRandomMemory(module, bam::kMaxLabelsPerSide, 16);
    int16_t otherMatrix = LoadRandomMemory(module, 500, 500);
    int16_t bigMatrix = LoadRandomMemory(module, 4096, 4096);
};

AnySizeSetup& AnySize() {
    static AnySizeSetup setup;
    return setup;
}

// Scrolls a bar by one page, back to its start after the end.
void ScrollOnePage(QScrollBar* bar) {
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? bar->minimum() : next);
}

void BM_ShowInputOutputMatrixValueAnySize(benchmark::State& state) {
    AnySizeSetup& setup = AnySize();
    bam::InputOutputView view(setup.session);
    view.resize(kPageWidth, kPageHeight);
    view.show();
    PaintCounter counter;
    counter.watch(view.RowGrid()->viewport());
    counter.watch(view.ColGrid()->viewport());
    int64_t paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup.module.SelectMemory(setup.otherLabels);
        view.ShowInputOutputMatrixValue();
        Settle();
        const int64_t start = counter.paints;
        setup.module.SelectMemory(setup.tallLabels);
        state.ResumeTiming();
        view.ShowInputOutputMatrixValue();
        Settle();
        paints += counter.paints - start;
    }
    state.counters["paints"] = static_cast<double>(paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShowInputOutputMatrixValueAnySize)->Unit(benchmark::kMillisecond);

// Times `step` on a shown input/output view of the 32,767 x 16 memory.
template <typename Step>
void TimeTallInputOutputView(benchmark::State& state, Step step) {
    AnySizeSetup& setup = AnySize();
    setup.module.SelectMemory(setup.tallLabels);
    bam::InputOutputView view(setup.session);
    view.resize(kPageWidth, kPageHeight);
    view.show();
    view.ShowInputOutputMatrixValue();
    Settle();
    PaintCounter counter;
    counter.watch(view.RowGrid()->viewport());
    counter.watch(view.ColGrid()->viewport());
    for (auto _ : state) {
        step(view);
        Settle();
    }
    state.counters["paints"] = static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}

void BM_PaintInputOutputViewAnySize(benchmark::State& state) {
    TimeTallInputOutputView(state, [](bam::InputOutputView& view) {
        Invalidate(view.RowGrid());
        Invalidate(view.ColGrid());
    });
}
BENCHMARK(BM_PaintInputOutputViewAnySize)->Unit(benchmark::kMillisecond);

void BM_ScrollInputOutputView(benchmark::State& state) {
    TimeTallInputOutputView(state,
                            [](bam::InputOutputView& view) { ScrollOnePage(view.RowGrid()->verticalScrollBar()); });
}
BENCHMARK(BM_ScrollInputOutputView)->Unit(benchmark::kMillisecond);

void BM_ShowAssociativeMemoryValueAnySize(benchmark::State& state) {
    AnySizeSetup& setup = AnySize();
    bam::MatrixView view(setup.session);
    view.resize(kPageWidth, kPageHeight);
    view.show();
    PaintCounter counter;
    counter.watch(view.Grid()->viewport());
    int64_t paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup.module.SelectMemory(setup.otherMatrix);
        view.ShowAssociativeMemoryValue();
        Settle();
        const int64_t start = counter.paints;
        setup.module.SelectMemory(setup.bigMatrix);
        state.ResumeTiming();
        view.ShowAssociativeMemoryValue();
        Settle();
        paints += counter.paints - start;
    }
    state.counters["paints"] = static_cast<double>(paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShowAssociativeMemoryValueAnySize)->Arg(4096)->Unit(benchmark::kMillisecond);

template <typename Step>
void TimeBigMatrixView(benchmark::State& state, Step step) {
    AnySizeSetup& setup = AnySize();
    setup.module.SelectMemory(setup.bigMatrix);
    bam::MatrixView view(setup.session);
    view.resize(kPageWidth, kPageHeight);
    view.show();
    view.ShowAssociativeMemoryValue();
    Settle();
    PaintCounter counter;
    counter.watch(view.Grid()->viewport());
    for (auto _ : state) {
        step(view);
        Settle();
    }
    state.counters["paints"] = static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}

void BM_PaintMatrixViewAnySize(benchmark::State& state) {
    TimeBigMatrixView(state, [](bam::MatrixView& view) { Invalidate(view.Grid()); });
}
BENCHMARK(BM_PaintMatrixViewAnySize)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_ScrollMatrixView(benchmark::State& state) {
    TimeBigMatrixView(state, [](bam::MatrixView& view) {
        ScrollOnePage(view.Grid()->verticalScrollBar());
        ScrollOnePage(view.Grid()->horizontalScrollBar());
    });
}
BENCHMARK(BM_ScrollMatrixView)->Arg(4096)->Unit(benchmark::kMillisecond);

// --- the label list ----------------------------------------------------------------------------

// 256 memories of 32,767 row labels and one column label, random activities.
struct LabelTableSetup {
    LabelTableSetup() {
        bam::RandomGenerator random(7);
        const std::vector<std::string> rows = Labels('L', bam::kMaxLabelsPerSide);
        for (int m = 0; m < bam::kSlotCount; ++m) {
            bam::MatrixContents contents;
            contents.rowLabels = rows;
            contents.colLabels = {"only"};
            contents.weights.assign(rows.size(), 0.5);
            contents.name = std::string(1, 'm').append(std::to_string(m));
            const int16_t slot = module.FindFreeMemorySlot();
            module.Memory(slot).TakeMatrix(std::move(contents));
            module.AddLoadedMemory(slot);
            auto& memory = module.Memory(slot);
            for (int r = 0; r < bam::kMaxLabelsPerSide; ++r) {
                memory.SetMatrixOutputRow(static_cast<int16_t>(r), random.NextFloat() - 0.5);
            }
        }
    }
    bam::SilentDialogs dialogs;
    bam::Session session{dialogs};
    MainModule& module = session.Memories();
};

LabelTableSetup& LabelTable() {
    static LabelTableSetup setup;
    return setup;
}

template <typename Step>
void TimeLabelTable(benchmark::State& state, int sortColumn, Step step) {
    LabelTableSetup& setup = LabelTable();
    bam::LabelTableView view(setup.session);
    view.resize(kPageWidth, kPageHeight);
    view.show();
    if (sortColumn >= 0) view.Grid()->sortByColumn(sortColumn, Qt::DescendingOrder);
    view.Refresh();
    Settle();
    PaintCounter counter;
    counter.watch(view.Grid()->viewport());
    for (auto _ : state) {
        step(view);
        Settle();
    }
    state.counters["paints"] = static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
    state.counters["places"] = static_cast<double>(view.Model()->PlaceCount());
}

void BM_LabelTableRefresh(benchmark::State& state) {
    TimeLabelTable(state, -1, [](bam::LabelTableView& view) { view.Refresh(); });
}
BENCHMARK(BM_LabelTableRefresh)->Unit(benchmark::kMillisecond);

void BM_PaintLabelTable(benchmark::State& state) {
    TimeLabelTable(state, -1, [](bam::LabelTableView& view) { view.Grid()->viewport()->update(); });
}
BENCHMARK(BM_PaintLabelTable)->Unit(benchmark::kMillisecond);

void BM_ScrollLabelTable(benchmark::State& state) {
    TimeLabelTable(state, bam::LabelTableModel::kActivityColumn,
                   [](bam::LabelTableView& view) { ScrollOnePage(view.Grid()->verticalScrollBar()); });
}
BENCHMARK(BM_ScrollLabelTable)->Unit(benchmark::kMillisecond);

void BM_LabelTableSort(benchmark::State& state) {
    TimeLabelTable(state, static_cast<int>(state.range(0)), [](bam::LabelTableView& view) {
        view.Refresh();  // the order is due again; the repaint builds it
    });
}
BENCHMARK(BM_LabelTableSort)
    ->ArgName("column")
    ->DenseRange(bam::LabelTableModel::kMemoryColumn, bam::LabelTableModel::kActivityColumn)
    ->Unit(benchmark::kMillisecond);

void BM_LabelTableFilter(benchmark::State& state) {
    bool typed = false;
    TimeLabelTable(state, -1, [&typed](bam::LabelTableView& view) {
        typed = !typed;
        view.Model()->SetFilter(typed ? "l3276" : "l1234");
    });
}
BENCHMARK(BM_LabelTableFilter)->Unit(benchmark::kMillisecond);

// The page of the recall tab in a window of 800 x 601.
constexpr int kRecallPageWidth = 785;
constexpr int kRecallPageHeight = 500;

// A session that has run `steps` steps over a memory of 64 + 64 labels: a negative epsilon
// never calls a state settled, so the run goes to its step limit.
struct RecallSetup {
    explicit RecallSetup(int steps) {
        LoadRandomMemory(session.Memories(), 64, 64);
        session.SetRecall({.epsilon = -1.0, .maxSteps = steps});
        session.RecallUntilStable();
    }
    bam::SilentDialogs dialogs;
    bam::Session session{dialogs};
};

void BM_RecallChart(benchmark::State& state) {
    RecallSetup setup(static_cast<int>(state.range(0)));
    bam::SilentDialogs quiet;
    const bam::Session noRun(quiet);
    bam::RecallView view;
    view.resize(kRecallPageWidth, kRecallPageHeight);
    view.show();
    PaintCounter counter;
    counter.watch(view.ChartView()->viewport());
    int64_t paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.ShowRun(noRun);
        Settle();
        const int64_t start = counter.paints;
        state.ResumeTiming();
        view.ShowRun(setup.session);
        Settle();
        paints += counter.paints - start;
    }
    state.counters["paints"] = static_cast<double>(paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RecallChart)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_RecallChartAfterRun(benchmark::State& state) {
    RecallSetup setup(static_cast<int>(state.range(0)));
    RecallSetup other(static_cast<int>(state.range(0)) - 1);
    bam::RecallView view;
    view.resize(kRecallPageWidth, kRecallPageHeight);
    view.show();
    PaintCounter counter;
    counter.watch(view.ChartView()->viewport());
    int64_t paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.ShowRun(other.session);
        Settle();
        const int64_t start = counter.paints;
        state.ResumeTiming();
        view.ShowRun(setup.session);
        Settle();
        paints += counter.paints - start;
    }
    state.counters["paints"] = static_cast<double>(paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RecallChartAfterRun)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PaintRecallChart(benchmark::State& state) {
    RecallSetup setup(static_cast<int>(state.range(0)));
    bam::RecallView view;
    view.resize(kRecallPageWidth, kRecallPageHeight);
    view.show();
    view.ShowRun(setup.session);
    Settle();
    PaintCounter counter;
    counter.watch(view.ChartView()->viewport());
    for (auto _ : state) {
        view.ChartView()->viewport()->update();
        Settle();
    }
    state.counters["paints"] = static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintRecallChart)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
