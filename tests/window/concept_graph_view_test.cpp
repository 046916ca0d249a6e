// The concept graph tab: its controls, a real click on a node, recolouring in place while the
// shown labels stay and a new layout when they change, the deferred refresh of a hidden tab,
// a cancelled layout, the wheel, and saving the picture.
#include "window/concept_graph_view.h"

#include <QCheckBox>
#include <QFile>
#include <QGraphicsEllipseItem>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPen>
#include <QPushButton>
#include <QSignalBlocker>
#include <QApplication>
#include <QSlider>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

#include "core/system_error_text.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"
#include "window/concept_graph_scene.h"
#include "window/qt_color.h"

namespace bam {
namespace {

// Two memories sharing the names dog and fur (dog: row 0 of slot 0 and column 0 of slot 1).
class ConceptGraphViewTest : public ::testing::Test {
protected:
    ConceptGraphViewTest() {
        Load({"dog", "cat"}, {"bark", "meow", "fur"}, {0.9, -0.5, 0.3, -0.4, 1.0, 0.4});
        Load({"fur", "scale"}, {"dog", "fish"}, {-0.6, -0.8, 0.0, 0.7});
        view.resize(800, 500);
    }

    void Load(std::vector<std::string> rows, std::vector<std::string> cols, std::vector<double> weights) {
        MainModule& module = session.Memories();
        const int16_t slot = module.FindFreeMemorySlot();
        ASSERT_TRUE(
            module.Memory(slot).TakeMatrix({std::move(rows), std::move(cols), std::move(weights), "m", "/m.csv"}));
        module.AddLoadedMemory(slot);
    }
    AssociativeMemoryClass& Memory(int slot) { return session.Memories().Memory(slot); }

    // Shows the tab and lets it bring itself up to date, which it does right after showing.
    void Show() {
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
    }
    // Where the node of `label` is on the canvas's viewport.
    QPoint OnScreen(const std::string& label) const {
        const auto centre = view.Scene()->CentreOf(label);
        EXPECT_TRUE(centre.has_value()) << label;
        return view.GetCanvas()->mapFromScene(centre.value_or(QPointF()));
    }
    QColor Fill(const std::string& label) const { return view.Scene()->NodeItem(label)->brush().color(); }

