#include "window/recall_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QStandardItemModel>
#include <QTableView>
#include <QValueAxis>

#include "core/numbers.h"
#include "network/qt/qt_text.h"
#include "session/recall.h"
#include "session/recall_csv.h"
#include "session/session.h"
#include "window/grid_setup.h"
#include "window/messages.h"

namespace bam {

namespace wm = window_messages;

namespace {

// Ten colours that stay apart from each other and from the black energy line.
constexpr std::array<QRgb, RecallView::kShownPlaces> kLineColours = {
    0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf,
};
// The dash pattern of each activity line (in pen widths, dash then gap); the first is solid.
const std::array<std::vector<qreal>, RecallView::kShownPlaces> kLineDashes = {{
    {},
    {6, 3},
    {2, 2},
    {8, 3, 2, 3},
    {12, 4},
    {1, 3},
    {8, 2, 2, 2, 2, 2},
    {4, 5},
    {14, 3, 3, 3},
    {3, 7},
}};

// The width of the energy table.
constexpr int kTableWidth = TwipsToPixels(3450);

// The sort key of a place: its |activity|, below every number when it is not one.
double Activeness(double value) {
    const double magnitude = std::fabs(value);
    return std::isnan(magnitude) ? -1.0 : magnitude;
}

// The least of 1, 2 or 5 times a power of ten that is not below `x` (> 0).
double RoundNumber(double x) {
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    const double q = x / power;
    const double factor = q <= 1.0 ? 1.0 : q <= 2.0 ? 2.0 : q <= 5.0 ? 5.0 : 10.0;
    return factor * power;
}

// Gives `axis` its range and tick count, but only when they change: every change lays the
// axes out again and measures all their labels.
void SetAxis(QValueAxis* axis, double lo, double hi, int ticks) {
    if (axis->min() != lo || axis->max() != hi) axis->setRange(lo, hi);
    if (axis->tickCount() != ticks) axis->setTickCount(ticks);
}

// A range for `axis` that holds [lo, hi], from one round number to another with about five
// ticks at round steps; a single value gets room around it, and no finite value at all gives
// [-1, 1].
void SetValueRange(QValueAxis* axis, double lo, double hi) {
    if (!(lo <= hi)) {
        lo = -1.0;
        hi = 1.0;
    } else if (lo == hi) {
        const double room = std::fmax(1.0, std::fabs(lo) * 0.5);
        lo = std::fmax(lo - room, -std::numeric_limits<double>::max());
        hi = std::fmin(hi + room, std::numeric_limits<double>::max());
    }
    constexpr int kTicks = 5;
    const double span = hi - lo;
    if (!std::isfinite(span)) {  // too wide for round steps
        SetAxis(axis, lo, hi, kTicks);
        return;
    }
    const double step = RoundNumber(span / (kTicks - 1));
    const double first = std::floor(lo / step);
    const double last = std::ceil(hi / step);
    SetAxis(axis, first * step, last * step, static_cast<int>(last - first) + 1);
    const QString format = TickLabelFormat(first * step, last * step, step);
    if (axis->labelFormat() != format) axis->setLabelFormat(format);
}

// The step axis from the first state to `last`, with about ten labelled ticks at most, at 1, 2
// or 5 times a power of ten.
void SetStepRange(QValueAxis* axis, int last) {
    last = std::max(last, 1);
    const double interval = last <= 10 ? 1.0 : RoundNumber(last / 10.0);
    if (axis->min() != 0.0 || axis->max() != last) axis->setRange(0.0, last);
    if (axis->tickInterval() != interval) axis->setTickInterval(interval);
}

QValueAxis* MakeAxis(const char* title, const char* labelFormat, const QFont& font) {
    auto* axis = new QValueAxis;
    axis->setTitleText(ToQString(title));
    axis->setTitleFont(font);
    axis->setLabelsFont(font);
    axis->setLabelFormat(QString::fromLatin1(labelFormat));
    return axis;
}

QLineSeries* MakeSeries(const QPen& pen) {
    auto* series = new QLineSeries;
    series->setUseOpenGL(false);
    series->setPointsVisible(false);
    series->setPen(pen);
    return series;
}

}  // namespace

QString TickLabelFormat(double lo, double hi, double step) {
    const double largest = std::fmax(std::fabs(lo), std::fabs(hi));
    if (!(step > 0.0) || !std::isfinite(step) || largest >= 1e15) return QStringLiteral("%.6g");
    // Round steps are 1, 2 or 5 times a power of ten: the power's digits tell every tick apart.
    const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 15);
    return QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f");
}

