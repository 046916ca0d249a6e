// The controls of the main window: menus, tool bar, status line, the six tabs and the docks.
// Places follow the window's design in twips (15 to a pixel); a long text of tabs 3 and 4
// grows below its place when the font needs more lines (designed_page.h).
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <string>

#include "core/version.h"
#include "window/concept_graph_view.h"
#include "window/designed_page.h"
#include "window/grid_setup.h"
#include "window/input_output_view.h"
#include "window/label_table_view.h"
#include "window/main_window.h"
#include "window/matrix_view.h"
#include "window/memory_list_model.h"
#include "window/messages.h"
#include "window/recall_view.h"
#include "window/toolbar_icons.h"

namespace bam {

namespace wm = window_messages;

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The tab control's pages start below its tab row.
constexpr int PageTop(int twips) { return TwipsToPixels(twips - kDesignTabRowTwips); }

QAction* AddMenuItem(QMenu* menu, const char* objectName, const char* caption) {
    QAction* action = menu->addAction(Utf8(caption));
    action->setObjectName(objectName);
    return action;
}

void AddMenuSeparator(QMenu* menu, const char* objectName) {
    menu->addSeparator()->setObjectName(objectName);
}

QLabel* WrappedLabel(const char* objectName, const char* text, QWidget* parent) {
    auto* label = new QLabel(Utf8(text), parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QCheckBox* CheckBox(const char* objectName, const char* caption, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(Utf8(caption), parent);
    box->setObjectName(objectName);
    box->setChecked(checked);
    return box;
}

QPlainTextEdit* DataTextBox(const char* objectName, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

// A frame holding one text box, with the design's margins.
QGroupBox* TextBoxFrame(const char* objectName, const char* caption, QPlainTextEdit* box, QWidget* parent) {
    auto* frame = new QGroupBox(Utf8(caption), parent);
    frame->setObjectName(objectName);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(TwipsToPixels(240), TwipsToPixels(120), TwipsToPixels(240),
                               TwipsToPixels(240));
    layout->addWidget(box);
    box->setParent(frame);
    return frame;
}

}  // namespace

void BidirectionalAssociativeMemory::BuildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(Utf8(wm::kMenuFile));
    file->setObjectName("MenuFile");
    connect(AddMenuItem(file, "MenuOpenFile", wm::kMenuOpenFile), &QAction::triggered, this,
            [this] { MenuOpenFile_Click(); });
    connect(AddMenuItem(file, "MenuOpenDirectory", wm::kMenuOpenDirectory), &QAction::triggered,
            this, [this] { MenuOpenDirectory_Click(); });
    connect(AddMenuItem(file, "MenuOpenPairFile", wm::kMenuOpenPairFile), &QAction::triggered, this,
            [this] { session_.OpenPairFile(); });
    AddMenuSeparator(file, "MenuSeparator0");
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

    QMenu* inference = bar->addMenu(Utf8(wm::kMenuInference));
    inference->setObjectName("MenuInference");
    connect(AddMenuItem(inference, "MenuInferenceRowToCol", wm::kMenuInferenceRowToCol),
            &QAction::triggered, this, [this] { MenuInferenceRowToCol_Click(); });
    connect(AddMenuItem(inference, "MenuInferenceBidirection", wm::kMenuInferenceBidirection),
            &QAction::triggered, this, [this] { MenuInferenceBidirection_Click(); });
    connect(AddMenuItem(inference, "MenuInferenceColToRow", wm::kMenuInferenceColToRow),
            &QAction::triggered, this, [this] { MenuInferenceColToRow_Click(); });
    connect(AddMenuItem(inference, "MenuInferenceUntilStable", wm::kMenuInferenceUntilStable),
            &QAction::triggered, this, [this] { MenuInferenceUntilStable_Click(); });
    AddMenuSeparator(inference, "MenuSeparator2");
    connect(AddMenuItem(inference, "MenuClearIOMatrix", wm::kMenuClearIOMatrix),
            &QAction::triggered, this, [this] { MenuClearIOMatrix_Click(); });
    connect(AddMenuItem(inference, "MenuResetIOMatrix", wm::kMenuResetIOMatrix),
            &QAction::triggered, this, [this] { MenuResetIOMatrix_Click(); });

    QMenu* learn = bar->addMenu(Utf8(wm::kMenuLearn));
    learn->setObjectName("MenuLearn");
    connect(AddMenuItem(learn, "MenuLearnCurrentPair", wm::kMenuLearnCurrentPair), &QAction::triggered, this,
            [this] { session_.LearnCurrentPair(); });
    QAction* zeroAsMinusOne = AddMenuItem(learn, "MenuLearnZeroAsMinusOne", wm::kMenuLearnZeroAsMinusOne);
    zeroAsMinusOne->setCheckable(true);
    zeroAsMinusOne->setChecked(session_.LearnZeroAsMinusOne());
    connect(zeroAsMinusOne, &QAction::toggled, this, [this](bool on) { session_.SetLearnZeroAsMinusOne(on); });

    QMenu* matrix = bar->addMenu(Utf8(wm::kMenuEditAssociativeMatrix));
    matrix->setObjectName("MenuEditAssociativeMatrix");
    connect(AddMenuItem(matrix, "MenuAddNoise", wm::kMenuAddNoise), &QAction::triggered, this,
            [this] { MenuAddNoise_Click(); });
    connect(AddMenuItem(matrix, "MenuNormalization", wm::kMenuNormalization), &QAction::triggered,
            this, [this] { MenuNormalization_Click(); });

    viewMenu_ = bar->addMenu(Utf8(wm::kMenuView));
    viewMenu_->setObjectName("MenuView");  // its items come with the docks (BuildDocks)

    QMenu* tools = bar->addMenu(Utf8(wm::kMenuTools));
    tools->setObjectName("MenuTools");
    connect(AddMenuItem(tools, "MenuSettings", wm::kMenuSettings), &QAction::triggered, this,
            [this] { MenuSettings_Click(); });

    QMenu* help = bar->addMenu(Utf8(wm::kMenuHelp));
    help->setObjectName("MenuHelp");
    connect(AddMenuItem(help, "MenuVersionInformation", wm::kMenuVersionInformation),
            &QAction::triggered, this, [this] { MenuVersionInformation_Click(); });
}

void BidirectionalAssociativeMemory::BuildToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("ToolBar");
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar_->setIconSize(QSize(20, 20));
    addToolBar(Qt::TopToolBarArea, toolBar_);

    // Buttons 4 and 8 are separators; the others carry a tool tip and run their command.
    const char* tips[9] = {wm::kToolOpenFile, wm::kToolOpenDirectory, wm::kToolCloseMatrix,
                           nullptr,           wm::kToolColToRow,       wm::kToolBidirection,
                           wm::kToolRowToCol, nullptr,                 wm::kToolResetIOMatrix};
    for (int i = 0; i < 9; ++i) {
        const int index = i + 1;
        QAction* button = nullptr;
        if (tips[i] == nullptr) {
            button = toolBar_->addSeparator();
        } else {
            button = toolBar_->addAction(QString());
            button->setToolTip(Utf8(tips[i]));
            connect(button, &QAction::triggered, this, [this, index] { ToolBar_ButtonClick(index); });
        }
        button->setObjectName(QStringLiteral("ToolBarButton%1").arg(index));
        toolButtons_[i] = button;
    }
    // Saving the selected memory stands beside open and close, before separator 4; recall
    // until stable beside the three passes, before separator 8. Neither is a numbered button:
    // the nine keep their numbers.
    QAction* save = new QAction(SaveToolBarIcon(), QString(), toolBar_);
    save->setToolTip(Utf8(wm::kToolSaveFile));
    save->setObjectName(QStringLiteral("ToolBarButtonSave"));
    connect(save, &QAction::triggered, this, [this] { MenuSaveFile_Click(); });
    toolBar_->insertAction(toolButtons_[3], save);
    QAction* recall = new QAction(RecallToolBarIcon(), QString(), toolBar_);
    recall->setToolTip(Utf8(wm::kToolUntilStable));
    recall->setObjectName(QStringLiteral("ToolBarButtonUntilStable"));
    connect(recall, &QAction::triggered, this, [this] { MenuInferenceUntilStable_Click(); });
    toolBar_->insertAction(toolButtons_[7], recall);
}

void BidirectionalAssociativeMemory::BuildStatusBar() {
    // One text across the whole bar; it stays until the next status message.
    statusBar()->setObjectName("StatusBar");
    statusBar()->setSizeGripEnabled(false);
    statusLabel_ = new QLabel(statusBar());
    statusLabel_->setObjectName("StatusText");
    statusLabel_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(statusLabel_, 1);
}

void BidirectionalAssociativeMemory::BuildTabs() {
    SSTab_ = new QTabWidget(this);
    SSTab_->setObjectName("SSTab");
    setCentralWidget(SSTab_);

    SSTab_->addTab(BuildMemoryListTab(), Utf8(wm::kTabMemoryList));

    inputOutputView_ = new InputOutputView(session_);
    SSTab_->addTab(inputOutputView_, Utf8(wm::kTabInputOutput));

    matrixView_ = new MatrixView(session_);
    SSTab_->addTab(matrixView_, Utf8(wm::kTabMatrix));

    SSTab_->addTab(BuildInferenceSettingsTab(), Utf8(wm::kTabInferenceSettings));
    SSTab_->addTab(BuildNetworkTab(), Utf8(wm::kTabNetwork));
    SSTab_->addTab(BuildVersionTab(), Utf8(wm::kTabVersion));

}

void BidirectionalAssociativeMemory::BuildDocks() {
    // The program's own views, beside the six tabs: hidden at first, docked on the right one
    // behind the other, movable below or left of the tabs, or floating.
    recallView_ = new RecallView;
    labelTableView_ = new LabelTableView(session_);
    conceptGraphView_ = new ConceptGraphView(session_);
    const struct {
        QWidget* view;
        const char* name;
        const char* caption;
    } views[] = {{recallView_, "RecallDock", wm::kTabRecall},
                 {labelTableView_, "LabelTableDock", wm::kTabLabelTable},
                 {conceptGraphView_, "ConceptGraphDock", wm::kTabConceptGraph}};
    QDockWidget* first = nullptr;
    int i = 0;
    for (const auto& v : views) {
        auto* dock = new QDockWidget(Utf8(v.caption), this);
        dock->setObjectName(v.name);
        dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        v.view->setMinimumSize(kDockMinimumWidth, kDockMinimumHeight);
        dock->setWidget(v.view);
        addDockWidget(Qt::RightDockWidgetArea, dock);
        if (first == nullptr) {
            first = dock;
        } else {
            tabifyDockWidget(first, dock);
        }
        dock->hide();
        docks_[i++] = dock;
    }
    // Docking, undocking, showing or hiding a dock gives the window its size again.
    for (QDockWidget* dock : docks_) {
        connect(dock, &QDockWidget::visibilityChanged, this, [this] { FitToDocks(); });
        connect(dock, &QDockWidget::topLevelChanged, this, [this] { FitToDocks(); });
        connect(dock, &QDockWidget::dockLocationChanged, this, [this] { FitToDocks(); });
    }
    // The energies are drawn when their dock comes into view (they follow changes only while
    // it shows).
    connect(docks_[0], &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) recallView_->ShowEnergies(session_);
    });
    connect(docks_[1], &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) labelTableView_->Refresh();
    });

    // 表示: one item a dock, checked while it shows; the tool bar has the same three after the
    // numbered buttons.
    toolBar_->addSeparator()->setObjectName("ToolBarSeparatorDocks");
    for (QDockWidget* dock : docks_) {
        QAction* toggle = dock->toggleViewAction();
        toggle->setObjectName(QStringLiteral("MenuView") + dock->objectName());
        toggle->setToolTip(Utf8(wm::kToggleDockBefore) + dock->windowTitle() + Utf8(wm::kToggleDockAfter));
        viewMenu_->addAction(toggle);
        toolBar_->addAction(toggle);
    }
}

