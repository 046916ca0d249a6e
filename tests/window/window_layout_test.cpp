// The controls of the main window: caption, size, menus, tool bar, tabs and their texts.
#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>

#include "window/grid_setup.h"
#include "window_fixture.h"

namespace bam::testing {
namespace {

// Checks the window's static face: each test reads captions, order, defaults or geometry from the
// live widget tree and compares them with a table written in the test. SetUp starts a fresh window
// for each test, so no test depends on what another one clicked. Widgets are found by object name,
// which makes those names part of what is fixed here. The first tests compare texts and states;
// the last two select a tab and then measure it, using ChildNames for the set of controls, OnPage
// and InFrame for their places and ExpectNoOverlap for collisions.
class WindowLayoutTest : public WindowTest {
protected:
    void SetUp() override { Start(); }
};

TEST_F(WindowLayoutTest, HasItsCaptionAndAFixedSizeWithoutMaximise) {
    EXPECT_EQ(window->windowTitle(), "双方向連想メモリ BAM (Bidirectional Associative Memory)");
    EXPECT_EQ(window->size(), QSize(800, 601));
    // Equal minimum and maximum sizes are what keep the user from resizing the window; the size
    // check above alone would also pass for a resizable one.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

// Every menu with its items in order; "-name" is a separator.
struct MenuCase {
    const char* menu;
    const char* caption;
    // Object name first, caption second. A null caption marks a separator, whose name is still
    // compared, so separators need object names too.
    std::vector<std::pair<const char*, const char*>> items;
};

// Walks the menu bar and the table in step, by position, so an item that is moved, added or
// dropped fails just like a changed caption. A new menu entry therefore needs its row in the table
// at the same place.
TEST_F(WindowLayoutTest, MenusHoldEveryItemInOrderWithItsCaption) {
    const std::vector<MenuCase> menus = {
        {"MenuFile",
         "ファイル(&F)",
         {{"MenuOpenFile", "連想メモリファイルを開く(&F)"},
          {"MenuOpenDirectory", "連想メモリディレクトリを開く(&D)"},
          {"MenuOpenPairFile", "対のファイルから連想メモリを作成(&P)"},
          {"MenuSeparator0", nullptr},
          {"MenuSaveFile", "連想メモリファイルに保存(&S)"},
          {"MenuSaveActivities", "活性値を CSV に保存(&A)"},
          {"MenuSaveRecall", "経過を CSV に保存(&R)"},
          {"MenuSaveConceptGraph", "概念グラフを保存(&G)"},
          {"MenuSeparatorSave", nullptr},
          {"MenuCloseMatrix", "連想メモリを閉じる(&C)"},
          {"MenuSeparator1", nullptr},
          {"MenuEndApp", "終了(&X)"}}},
        {"MenuEdit", "編集(&D)", {{"MenuUndo", "元に戻す(&U)"}}},
        {"MenuInference",
         "推論動作(&I)",
         {{"MenuInferenceRowToCol", "行から列へ推論を行う(&R)"},
          {"MenuInferenceBidirection", "双方向に推論を行う(&B)"},
          {"MenuInferenceColToRow", "列から行へ推論を行う(&C)"},
          {"MenuInferenceUntilStable", "安定するまで推論(&S)"},
          {"MenuSeparator2", nullptr},
          {"MenuClearIOMatrix", "入出力行列をクリア(&C)"},
          {"MenuResetIOMatrix", "入出力行列をリセット(&I)"}}},
        {"MenuLearn",
         "学習(&L)",
         {{"MenuLearnCurrentPair", "現在の入力を対として記憶(&M)"},
          {"MenuLearnZeroAsMinusOne", "0 を −1 として学習(&Z)"}}},
        {"MenuEditAssociativeMatrix",
         "マトリクス操作(&E)",
         {{"MenuAddNoise", "ランダムノイズを追加(&R)"}, {"MenuNormalization", "連想マトリクスを正規化する(&N)"}}},
        {"MenuView",
         "表示(&V)",
         {{"MenuViewRecallDock", "推論の経過"},
          {"MenuViewLabelTableDock", "ラベル一覧"},
          {"MenuViewConceptGraphDock", "概念グラフ"}}},
        {"MenuTools", "ツール(&T)", {{"MenuSettings", "設定(&S)..."}}},
        {"MenuHelp", "ヘルプ(&H)", {{"MenuVersionInformation", "バージョン情報(&A)"}}},
    };
    const QList<QAction*> bar = window->menuBar()->actions();
    // The counts must agree before the loop, because the table's index is used directly on the
    // bar's list.
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
    for (size_t m = 0; m < menus.size(); ++m) {
        QMenu* menu = bar[static_cast<qsizetype>(m)]->menu();
        // An action placed directly on the menu bar has no menu, and the lines below dereference
        // the pointer.
        ASSERT_NE(menu, nullptr);
        // toStdString gives UTF-8, so the Japanese captions are compared as bytes with the
        // literals and a failure prints them readably.
        EXPECT_EQ(menu->objectName().toStdString(), menus[m].menu);
        EXPECT_EQ(menu->title().toStdString(), menus[m].caption);
        const QList<QAction*> items = menu->actions();
        // Separators count as items here: the file menu has 12 entries, of which 3 are separators.
        // Stopping on a mismatch keeps the index below inside the table.
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].items.size())) << menus[m].menu;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const auto& [name, caption] = menus[m].items[static_cast<size_t>(i)];
            QAction* item = items[i];
            EXPECT_EQ(item->objectName().toStdString(), name);
            EXPECT_EQ(item->isSeparator(), caption == nullptr) << name;
            // A separator has no caption to compare, and comparing a std::string with a null
            // pointer is undefined.
            if (caption != nullptr) {
                EXPECT_EQ(item->text().toStdString(), caption);
            }
        }
    }
}

