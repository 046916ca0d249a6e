// The view of the recall tab, driven offscreen over a real session: the caption before any
// run, the chart of the textbook run (the energy line of every step ending at -24, one line per
// label), the ten most active labels with same-named ones told apart by their memory or sharing
// one line when linked, lines dropped when a later run has fewer places, and the energy table.
// The choice of places and the legend names are checked on their own by tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTableView>
#include <QValueAxis>

#include "core/numbers.h"
#include "files/temp_folder.h"
#include "session/recall_csv.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"
#include "window/messages.h"
#include "window/recall_view.h"

namespace bam {
namespace {

using testing::ScriptedDialogs;
using testing::TempFolder;

// The sum of the outer products of (1 -1 1 -1 1 -1)<->(1 1 -1 -1) and (1 1 1 -1 -1 -1)<->(1 -1 1 -1).
constexpr const char* kTextbookCsv =
    "x,c0,c1,c2,c3\r\n"
    "r0,2,0,0,-2\r\nr1,0,-2,2,0\r\nr2,2,0,0,-2\r\nr3,-2,0,0,2\r\nr4,0,2,-2,0\r\nr5,-2,0,0,2\r\n";
// One weight joining r0 and c0, the names of a row and a column of the textbook memory.
constexpr const char* kLinkCsv = "x,c0\r\nr0,1\r\n";

QString Q(const char* text) { return QString::fromUtf8(text); }

std::vector<QString> Names(const std::vector<QLineSeries*>& series) {
    std::vector<QString> names;
    for (const QLineSeries* s : series) names.push_back(s->name());
    return names;
}

class RecallViewTest : public ::testing::Test {
protected:
    RecallViewTest() {
        InferenceOptions options;
        options.UseSigmoid = false;
        options.UseForceStabilityFilter = false;
        options.UseRandomTerm = false;
        session.SetOptions(options);
        view.resize(785, 500);  // the page of the tab in a window of 800 x 601
        view.show();
    }

    void Open(const std::string& name, const char* csv) {
        ASSERT_TRUE(session.OpenFilePath(folder.write(name, csv)).IsOk());
    }
    // Starts the rows of the current memory at `pattern` and recalls until stable.
    void Recall(const std::vector<double>& pattern) {
        for (size_t i = 0; i < pattern.size(); ++i) {
            session.Memories().Current().SetMatrixInitialInputRow(static_cast<int16_t>(i), pattern[i]);
        }
        session.RecallUntilStable();
    }
    // What the window does after a run: chart and table, then the paint.
    void Show() {
        view.ShowRun(session);
        view.ShowEnergies(session);
        QApplication::processEvents();
    }
    // The chart shows `count` lines (the energy's among them) with as many legend entries while
    // the legend shows; the lines it hides hold no points.
    void ExpectShownLines(int count) const {
        int lines = 0;
        for (const QAbstractSeries* series : view.Chart()->series()) {
            if (series->isVisible()) {
                ++lines;
            } else {
                EXPECT_EQ(static_cast<const QLineSeries*>(series)->count(), 0);
            }
        }
        int entries = 0;
        for (const QLegendMarker* marker : view.Chart()->legend()->markers()) {
            entries += marker->isVisible() ? 1 : 0;
        }
        EXPECT_EQ(lines, count);
        EXPECT_EQ(entries, view.Chart()->legend()->isVisible() ? count : 0);
        EXPECT_EQ(view.ActivitySeries().size(), static_cast<size_t>(count - 1));
    }
    QString TableCell(int row, int col) const {
        const QAbstractItemModel* model = view.EnergyTable()->model();
        return model->data(model->index(row, col)).toString();
    }
    int TableRows() const { return view.EnergyTable()->model()->rowCount(); }