QWidget* BidirectionalAssociativeMemory::BuildMemoryListTab() {
    auto* page = new QWidget;
    listModel_ = new MemoryListModel(session_, this);
    listGrid_ = new QTableView(page);
    listGrid_->setObjectName("AssociativeMemoryListFlexGrid");
    listGrid_->setModel(listModel_);
    listGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listGrid_->setSelectionMode(QAbstractItemView::NoSelection);
    listGrid_->setWordWrap(false);
    listGrid_->setCornerButtonEnabled(false);
    // The heading row is drawn as the horizontal header; the number column is a column of
    // its own in the heading colour, so its heading "番号" stands above it.
    listGrid_->setRowHidden(0, true);
    listGrid_->verticalHeader()->hide();
    listGrid_->verticalHeader()->setDefaultSectionSize(listGrid_->fontMetrics().height() + 6);
    listGrid_->horizontalHeader()->setHighlightSections(false);
    listGrid_->horizontalHeader()->setStretchLastSection(true);
    // A heading click selects nothing and does not move the current cell.
    listGrid_->horizontalHeader()->setSectionsClickable(false);
    // Only a mouse click on a cell selects a memory: the click makes its row the grid's
    // current row and runs the click handling, so the current row names CurrentMemory
    // whenever it lies inside the list.
    listGrid_->setFocusPolicy(Qt::NoFocus);
    connect(listGrid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        SetListGridRow(index.row());
        AssociativeMemoryListFlexGrid_Click();
    });

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(TwipsToPixels(240), PageTop(580), TwipsToPixels(240),
                               TwipsToPixels(240));
    layout->addWidget(listGrid_);
    return page;
}

