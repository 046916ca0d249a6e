// Speed of the concept graph under the offscreen platform. The memory set is one memory of
// n/2 row and n/2 column labels with random weights in [-1, 1) and random activities, so that
// n labels are shown and the default share (the strongest 10 %) of their n²/4 weights are
// edges: 1,000 edges for n = 200.
//
//   BM_ConceptGraph/n           select the nodes and edges, lay them out (Graphviz), build the
//                               picture and draw it once into an image: what a change of the
//                               shown labels costs
//   BM_ConceptGraphRecolour/n   new activities for the same labels, on the tab shown offscreen:
//                               Refresh (select, recolour in place), then the event loop until
//                               idle, which paints the view: what a step of a run costs
//   BM_RepaintConceptGraphView/n  reference: a plain repaint of the whole view, nothing changed
//   BM_ConceptGraphSelect/n     the selection alone
//   BM_ConceptGraphLayout/n     the layout alone
//
// The counters "nodes" and "edges" say what was drawn, "paints" the paint events per iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QGraphicsView>
#include <QPainter>
#include <QSpinBox>

#include "core/dialogs.h"
#include "core/random.h"
#include "memoryset/main_module.h"
#include "session/concept_graph.h"
#include "session/session.h"
#include "window/concept_graph_view.h"
#include "window/concept_graph_layout.h"
#include "window/concept_graph_scene.h"

namespace {

std::vector<std::string> Labels(char prefix, int count) {
    std::vector<std::string> labels;
    char text[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "%c%d", prefix, i);
        labels.emplace_back(text);
    }
    return labels;
}

// A session holding a memory set of `n` labels, half rows and half columns.
class Fixture {
public:
    explicit Fixture(int n) : session_(dialogs_), random_(2024) {
        const int side = n / 2;
        bam::MatrixContents contents;
        contents.rowLabels = Labels('r', side);
        contents.colLabels = Labels('c', side);
        contents.weights.resize(static_cast<size_t>(side) * static_cast<size_t>(side));
        for (double& w : contents.weights) w = static_cast<double>(random_.NextFloat()) * 2.0 - 1.0;
        bam::MainModule& module = session_.Memories();
        slot_ = module.FindFreeMemorySlot();
        module.Memory(slot_).TakeMatrix(std::move(contents));
        module.AddLoadedMemory(slot_);
        settings_.nodeCount = n;
        NewActivities();
    }

    // Every activity drawn again, none of them 0, so the shown labels stay the same.
    void NewActivities() {
        bam::AssociativeMemoryClass& memory = session_.Memories().Memory(slot_);
        for (int r = 0; r <= memory.GetMatrixSizeRow(); ++r) {
            memory.SetMatrixOutputRow(static_cast<int16_t>(r), random_.NextFloat() * 1.8 - 0.9 + 1e-3);
        }
        for (int c = 0; c <= memory.GetMatrixSizeCol(); ++c) {
            memory.SetMatrixOutputCol(static_cast<int16_t>(c), random_.NextFloat() * 1.8 - 0.9 + 1e-3);
        }
    }

    bam::ConceptGraph Select() const { return bam::SelectConceptGraph(session_.Memories(), settings_); }
    bam::Session& session() { return session_; }

private:
    bam::SilentDialogs dialogs_;
    bam::Session session_;
    bam::RandomGenerator random_;
    int16_t slot_ = 0;
    bam::ConceptGraphSettings settings_;
};

// Draws the whole picture once into an image of the tab's size, fitted as the tab fits a new
// picture (the drawing the user waits for).
constexpr int kPageWidth = 801;
constexpr int kPageHeight = 470;
void Paint(bam::ConceptGraphScene& scene, QImage& image) {
    if (image.isNull()) image = QImage(kPageWidth, kPageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(0, 0, kPageWidth, kPageHeight), scene.sceneRect(), Qt::KeepAspectRatio);
}

void Count(benchmark::State& state, const bam::ConceptGraph& graph) {
    state.counters["nodes"] = static_cast<double>(graph.nodes.size());
    state.counters["edges"] = static_cast<double>(graph.edges.size());
}

void BM_ConceptGraph(benchmark::State& state) {
    const Fixture fixture(static_cast<int>(state.range(0)));
    QImage image;
    bam::ConceptGraph graph;
    for (auto _ : state) {
        graph = fixture.Select();
        bam::ConceptGraphScene scene;
        scene.Draw(graph, bam::LayOutGraph(scene.LayoutInputOf(graph)));
        Paint(scene, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    Count(state, graph);
}
BENCHMARK(BM_ConceptGraph)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
public:
    int64_t paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Lets the shown view handle and paint whatever is pending, as the event loop does after a
// command; passes over an idle loop cost next to nothing.
void Settle() {
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
}

// The tab, shown offscreen at the size of a tab page, with the picture of the fixture.
struct ShownView {
    explicit ShownView(Fixture& fixture) : view(fixture.session()) {
        view.NodeCountSpinBox()->setValue(static_cast<int>(fixture.Select().nodes.size()));
        view.resize(kPageWidth, kPageHeight + 40);
        view.show();
        Settle();
        view.GetCanvas()->viewport()->installEventFilter(&counter);
    }
    bam::ConceptGraphView view;
    PaintCounter counter;
};

void BM_ConceptGraphRecolour(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    ShownView shown(fixture);
    const int layouts = shown.view.LayoutCount();
    for (auto _ : state) {
        state.PauseTiming();
        fixture.NewActivities();
        state.ResumeTiming();
        shown.view.Refresh();
        Settle();
    }
    if (shown.view.LayoutCount() != layouts) state.SkipWithError("the labels changed: a new layout ran");
    Count(state, shown.view.Shown());
    state.counters["paints"] =
        benchmark::Counter(static_cast<double>(shown.counter.paints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ConceptGraphRecolour)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_RepaintConceptGraphView(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    ShownView shown(fixture);
    for (auto _ : state) {
        shown.view.GetCanvas()->viewport()->update();
        Settle();
    }
    Count(state, shown.view.Shown());
    state.counters["paints"] =
        benchmark::Counter(static_cast<double>(shown.counter.paints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RepaintConceptGraphView)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ConceptGraphSelect(benchmark::State& state) {
    const Fixture fixture(static_cast<int>(state.range(0)));
    bam::ConceptGraph graph;
    for (auto _ : state) {
        graph = fixture.Select();
        benchmark::DoNotOptimize(graph.edges.data());
    }
    Count(state, graph);
}
BENCHMARK(BM_ConceptGraphSelect)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ConceptGraphLayout(benchmark::State& state) {
    const Fixture fixture(static_cast<int>(state.range(0)));
    const bam::ConceptGraph graph = fixture.Select();
    const bam::ConceptGraphScene scene;
    const bam::GraphLayoutInput input = scene.LayoutInputOf(graph);
    for (auto _ : state) {
        const std::vector<bam::GraphPoint> positions = bam::LayOutGraph(input);
        benchmark::DoNotOptimize(positions.data());
    }
    Count(state, graph);
}
BENCHMARK(BM_ConceptGraphLayout)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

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