// Goes through the tool bar by index, where a null tip stands for a separator. The 15 places are
// 12 buttons and separators at indices 4, 9 and 11, so inserting a button shifts every later index
// used in this test.
TEST_F(WindowLayoutTest, ToolBarHasNineButtonsWithSeparatorsFourAndEight) {
    // The nine numbered buttons, with the save button beside open and close and the recall
    // button beside the three passes; after a separator, the three docks' buttons.
    const char* tips[15] = {"連想マトリクスファイルを開く",
                            "連想マトリクスディレクトリを開く",
                            "選択中の連想マトリクスを閉じる",
                            "選択中の連想マトリクスをファイルに保存",
                            nullptr,
                            "列から行に推論を行う",
                            "双方向に推論を行う",
                            "行から列に推論を行う",
                            "安定するまで推論を行う",
                            nullptr,
                            "入出力行列をリセット",
                            nullptr,
                            "「推論の経過」を表示する／隠す",
                            "「ラベル一覧」を表示する／隠す",
                            "「概念グラフ」を表示する／隠す"};
    const QList<QAction*> buttons = window->ToolBar()->actions();
    ASSERT_EQ(buttons.size(), 15);
    // These two are also held by object name, at the indices where the tips table has the save and
    // the until-stable tips.
    EXPECT_EQ(buttons[3]->objectName(), "ToolBarButtonSave");
    EXPECT_EQ(buttons[8]->objectName(), "ToolBarButtonUntilStable");
    for (int i = 0; i < 15; ++i) {
        // Failure messages count from 1, so index 4, the first separator, is reported as 5.
        SCOPED_TRACE(i + 1);
        QAction* button = buttons[i];
        EXPECT_EQ(button->isSeparator(), tips[i] == nullptr);
        if (tips[i] == nullptr) continue;
        EXPECT_EQ(button->toolTip().toStdString(), tips[i]);
        // The numbered buttons show their icon; the docks' buttons their caption.
        EXPECT_TRUE(i >= 12 ? !button->text().isEmpty() : !button->icon().isNull());
    }
    // The dock buttons carry an on/off state, as their show/hide tips suggest, so they have to be
    // checkable actions.
    for (int i = 12; i < 15; ++i) EXPECT_TRUE(buttons[i]->isCheckable()) << i;
}

TEST_F(WindowLayoutTest, TabsComeInOrderWithTheirCaptions) {
    // The six tabs of the design alone: the program's own views are docks.
    const char* captions[6] = {"連想メモリの選択", "初期入力値と活性値の状態", "連想マトリクスの状態",
                               "推論動作の設定",   "ネットワーク設定",         "バージョン情報"};
    ASSERT_EQ(window->Tabs()->count(), 6);
    EXPECT_EQ(window->Tabs()->objectName(), "SSTab");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(window->Tabs()->tabText(i).toStdString(), captions[i]);
}