std::vector<size_t> ChartedPlaces(const std::vector<std::vector<double>>& states,
                                  const std::function<std::string(size_t)>& labelOf, size_t count) {
    // One pass over the places, keeping the best `count` in order: a large memory set has far
    // more places than lines drawn, so nothing is sorted but the few kept, and only the labels
    // of places that would be kept are looked up.
    std::vector<size_t> best;
    std::vector<std::string> bestLabels;
    if (count == 0 || states.empty()) return best;
    const std::vector<double>& last = states.back();
    auto sameCourse = [&states](size_t a, size_t b) {
        for (const std::vector<double>& state : states) {
            if (!(state[a] == state[b])) return false;
        }
        return true;
    };
    best.reserve(count + 1);
    bestLabels.reserve(count + 1);
    for (size_t i = 0; i < last.size(); ++i) {
        const double key = Activeness(last[i]);
        if (best.size() == count && !(key > Activeness(last[best.back()]))) continue;
        // A twin chosen before has the same key; one that was dropped again had a key no
        // larger than the kept ones, and so would this place, which then never gets here.
        std::string label = labelOf(i);
        bool twin = false;
        for (size_t k = 0; k < best.size() && !twin; ++k) {
            twin = last[best[k]] == last[i] && bestLabels[k] == label && sameCourse(best[k], i);
        }
        if (twin) continue;
        size_t at = best.size();
        while (at > 0 && key > Activeness(last[best[at - 1]])) --at;
        best.insert(best.begin() + static_cast<std::ptrdiff_t>(at), i);
        bestLabels.insert(bestLabels.begin() + static_cast<std::ptrdiff_t>(at), std::move(label));
        if (best.size() > count) {
            best.pop_back();
            bestLabels.pop_back();
        }
    }
    return best;
}

std::vector<std::string> LegendNames(const std::vector<PlaceName>& names) {
    std::map<std::string, int> uses;
    for (const PlaceName& name : names) ++uses[name.label];
    std::vector<std::string> legend;
    legend.reserve(names.size());
    for (const PlaceName& name : names) {
        std::string text = name.label;
        if (uses[name.label] > 1) {
            text.append(" (").append(name.memory).append(" ");
            text.append(name.side == Side::Row ? wm::kRowFrameCaption : wm::kColFrameCaption).append(")");
        }
        legend.push_back(std::move(text));
    }
    return legend;
}

RecallView::RecallView(const Session* session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName("RecallProgressView");
    const QFont textFont = font();

    chart_ = new QChart;
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    chart_->setTitleFont(textFont);
    chart_->legend()->setFont(textFont);
    chart_->legend()->setAlignment(Qt::AlignRight);

    stepAxis_ = MakeAxis(wm::kRecallStepAxis, "%d", textFont);
    stepAxis_->setTickType(QValueAxis::TicksDynamic);
    stepAxis_->setTickAnchor(0.0);
    activityAxis_ = MakeAxis(wm::kRecallActivityAxis, "%g", textFont);
    energyAxis_ = MakeAxis(wm::kRecallEnergy, "%g", textFont);
    // The energy has its own scale; only the activity axis draws grid lines.
    energyAxis_->setGridLineVisible(false);
    chart_->addAxis(stepAxis_, Qt::AlignBottom);
    chart_->addAxis(activityAxis_, Qt::AlignLeft);
    chart_->addAxis(energyAxis_, Qt::AlignRight);

    energySeries_ = MakeSeries(QPen(QColor(Qt::black), 2.0));
    energySeries_->setName(ToQString(wm::kRecallEnergy));
    chart_->addSeries(energySeries_);
    energySeries_->attachAxis(stepAxis_);
    energySeries_->attachAxis(energyAxis_);
    for (size_t k = 0; k < kShownPlaces; ++k) {
        // Every line stays in the chart for good and is hidden while unused: adding and
        // removing lines would make and drop their legend entries on every run.
        // Each line has a dash pattern of its own besides its colour, so that lines lying on
        // one another still show each one through the others' gaps.
        QPen pen(QColor(kLineColours[k]), 1.5);
        if (!kLineDashes[k].empty()) pen.setDashPattern(QList<qreal>(kLineDashes[k].begin(), kLineDashes[k].end()));
        QLineSeries* series = MakeSeries(pen);
        activitySeries_[k] = series;
        chart_->addSeries(series);
        series->attachAxis(stepAxis_);
        series->attachAxis(activityAxis_);
        SetLineShown(series, false);
    }

    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName("RecallChartView");
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(160, 100);  // a small dock can hold it

    energyModel_ = new QStandardItemModel(0, 2, this);
    energyModel_->setHorizontalHeaderLabels({ToQString(wm::kListNameHeading), ToQString(wm::kRecallEnergy)});
    energyTable_ = new QTableView(this);
    energyTable_->setObjectName("EnergyTableView");
    energyTable_->setModel(energyModel_);
    energyTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    energyTable_->setSelectionMode(QAbstractItemView::NoSelection);
    energyTable_->setFocusPolicy(Qt::NoFocus);
    energyTable_->setWordWrap(false);
    energyTable_->setCornerButtonEnabled(false);
    energyTable_->verticalHeader()->hide();
    energyTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    energyTable_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    const int margin = TwipsToPixels(120);
    layout_->setContentsMargins(margin, margin, margin, margin);
    layout_->addWidget(chartView_, 1);
    layout_->addWidget(energyTable_);
    ArrangeForShape();

    ShowNoRun();
}

