// The frame of the main window: menus, tool bar, status line, and the list of views on the six
// tabs and in the docks (each view lays itself out).
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include "window/concept_graph_view.h"

#include "network/qt/qt_text.h"
#include "window/inference_settings_tab.h"
#include "window/input_output_view.h"
#include "window/label_table_view.h"
#include "window/main_window.h"
#include "window/matrix_view.h"
#include "window/memory_list_tab.h"
#include "window/messages.h"
#include "window/network_tab.h"
#include "window/recall_view.h"
#include "window/toolbar_icons.h"
#include "window/version_tab.h"
#include "window/view_list.h"

namespace bam {

namespace wm = window_messages;

namespace {

// Returns the new action so that the caller can connect it in the same expression. The menu owns
// the action, and the object name, unlike the translated caption, is a fixed handle by which the
// item can be found.
QAction* AddMenuItem(QMenu* menu, const char* objectName, const char* caption) {
    QAction* action = menu->addAction(ToQString(caption));
    action->setObjectName(objectName);
    return action;
}

// QMenu::addSeparator returns an action as well, so a separator can carry an object name like any
// item.
void AddMenuSeparator(QMenu* menu, const char* objectName) { menu->addSeparator()->setObjectName(objectName); }

}  // namespace

// Runs first of the four Build steps: BuildViews later fills viewMenu_, which is created here.
// ファイル has to be the first menu added, because AddEditMenu runs next and inserts 編集 before the
// menu it finds at index 1, which at that time is the inference menu. The slots read the window's
// members only when an item is chosen, so they may name controls that do not exist yet.
void BidirectionalAssociativeMemory::BuildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(ToQString(wm::kMenuFile));
    file->setObjectName("MenuFile");
    connect(AddMenuItem(file, "MenuOpenFile", wm::kMenuOpenFile), &QAction::triggered, this,
            [this] { MenuOpenFile_Click(); });
    connect(AddMenuItem(file, "MenuOpenDirectory", wm::kMenuOpenDirectory), &QAction::triggered, this,
            [this] { MenuOpenDirectory_Click(); });
    // Items with nothing to check in the window call the session directly; those that need the
    // list's row, a file choice or a control go through a _Click method.
    connect(AddMenuItem(file, "MenuOpenPairFile", wm::kMenuOpenPairFile), &QAction::triggered, this,
            [this] { session_.OpenPairFile(); });
    AddMenuSeparator(file, "MenuSeparator0");
    // MenuSaveFile_Click does nothing unless the list's current row holds a memory: with 3 loaded,
    // rows 1 to 3 pass, while row 0 (the heading) and row 4 do not.
    connect(AddMenuItem(file, "MenuSaveFile", wm::kMenuSaveFile), &QAction::triggered, this,
            [this] { MenuSaveFile_Click(); });
    connect(AddMenuItem(file, "MenuSaveActivities", wm::kMenuSaveActivities), &QAction::triggered, this,
            [this] { session_.SaveActivities(); });
    connect(AddMenuItem(file, "MenuSaveRecall", wm::kMenuSaveRecall), &QAction::triggered, this,
            [this] { session_.SaveRecall(); });
    connect(AddMenuItem(file, "MenuSaveConceptGraph", wm::kMenuSaveConceptGraph), &QAction::triggered, this,
            [this] { MenuSaveConceptGraph_Click(); });
    AddMenuSeparator(file, "MenuSeparatorSave");
    connect(AddMenuItem(file, "MenuCloseMatrix", wm::kMenuCloseMatrix), &QAction::triggered, this,
            [this] { MenuCloseMatrix_Click(); });
    AddMenuSeparator(file, "MenuSeparator1");
    connect(AddMenuItem(file, "MenuEndApp", wm::kMenuEndApp), &QAction::triggered, this,
            [this] { MenuEndApp_Click(); });

    QMenu* inference = bar->addMenu(ToQString(wm::kMenuInference));
    inference->setObjectName("MenuInference");
    connect(AddMenuItem(inference, "MenuInferenceRowToCol", wm::kMenuInferenceRowToCol), &QAction::triggered, this,
            [this] { MenuInferenceRowToCol_Click(); });
    connect(AddMenuItem(inference, "MenuInferenceBidirection", wm::kMenuInferenceBidirection), &QAction::triggered,
            this, [this] { MenuInferenceBidirection_Click(); });
    connect(AddMenuItem(inference, "MenuInferenceColToRow", wm::kMenuInferenceColToRow), &QAction::triggered, this,
            [this] { MenuInferenceColToRow_Click(); });
    connect(AddMenuItem(inference, "MenuInferenceUntilStable", wm::kMenuInferenceUntilStable), &QAction::triggered,
            this, [this] { MenuInferenceUntilStable_Click(); });
    AddMenuSeparator(inference, "MenuSeparator2");
    connect(AddMenuItem(inference, "MenuClearIOMatrix", wm::kMenuClearIOMatrix), &QAction::triggered, this,
            [this] { MenuClearIOMatrix_Click(); });
    connect(AddMenuItem(inference, "MenuResetIOMatrix", wm::kMenuResetIOMatrix), &QAction::triggered, this,
            [this] { MenuResetIOMatrix_Click(); });