QWidget* BidirectionalAssociativeMemory::BuildInferenceSettingsTab() {
    auto* page = new DesignedPage;
    // The boxes start as the session's options (by default: all set but the hold).
    const InferenceOptions& options = session_.Options();
    UseSigmoidCheckBox_ = CheckBox("UseSigmoidCheckBox", wm::kUseSigmoid, options.UseSigmoid, page);
    UseForceStabilityFilterCheckBox_ = CheckBox("UseForceStabilityFilterCheckBox", wm::kUseForceStabilityFilter,
                                                options.UseForceStabilityFilter, page);
    UseRandomTermCheckBox_ = CheckBox("UseRandomTermCheckBox", wm::kUseRandomTerm, options.UseRandomTerm, page);
    HoldInitialInputValue_ =
        CheckBox("HoldInitialInputValue", wm::kHoldInitialInputValue, options.HoldInitialInputValue, page);
    DoubledLabelIdentify_ =
        CheckBox("DoubledLabelIdentify", wm::kDoubledLabelIdentify, options.DoubledLabelIdentify, page);

    // Check boxes at left 480, their explanations at left 3240 on the same line, 8175 wide.
    // Each row reaches down to the next one; the last to the page's bottom.
    const struct {
        QCheckBox* box;
        int top;
        int width;
        const char* labelName;
        int labelHeight;
        const char* text;
        int bottom;
    } rows[] = {{UseSigmoidCheckBox_, 840, 1935, "Label5", 375, wm::kLabel5, 1440},
                {UseForceStabilityFilterCheckBox_, 1440, 2055, "Label6", 615, wm::kLabel6, 2280},
                {UseRandomTermCheckBox_, 2280, 1575, "Label7", 615, wm::kLabel7, 3120},
                {HoldInitialInputValue_, 3120, 2415, "Label11", 615, wm::kLabel11, 3960},
                {DoubledLabelIdentify_, 3960, 2415, "Label8", 615, wm::kLabel8, -1}};
    for (const auto& row : rows) {
        page->Place(row.box, 480, row.top, row.width, 255, row.bottom, 3240);
        page->Place(WrappedLabel(row.labelName, row.text, page), 3240, row.top, 8175, row.labelHeight, row.bottom);
    }
    return page;
}

