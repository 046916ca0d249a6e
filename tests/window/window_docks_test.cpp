// The docks of the program's own views: hidden at the first start, shown and hidden by the
// 表示 menu and the tool bar, docked beside or below the tabs or floating, the window keeping
// the design's size whenever none is docked, and their layout kept for the next run.
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <QLineSeries>

#include "window/concept_graph_view.h"
#include "window/recall_view.h"
#include "window_fixture.h"

namespace bam::testing {
namespace {

using WindowDocksTest = WindowTest;

constexpr WindowDock kDocks[] = {kRecallDock, kLabelTableDock, kConceptGraphDock};

// The item's object name is MenuView followed by the object name of the dock. The result is null
// when there is no such item, which the first test below checks for each dock.
QAction* MenuItemOf(BidirectionalAssociativeMemory& window, WindowDock dock) {
    return window.findChild<QAction*>(QStringLiteral("MenuView") + window.Dock(dock)->objectName());
}

TEST_F(WindowDocksTest, AtTheFirstStartEveryDockIsHiddenAndTheWindowHasTheDesignsSize) {
    Start();
    for (const WindowDock dock : kDocks) {
        SCOPED_TRACE(dock);
        EXPECT_TRUE(window->Dock(dock)->isHidden());
        ASSERT_NE(MenuItemOf(*window, dock), nullptr);
        EXPECT_FALSE(MenuItemOf(*window, dock)->isChecked());
    }
    EXPECT_EQ(window->size(), QSize(800, 601));
    // Equal minimum and maximum fix the size, so the window can't be resized by hand while no dock
    // is beside or below the tabs.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

// One position to try for a dock. A floating place needs an area as well, because the dock is
// first added to the window and then lifted out of it.
struct Place {
    const char* name;
    Qt::DockWidgetArea area;
    bool floating;
};

TEST_F(WindowDocksTest, ADockBesideOrBelowTheTabsGrowsTheWindowAndHidingItGivesTheDesignsSizeBack) {
    Start();
    // Taken before a dock is shown. The tabs must keep this size throughout, so the room for a
    // dock has to come from a larger window and not from the tabs.
    const QSize tabs = window->Tabs()->size();
    const Place places[] = {{"right", Qt::RightDockWidgetArea, false},
                            {"left", Qt::LeftDockWidgetArea, false},
                            {"below", Qt::BottomDockWidgetArea, false},
                            {"floating", Qt::RightDockWidgetArea, true}};
    for (const WindowDock d : kDocks) {
        for (const Place& place : places) {
            SCOPED_TRACE(std::to_string(d) + " " + place.name);
            QDockWidget* dock = window->Dock(d);
            window->addDockWidget(place.area, dock);
            dock->setFloating(place.floating);
            MenuItemOf(*window, d)->trigger();  // shows it, as the 表示 menu does
            // Gives the event loop time to carry out the pending layout work, since the sizes read
            // below settle only then.
            QTest::qWait(10);
            EXPECT_TRUE(dock->widget()->isVisible());
            if (place.floating) {
                EXPECT_EQ(window->size(), QSize(800, 601));
            } else if (place.area == Qt::BottomDockWidgetArea) {
                EXPECT_EQ(window->width(), 800);
                // A lower bound, as the dock may be higher than its minimum. The width has to stay
                // exact, because a dock below the tabs adds height alone.
                EXPECT_GE(window->height(), 601 + BidirectionalAssociativeMemory::kDockMinimumHeight);
            } else {
                EXPECT_GE(window->width(), 800 + BidirectionalAssociativeMemory::kDockMinimumWidth);
                EXPECT_EQ(window->height(), 601);
            }
            EXPECT_EQ(window->Tabs()->size(), tabs);
            EXPECT_EQ(window->Tabs()->isVisible(), true);
            MenuItemOf(*window, d)->trigger();  // hides it
            QTest::qWait(10);
            EXPECT_TRUE(dock->isHidden());
            EXPECT_EQ(window->size(), QSize(800, 601));
            EXPECT_EQ(window->minimumSize(), window->maximumSize());
            EXPECT_EQ(window->Tabs()->size(), tabs);
            // The floating place is the last one for a dock, so this leaves it docked again before
            // the loop goes on to the next.
            dock->setFloating(false);
        }
    }
}

TEST_F(WindowDocksTest, TheToolBarButtonsShowAndHideTheDocks) {
    Start();
    for (const WindowDock d : kDocks) {
        SCOPED_TRACE(d);
        QAction* button = nullptr;
        for (QAction* action : window->ToolBar()->actions()) {
            // The buttons are found by their text, which has to equal the title of the dock.
            if (action->text() == window->Dock(d)->windowTitle()) button = action;
        }
        ASSERT_NE(button, nullptr);
        button->trigger();
        EXPECT_FALSE(window->Dock(d)->isHidden());
        // The button was pressed, not the menu item, so the item's check mark has to follow the
        // state of the dock.
        EXPECT_TRUE(MenuItemOf(*window, d)->isChecked());
        button->trigger();
        EXPECT_TRUE(window->Dock(d)->isHidden());
    }
}

TEST_F(WindowDocksTest, TheDockLayoutIsKeptForTheNextRunAndTheTabsSettingsStartAtTheirDefaults) {
    Start();
    window->addDockWidget(Qt::BottomDockWidgetArea, window->Dock(kConceptGraphDock));
    window->Dock(kConceptGraphDock)->show();
    window->Dock(kRecallDock)->setFloating(true);
    window->Dock(kRecallDock)->show();
    // The settings of the six tabs are not kept.
    window->findChild<QCheckBox*>("UseSigmoidCheckBox")->setChecked(false);
    window->findChild<QCheckBox*>("HoldInitialInputValue")->setChecked(true);
    QTest::qWait(10);

    // Restart, unlike Start, leaves the stored settings in place, so the new window finds the
    // layout of the old one.
    Restart();
    EXPECT_FALSE(window->Dock(kConceptGraphDock)->isHidden());
    EXPECT_FALSE(window->Dock(kConceptGraphDock)->isFloating());
    EXPECT_EQ(window->dockWidgetArea(window->Dock(kConceptGraphDock)), Qt::BottomDockWidgetArea);
    EXPECT_FALSE(window->Dock(kRecallDock)->isHidden());
    EXPECT_TRUE(window->Dock(kRecallDock)->isFloating());
    EXPECT_TRUE(window->Dock(kLabelTableDock)->isHidden());
    // The floating dock takes no room in the window and the other one lies below the tabs, so only
    // the height has grown.
    EXPECT_EQ(window->width(), 800);
    EXPECT_GT(window->height(), 601);
    EXPECT_TRUE(window->findChild<QCheckBox*>("UseSigmoidCheckBox")->isChecked());
    EXPECT_FALSE(window->findChild<QCheckBox*>("HoldInitialInputValue")->isChecked());
    EXPECT_TRUE(session->Options().UseSigmoid);
}

TEST_F(WindowDocksTest, AHiddenDockNeverDrawsAndShowsWhatItMissedWhenShown) {
    WriteStartupFile("bam.csv", "x,c0,c1\nr0,1,-1\nr1,-1,1\n");
    Start();
    // Gives the recall an input to work on. The number of steps is checked below to be above 0, or
    // the chart test would prove little.
    module->Current().SetMatrixInitialInputRow(0, 1.0);
    Trigger("MenuInferenceUntilStable");
    // Neither the run's chart nor the graph's layout was drawn while their docks were hidden.
    EXPECT_EQ(window->GetRecallView()->EnergySeries()->count(), 0);
    EXPECT_EQ(window->GetConceptGraphView()->LayoutCount(), 0);
    const int steps = session->LastRecall().steps;
    ASSERT_GT(steps, 0);

    window->Dock(kRecallDock)->show();
    // One point more than there are steps: a run of 3 steps gives 4 points. Showing the dock is
    // enough to draw the run it missed.
    EXPECT_EQ(window->GetRecallView()->EnergySeries()->count(), steps + 1);
    window->Dock(kConceptGraphDock)->show();
    // Brings the dock to the front in case it shares its place with the recall dock as a tab and
    // lies behind it.
    window->Dock(kConceptGraphDock)->raise();
    // The nodes needn't be there as soon as the dock shows, so the test waits for them, for up to
    // 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->GetConceptGraphView()->Shown().nodes.empty(); }, 10000));
    EXPECT_EQ(window->GetConceptGraphView()->LayoutCount(), 1);
}

}  // namespace
}  // namespace bam::testing