    QMenu* learn = bar->addMenu(ToQString(wm::kMenuLearn));
    learn->setObjectName("MenuLearn");
    connect(AddMenuItem(learn, "MenuLearnCurrentPair", wm::kMenuLearnCurrentPair), &QAction::triggered, this,
            [this] { session_.LearnCurrentPair(); });
    QAction* zeroAsMinusOne = AddMenuItem(learn, "MenuLearnZeroAsMinusOne", wm::kMenuLearnZeroAsMinusOne);
    zeroAsMinusOne->setCheckable(true);
    // Set before the connection below, so that showing the session's value does not send it back
    // to the session as a change.
    zeroAsMinusOne->setChecked(session_.LearnZeroAsMinusOne());
    // Uses toggled, not triggered, so a check set by the program reaches the session as well as
    // one set by a click.
    connect(zeroAsMinusOne, &QAction::toggled, this, [this](bool on) { session_.SetLearnZeroAsMinusOne(on); });

    QMenu* matrix = bar->addMenu(ToQString(wm::kMenuEditAssociativeMatrix));
    matrix->setObjectName("MenuEditAssociativeMatrix");
    connect(AddMenuItem(matrix, "MenuAddNoise", wm::kMenuAddNoise), &QAction::triggered, this,
            [this] { MenuAddNoise_Click(); });
    connect(AddMenuItem(matrix, "MenuNormalization", wm::kMenuNormalization), &QAction::triggered, this,
            [this] { MenuNormalization_Click(); });

    // Kept in a member because its items are the docks' own toggle actions, which exist only once
    // BuildViews has made the docks.
    viewMenu_ = bar->addMenu(ToQString(wm::kMenuView));
    viewMenu_->setObjectName("MenuView");  // its items come with the docks (BuildDocks)

    QMenu* tools = bar->addMenu(ToQString(wm::kMenuTools));
    tools->setObjectName("MenuTools");
    // The settings dialog is created after all the menus; the slot reaches it through
    // settingsDialog_ at the time of the click.
    connect(AddMenuItem(tools, "MenuSettings", wm::kMenuSettings), &QAction::triggered, this,
            [this] { MenuSettings_Click(); });

    QMenu* help = bar->addMenu(ToQString(wm::kMenuHelp));
    help->setObjectName("MenuHelp");
    connect(AddMenuItem(help, "MenuVersionInformation", wm::kMenuVersionInformation), &QAction::triggered, this,
            [this] { MenuVersionInformation_Click(); });
}

// Must run before BuildViews, which appends the dock toggles to this bar, and before Form_Load,
// which sets the icons through toolButtons_.
void BidirectionalAssociativeMemory::BuildToolBar() {
    toolBar_ = new QToolBar(this);
    // QMainWindow's saveState and restoreState identify tool bars by object name, so a new name
    // would no longer match a kept layout.
    toolBar_->setObjectName("ToolBar");
    // FitToDocks takes the bar's height off the height of the tabs, which holds only while the bar
    // lies along the top.
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    // Keeps a right-click on the bar from opening QMainWindow's own menu, from which the bar
    // itself could be hidden.
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar_->setIconSize(QSize(20, 20));
    addToolBar(Qt::TopToolBarArea, toolBar_);

    // Buttons 4 and 8 are separators; the others carry a tool tip and run their command.
    const char* tips[9] = {wm::kToolOpenFile,     wm::kToolOpenDirectory, wm::kToolCloseMatrix, nullptr,
                           wm::kToolColToRow,     wm::kToolBidirection,   wm::kToolRowToCol,    nullptr,
                           wm::kToolResetIOMatrix};
    // Slots count from 0 and button numbers from 1: i = 4 takes the tip kToolColToRow, is stored
    // in toolButtons_[4] and calls ToolBar_ButtonClick(5), which runs the column-to-row pass. The
    // order of tips must therefore match the cases of that switch.
    for (int i = 0; i < 9; ++i) {
        const int index = i + 1;
        QAction* button = nullptr;
        if (tips[i] == nullptr) {
            button = toolBar_->addSeparator();
        } else {
            // The text stays empty; Form_Load gives the button its icon later, for example icon 4
            // to button 5 by way of kIconButtons.
            button = toolBar_->addAction(QString());
            button->setToolTip(ToQString(tips[i]));
            // The index is captured by value, since the slot runs long after the loop has ended.
            connect(button, &QAction::triggered, this, [this, index] { ToolBar_ButtonClick(index); });
        }
        button->setObjectName(QStringLiteral("ToolBarButton%1").arg(index));
        // Separators are stored too: the two insertions below use slots 3 and 7 as their anchors.
        toolButtons_[i] = button;
    }
    // Saving the selected memory stands beside open and close, before separator 4; recall
    // until stable beside the three passes, before separator 8. Neither is a numbered button:
    // the nine keep their numbers.
    QAction* save = new QAction(SaveToolBarIcon(), QString(), toolBar_);
    save->setToolTip(ToQString(wm::kToolSaveFile));
    save->setObjectName(QStringLiteral("ToolBarButtonSave"));
    connect(save, &QAction::triggered, this, [this] { MenuSaveFile_Click(); });
    toolBar_->insertAction(toolButtons_[3], save);
    QAction* recall = new QAction(RecallToolBarIcon(), QString(), toolBar_);
    recall->setToolTip(ToQString(wm::kToolUntilStable));
    recall->setObjectName(QStringLiteral("ToolBarButtonUntilStable"));
    connect(recall, &QAction::triggered, this, [this] { MenuInferenceUntilStable_Click(); });
    // insertAction places the new action before the given one, so the bar now reads 1, 2, 3, save,
    // separator, 5, 6, 7, recall, separator, 9.
    toolBar_->insertAction(toolButtons_[7], recall);
}

