/*
 * Turns the session's memories into a graph picture and brings it up to date with as little work
 * as it can. Control changes, session changes and clicks on nodes end in Refresh, which runs
 * Rebuild on a visible tab and otherwise leaves stale_ set for the next showing or save.
 * RebuildOnce selects the graph, then either recolours the scene or waits for a layout job while
 * events keep running, which is why busy_ and again_ guard it. A cancelled job moves to pending_,
 * where a timer looks for its result; shownNames_ and provisional_ decide whether that is still
 * wanted.
 */
#include "window/concept_graph_view.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/numbers.h"
#include "core/progress_scope.h"
#include "network/qt/qt_text.h"
#include "session/session.h"
#include "window/concept_graph_layout.h"
#include "window/concept_graph_scene.h"
#include "window/messages.h"

namespace bam {

namespace {

namespace wm = window_messages;

// How long one wait for the layout lasts between two progress reports.
constexpr std::chrono::milliseconds kLayoutPoll(20);
// How often a cancelled layout is looked at.
constexpr int kPendingPollMs = 100;
// A new picture is fitted into the view, but never drawn larger than this.
constexpr double kLargestFitScale = 1.25;
constexpr double kZoomPerWheelStep = 1.25;
constexpr double kSmallestZoom = 0.02;
constexpr double kLargestZoom = 20.0;

}  // namespace

// The picture: zoom with the wheel, pan by dragging, and a click (a press and a release
// without a drag in between) on a node reported by label.
class ConceptGraphView::Canvas : public QGraphicsView {
public:
    Canvas(ConceptGraphScene* scene, ConceptGraphView& owner) : QGraphicsView(scene), owner_(owner), scene_(scene) {
        setObjectName("ConceptGraphGraphicsView");
        setDragMode(QGraphicsView::ScrollHandDrag);
        // One rectangle around what changed: a recolouring touches every node, and repainting
        // their many small rectangles one by one costs several times a whole repaint.
        setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
        setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        setRenderHint(QPainter::Antialiasing);
        setRenderHint(QPainter::TextAntialiasing);
        setBackgroundBrush(Qt::white);
    }

    // The labels made readable at the zoom of now (the grids' font height at least).
    void Relabel() { scene_->ShowReadableLabels(transform().m11(), fontMetrics().height()); }

    // Fits the picture into the view now (全体表示).
    void FitNow() {
        if (viewport()->width() > 1 && viewport()->height() > 1) Fit();
    }

