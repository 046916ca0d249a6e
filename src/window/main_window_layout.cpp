// The controls of the main window: menus, tool bar, status line and the six tabs.
// Places follow the window's design in twips (15 to a pixel); the long texts of tabs 3 to 5
// sit in layouts so that they are never clipped whatever the font's line height.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <string>

#include "core/numbers.h"
#include "core/version.h"
#include "network/reply_encoding.h"
#include "window/concept_graph_view.h"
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

// The tab control's pages start below its tab row, which the design puts at 353 twips.
constexpr int kTabRowTwips = 353;
constexpr int PageTop(int twips) { return TwipsToPixels(twips - kTabRowTwips); }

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
QGroupBox* TextBoxFrame(const char* caption, QPlainTextEdit* box, QWidget* parent) {
    auto* frame = new QGroupBox(Utf8(caption), parent);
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
    // The six tabs of the design fit the row; the program's own tabs after them are reached with
    // the row's scroll buttons when they do not.
    SSTab_->setUsesScrollButtons(true);
    setCentralWidget(SSTab_);

    SSTab_->addTab(BuildMemoryListTab(), Utf8(wm::kTabMemoryList));

    inputOutputView_ = new InputOutputView(session_);
    SSTab_->addTab(inputOutputView_, Utf8(wm::kTabInputOutput));

    matrixView_ = new MatrixView(session_);
    SSTab_->addTab(matrixView_, Utf8(wm::kTabMatrix));

    SSTab_->addTab(BuildInferenceSettingsTab(), Utf8(wm::kTabInferenceSettings));
    SSTab_->addTab(BuildNetworkTab(), Utf8(wm::kTabNetwork));
    SSTab_->addTab(BuildVersionTab(), Utf8(wm::kTabVersion));

    // The program's own tabs follow the six.
    recallView_ = new RecallView;
    SSTab_->addTab(recallView_, Utf8(wm::kTabRecall));
    labelTableView_ = new LabelTableView(session_);
    SSTab_->addTab(labelTableView_, Utf8(wm::kTabLabelTable));
    conceptGraphView_ = new ConceptGraphView(session_);
    SSTab_->addTab(conceptGraphView_, Utf8(wm::kTabConceptGraph));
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
    auto* page = new QWidget;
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
    ShowLargeMemoriesCheckBox_ =
        CheckBox("ShowLargeMemoriesCheckBox", wm::kShowLargeMemories, session_.ShowLargeMemories(), page);

    struct Row {
        QCheckBox* box;
        const char* labelName;
        const char* text;
    };
    const Row rows[] = {{UseSigmoidCheckBox_, "Label5", wm::kLabel5},
                        {UseForceStabilityFilterCheckBox_, "Label6", wm::kLabel6},
                        {UseRandomTermCheckBox_, "Label7", wm::kLabel7},
                        {HoldInitialInputValue_, "Label11", wm::kLabel11},
                        {DoubledLabelIdentify_, "Label8", wm::kLabel8},
                        {ShowLargeMemoriesCheckBox_, "ShowLargeMemoriesLabel", wm::kShowLargeMemoriesLabel}};

    // Check boxes at left 480, explanations at left 3240, 8175 wide.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(TwipsToPixels(480), PageTop(840), TwipsToPixels(480), 0);
    grid->setHorizontalSpacing(TwipsToPixels(3240 - 480 - 2415));
    grid->setVerticalSpacing(TwipsToPixels(300));
    grid->setColumnMinimumWidth(0, TwipsToPixels(2415));
    grid->setColumnMinimumWidth(1, TwipsToPixels(8175));
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(row.box, r, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(WrappedLabel(row.labelName, row.text, page), r, 1, Qt::AlignTop);
        ++r;
    }
    grid->addWidget(BuildRecallSettings(page), r, 0, 1, 2);
    ++r;
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* BidirectionalAssociativeMemory::BuildRecallSettings(QWidget* page) {
    // One line under the option boxes: the pass, the largest change that counts as none and
    // the step limit of 安定するまで推論.
    auto* line = new QWidget(page);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(Utf8(wm::kRecallSettings), line);
    title->setObjectName("RecallSettingsLabel");
    title->setMinimumWidth(TwipsToPixels(2415) + TwipsToPixels(3240 - 480 - 2415));
    layout->addWidget(title);

    const RecallSettings& recall = session_.Recall();
    RecallPassComboBox_ = new QComboBox(line);
    RecallPassComboBox_->setObjectName("RecallPassComboBox");
    RecallPassComboBox_->addItem(Utf8(wm::kRecallPassBidirectional));
    RecallPassComboBox_->addItem(Utf8(wm::kRecallPassHopfield));
    RecallPassComboBox_->setCurrentIndex(recall.pass == RecallPass::Hopfield ? 1 : 0);
    RecallEpsilonTextBox_ = new QLineEdit(QString::fromStdString(FormatShortest(recall.epsilon)), line);
    RecallEpsilonTextBox_->setObjectName("RecallEpsilonTextBox");
    RecallEpsilonTextBox_->setFixedWidth(TwipsToPixels(1200));
    RecallEpsilonTextBox_->setAlignment(Qt::AlignRight);
    RecallMaxStepsSpinBox_ = new QSpinBox(line);
    RecallMaxStepsSpinBox_->setObjectName("RecallMaxStepsSpinBox");
    RecallMaxStepsSpinBox_->setRange(1, 32767);
    RecallMaxStepsSpinBox_->setValue(recall.maxSteps);
    for (auto [text, field] : {std::pair<const char*, QWidget*>{wm::kRecallPassLabel, RecallPassComboBox_},
                               {wm::kRecallEpsilonLabel, RecallEpsilonTextBox_},
                               {wm::kRecallMaxStepsLabel, RecallMaxStepsSpinBox_}}) {
        auto* label = new QLabel(Utf8(text), line);
        label->setBuddy(field);
        layout->addWidget(label);
        layout->addWidget(field);
        layout->addSpacing(TwipsToPixels(240));
    }
    layout->addStretch(1);

    connect(RecallPassComboBox_, &QComboBox::currentIndexChanged, this, [this] { ApplyRecallSettings(); });
    connect(RecallMaxStepsSpinBox_, &QSpinBox::valueChanged, this, [this] { ApplyRecallSettings(); });
    connect(RecallEpsilonTextBox_, &QLineEdit::editingFinished, this, [this] { ApplyRecallSettings(); });
    return line;
}

QWidget* BidirectionalAssociativeMemory::BuildNetworkTab() {
    auto* page = new QWidget;

    auto* settings = new QGroupBox(Utf8(wm::kNetworkFrame), page);
    auto* label4 = new QLabel(Utf8(wm::kLabel4), settings);
    label4->setObjectName("Label4");
    ServerPort_ = new QLineEdit(QString::fromStdString(settings_.serverPortText), settings);
    ServerPort_->setObjectName("ServerPort");
    ServerPort_->setAlignment(Qt::AlignCenter);
    ServerPort_->setFixedWidth(TwipsToPixels(1455));
    EnableNetworkServer_ = CheckBox("EnableNetworkServer", wm::kEnableNetworkServer, false, settings);

    // The reply's encoding, one row below the two settings of the design (its explanation is
    // the tool tip, so that the data boxes keep their room); 自動 is the rule of
    // ChooseReplyEncoding.
    auto* encodingLabel = new QLabel(Utf8(wm::kReplyEncodingLabel), settings);
    encodingLabel->setObjectName("ReplyEncodingLabel");
    ReplyEncodingComboBox_ = new QComboBox(settings);
    ReplyEncodingComboBox_->setObjectName("ReplyEncodingComboBox");
    ReplyEncodingComboBox_->addItem(Utf8(wm::kReplyEncodingAuto), static_cast<int>(ReplyEncoding::Auto));
    ReplyEncodingComboBox_->addItem(Utf8(wm::kReplyEncodingShiftJis),
                                    static_cast<int>(ReplyEncoding::ShiftJis));
    ReplyEncodingComboBox_->addItem(Utf8(wm::kReplyEncodingUtf8), static_cast<int>(ReplyEncoding::Utf8));
    ReplyEncodingComboBox_->setFixedWidth(TwipsToPixels(1455));
    ReplyEncodingComboBox_->setToolTip(Utf8(wm::kReplyEncodingNote));
    ReplyEncodingComboBox_->setCurrentIndex(
        ReplyEncodingComboBox_->findData(static_cast<int>(session_.Protocol().GetReplyEncoding())));
    encodingLabel->setBuddy(ReplyEncodingComboBox_);
    connect(ReplyEncodingComboBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        session_.Protocol().SetReplyEncoding(
            static_cast<ReplyEncoding>(ReplyEncodingComboBox_->itemData(index).toInt()));
    });

    auto* grid = new QGridLayout(settings);
    grid->setContentsMargins(TwipsToPixels(240), TwipsToPixels(120), TwipsToPixels(240),
                             TwipsToPixels(180));
    grid->setHorizontalSpacing(TwipsToPixels(225));
    grid->setVerticalSpacing(TwipsToPixels(180));
    grid->addWidget(label4, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(ServerPort_, 0, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(WrappedLabel("Label9", wm::kLabel9, settings), 0, 2);
    grid->addWidget(EnableNetworkServer_, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(WrappedLabel("Label10", wm::kLabel10, settings), 1, 2);
    grid->addWidget(encodingLabel, 2, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(ReplyEncodingComboBox_, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    // Beside the encoding: requests recall until stable (the settings of the inference
    // settings tab) instead of taking one step.
    NetworkUntilStableCheckBox_ =
        CheckBox("NetworkUntilStableCheckBox", wm::kNetworkUntilStable, session_.NetworkUntilStable(), settings);
    connect(NetworkUntilStableCheckBox_, &QCheckBox::toggled, this,
            [this](bool on) { session_.SetNetworkUntilStable(on); });
    grid->addWidget(NetworkUntilStableCheckBox_, 2, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(2, 1);

    ReceivedStringTextBox_ = DataTextBox("ReceivedStringTextBox", page);
    SendStringTextBox_ = DataTextBox("SendStringTextBox", page);
    auto* data = new QHBoxLayout;
    data->setSpacing(TwipsToPixels(6120 - 240 - 5655));
    data->addWidget(TextBoxFrame(wm::kReceivedFrame, ReceivedStringTextBox_, page));
    data->addWidget(TextBoxFrame(wm::kSentFrame, SendStringTextBox_, page));

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(TwipsToPixels(240), PageTop(600), TwipsToPixels(240),
                               TwipsToPixels(240));
    layout->setSpacing(TwipsToPixels(2280 - 600 - 1575));
    layout->addWidget(settings);
    layout->addLayout(data, 1);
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