    testing::ScriptedDialogs dialogs;
    Session session{dialogs};
    ConceptGraphView view{session};
};

TEST_F(ConceptGraphViewTest, ControlsCarryTheirNamesAndDefaults) {
    EXPECT_EQ(view.objectName(), "ConceptGraphView");
    EXPECT_EQ(view.NodeCountSpinBox()->objectName(), "ConceptGraphNodeCountSpinBox");
    EXPECT_EQ(view.NodeCountSpinBox()->value(), 40);
    EXPECT_EQ(view.NodeCountSpinBox()->minimum(), 1);
    EXPECT_EQ(view.NodeCountSpinBox()->maximum(), 500);
    EXPECT_EQ(view.NeighboursCheckBox()->objectName(), "ConceptGraphNeighboursCheckBox");
    EXPECT_FALSE(view.NeighboursCheckBox()->isChecked());
    EXPECT_EQ(view.ThresholdSlider()->objectName(), "ConceptGraphThresholdSlider");
    EXPECT_EQ(view.ThresholdSlider()->value(), 10);
    EXPECT_EQ(view.GetCanvas()->objectName(), "ConceptGraphGraphicsView");
    EXPECT_EQ(view.GetCanvas()->dragMode(), QGraphicsView::ScrollHandDrag);
    const ConceptGraphSettings settings = view.Settings();
    EXPECT_EQ(settings.nodeCount, 40);
    EXPECT_FALSE(settings.addNeighbours);
    EXPECT_EQ(settings.edgePercent, 10);
}

TEST_F(ConceptGraphViewTest, AClickOnANodeTogglesThatLabelInEveryMemory) {
    Show();
    view.Refresh();
    ASSERT_EQ(view.Shown().nodes.size(), 7u);

    QTest::mouseClick(view.GetCanvas()->viewport(), Qt::LeftButton, {}, OnScreen("dog"));
    EXPECT_EQ(Memory(0).GetMatrixInitialInputRow(0), 1.0);
    EXPECT_EQ(Memory(1).GetMatrixInitialInputCol(0), 1.0);
    EXPECT_EQ(Memory(0).GetMatrixInitialInputRow(1), 0.0);  // cat is left alone
    // The picture follows: dog now has the colour of an activity of 1.
    EXPECT_EQ(Fill("dog"), ToQColor(ValueColor(1.0)));

    // A press on the node let go elsewhere is a drag, not a click.
    const QPoint at = OnScreen("dog");
    QTest::mousePress(view.GetCanvas()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view.GetCanvas()->viewport(), Qt::LeftButton, {}, at + QPoint(40, 0));
    EXPECT_EQ(Memory(0).GetMatrixInitialInputRow(0), 1.0);

    // A click beside every node changes nothing.
    const QRectF box = view.Scene()->itemsBoundingRect();
    QTest::mouseClick(view.GetCanvas()->viewport(), Qt::LeftButton, {},
                      view.GetCanvas()->mapFromScene(box.topLeft() - QPointF(10, 10)));
    EXPECT_EQ(Memory(0).GetMatrixInitialInputRow(0), 1.0);

    QTest::mouseClick(view.GetCanvas()->viewport(), Qt::LeftButton, {}, OnScreen("dog"));
    EXPECT_EQ(Memory(0).GetMatrixInitialInputRow(0), 0.0);
    EXPECT_EQ(Memory(1).GetMatrixInitialInputCol(0), 0.0);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(ConceptGraphViewTest, TheSameLabelsAreRecolouredInPlaceOtherLabelsLaidOutAgain) {
    Show();
    view.Refresh();
    const int layouts = view.LayoutCount();
    ASSERT_EQ(layouts, 1);
    const QPointF dogAt = *view.Scene()->CentreOf("dog");
    const QPointF fishAt = *view.Scene()->CentreOf("fish");

    // New activities, the same seven labels: no new layout, new fills and sizes.
    Memory(0).SetMatrixOutputRow(0, -0.7);
    Memory(1).SetMatrixOutputCol(1, 0.45);
    view.Refresh();
    EXPECT_EQ(view.LayoutCount(), layouts);
    EXPECT_EQ(*view.Scene()->CentreOf("dog"), dogAt);
    EXPECT_EQ(*view.Scene()->CentreOf("fish"), fishAt);
    EXPECT_EQ(Fill("dog"), ToQColor(ValueColor(-0.7)));
    EXPECT_EQ(Fill("fish"), ToQColor(ValueColor(0.45)));
    EXPECT_EQ(Fill("cat"), ToQColor(ValueColor(0.0)));
    const double dogSize = view.Scene()->NodeItem("dog")->rect().width();
    const double fishSize = view.Scene()->NodeItem("fish")->rect().width();
    const double catSize = view.Scene()->NodeItem("cat")->rect().width();
    EXPECT_GT(dogSize, fishSize);
    EXPECT_GT(fishSize, catSize);

    // More of the weights as edges: still no new layout; every edge coloured by its weight,
    // the strongest the widest.
    view.ThresholdSlider()->setValue(100);
    EXPECT_EQ(view.LayoutCount(), layouts);
    const auto& edges = view.Scene()->Edges();
    ASSERT_EQ(edges.size(), view.Shown().edges.size());
    ASSERT_EQ(edges.size(), 8u);
    for (size_t i = 0; i < edges.size(); ++i) {
        const ConceptEdge& edge = view.Shown().edges[i];
        EXPECT_EQ(edges[i].colour, ToQColor(ValueColor(edge.weight))) << i;
        EXPECT_GE(edges[0].width, edges[i].width);
        // From the centre of one of its labels' nodes to the other's.
        EXPECT_EQ(edges[i].line.p1(), *view.Scene()->CentreOf(view.Shown().nodes[static_cast<size_t>(edge.a)].label));
        EXPECT_EQ(edges[i].line.p2(), *view.Scene()->CentreOf(view.Shown().nodes[static_cast<size_t>(edge.b)].label));
    }
    EXPECT_GT(edges[0].width, edges.back().width);

    // Fewer labels: a new set, a new layout.
    view.NodeCountSpinBox()->setValue(2);
    EXPECT_EQ(view.LayoutCount(), layouts + 1);
    EXPECT_EQ(view.Shown().nodes.size(), 2u);
    EXPECT_FALSE(view.Scene()->CentreOf("cat").has_value());
    EXPECT_EQ(view.SummaryLabel()->text().toStdString().rfind("ラベル 2 個（うち活性 2 個）", 0), 0u);
}

TEST_F(ConceptGraphViewTest, AHiddenTabIsBroughtUpToDateWhenShownOrSaved) {
    view.Refresh();
    EXPECT_EQ(view.LayoutCount(), 0);
    EXPECT_TRUE(view.Shown().nodes.empty());
    Show();
    EXPECT_EQ(view.LayoutCount(), 1);
    EXPECT_EQ(view.Shown().nodes.size(), 7u);

    view.hide();
    Memory(0).SetMatrixOutputRow(1, 0.9);  // cat
    view.NodeCountSpinBox()->setValue(1);
    EXPECT_EQ(view.LayoutCount(), 1);
    QTemporaryDir dir;
    ASSERT_TRUE(view.SaveImage(dir.filePath("graph.svg")).IsOk());
    EXPECT_EQ(view.LayoutCount(), 2);
    ASSERT_EQ(view.Shown().nodes.size(), 1u);
    EXPECT_EQ(view.Shown().nodes[0].label, "cat");
}

// A rebuild that leaves by an exception while its layout's progress is shown closes that
// progress, and the view still rebuilds on the next change.
TEST_F(ConceptGraphViewTest, ARebuildLeftByAnExceptionClosesItsProgressAndTheNextOneRuns) {
    Show();
    const int doneBefore = dialogs.progressDoneCalls;
    dialogs.throwAtProgressCall(dialogs.progressCalls + 1);
    {
        // The rebuild is asked for directly, so that the exception does not pass through Qt.
        const QSignalBlocker quiet(view.NodeCountSpinBox());
        view.NodeCountSpinBox()->setValue(5);
    }
    EXPECT_THROW(view.Refresh(), testing::ScriptedDialogs::ProgressFailure);
    dialogs.throwAtProgressCall(0);
    EXPECT_EQ(dialogs.progressDoneCalls, doneBefore + 1);
    EXPECT_EQ(view.LayoutCount(), 2);

    view.NodeCountSpinBox()->setValue(4);
    EXPECT_EQ(view.LayoutCount(), 3);
    EXPECT_EQ(view.Shown().nodes.size(), 4u);
    EXPECT_EQ(dialogs.progressDoneCalls, doneBefore + 2);
}

TEST_F(ConceptGraphViewTest, ACancelledLayoutShowsACircleUntilTheLayoutIsReady) {
    Show();  // the first layout, waited for
    EXPECT_FALSE(view.WaitingForLayout());
    const int doneBefore = dialogs.progressDoneCalls;
    EXPECT_EQ(doneBefore, 1);
    // Fewer labels need a new layout; its first progress report answers cancel.
    dialogs.cancelProgressAtCall(dialogs.progressCalls + 1);
    view.NodeCountSpinBox()->setValue(5);
    dialogs.cancelProgressAtCall(0);
    EXPECT_EQ(dialogs.progressDoneCalls, doneBefore + 1);
    EXPECT_EQ(view.LayoutCount(), 2);
    EXPECT_TRUE(view.WaitingForLayout());
    ASSERT_EQ(view.Shown().nodes.size(), 5u);
    // On the stand-in circle every node is as far from the middle as the others.
    std::vector<double> radii;
    for (const ConceptNode& node : view.Shown().nodes) {
        const QPointF at = *view.Scene()->CentreOf(node.label);
        radii.push_back(std::hypot(at.x(), at.y()));
    }
    for (const double r : radii) EXPECT_NEAR(r, radii[0], 1e-6);

    // The window keeps running; the layout arrives and the nodes move to it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !view.WaitingForLayout(); }, 10000));
    const GraphLayoutInput input = view.Scene()->LayoutInputOf(view.Shown());
    const std::vector<GraphPoint> laidOut = LayOutGraph(input);
    for (size_t n = 0; n < laidOut.size(); ++n) {
        const QPointF at = *view.Scene()->CentreOf(view.Shown().nodes[n].label);
        EXPECT_DOUBLE_EQ(at.x(), laidOut[n].x);
        EXPECT_DOUBLE_EQ(at.y(), laidOut[n].y);
    }
}

TEST_F(ConceptGraphViewTest, TheWheelZoomsInAndOut) {
    Show();
    view.Refresh();
    QGraphicsView* canvas = view.GetCanvas();
    const double before = canvas->transform().m11();
    const QPoint middle = canvas->viewport()->rect().center();
    const auto wheel = [&](int delta) {
        QWheelEvent event(middle, canvas->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas->viewport(), &event);
    };
    wheel(120);
    EXPECT_NEAR(canvas->transform().m11(), before * 1.25, 1e-9);
    wheel(-240);
    EXPECT_NEAR(canvas->transform().m11(), before / 1.25, 1e-9);
}

TEST_F(ConceptGraphViewTest, SavingWritesSvgOrPngAndSaysWhyWhenItCannot) {
    Memory(0).SetMatrixOutputRow(0, 0.8);
    Show();
    view.Refresh();
    QTemporaryDir dir;
    ASSERT_TRUE(view.SaveImage(dir.filePath("graph.SVG")).IsOk());
    QSvgRenderer svg(dir.filePath("graph.SVG"));
    EXPECT_TRUE(svg.isValid());
    ASSERT_TRUE(view.SaveImage(dir.filePath("graph.png")).IsOk());
    QImage png(dir.filePath("graph.png"));
    ASSERT_FALSE(png.isNull());
    const QRectF picture = view.Scene()->sceneRect();
    EXPECT_EQ(png.size(),
              QSize(static_cast<int>(std::ceil(picture.width())), static_cast<int>(std::ceil(picture.height()))));
    // The node of dog is drawn in its colour.
    const QPointF dog = *view.Scene()->CentreOf("dog") - view.Scene()->sceneRect().topLeft();
    EXPECT_EQ(png.pixelColor(dog.toPoint() + QPoint(0, 8)), ToQColor(ValueColor(0.8)));
    EXPECT_TRUE(dialogs.log.empty());

    struct Case {
        QString path;
        const char* message;
        std::string reason;  // after the path, on a line of its own
    };
    const Case cases[] = {
        {dir.filePath("graph.jpg"), "概念グラフは .svg か .png の名前で保存してください: ", ""},
        {dir.filePath("missing/graph.svg"), "概念グラフを保存できませんでした: ", "\r\n" + SystemErrorText(ENOENT)},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        const Outcome saved = view.SaveImage(c.path);
        EXPECT_TRUE(saved.IsFailed());
        EXPECT_EQ(saved.Messages(), std::vector<std::string>{c.message + c.path.toStdString() + c.reason});
        EXPECT_TRUE(dialogs.log.empty());  // the session shows it
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("graph.jpg")));
}

}  // namespace
}  // namespace bam