    TempFolder folder;
    ScriptedDialogs dialogs;
    Session session{dialogs};
    RecallView view;
};

TEST_F(RecallViewTest, BeforeAnyRunTheChartShowsOnlyItsCaption) {
    Show();
    EXPECT_EQ(view.objectName(), "RecallProgressView");
    EXPECT_EQ(view.ChartView()->objectName(), "RecallChartView");
    EXPECT_EQ(view.EnergyTable()->objectName(), "EnergyTableView");
    EXPECT_EQ(view.Chart()->title(), Q(window_messages::kRecallNoRun));
    EXPECT_EQ(view.EnergySeries()->count(), 0);
    EXPECT_TRUE(view.ActivitySeries().empty());
    EXPECT_FALSE(view.Chart()->legend()->isVisible());
    ExpectShownLines(1);
    for (const QAbstractAxis* axis : view.Chart()->axes()) EXPECT_FALSE(axis->isVisible());
    // Nothing loaded: the table holds only the total.
    ASSERT_EQ(TableRows(), 1);
    EXPECT_EQ(TableCell(0, 0), Q("合計"));
    EXPECT_EQ(TableCell(0, 1), "0.0000000");
}

TEST_F(RecallViewTest, TheTextbookRunIsDrawnStepByStep) {
    // The last row label holds the characters that rich text would take as markup.
    std::string csv = kTextbookCsv;
    csv.replace(csv.find("r5,"), 2, "r<5>&");
    Open("bam.csv", csv.c_str());
    Recall({1, -1, 1, -1, 1, -1});
    const RecallRun& run = session.LastRecall();
    ASSERT_EQ(run.end, RecallEnd::Stable);
    Show();

    // The energy: one point per state, from the first (x = 0) to the last, ending at the final
    // energy.
    QLineSeries* energy = view.EnergySeries();
    ASSERT_EQ(energy->count(), run.steps + 1);
    for (int i = 0; i < energy->count(); ++i) EXPECT_EQ(energy->at(i).x(), i);
    EXPECT_EQ(energy->at(0).y(), 0.0);  // the columns start at 0
    EXPECT_EQ(energy->at(run.steps).y(), -24.0);
    EXPECT_EQ(energy->name(), Q("双方向エネルギー"));
    // On an axis of its own, which holds every energy drawn.
    const auto energyAxes = energy->attachedAxes();
    ASSERT_EQ(energyAxes.size(), 2);
    const auto* energyAxis = qobject_cast<const QValueAxis*>(energyAxes[1]);
    ASSERT_NE(energyAxis, nullptr);
    EXPECT_LE(energyAxis->min(), -24.0);
    EXPECT_GE(energyAxis->max(), 0.0);

    // Ten places, all at |1| in the end: every label once, in the order of the state.
    const std::vector<QLineSeries*> lines = view.ActivitySeries();
    EXPECT_EQ(Names(lines),
              (std::vector<QString>{"r0", "r1", "r2", "r3", "r4", "r&lt;5&gt;&amp;", "c0", "c1", "c2", "c3"}));
    const std::vector<double> partner = {1, 1, -1, -1};
    for (size_t k = 0; k < lines.size(); ++k) {
        ASSERT_EQ(lines[k]->count(), run.steps + 1) << k;
        EXPECT_FALSE(lines[k]->attachedAxes().contains(energyAxes[1])) << k;
        const double end = k < 6 ? session.Current().GetMatrixOutputRow(static_cast<int16_t>(k))
                                 : session.Current().GetMatrixOutputCol(static_cast<int16_t>(k - 6));
        EXPECT_EQ(lines[k]->at(run.steps).y(), end) << k;
        if (k >= 6) {
            EXPECT_EQ(end, partner[k - 6]) << k;
        }
    }
    ExpectShownLines(11);
    EXPECT_EQ(view.Chart()->title().toStdString(), session.StatusText());
    EXPECT_TRUE(view.Chart()->legend()->isVisible());

    // The table: the memory and the total, in the grids' seven decimals.
    ASSERT_EQ(TableRows(), 2);
    EXPECT_EQ(TableCell(0, 0), "bam.csv");
    EXPECT_EQ(TableCell(0, 1), "-24.0000000");
    EXPECT_EQ(TableCell(1, 0), Q("合計"));
    EXPECT_EQ(TableCell(1, 1), "-24.0000000");
}

TEST_F(RecallViewTest, TheTenMostActiveLabelsAreDrawnOneLineEach) {
    // Slot 0 holds r0 and c0, which the textbook memory in slot 1 has too: twelve places.
    // Every activity ends at |1|, so the lines follow the order of the state.
    Open("link.csv", kLinkCsv);
    Open("bam.csv", kTextbookCsv);
    auto run = [&](bool linked, double linkStart) {
        InferenceOptions options = session.Options();
        options.DoubledLabelIdentify = linked;
        session.SetOptions(options);
        session.ClearIOMatrix();
        session.Memories().Memory(0).SetMatrixInitialInputRow(0, linkStart);
        Recall({1, -1, 1, -1, 1, -1});
        ASSERT_EQ(session.LastRecall().end, RecallEnd::Stable);
        ASSERT_EQ(session.LastRecall().places.size(), 12u);
        for (const double activity : session.LastRecall().states.back()) ASSERT_EQ(std::fabs(activity), 1.0);
        Show();
    };

    // Not linked, and slot 0 goes its own way from r0 = -1: the first ten places, the two
    // names drawn twice told apart by memory and side.
    run(false, -1.0);
    EXPECT_EQ(Names(view.ActivitySeries()),
              (std::vector<QString>{Q("r0 (link.csv 行)"), Q("c0 (link.csv 列)"), Q("r0 (bam.csv 行)"), "r1", "r2",
                                    "r3", "r4", "r5", Q("c0 (bam.csv 列)"), "c1"}));
    ExpectShownLines(11);

    // Linked, both starting from r0 = 1: r0 and c0 move together in both memories and take one
    // line each, which leaves room for every other label.
    run(true, 1.0);
    EXPECT_EQ(Names(view.ActivitySeries()),
              (std::vector<QString>{"r0", "c0", "r1", "r2", "r3", "r4", "r5", "c1", "c2", "c3"}));

    // The memories' energies and their total, in slot order.
    const auto energies = session.MemoryEnergies();
    ASSERT_EQ(TableRows(), 3);
    EXPECT_EQ(TableCell(0, 0), "link.csv");
    EXPECT_EQ(TableCell(0, 1).toStdString(), FormatSeven(energies[0].second));
    EXPECT_EQ(TableCell(1, 0), "bam.csv");
    EXPECT_EQ(TableCell(1, 1).toStdString(), FormatSeven(energies[1].second));
    EXPECT_EQ(TableCell(2, 1).toStdString(), FormatSeven(session.TotalEnergy()));
    EXPECT_EQ(TableCell(2, 1).toStdString(), FormatSeven(-24.0 - 1.0));

    // The textbook memory closed: a run over the two places left draws two lines, no more.
    session.CloseCurrentMemory();
    Recall({1});
    Show();
    EXPECT_EQ(Names(view.ActivitySeries()), (std::vector<QString>{"r0", "c0"}));
    ExpectShownLines(3);
    EXPECT_EQ(view.EnergySeries()->count(), session.LastRecall().steps + 1);
    ASSERT_EQ(TableRows(), 2);
    EXPECT_EQ(TableCell(0, 0), "link.csv");

    // A Hopfield run refused (the textbook memory is not square and no other memory is left)
    // runs no pass: the caption is back and the lines are gone.
    session.CloseCurrentMemory();
    Open("bam.csv", kTextbookCsv);
    session.SetRecall({.pass = RecallPass::Hopfield});
    dialogs.clear();
    session.RecallUntilStable();
    EXPECT_EQ(dialogs.texts().size(), 1u);
    Show();
    EXPECT_EQ(view.Chart()->title(), Q(window_messages::kRecallNoRun));
    EXPECT_TRUE(view.ActivitySeries().empty());
    EXPECT_EQ(view.EnergySeries()->count(), 0);
    EXPECT_FALSE(view.Chart()->legend()->isVisible());
    ExpectShownLines(1);
}

TEST(RecallViewPlaces, TheMostActiveAtTheEndComeFirstAndTwinsShareALine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<std::vector<double>> states;  // the course: one state per step
        std::vector<std::string> labels;          // empty: every place a label of its own
        size_t count;
        std::vector<size_t> places;
    };
    const Case cases[] = {
        {"nothing", {}, {}, 10, {}},
        {"no places", {{}}, {}, 10, {}},
        {"fewer than asked", {{0.5, -0.9}}, {}, 10, {1, 0}},
        {"by magnitude", {{0.1, -0.7, 0.3, 0.9, -0.2}}, {}, 3, {3, 1, 2}},
        {"by the last state", {{0.9, 0.1}, {0.1, 0.9}}, {}, 1, {1}},
        {"ties in state order", {{1, -1, 0.5, 1, -1}}, {}, 3, {0, 1, 3}},
        {"a tie at the cut", {{0.2, 0.5, 0.2, 0.2}}, {}, 2, {1, 0}},
        {"zeros count too", {{0, 0, 0}}, {}, 2, {0, 1}},
        {"not a number last", {{nan, 0.0, nan, -0.1}}, {}, 3, {3, 1, 0}},
        {"infinity first", {{0.5, -HUGE_VAL, 2.0}}, {}, 2, {1, 2}},
        {"none asked", {{1, 2}}, {}, 0, {}},
        {"the last ones win", {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2}}, {}, 2, {11, 12}},
        {"twins share a line", {{0, 0, 0.5}, {1, 1, 0.5}}, {"a", "a", "b"}, 10, {0, 2}},
        {"a twin leaves room", {{1, 1, 0.5, 0.2}}, {"a", "a", "b", "c"}, 2, {0, 2}},
        {"a twin of a place cut", {{1, 0.5, 0.5}}, {"a", "b", "b"}, 1, {0}},
        {"same name, other course", {{0, 1, 0}, {1, 1, 0}}, {"a", "a", "b"}, 10, {0, 1, 2}},
        {"same course, other name", {{0, 0}, {1, 1}}, {"a", "b"}, 10, {0, 1}},
        {"not a number is no twin", {{nan, nan}}, {"a", "a"}, 10, {0, 1}},
    };
    for (const Case& c : cases) {
        auto labelOf = [&c](size_t place) {
            return c.labels.empty() ? std::string("p").append(std::to_string(place)) : c.labels[place];
        };
        EXPECT_EQ(ChartedPlaces(c.states, labelOf, c.count), c.places) << c.what;
    }
}