QWidget* BidirectionalAssociativeMemory::BuildNetworkTab() {
    auto* page = new DesignedPage;

    auto* settings = new QGroupBox(Utf8(wm::kNetworkFrame), page);
    settings->setObjectName("NetworkSettingsFrame");
    auto* label4 = new QLabel(Utf8(wm::kLabel4), settings);
    label4->setObjectName("Label4");
    ServerPort_ = new QLineEdit(QString::fromStdString(settings_.serverPortText), settings);
    ServerPort_->setObjectName("ServerPort");
    ServerPort_->setAlignment(Qt::AlignCenter);
    EnableNetworkServer_ = CheckBox("EnableNetworkServer", wm::kEnableNetworkServer, false, settings);
    // The first row reaches down to the second, the second to the frame's bottom.
    PlaceDesigned(label4, QRect(240, 360, 2415, 255), 960, 0, 2880);
    PlaceDesigned(ServerPort_, QRect(2880, 360, 1455, 270), 960, 0, 4920);
    PlaceDesigned(WrappedLabel("Label9", wm::kLabel9, settings), QRect(4920, 360, 6375, 375), 960);
    PlaceDesigned(EnableNetworkServer_, QRect(240, 960, 4455, 255), 1575, 0, 4920);
    PlaceDesigned(WrappedLabel("Label10", wm::kLabel10, settings), QRect(4920, 960, 6375, 375), 1575);
    page->Place(settings, 240, 600, 11535, 1575, 2280);

    ReceivedStringTextBox_ = DataTextBox("ReceivedStringTextBox", page);
    SendStringTextBox_ = DataTextBox("SendStringTextBox", page);
    page->Place(TextBoxFrame("ReceivedFrame", wm::kReceivedFrame, ReceivedStringTextBox_, page), 240, 2280,
                5655, 5535, -1, -1, true);
    page->Place(TextBoxFrame("SentFrame", wm::kSentFrame, SendStringTextBox_, page), 6120, 2280, 5655, 5535,
                -1, -1, true);
    return page;
}