namespace bam {
namespace {

// A graph of many long labels in a small view: the fitted picture would draw them tiny.
class CrowdedConceptGraphTest : public ::testing::Test {
protected:
    CrowdedConceptGraphTest() {
        std::vector<std::string> rows, cols;
        for (int i = 0; i < 30; ++i) rows.push_back("とても長い行のラベル" + std::to_string(i));
        for (int i = 0; i < 30; ++i) cols.push_back("とても長い列のラベル" + std::to_string(i));
        std::vector<double> weights(rows.size() * cols.size());
        for (size_t i = 0; i < weights.size(); ++i) weights[i] = ((i * 7) % 11) / 10.0 - 0.5;
        MainModule& module = session.Memories();
        const int16_t slot = module.FindFreeMemorySlot();
        EXPECT_TRUE(module.Memory(slot).TakeMatrix({rows, cols, weights, "m", "/m.csv"}));
        module.AddLoadedMemory(slot);
        // Activities falling from the first row label on.
        for (int16_t r = 0; r < 30; ++r) module.Memory(slot).SetMatrixOutputRow(r, 1.0 - r / 40.0);
        for (int16_t c = 0; c < 30; ++c) module.Memory(slot).SetMatrixOutputCol(c, 0.2 - c / 200.0);
        view.NodeCountSpinBox()->setValue(60);
        view.resize(420, 360);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.Refresh();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view.Shown().nodes.empty() && !view.WaitingForLayout(); }, 10000));
        QCoreApplication::processEvents();
    }

    // The labels drawn now, each with its box on the screen.
    std::vector<std::pair<std::string, QRect>> ShownLabels() const {
        std::vector<std::pair<std::string, QRect>> shown;
        for (const ConceptNode& node : view.Shown().nodes) {
            if (!view.Scene()->LabelShown(node.label)) continue;
            shown.emplace_back(node.label,
                               view.GetCanvas()->mapFromScene(view.Scene()->LabelBox(node.label)).boundingRect());
        }
        return shown;
    }

    testing::ScriptedDialogs dialogs;
    Session session{dialogs};
    ConceptGraphView view{session};
};