// Ties each check box to its explanation label by name. The checked column holds the defaults,
// which can be tested because Start forgets settings kept by earlier tests.
TEST_F(WindowLayoutTest, OptionCheckBoxesHaveTheirCaptionsDefaultsAndExplanations) {
    const struct {
        const char* name;
        const char* caption;
        bool checked;
        const char* label;
        // Just the opening words are compared, so the rest of an explanation can be reworded
        // without touching this table.
        const char* explanationStart;
    } boxes[] = {
        {"UseSigmoidCheckBox", "シグモイド関数を使う", true, "Label5", "行列計算後に得られる値を"},
        {"UseForceStabilityFilterCheckBox", "強制安定フィルタを使う", true, "Label6", "入出力行列の数値変化に"},
        {"UseRandomTermCheckBox", "ランダム項を使う", true, "Label7", "行列計算時に、"},
        {"HoldInitialInputValue", "初期活性値を維持する", false, "Label11", "連想マトリクスの与え方"},
        {"DoubledLabelIdentify", "同じラベル名を同一視する", true, "Label8", "異なる連想メモリに"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        // findChild searches the whole tree below the window, so the box is found although its tab
        // is not the selected one.
        auto* box = window->findChild<QCheckBox*>(b.name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), b.caption);
        EXPECT_EQ(box->isChecked(), b.checked);
        auto* label = window->findChild<QLabel*>(b.label);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().startsWith(QString::fromUtf8(b.explanationStart)));
    }
}

TEST_F(WindowLayoutTest, NetworkAndVersionTabsHoldTheirControls) {
    const struct {
        const char* name;
        const char* text;
    } labels[] = {
        {"Label4", "サーバーソケットポート番号"},
        {"Label10",
         "ネットワークからの双方向連想メモリの操作を有効にするには、このチェックボックスにチェックをつけてください。"},
        {"Label1", "双方向連想メモリ BAM (Bidirectional Associative Memory) Version 1.0"},
    };
    for (const auto& l : labels) {
        auto* label = window->findChild<QLabel*>(l.name);
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ(label->text().toStdString(), l.text);
    }
    EXPECT_EQ(window->findChild<QCheckBox*>("EnableNetworkServer")->text().toStdString(),
              "ネットワークから双方向連想メモリの操作を許可する");
    EXPECT_EQ(window->findChild<QLineEdit*>("ServerPort")->alignment(), Qt::AlignCenter);
    for (const char* name : {"ReceivedStringTextBox", "SendStringTextBox"}) {
        auto* box = window->findChild<QPlainTextEdit*>(name);
        ASSERT_NE(box, nullptr) << name;
        // Without wrapping, a long request or reply stays on one line and is reached by scrolling
        // sideways.
        EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::NoWrap);
    }
    for (const char* name : {"Label2", "Label3"}) {
        auto* label = window->findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        // A label's alignment also holds vertical flags; the mask keeps the horizontal part, as
        // comparing the whole value would fail on a vertically centred label.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
}

}  // namespace
}  // namespace bam::testing

namespace bam::testing {
namespace {

// The names of a widget's direct child widgets, sorted.
std::vector<std::string> ChildNames(const QWidget* parent) {
    std::vector<std::string> names;
    // Direct children only: what sits inside a group box is left to a second call on that box. A
    // child without an object name gives an empty string and so breaks the comparison with the
    // expected list.
    for (const QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        names.push_back(child->objectName().toStdString());
    }
    // Sorting makes the result independent of creation order. The order is by byte, so "Label11"
    // comes before "Label5", and expected lists must be written that way.
    std::sort(names.begin(), names.end());
    return names;
}

// No two of the direct child widgets of `parent` overlap.
void ExpectNoOverlap(const QWidget* parent) {
    const QList<QWidget*> children = parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < children.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares a widget with itself; ten
        // controls give 45 pairs. Siblings share their parent's coordinates, so their geometries
        // compare directly.
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            EXPECT_FALSE(children[i]->geometry().intersects(children[j]->geometry()))
                << children[i]->objectName().toStdString() << " and " << children[j]->objectName().toStdString();
        }
    }
}

// A design place in twips on a tab page, in pixels (the page starts below the tab row, which
// the design puts 353 twips below the tab control's top).
QPoint OnPage(int left, int top) { return QPoint(TwipsToPixels(left), TwipsToPixels(top - 353)); }
// A place inside a group box is measured from the box's own corner, so the 353 twips that OnPage
// takes off do not apply.
QPoint InFrame(int left, int top) { return QPoint(TwipsToPixels(left), TwipsToPixels(top)); }