TEST(RecallViewLegend, ALabelDrawnTwiceIsNamedWithItsMemoryAndSide) {
    struct Case {
        const char* what;
        std::vector<PlaceName> names;
        std::vector<std::string> legend;
    };
    const Case cases[] = {
        {"unique labels", {{"a.csv", Side::Row, "犬"}, {"a.csv", Side::Column, "毛"}}, {"犬", "毛"}},
        {"linked in two memories",
         {{"animals.csv", Side::Row, "犬"}, {"foods.csv", Side::Row, "犬"}, {"foods.csv", Side::Column, "肉"}},
         {"犬 (animals.csv 行)", "犬 (foods.csv 行)", "肉"}},
        {"row and column of one memory",
         {{"a.csv", Side::Row, "x"}, {"a.csv", Side::Column, "x"}},
         {"x (a.csv 行)", "x (a.csv 列)"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(LegendNames(c.names), c.legend) << c.what;
}

}  // namespace
}  // namespace bam

namespace bam {
namespace {

// Every tick of an axis from lo to hi at `step` reads differently from every other.
TEST(RecallViewTicks, EveryTickReadsDifferently) {
    const struct {
        double lo, hi, step;
    } axes[] = {{-80645.9, -80645.7, 0.05}, {-80645.82, -80645.80, 0.005},
                {0.0, 1.0, 0.25},           {-24.0, 0.0, 5.0},
                {1e-7, 5e-7, 1e-7},         {-1e6, 1e6, 5e5}};
    for (const auto& axis : axes) {
        const QString format = TickLabelFormat(axis.lo, axis.hi, axis.step);
        std::set<std::string> labels;
        int ticks = 0;
        for (double tick = axis.lo; tick <= axis.hi + axis.step / 2; tick += axis.step, ++ticks) {
            labels.insert(QString::asprintf(format.toLatin1().constData(), tick).toStdString());
        }
        EXPECT_EQ(static_cast<int>(labels.size()), ticks) << format.toStdString() << " from " << axis.lo;
    }
}

TEST(RecallViewLines, EveryActivityLineHasADashPatternOfItsOwn) {
    RecallView view;
    // Lines lying on one another are told apart by their dashes, not only their colours.
    std::set<std::vector<double>> patterns;
    QChart* chart = view.Chart();
    int lines = 0;
    for (QAbstractSeries* series : chart->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        if (line == nullptr || line == view.EnergySeries()) continue;
        const QPen pen = line->pen();
        const QList<qreal> dashes = pen.style() == Qt::SolidLine ? QList<qreal>() : pen.dashPattern();
        patterns.insert(std::vector<double>(dashes.begin(), dashes.end()));
        ++lines;
    }
    EXPECT_EQ(lines, static_cast<int>(RecallView::kShownPlaces));
    EXPECT_EQ(static_cast<int>(patterns.size()), lines);
}

}  // namespace
}  // namespace bam
