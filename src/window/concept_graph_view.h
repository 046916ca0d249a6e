#pragma once
// The concept graph tab (概念グラフ): the activated network as a picture. The labels most
// active right now are the nodes, the strongest weights among them the edges (what is shown:
// session/concept_graph.h; how it is drawn: concept_graph_scene.h). Above the picture: the
// number of labels (ConceptGraphNodeCountSpinBox), whether to add each label's strongest
// neighbours (ConceptGraphNeighboursCheckBox) and the share of weights drawn as edges
// (ConceptGraphThresholdSlider, in percent of the shown labels' weights, strongest first).
// The wheel zooms, dragging pans, 全体表示 (ConceptGraphFitButton) fits the whole picture
// again, and a click on a node toggles that label's initial input as a click on its name on
// tab 1 does (Session::ToggleInitialInputByName). At every zoom the labels are drawn at least
// as high as the grids' text, the least active ones left out where they would cover others;
// a legend (ConceptGraphLegend) under the picture says what colours and sizes mean.
//
// The layout (Graphviz, concept_graph_layout.h) is made again only when the set of shown
// labels changes; otherwise the picture is recoloured in place, so that a run that changes
// the activities step by step keeps every node where it was. A layout runs on a thread of its
// own while the window waits through the dialog port's progress report, which shows a
// progress dialog once it takes over half a second and keeps the window drawn. If the user
// cancels, the nodes stand on a circle until the layout is ready, and then move to it.
//
// For the main window: build it on the session, put it in a tab, call Refresh whenever tab 1
// would be refreshed, and SaveImage for ファイル → 概念グラフを保存. While the widget is not
// visible, Refresh only notes that the picture is out of date; it is brought up to date as
// soon as the widget has been shown, or when it is saved. A layout reports its progress
// through the dialog port, which shows one piece of long work at a time: call Refresh after a
// command, not from inside other work that reports progress.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "window/window_view.h"

#include "core/outcome.h"
#include "session/concept_graph.h"

class QCheckBox;
class QGraphicsView;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace bam {

class ConceptGraphScene;
class GraphLayoutJob;
class Session;

class ConceptGraphView : public QWidget, public WindowView {
    Q_OBJECT
public:
    explicit ConceptGraphView(Session& session, QWidget* parent = nullptr);
    ~ConceptGraphView() override;

    // Shows the session's present state: selects the nodes and edges again, and lays them out
    // again only if the shown labels changed. Deferred while the widget is hidden.
    void Refresh();

    QString Caption() const override;
    // Refreshes the picture when the memories, the activities or the weights changed.
    void ShowChange(const SessionChange& change) override;
    QWidget* Widget() override { return this; }

    // Writes the picture, brought up to date first: SVG for a name ending in .svg, PNG for
    // .png. A failure says why in its message (the session shows it).
    Outcome SaveImage(const QString& path);

    // The click on the node of `label`, as the picture reaches it: toggles the label's
    // initial input in every memory, then refreshes the picture.
    void ConceptGraphNode_Click(const std::string& label);

    // The settings the controls give.
    ConceptGraphSettings Settings() const;

    // --- controls and state, for the window, tools and tests -----------------------------
    QSpinBox* NodeCountSpinBox() const { return nodeCount_; }      // "ConceptGraphNodeCountSpinBox"
    QCheckBox* NeighboursCheckBox() const { return neighbours_; }  // "ConceptGraphNeighboursCheckBox"
    QSlider* ThresholdSlider() const { return threshold_; }        // "ConceptGraphThresholdSlider"
    QLabel* SummaryLabel() const { return summary_; }              // "ConceptGraphSummaryLabel"
    QPushButton* FitButton() const { return fitButton_; }          // "ConceptGraphFitButton": 全体表示
    QLabel* Legend() const { return legend_; }                     // "ConceptGraphLegend"
    QGraphicsView* GetCanvas() const;                              // "ConceptGraphGraphicsView"
    ConceptGraphScene* Scene() const { return scene_; }
    // What the picture shows now (after the last refresh that was carried out).
    const ConceptGraph& Shown() const { return graph_; }
    // How many layouts were started so far; recolouring starts none.
    int LayoutCount() const { return layoutCount_; }
    // Whether the nodes stand on the stand-in circle, waiting for a cancelled layout.
    bool WaitingForLayout() const { return !pending_.empty() && provisional_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Canvas;
    struct PendingLayout;

    // Brings the picture up to date now; a call while one is under way (from the events the
    // progress report lets through) runs again once it ends.
    void Rebuild();
    void RebuildOnce();
    void ShowSummary();
    void ShowThresholdText();
    // Moves the nodes to a cancelled layout once it is ready, when it is still the one
    // wanted; forgets the ones that are not.
    void CheckPendingLayouts();

    Session& session_;
    QSpinBox* nodeCount_;
    QCheckBox* neighbours_;
    QSlider* threshold_;
    QLabel* thresholdText_;
    QLabel* summary_;
    QPushButton* fitButton_ = nullptr;
    QLabel* legend_ = nullptr;
    ConceptGraphScene* scene_;
    Canvas* canvas_;
    QTimer* pendingTimer_;

    ConceptGraph graph_;
    std::vector<std::string> shownNames_;  // sorted; the key of the layout shown
    bool stale_ = true;
    bool busy_ = false;
    bool again_ = false;
    bool provisional_ = false;  // the nodes stand on the stand-in circle
    int layoutCount_ = 0;
    std::vector<std::unique_ptr<PendingLayout>> pending_;
};

}  // namespace bam