    // Fits the next picture into the view as soon as the view has its size.
    void FitSoon() {
        fitPending_ = true;
        if (viewport()->width() > 1 && viewport()->height() > 1 && isVisible()) Fit();
    }

protected:
    void wheelEvent(QWheelEvent* event) override {
        // Qt counts 120 for one notch of a common wheel; finer devices send less, so steps may be
        // a fraction such as 0.25.
        const double steps = event->angleDelta().y() / 120.0;
        if (steps == 0.0) return;
        const double now = transform().m11();
        const double wanted = std::clamp(now * std::pow(kZoomPerWheelStep, steps), kSmallestZoom, kLargestZoom);
        // scale() multiplies the present transform, so it takes the ratio and not the wanted zoom.
        // At 18, one step up wants 22.5, is held to 20, and the factor is 20/18.
        scale(wanted / now, wanted / now);
        Relabel();
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override {
        pressedAt_ = event->position().toPoint();
        QGraphicsView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The base class ends its hand drag first, since the click below may start a rebuild that
        // lets further events through.
        QGraphicsView::mouseReleaseEvent(event);
        const QPoint at = event->position().toPoint();
        if (event->button() != Qt::LeftButton ||
            (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
            return;
        }
        if (const auto label = scene_->LabelAt(mapToScene(at))) owner_.ConceptGraphNode_Click(*label);
    }
    void resizeEvent(QResizeEvent* event) override {
        QGraphicsView::resizeEvent(event);
        if (fitPending_) FitSoon();
    }
    void showEvent(QShowEvent* event) override {
        QGraphicsView::showEvent(event);
        if (fitPending_) FitSoon();
    }

private:
    void Fit() {
        fitPending_ = false;
        resetTransform();
        fitInView(sceneRect(), Qt::KeepAspectRatio);
        // A scene 200 wide that could fill a view 800 wide would be drawn about four times as
        // large; it is set to 1.25 instead, 250 pixels wide, and centred again at that scale.
        if (transform().m11() > kLargestFitScale) {
            resetTransform();
            scale(kLargestFitScale, kLargestFitScale);
            centerOn(sceneRect().center());
        }
        Relabel();
    }

    ConceptGraphView& owner_;
    ConceptGraphScene* scene_;
    QPoint pressedAt_;
    bool fitPending_ = false;
};

// A layout the user cancelled while its job was running. `names` tells whether the picture still
// wants it; `order` gives each position back to its label, since the nodes of graph_ may stand in
// another order by then.
struct ConceptGraphView::PendingLayout {
    std::unique_ptr<GraphLayoutJob> job;
    std::vector<std::string> names;  // sorted
    std::vector<std::string> order;  // the labels in the order of the job's positions
};

ConceptGraphView::ConceptGraphView(Session& session, QWidget* parent)
    : QWidget(parent),
      session_(session),
      nodeCount_(new QSpinBox(this)),
      neighbours_(new QCheckBox(ToQString(wm::kConceptGraphNeighbours), this)),
      threshold_(new QSlider(Qt::Horizontal, this)),
      thresholdText_(new QLabel(this)),
      summary_(new QLabel(this)),
      scene_(new ConceptGraphScene(this)),
      canvas_(new Canvas(scene_, *this)),
      pendingTimer_(new QTimer(this)) {
    setObjectName("ConceptGraphView");
    canvas_->setParent(this);

    auto* countLabel = new QLabel(ToQString(wm::kConceptGraphNodeCount), this);
    countLabel->setObjectName("ConceptGraphNodeCountLabel");
    nodeCount_->setObjectName("ConceptGraphNodeCountSpinBox");
    nodeCount_->setRange(1, kConceptGraphMaxNodes);
    nodeCount_->setValue(kConceptGraphDefaultNodes);
    countLabel->setBuddy(nodeCount_);
    neighbours_->setObjectName("ConceptGraphNeighboursCheckBox");
    auto* thresholdLabel = new QLabel(ToQString(wm::kConceptGraphThreshold), this);
    thresholdLabel->setObjectName("ConceptGraphThresholdLabel");
    threshold_->setObjectName("ConceptGraphThresholdSlider");
    threshold_->setRange(1, 100);
    threshold_->setValue(kConceptGraphDefaultEdgePercent);
    threshold_->setPageStep(10);
    threshold_->setMinimumWidth(160);
    thresholdLabel->setBuddy(threshold_);
    thresholdText_->setObjectName("ConceptGraphThresholdValueLabel");
    summary_->setObjectName("ConceptGraphSummaryLabel");

    auto* controls = new QHBoxLayout;
    controls->addWidget(countLabel);
    controls->addWidget(nodeCount_);
    controls->addSpacing(12);
    controls->addWidget(neighbours_);
    controls->addSpacing(12);
    controls->addWidget(thresholdLabel);
    controls->addWidget(threshold_);
    controls->addWidget(thresholdText_);
    controls->addStretch(1);
    // Under the controls: what is shown and the button back to the whole picture; under the
    // picture, what its colours and sizes mean.
    fitButton_ = new QPushButton(ToQString(wm::kConceptGraphFit), this);
    fitButton_->setObjectName("ConceptGraphFitButton");
    connect(fitButton_, &QPushButton::clicked, this, [this] { canvas_->FitNow(); });
    auto* summaryLine = new QHBoxLayout;
    summaryLine->addWidget(summary_, 1);
    summaryLine->addWidget(fitButton_);
    legend_ = new QLabel(ToQString(wm::kConceptGraphLegend), this);
    legend_->setObjectName("ConceptGraphLegend");
    legend_->setWordWrap(true);
    summary_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(summaryLine);
    layout->addWidget(canvas_, 1);
    layout->addWidget(legend_);
    // The slider got its value before its signal is connected, so the text is written once by
    // hand.
    ShowThresholdText();

    // Connected only after the defaults are set, so that building the view asks for no refresh.
    connect(nodeCount_, &QSpinBox::valueChanged, this, [this] { Refresh(); });
    connect(neighbours_, &QCheckBox::toggled, this, [this] { Refresh(); });
    connect(threshold_, &QSlider::valueChanged, this, [this] {
        // The number follows the slider at once, before Refresh may wait for a layout.
        ShowThresholdText();
        Refresh();
    });
    pendingTimer_->setInterval(kPendingPollMs);
    connect(pendingTimer_, &QTimer::timeout, this, [this] { CheckPendingLayouts(); });
}

// Defined here because the header only declares PendingLayout, and destroying pending_ needs the
// complete type.
ConceptGraphView::~ConceptGraphView() = default;

QGraphicsView* ConceptGraphView::GetCanvas() const { return canvas_; }

ConceptGraphSettings ConceptGraphView::Settings() const {
    ConceptGraphSettings settings;
    settings.nodeCount = nodeCount_->value();
    settings.addNeighbours = neighbours_->isChecked();
    settings.edgePercent = threshold_->value();
    return settings;
}

QString ConceptGraphView::Caption() const { return ToQString(wm::kTabConceptGraph); }

void ConceptGraphView::ShowChange(const SessionChange& change) {
    if (change.activities || change.activitiesAlways || change.currentMemory || change.memoryList || change.weights) {
        Refresh();
    }
}

void ConceptGraphView::Refresh() {
    stale_ = true;
    if (isVisible()) Rebuild();
}

void ConceptGraphView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Right after the showing has ended: a layout lets events through while it waits, which
    // must not happen in the middle of showing the tab.
    if (stale_) {
        // With `this` as the context, the call is dropped if the view is destroyed first. Both
        // conditions are tested again, since the tab may be hidden or already rebuilt by the time
        // it runs.
        QTimer::singleShot(0, this, [this] {
            if (stale_ && isVisible()) Rebuild();
        });
    }
}

Outcome ConceptGraphView::SaveImage(const QString& path) {
    // Tested before the rebuild, so that a name of the wrong kind costs no layout.
    if (!IsSceneImageName(path)) return Outcome::Failed(wm::kConceptGraphBadFileType + ToUtf8(path));
    // Rebuild is called directly, as Refresh would only mark a hidden tab.
    if (stale_) Rebuild();
    if (std::string reason; !scene_->SaveImage(path, &reason)) {
        return Outcome::Failed(wm::kConceptGraphSaveFailed + ToUtf8(path) + (reason.empty() ? "" : "\r\n") + reason);
    }
    return Outcome::Ok();
}

void ConceptGraphView::ConceptGraphNode_Click(const std::string& label) {
    session_.ToggleInitialInputByName(label);
    Refresh();
}

void ConceptGraphView::Rebuild() {
    if (busy_) {
        again_ = true;
        return;
    }
    // Not busy any more however the rebuild ends, an exception included: a rebuild left
    // marked busy would turn every later one away.
    struct Busy {
        bool& busy;
        explicit Busy(bool& flag) : busy(flag) { busy = true; }
        ~Busy() { busy = false; }
    } busy(busy_);
    do {
        // Both flags are cleared before the work, not after it, so that a refresh asked for during
        // the wait is not lost: again_ then repeats the loop, or, if the tab was hidden meanwhile,
        // stale_ stays set for the next showing. Several requests during one run make a single
        // repeat.
        again_ = false;
        stale_ = false;
        RebuildOnce();
    } while (again_);
}

void ConceptGraphView::RebuildOnce() {
    graph_ = SelectConceptGraph(session_.Memories(), Settings());
    std::vector<std::string> names = ConceptNodeNames(graph_);
    // Two empty lists are equal too, so a first graph without labels starts no layout. This path
    // does not fit the view again, so the user's zoom stays.
    if (names == shownNames_) {
        scene_->Recolour(graph_);
        canvas_->Relabel();  // the most active labels may be others now
        ShowSummary();
        return;
    }

    const GraphLayoutInput input = scene_->LayoutInputOf(graph_);
    auto job = std::make_unique<GraphLayoutJob>(input);
    ++layoutCount_;
    ProgressScope progress(session_.dialogs(), wm::kConceptGraphProgress);
    // A report may let events run, and these may ask for a refresh, which busy_ turns into a
    // repeat. A job that ends within the first wait is reported only once, at 0. A cancel ends the
    // loop without another wait.
    bool cancelled = progress.Cancelled(0.0);
    while (!cancelled && !job->WaitFor(kLayoutPoll)) cancelled = progress.Cancelled(job->FractionGuess());
    progress.End();

    // The job is kept rather than thrown away, because its result can still replace the circle. It
    // goes to the back, so the last entry is the newest one, which CheckPendingLayouts relies on.
    if (cancelled) {
        auto pending = std::make_unique<PendingLayout>();
        pending->job = std::move(job);
        // A copy, as `names` itself moves into shownNames_ below.
        pending->names = names;
        for (const ConceptNode& node : graph_.nodes) pending->order.push_back(node.label);
        pending_.push_back(std::move(pending));
        pendingTimer_->start();
        provisional_ = true;
        scene_->Draw(graph_, CircleLayout(input));
    } else {
        provisional_ = false;
        scene_->Draw(graph_, job->TakeResult());
    }
    // Set for the circle as well: a further refresh with the same labels then recolours it instead
    // of starting a second layout.
    shownNames_ = std::move(names);
    canvas_->FitSoon();
    ShowSummary();
}

void ConceptGraphView::CheckPendingLayouts() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        PendingLayout& pending = **it;
        // A wait of zero only asks whether the job is done; an unfinished one stays for the next
        // tick.
        if (!pending.job->WaitFor(std::chrono::milliseconds(0))) {
            ++it;
            continue;
        }
        const bool latest = std::next(it) == pending_.end();
        // A finished job is drawn only if all four conditions hold, and is dropped otherwise.
        // busy_ matters because RebuildOnce replaces graph_ before its wait but shownNames_ after
        // it, so in between the two may not match. provisional_ turns away an older job that ends
        // after the newer one was drawn: by then the older one is the last entry itself.
        if (latest && provisional_ && !busy_ && pending.names == shownNames_) {
            const std::vector<GraphPoint> result = pending.job->TakeResult();
            std::unordered_map<std::string, GraphPoint> at;
            // Positions are matched by label, not by index: if the job had A, B and graph_ now
            // lists B, A, then B still gets the second position.
            for (size_t n = 0; n < pending.order.size(); ++n) at[pending.order[n]] = result[n];
            std::vector<GraphPoint> positions;
            positions.reserve(graph_.nodes.size());
            for (const ConceptNode& node : graph_.nodes) positions.push_back(at[node.label]);
            scene_->Draw(graph_, positions);
            provisional_ = false;
            canvas_->FitSoon();
        }
        it = pending_.erase(it);
    }
    if (pending_.empty()) pendingTimer_->stop();
}

void ConceptGraphView::ShowThresholdText() {
    thresholdText_->setText(ToQString(wm::kConceptGraphThresholdBefore) + QString::number(threshold_->value()) +
                            ToQString(wm::kConceptGraphThresholdAfter));
}

void ConceptGraphView::ShowSummary() {
    // Every activity but zero counts, negative ones too: 0.5, -0.3 and 0 give two active labels.
    const auto active = std::count_if(graph_.nodes.begin(), graph_.nodes.end(),
                                      [](const ConceptNode& node) { return node.activity != 0.0; });
    std::string text = wm::kConceptGraphLabelsBefore + std::to_string(graph_.nodes.size()) +
                       wm::kConceptGraphLabelsActiveBefore + std::to_string(active) + wm::kConceptGraphLabelsAfter +
                       wm::kConceptGraphEdgesBefore + std::to_string(graph_.edges.size());
    if (graph_.edges.empty()) {
        text += wm::kConceptGraphEdgesNone;
    } else {
        text += wm::kConceptGraphEdgesThresholdBefore + FormatSeven(graph_.threshold) + wm::kConceptGraphEdgesAfter;
    }
    summary_->setText(ToQString(text));
}

}  // namespace bam