TEST_F(CrowdedConceptGraphTest, TheFittedPictureDrawsItsLabelsReadableAndDropsTheLeastActive) {
    const int readable = view.GetCanvas()->fontMetrics().height();
    const auto shown = ShownLabels();
    ASSERT_FALSE(shown.empty());
    // The most active label keeps its name.
    EXPECT_TRUE(view.Scene()->LabelShown("とても長い行のラベル0"));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_GE(shown[i].second.height(), readable - 1) << shown[i].first;
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i].second.intersects(shown[j].second)) << shown[i].first << " / " << shown[j].first;
        }
    }
    // Not every label fits at that size: the ones dropped are less active than the first kept.
    EXPECT_LT(shown.size(), view.Shown().nodes.size());
}

TEST_F(CrowdedConceptGraphTest, TheFitButtonBringsTheWholePictureBackAfterAZoom) {
    EXPECT_EQ(view.FitButton()->text().toStdString(), "全体表示");
    EXPECT_FALSE(view.Legend()->text().isEmpty());
    QGraphicsView* canvas = view.GetCanvas();
    const QTransform fitted = canvas->transform();
    const QPointF at(canvas->viewport()->width() / 2.0, canvas->viewport()->height() / 2.0);
    QWheelEvent wheel(at, canvas->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas->viewport(), &wheel);
    ASSERT_GT(canvas->transform().m11(), fitted.m11() * 1.5);
    QTest::mouseClick(view.FitButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(canvas->transform().m11(), fitted.m11());
    EXPECT_TRUE(canvas->mapToScene(canvas->viewport()->rect())
                    .boundingRect()
                    .contains(canvas->sceneRect().adjusted(1, 1, -1, -1)));
}

// The saved SVG holds each label as one <text> element with the whole name (XML's special
// characters escaped), and the fills, outlines and edges that the scene shows.
TEST(ConceptGraphSceneSvgTest, EveryLabelIsOneTextWithTheShownColours) {
    ConceptGraph graph;
    graph.nodes = {{"飛ぶ", 0.8, 1.0}, {"泳ぐ", -0.5, 0.0}, {"<&>\"'", 0.0, 0.0}};
    graph.edges = {{0, 1, 0.7}, {1, 2, -0.3}};
    ConceptGraphScene scene;
    scene.Draw(graph, {{0, 0}, {120, 0}, {60, 90}});
    QTemporaryDir dir;
    const QString path = dir.filePath("graph.svg");
    ASSERT_TRUE(scene.SaveImage(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    std::vector<std::string> texts;
    std::vector<std::pair<QString, QString>> circles;  // fill and outline width
    std::vector<std::pair<QString, double>> lines;     // colour and width
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement) continue;
        const auto at = svg.attributes();
        if (svg.name() == QLatin1String("circle"))
            circles.emplace_back(at.value("fill").toString(), at.value("stroke-width").toString());
        if (svg.name() == QLatin1String("line"))
            lines.emplace_back(at.value("stroke").toString(), at.value("stroke-width").toDouble());
        if (svg.name() == QLatin1String("text")) texts.push_back(svg.readElementText().toStdString());
    }
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    EXPECT_EQ(texts, (std::vector<std::string>{"飛ぶ", "泳ぐ", "<&>\"'"}));
    ASSERT_EQ(circles.size(), 3u);
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(circles[n].first, ToQColor(ValueColor(graph.nodes[n].activity)).name()) << n;
        EXPECT_EQ(circles[n].second, n == 0 ? "2.50" : "1.00") << n;  // the initial input's outline
    }
    // Thin before wide, coloured by the weight's sign and strength.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, ToQColor(ValueColor(-0.3)).name());
    EXPECT_EQ(lines[1].first, ToQColor(ValueColor(0.7)).name());
    EXPECT_LT(lines[0].second, lines[1].second);
    EXPECT_DOUBLE_EQ(lines[1].second, 2.5);
}

}  // namespace
}  // namespace bam