void BidirectionalAssociativeMemory::BuildStatusBar() {
    // One text across the whole bar; it stays until the next status message.
    statusBar()->setObjectName("StatusBar");
    statusBar()->setSizeGripEnabled(false);
    statusLabel_ = new QLabel(statusBar());
    statusLabel_->setObjectName("StatusText");
    // Shows a message that contains markup characters literally instead of rendering it as rich
    // text.
    statusLabel_->setTextFormat(Qt::PlainText);
    // The stretch factor 1 gives the label the bar's whole free width.
    statusBar()->addWidget(statusLabel_, 1);
}

// Needs viewMenu_ and toolBar_ from the earlier steps, and must finish before the constructor
// calls restoreState, which can place only docks that already exist, and before it connects to the
// tabs and the network check box.
void BidirectionalAssociativeMemory::BuildViews() {
    SSTab_ = new QTabWidget(this);
    SSTab_->setObjectName("SSTab");
    setCentralWidget(SSTab_);
    views_ = new ViewList(this, SSTab_);

    // The six tabs, in the order of their indices.
    views_->AddTab(new MemoryListTab(session_));
    // The calls must keep the order of WindowTab, because SSTab_Click chooses its status text by
    // index: the third tab added has index 2, kMatrixTab.
    views_->AddTab(new InputOutputView(session_));
    views_->AddTab(new MatrixView(session_));
    views_->AddTab(new InferenceSettingsTab(session_));
    views_->AddTab(new NetworkTab(ToQString(settings_.serverPortText)));
    views_->AddTab(new VersionTab);

    // The program's own views, beside the six tabs: hidden at first, docked on the right one
    // behind the other, movable below or left of the tabs, or floating.
    docks_[kRecallDock] = views_->AddDock(new RecallView(&session_), "RecallDock");
    docks_[kLabelTableDock] = views_->AddDock(new LabelTableView(session_), "LabelTableDock");
    docks_[kConceptGraphDock] = views_->AddDock(new ConceptGraphView(session_), "ConceptGraphDock");
    // The loop starts each dock from the same state; restoreState then puts a kept layout over it.
    for (QDockWidget* dock : docks_) {
        // The top area is left out, so no dock can come between the tool bar and the tabs.
        dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        // The minimum is set on the view inside the dock; through the layout it enters the minimum
        // size that FitToDocks gives the window.
        dock->widget()->setMinimumSize(kDockMinimumWidth, kDockMinimumHeight);
        addDockWidget(Qt::RightDockWidgetArea, dock);
        // The first dock is the one the others are stacked on, and it cannot be tabbed with
        // itself.
        if (dock != docks_[0]) tabifyDockWidget(docks_[0], dock);
        // An explicit hide is needed: Qt shows children together with their parent unless they
        // were hidden explicitly. It also comes before the connections below, so it does not set
        // off FitToDocks.
        dock->hide();
    }
    // Docking, undocking, showing or hiding a dock gives the window its size again.
    for (QDockWidget* dock : docks_) {
        // This signal also comes when a dock goes behind another tab. FitToDocks works out the
        // size from the state of all docks each time and tests isHidden, so a covered dock still
        // counts as docked.
        connect(dock, &QDockWidget::visibilityChanged, this, [this] { FitToDocks(); });
        // When the only docked dock is floated, FitToDocks finds none left and returns the window
        // to its fixed 800 by 601.
        connect(dock, &QDockWidget::topLevelChanged, this, [this] { FitToDocks(); });
        // A move from the right to the bottom area changes the room needed although the dock stays
        // visible and docked.
        connect(dock, &QDockWidget::dockLocationChanged, this, [this] { FitToDocks(); });
    }

    // 表示: one item a dock, checked while it shows; the tool bar has the same three after the
    // numbered buttons.
    toolBar_->addSeparator()->setObjectName("ToolBarSeparatorDocks");
    for (QDockWidget* dock : docks_) {
        // Menu and tool bar share this one action, which belongs to the dock, so both check marks
        // follow the dock however it is closed or opened.
        QAction* toggle = dock->toggleViewAction();
        toggle->setObjectName(QStringLiteral("MenuView") + dock->objectName());
        toggle->setToolTip(ToQString(wm::kToggleDockBefore) + dock->windowTitle() + ToQString(wm::kToggleDockAfter));
        viewMenu_->addAction(toggle);
        toolBar_->addAction(toggle);
    }
}

}  // namespace bam
