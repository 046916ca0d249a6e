#pragma once
// The view of the tab "推論の経過": the picture of the last recall-until-stable run and the
// energy of every loaded memory.
//
// The chart draws the total energy per step (one line on an axis of its own, at the right)
// and the activity per step of the ten labels most active at the end (largest |activity| in
// the last state), one line each, the legend naming the label. Same-named labels of several
// memories that moved together (linked) share one line; a label name drawn twice (the labels
// not linked) is told apart by its memory and side, as in "犬 (animals.csv 行)". The chart's
// title is the run's ending, as the status line gave it; before any run (or after a run that
// ran no pass) it shows a short caption instead.
// Beside the chart, a small table lists the energy of every loaded memory in the seven-decimal
// format of the grids and their total.
//
// Drawing is cheap: the series are made once and reused, each line's points are replaced in
// one call, and nothing is drawn through OpenGL.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "window/window_view.h"

class QBoxLayout;
class QChart;
class QChartView;
class QLineSeries;
class QStandardItemModel;
class QTableView;
class QValueAxis;

namespace bam {

class Session;
struct PlaceName;

// The places the chart draws, one line each: the indices of at most `count` places of the run's
// `states` (every state lists every place), the largest |activity| in the last state first;
// equal ones keep their order in the state, and activities that are not a number come after
// every other. A place whose label name (`labelOf`) and whole course equal those of a place
// already chosen adds no line: linked labels move together, and one line shows them all.
std::vector<size_t> ChartedPlaces(const std::vector<std::vector<double>>& states,
                                  const std::function<std::string(size_t)>& labelOf, size_t count);

// The printf form of an axis's tick labels from `lo` to `hi` at round steps of `step`: as many
// decimals as the step needs, so that no two ticks read alike ("-80645.80", "-80645.82").
QString TickLabelFormat(double lo, double hi, double step);

// The legend names of the places drawn: the label alone, or "<label> (<memory> 行)" /
// "<label> (<memory> 列)" for a label that is drawn more than once.
std::vector<std::string> LegendNames(const std::vector<PlaceName>& names);

class RecallView : public QWidget, public WindowView {
    Q_OBJECT
public:
    // Lines of activity the chart draws at most.
    static constexpr size_t kShownPlaces = 10;

    // `session`: the session whose changes ShowChange shows; none for a view that is only
    // given runs and energies by ShowRun and ShowEnergies.
    explicit RecallView(const Session* session = nullptr, QWidget* parent = nullptr);

    QString Caption() const override;
    // Redraws the chart after a recall run, and the energies after any change of the memories,
    // the activities or the weights.
    void ShowChange(const SessionChange& change) override;
    QWidget* Widget() override { return this; }

    // Redraws the chart from the session's last run (LastRecall). The labels are named from
    // the memories as they are loaded now, so call it when the run has ended.
    void ShowRun(const Session& session);
    // Refreshes the table from the energies of the memories as they are now.
    void ShowEnergies(const Session& session);

    QChartView* ChartView() const;  // object name "RecallChartView"
    QChart* Chart() const;
    QLineSeries* EnergySeries() const;  // always in the chart, empty before any run
    // The activity lines shown now, in legend order (the chart keeps ten, the others hidden).
    // Their names are rich text, as the legend reads them: "<" shows as "&lt;".
    std::vector<QLineSeries*> ActivitySeries() const;
    QTableView* EnergyTable() const;  // object name "EnergyTableView"

private:
    // Shows the caption instead of the lines.
    void ShowNoRun();
    // Shows or hides an activity line with its legend entry; a hidden line holds no points.
    void SetLineShown(QLineSeries* series, bool shown);
    // Lays the chart out at once after a change.
    void LayOutChartNow();
    // Puts the table beside the chart when the view is wide, below it when it is narrow.
    void ArrangeForShape();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const Session* session_;
    QChartView* chartView_;
    QChart* chart_;
    QValueAxis* stepAxis_;
    QValueAxis* activityAxis_;
    QValueAxis* energyAxis_;
    QLineSeries* energySeries_;
    std::array<QLineSeries*, kShownPlaces> activitySeries_{};
    size_t shownPlaces_ = 0;  // activity lines shown now, the first ones
    QTableView* energyTable_;
    QBoxLayout* layout_;
    QStandardItemModel* energyModel_;
};

}  // namespace bam