TEST_F(WindowLayoutTest, TheInferenceSettingsTabHoldsTheDesignsControlsAtTheirPlaces) {
    // The tab is selected before anything is measured, since a page that has not been shown may
    // not have its final size yet.
    SelectTab(kInferenceSettingsTab);
    const QWidget* page = window->Tabs()->widget(kInferenceSettingsTab);
    const std::vector<std::string> expected = {"DoubledLabelIdentify",
                                               "HoldInitialInputValue",
                                               "Label11",
                                               "Label5",
                                               "Label6",
                                               "Label7",
                                               "Label8",
                                               "UseForceStabilityFilterCheckBox",
                                               "UseRandomTermCheckBox",
                                               "UseSigmoidCheckBox"};
    EXPECT_EQ(ChildNames(page), expected);
    const struct {
        const char* box;
        const char* label;
        // Tops are design twips from the tab control's top: 840 becomes 840 - 353 = 487 twips on
        // the page. The first row has 600 twips before the next one, the following three have 840.
        int top;
    } rows[] = {{"UseSigmoidCheckBox", "Label5", 840},
                {"UseForceStabilityFilterCheckBox", "Label6", 1440},
                {"UseRandomTermCheckBox", "Label7", 2280},
                {"HoldInitialInputValue", "Label11", 3120},
                {"DoubledLabelIdentify", "Label8", 3960}};
    // The label of the previous row; null on the first pass, which has nothing above it to clear.
    const QWidget* above = nullptr;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.box);
        const auto* box = page->findChild<QCheckBox*>(row.box);
        const auto* label = page->findChild<QLabel*>(row.label);
        ASSERT_TRUE(box && label);
        EXPECT_EQ(box->pos(), OnPage(480, row.top));
        EXPECT_EQ(label->pos(), OnPage(3240, row.top));
        EXPECT_EQ(label->width(), TwipsToPixels(8175));
        // Each explanation is shown whole, above the next row and inside the page.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        if (above != nullptr) {
            EXPECT_LE(above->geometry().bottom(), label->y());
        }
        EXPECT_LE(label->geometry().bottom(), page->height());
        above = label;
    }
    ExpectNoOverlap(page);
}

TEST_F(WindowLayoutTest, TheNetworkTabHoldsTheDesignsControlsAtTheirPlaces) {
    SelectTab(kNetworkTab);
    const QWidget* page = window->Tabs()->widget(kNetworkTab);
    // The page itself holds just the three frames; the controls of the settings frame are its
    // children and are listed separately below.
    EXPECT_EQ(ChildNames(page), (std::vector<std::string>{"NetworkSettingsFrame", "ReceivedFrame", "SentFrame"}));
    const auto* frame = page->findChild<QGroupBox*>("NetworkSettingsFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pos(), OnPage(240, 600));
    // The design's right edges line up: 240 + 11535 and, for the sent frame below, 6120 + 5655
    // both give 11775. The frame ends at 600 + 1575 = 2175, above the 2280 where the data frames
    // begin.
    EXPECT_EQ(frame->size(), QSize(TwipsToPixels(11535), TwipsToPixels(1575)));
    EXPECT_EQ(ChildNames(frame),
              (std::vector<std::string>{"EnableNetworkServer", "Label10", "Label4", "Label9", "ServerPort"}));
    const struct {
        const char* name;
        int left;
        int top;
    } inFrame[] = {{"Label4", 240, 360},
                   {"ServerPort", 2880, 360},
                   {"Label9", 4920, 360},
                   {"EnableNetworkServer", 240, 960},
                   {"Label10", 4920, 960}};
    for (const auto& control : inFrame) {
        // Looked up as plain QWidget because the table mixes labels, a line edit and a check box,
        // and only position and geometry are needed.
        const auto* widget = frame->findChild<QWidget*>(control.name);
        ASSERT_NE(widget, nullptr) << control.name;
        EXPECT_EQ(widget->pos(), InFrame(control.left, control.top)) << control.name;
        EXPECT_LE(widget->geometry().bottom(), frame->height()) << control.name;
    }
    // The first pair is spelled out so that the list's element type can be deduced; the second
    // then converts to it.
    for (const auto& [name, left] : {std::pair<const char*, int>{"ReceivedFrame", 240}, {"SentFrame", 6120}}) {
        const auto* data = page->findChild<QGroupBox*>(name);
        ASSERT_NE(data, nullptr) << name;
        EXPECT_EQ(data->pos(), OnPage(left, 2280)) << name;
        EXPECT_EQ(data->width(), TwipsToPixels(5655)) << name;
        // The design's height is not compared, only that the frame ends within the page.
        EXPECT_LE(data->geometry().bottom(), page->height()) << name;
    }
    ExpectNoOverlap(page);
    // Called once for each parent, because overlap is tested among direct children and the page's
    // call does not look inside the frame.
    ExpectNoOverlap(frame);
    // Every text whole.
    for (const QLabel* label : frame->findChildren<QLabel*>()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->objectName().toStdString();
    }
}

}  // namespace
}  // namespace bam::testing