QWidget* BidirectionalAssociativeMemory::BuildVersionTab() {
    auto* page = new QWidget;
    auto* frame = new QGroupBox(Utf8(wm::kVersionFrame), page);

    // Three lines whose texts end at one right edge (8055 twips inside the frame).
    auto* lines = new QGridLayout(frame);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setColumnMinimumWidth(0, TwipsToPixels(8055));
    lines->setColumnStretch(1, 1);
    lines->setRowMinimumHeight(0, TwipsToPixels(2880 - 360));
    const std::string label1 = std::string(wm::kLabel1Lead) + kVersion;
    const struct {
        const char* name;
        const char* text;
        int gapAbove;
    } texts[] = {{"Label1", label1.c_str(), 0},
                 {"Label2", wm::kLabel2, TwipsToPixels(3120 - 2880 - 255)},
                 {"Label3", wm::kLabel3, TwipsToPixels(3600 - 3120 - 255)}};
    int row = 1;
    for (const auto& t : texts) {
        if (t.gapAbove > 0) lines->setRowMinimumHeight(row++, t.gapAbove);
        auto* label = new QLabel(Utf8(t.text), frame);
        label->setObjectName(t.name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lines->addWidget(label, row++, 0, Qt::AlignRight);
    }
    lines->setRowStretch(row, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(TwipsToPixels(360), PageTop(600), TwipsToPixels(360),
                               TwipsToPixels(360));
    layout->addWidget(frame);
    return page;
}

}  // namespace bam