void RecallView::ArrangeForShape() {
    // Wide: the table beside the chart; narrow (a dock at the side): the table below it, so
    // that the chart keeps the whole width.
    const bool beside = width() >= 2 * kTableWidth + kTableWidth / 2 || width() >= height();
    layout_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (beside) {
        energyTable_->setMinimumHeight(0);
        energyTable_->setMaximumHeight(QWIDGETSIZE_MAX);
        energyTable_->setFixedWidth(kTableWidth);
    } else {
        energyTable_->setMinimumWidth(0);
        energyTable_->setMaximumWidth(QWIDGETSIZE_MAX);
        energyTable_->setMinimumHeight(1);  // set, so that the table's own least height is not asked
        energyTable_->setMaximumHeight(std::max(height() / 4, energyTable_->fontMetrics().height() * 5));
    }
}

void RecallView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeForShape();
}

void RecallView::SetLineShown(QLineSeries* series, bool shown) {
    if (!shown && series->count() > 0) series->clear();
    if (series->isVisible() != shown) series->setVisible(shown);
    // Set every time: a marker reads as hidden while the legend is, and only one hidden on
    // its own stays hidden when the legend shows again.
    for (QLegendMarker* marker : chart_->legend()->markers(series)) marker->setVisible(shown);
}

QString RecallView::Caption() const { return ToQString(window_messages::kTabRecall); }

void RecallView::ShowChange(const SessionChange& change) {
    if (session_ == nullptr) return;
    if (change.recall) ShowRun(*session_);
    if (change.recall || change.activities || change.activitiesAlways || change.weights || change.currentMemory) {
        ShowEnergies(*session_);
    }
}

void RecallView::ShowNoRun() {
    if (energySeries_->count() > 0) energySeries_->clear();
    for (size_t k = 0; k < shownPlaces_; ++k) SetLineShown(activitySeries_[k], false);
    shownPlaces_ = 0;
    for (QAbstractAxis* axis : {stepAxis_, activityAxis_, energyAxis_}) axis->hide();
    chart_->legend()->hide();
    chart_->setTitle(ToQString(wm::kRecallNoRun));
    LayOutChartNow();
}

