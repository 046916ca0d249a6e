// Recall until stable from the window: the menu item and the tool bar button run it with
// the options of the check boxes and the recall settings of the settings dialog.
#include <cmath>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "window/concept_graph_view.h"
#include "window/recall_view.h"
#include "window_fixture.h"

#include <QLineSeries>
#include <QTableView>

#include <fstream>

namespace bam::testing {
namespace {

using RecallCommandsTest = WindowTest;

// The textbook memory: the sum of the outer products of two bipolar pairs.
constexpr const char* kTextbook =
    "x,c0,c1,c2,c3\n"
    "r0,2,0,0,-2\nr1,0,-2,2,0\nr2,2,0,0,-2\nr3,-2,0,0,2\nr4,0,2,-2,0\nr5,-2,0,0,2\n";

TEST_F(RecallCommandsTest, TheMenuItemAndTheButtonSettleTheTextbookMemory) {
    WriteStartupFile("bam.csv", kTextbook);
    Start();
    // The run's picture is drawn while its dock shows (a hidden view never draws).
    window->Dock(kRecallDock)->show();
    for (const char* box : {"UseSigmoidCheckBox", "UseForceStabilityFilterCheckBox", "UseRandomTermCheckBox"}) {
        window->findChild<QCheckBox*>(box)->setChecked(false);
    }
    for (const char* action : {"MenuInferenceUntilStable", "ToolBarButtonUntilStable"}) {
        SCOPED_TRACE(action);
        Trigger("MenuClearIOMatrix");
        const double pattern[6] = {1, -1, 1, -1, 1, -1};
        for (int16_t i = 0; i < 6; ++i) module->Current().SetMatrixInitialInputRow(i, pattern[i]);
        Trigger(action);
        EXPECT_EQ(Status().toStdString(), "安定しました: 2 回  双方向エネルギー -24.0000000");
        EXPECT_EQ(module->Current().GetMatrixOutputCol(0), 1.0);
        EXPECT_EQ(module->Current().GetMatrixOutputCol(3), -1.0);
        EXPECT_EQ(module->InferenceRunCount(), 2);
        // The run's picture: the energy before the first step and after both.
        ASSERT_EQ(window->GetRecallView()->EnergySeries()->count(), 3);
        EXPECT_EQ(window->GetRecallView()->EnergySeries()->at(2).y(), -24.0);
    }
    // Its dock shows the energy of the memory and the total.
    const QAbstractItemModel* table = window->GetRecallView()->EnergyTable()->model();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->index(0, 0).data().toString(), "bam.csv");
    EXPECT_EQ(table->index(1, 1).data().toString(), "-24.0000000");
    // Closing the memory forgets the run.
    Trigger("MenuCloseMatrix");
    EXPECT_EQ(window->GetRecallView()->EnergySeries()->count(), 0);
}

TEST_F(RecallCommandsTest, TheSettingsReachTheSession) {
    Start();
    auto* network = SettingsControl<QCheckBox>("NetworkUntilStableCheckBox");
    ASSERT_NE(network, nullptr);
    EXPECT_FALSE(network->isChecked());
    network->setChecked(true);
    EXPECT_TRUE(session->NetworkUntilStable());
    auto* pass = SettingsControl<QComboBox>("RecallPassComboBox");
    auto* epsilon = SettingsControl<QLineEdit>("RecallEpsilonTextBox");
    auto* steps = SettingsControl<QSpinBox>("RecallMaxStepsSpinBox");
    ASSERT_TRUE(pass && epsilon && steps);
    EXPECT_EQ(epsilon->text(), "1e-06");
    EXPECT_EQ(steps->value(), 100);

    pass->setCurrentIndex(1);
    steps->setValue(7);
    epsilon->setText("0.001");
    emit epsilon->editingFinished();
    EXPECT_EQ(session->Recall().pass, RecallPass::Hopfield);
    EXPECT_EQ(session->Recall().maxSteps, 7);
    EXPECT_EQ(session->Recall().epsilon, 0.001);

    // Text that is no number of 0 or more goes back to the value in use.
    for (const char* bad : {"abc", "-1", ""}) {
        epsilon->setText(bad);
        emit epsilon->editingFinished();
        EXPECT_EQ(session->Recall().epsilon, 0.001) << bad;
        EXPECT_EQ(epsilon->text(), "0.001") << bad;
    }
    // The reader of --epsilon: beyond the double range is infinity, too small for a double 0.
    const struct {
        const char* text;
        double value;
        const char* shown;
    } accepted[] = {{"1e999", HUGE_VAL, "inf"}, {"inf", HUGE_VAL, "inf"}, {"1e-400", 0.0, "0"}};
    for (const auto& c : accepted) {
        epsilon->setText(c.text);
        emit epsilon->editingFinished();
        EXPECT_EQ(session->Recall().epsilon, c.value) << c.text;
        EXPECT_EQ(epsilon->text(), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace bam::testing

namespace bam::testing {
namespace {

using ConceptGraphTabTest = WindowTest;

TEST_F(ConceptGraphTabTest, TheTabFollowsTheStateAndItsPictureIsSaved) {
    WriteStartupFile("bam.csv", kTextbook);
    Start();
    module->Current().SetMatrixInitialInputRow(0, 1.0);
    Trigger("MenuInferenceBidirection");
    window->Dock(kConceptGraphDock)->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->GetConceptGraphView()->Shown().nodes.empty(); }, 10000));

    const std::string path = StartupFolder() + "/graph.svg";
    dialogs.chooseSaveFileAnswer(SaveFileChoice{path, "graph.svg", TextEncoding::Utf8});
    Trigger("MenuSaveConceptGraph");
    EXPECT_EQ(Status().toStdString(), "概念グラフを保存しました。");
    std::ifstream in(path, std::ios::binary);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find(">r0<"), std::string::npos);

    // A picture that cannot be written: the reason in an error box, and the status unchanged.
    const std::string missing = StartupFolder() + "/missing/graph.svg";
    dialogs.clear();
    window->SetStatusText("before");
    dialogs.chooseSaveFileAnswer(SaveFileChoice{missing, "graph.svg", TextEncoding::Utf8});
    Trigger("MenuSaveConceptGraph");
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0].rfind("概念グラフを保存できませんでした: " + missing, 0), 0u);
    EXPECT_EQ(Status().toStdString(), "before");
}

}  // namespace
}  // namespace bam::testing