void RecallView::ShowRun(const Session& session) {
    const RecallRun& run = session.LastRecall();
    if (run.energies.empty()) {
        ShowNoRun();
        return;
    }

    // Everything is worked out first. Each change of a line's points or of an axis range makes
    // the chart lay out the lines it concerns again, so the lines are emptied before the axes
    // change and then filled once each. Values that are not finite cannot be drawn and are
    // left out.
    QList<QPointF> energyPoints;
    energyPoints.reserve(static_cast<qsizetype>(run.energies.size()));
    double energyLo = HUGE_VAL;
    double energyHi = -HUGE_VAL;
    for (size_t step = 0; step < run.energies.size(); ++step) {
        const double energy = run.energies[step];
        if (!std::isfinite(energy)) continue;
        energyPoints.append(QPointF(static_cast<double>(step), energy));
        energyLo = std::fmin(energyLo, energy);
        energyHi = std::fmax(energyHi, energy);
    }

    // The lines of the labels most active at the end.
    const MainModule& module = session.Memories();
    auto nameOf = [&](size_t place) {
        return place < run.places.size() ? NameOfPlace(module, run.places[place]) : PlaceName{};
    };
    const std::vector<size_t> shown = ChartedPlaces(
        run.states, [&](size_t place) { return nameOf(place).label; }, kShownPlaces);
    std::vector<PlaceName> names;
    names.reserve(shown.size());
    for (const size_t place : shown) names.push_back(nameOf(place));
    const std::vector<std::string> legend = LegendNames(names);
    std::vector<QList<QPointF>> lines(shown.size());
    // The activity axis always holds 0, so that the sign of every line shows.
    double activityLo = 0.0;
    double activityHi = 0.0;
    for (size_t k = 0; k < shown.size(); ++k) {
        lines[k].reserve(static_cast<qsizetype>(run.states.size()));
        for (size_t step = 0; step < run.states.size(); ++step) {
            const double activity = run.states[step][shown[k]];
            if (!std::isfinite(activity)) continue;
            lines[k].append(QPointF(static_cast<double>(step), activity));
            activityLo = std::fmin(activityLo, activity);
            activityHi = std::fmax(activityHi, activity);
        }
    }

    if (energySeries_->count() > 0) energySeries_->clear();
    for (size_t k = 0; k < kShownPlaces; ++k) {
        if (k >= shown.size()) {
            SetLineShown(activitySeries_[k], false);
        } else if (activitySeries_[k]->count() > 0) {
            activitySeries_[k]->clear();
        }
    }

    SetValueRange(energyAxis_, energyLo, energyHi);
    SetValueRange(activityAxis_, activityLo, activityHi);
    SetStepRange(stepAxis_, static_cast<int>(run.energies.size()) - 1);

    // The line and the table say which energy they show: that of the run's pass.
    const QString energyName = ToQString(EnergyName(run.pass));
    if (energySeries_->name() != energyName) energySeries_->setName(energyName);
    energySeries_->replace(energyPoints);
    for (size_t k = 0; k < shown.size(); ++k) {
        // The legend reads names as rich text: a label such as "a<b" is escaped to show as it
        // is. A new name lays the legend out again; most runs keep most names.
        const QString name = ToQString(legend[k]).toHtmlEscaped();
        if (activitySeries_[k]->name() != name) activitySeries_[k]->setName(name);
        activitySeries_[k]->replace(lines[k]);
        SetLineShown(activitySeries_[k], true);
    }
    shownPlaces_ = shown.size();

    stepAxis_->show();
    energyAxis_->show();
    activityAxis_->setVisible(!shown.empty());
    chart_->legend()->show();
    const QString title = ToQString(RecallStatusText(run, run.energies.back())).toHtmlEscaped();
    if (chart_->title() != title) chart_->setTitle(title);
    LayOutChartNow();
}

void RecallView::LayOutChartNow() {
    // Left to the event loop, the chart would be laid out during the first paint and ask for a
    // second paint straight after it.
    if (QGraphicsLayout* layout = chart_->layout()) layout->activate();
}

void RecallView::ShowEnergies(const Session& session) {
    const std::vector<std::pair<int16_t, double>> energies = session.MemoryEnergies();
    const MainModule& module = session.Memories();
    energyModel_->setRowCount(static_cast<int>(energies.size()) + 1);
    energyModel_->setHorizontalHeaderItem(1, new QStandardItem(ToQString(EnergyName(session.Recall().pass))));
    auto setRow = [this](int row, const QString& name, double energy) {
        auto* nameItem = new QStandardItem(name);
        auto* energyItem = new QStandardItem(ToQString(FormatSeven(energy)));
        energyItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        energyModel_->setItem(row, 0, nameItem);
        energyModel_->setItem(row, 1, energyItem);
        return std::array<QStandardItem*, 2>{nameItem, energyItem};
    };
    // Added up in slot order from +0, as the session's total is.
    double total = 0.0;
    int row = 0;
    for (const auto& [slot, energy] : energies) {
        setRow(row++, ToQString(module.Memory(slot).GetMatrixName()), energy);
        total += energy;
    }
    QFont bold = energyTable_->font();
    bold.setBold(true);
    for (QStandardItem* item : setRow(row, ToQString(wm::kEnergyTotal), total)) item->setFont(bold);
}

QChartView* RecallView::ChartView() const { return chartView_; }
QChart* RecallView::Chart() const { return chart_; }
QLineSeries* RecallView::EnergySeries() const { return energySeries_; }
std::vector<QLineSeries*> RecallView::ActivitySeries() const {
    return {activitySeries_.begin(), activitySeries_.begin() + static_cast<std::ptrdiff_t>(shownPlaces_)};
}
QTableView* RecallView::EnergyTable() const { return energyTable_; }

}  // namespace bam
