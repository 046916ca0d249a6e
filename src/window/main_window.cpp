#include "window/main_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLayout>
#include <QMenuBar>
#include <QStatusBar>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include "core/dialogs.h"
#include "core/numbers.h"
#include "files/startup_folder.h"
#include "network/qt/qt_text.h"
#include "network/text_preview.h"
#include "window/concept_graph_view.h"
#include "window/grid_setup.h"
#include "window/inference_settings_tab.h"
#include "window/input_output_view.h"
#include "window/label_table_view.h"
#include "window/matrix_view.h"
#include "window/memory_list_model.h"
#include "window/memory_list_tab.h"
#include "window/network_tab.h"
#include "window/messages.h"
#include "window/recall_view.h"
#include "window/settings_dialog.h"
#include "window/stored_settings.h"
#include "window/toolbar_icons.h"
#include "window/view_list.h"

namespace bam {

namespace wm = window_messages;

namespace {

// The tool bar buttons that carry an icon, in the order of the icons 1 to 7.
constexpr int kIconButtons[kToolBarIconCount] = {1, 2, 3, 5, 6, 7, 9};

WindowSettings WithDefaults(WindowSettings settings) {
    if (settings.startupFolder.empty()) settings.startupFolder = DefaultStartupFolder();
    return settings;
}

// A number as tab 2 writes it: one leading blank, the place of a non-negative sign.
std::string SignedPlace(int value) {
    std::string text(value >= 0 ? 1 : 0, ' ');
    text += std::to_string(value);
    return text;
}

// Network text as the text boxes show it: CR LF and a lone CR break the line. A long text
// shows its first kNetworkPreviewBytes, then one line saying how much was left out, so that
// a request of any size costs the box the same.
QString AsDisplayedLines(const KeptPreview& preview) {
    QString lines = ToQString(preview.shown);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    if (preview.leftOutBytes > 0) {
        if (!lines.endsWith(u'\n')) lines += u'\n';
        lines += ToQString(wm::kPreviewLeftOutBefore) + QString::number(preview.leftOutBytes) +
                 ToQString(wm::kPreviewLeftOutAfter);
    }
    return lines;
}

// The menu 編集 after ファイル, with 元に戻す (Ctrl+Z): the session undoes the last change of
// the weights.
void AddEditMenu(QMainWindow& window, Session& session) {
    QMenuBar* bar = window.menuBar();
    auto* edit = new QMenu(ToQString(wm::kMenuEdit), bar);
    edit->setObjectName("MenuEdit");
    QAction* undo = edit->addAction(ToQString(wm::kMenuUndo));
    undo->setObjectName("MenuUndo");
    undo->setShortcut(QKeySequence::Undo);
    QObject::connect(undo, &QAction::triggered, &window, [&session] { session.Undo(); });
    const QList<QAction*> menus = bar->actions();
    bar->insertMenu(menus.size() > 1 ? menus[1] : nullptr, edit);
}

}  // namespace

std::string DefaultStartupFolder() {
    return files::FindStartupFolder(std::nullopt, ToUtf8(QCoreApplication::applicationDirPath()),
                                    files::ProcessEnvironment());
}

BidirectionalAssociativeMemory::BidirectionalAssociativeMemory(Session& session, Dialogs& dialogs,
                                                               WindowSettings settings, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      dialogs_(dialogs),
      settings_(WithDefaults(std::move(settings))),
      server_(*this, dialogs, session) {
    setObjectName("BidirectionalAssociativeMemory");
    setWindowTitle(ToQString(wm::kWindowCaption));
    // A fixed single border: no resizing and no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWidth, kHeight);

    // The kept settings of the dialog, before any control shows them.
    LoadDialogSettings(session_);

    BuildMenus();
    AddEditMenu(*this, session_);
    BuildToolBar();
    BuildStatusBar();
    BuildViews();
    settingsDialog_ = new SettingsDialog(session_, this);

    restoreState(LoadDockLayout());
    FitToDocks();

    // Every change of the selected tab, by the user or by a command, runs its handling; every
    // change of the network check box, also by the program, opens or closes the server.
    connect(SSTab_, &QTabWidget::currentChanged, this, [this](int) { SSTab_Click(); });
    connect(Network()->ServerBox(), &QCheckBox::toggled, this,
            [this](bool checked) { server_.EnableNetworkServer_Click(checked); });
    server_.SetListenAddress(settings.listenAddress);
    connect(settingsDialog_, &SettingsDialog::AcceptOtherComputersChanged, this,
            [this] { server_.ListenAddressChanged(); });

    // The network tab's boxes, and what a request changes, are refreshed at most this often.
    networkRefreshTimer_ = new QTimer(this);
    networkRefreshTimer_->setSingleShot(true);
    connect(networkRefreshTimer_, &QTimer::timeout, this, [this] { FlushNetworkView(); });

    session_.SetObserver(this);
    Form_Load();
}

BidirectionalAssociativeMemory::~BidirectionalAssociativeMemory() {
    SaveDockLayout(saveState());
    // The docks are hidden as the window goes: that is no change of layout to answer.
    for (QDockWidget* dock : docks_) dock->disconnect(this);
    session_.SetObserver(nullptr);
}

void BidirectionalAssociativeMemory::FitToDocks() {
    bool docked = false;
    for (QDockWidget* dock : docks_) docked = docked || (!dock->isHidden() && !dock->isFloating());
    if (!docked) {
        SSTab_->setMinimumSize(0, 0);
        SSTab_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setFixedSize(kWidth, kHeight);
        return;
    }
    // The tabs keep the size they have in the design's window, below the menu bar and the tool
    // bar and above the status line; the docks take what the window has beyond it, within the
    // screen.
    SSTab_->setFixedSize(kWidth, kHeight - menuBar()->sizeHint().height() - toolBar_->sizeHint().height() -
                                     statusBar()->sizeHint().height());
    setMinimumSize(layout()->minimumSize());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize wanted = layout()->sizeHint().expandedTo(size()).expandedTo(minimumSize());
    if (const QScreen* shown = screen()) wanted = wanted.boundedTo(shown->availableGeometry().size());
    resize(wanted.expandedTo(minimumSize()));
}

void BidirectionalAssociativeMemory::ShowCentred() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

void BidirectionalAssociativeMemory::Form_Load() {
    for (int icon = 1; icon <= kToolBarIconCount; ++icon) {
        toolButtons_[kIconButtons[icon - 1] - 1]->setIcon(ToolBarIcon(icon));
    }
    SSTab_->setCurrentIndex(kMemoryListTab);
    SSTab_Click();
}

void BidirectionalAssociativeMemory::Start() {
    // The server listens before the load, so that a request sent meanwhile waits in its
    // socket (LoadStarted holds it) and is served on the memories the load leaves.
    Network()->ServerBox()->setChecked(true);
    session_.LoadStartupMemories(settings_.startupFolder);
}

// --- what the session changed ---------------------------------------------------------------

void BidirectionalAssociativeMemory::SessionChanged(const SessionChange& change) {
    if (change.status) {
        pendingNetwork_.status = false;  // a later status message supersedes a held-back one
        statusLabel_->setText(ToQString(session_.StatusText()));
    }
    // The list's current row is its state, kept up whether the list shows or not.
    if (change.memoryList) MemoryList()->FollowSelection();
    views_->Take(change);
}

// Requests wait while a load runs: they are served on the memory set the load leaves.
void BidirectionalAssociativeMemory::LoadStarted() { server_.HoldRequests(); }

void BidirectionalAssociativeMemory::LoadEnded() { server_.ReleaseRequests(); }

// --- tab change ---------------------------------------------------------------------------

void BidirectionalAssociativeMemory::SSTab_Click() {
    const bool loaded = session_.LoadedMemoryCount() > 0;
    switch (SSTab_->currentIndex()) {
        case kMemoryListTab: SetStatusText(loaded ? wm::kTab0SelectMemory : wm::kTab0NoMemory); break;
        case kInputOutputTab: SetStatusText(loaded ? wm::kTab1ClickLabel : wm::kLoadMemory); break;
        case kMatrixTab:
            if (loaded) {
                const AssociativeMemoryClass& memory = session_.Current();
                SetStatusText(std::string(wm::kMatrixSizeBefore) + SignedPlace(memory.GetMatrixSizeRow() + 1) +
                              wm::kTimesSign + SignedPlace(memory.GetMatrixSizeCol() + 1) + wm::kMatrixSizeAfter);
            } else {
                SetStatusText(wm::kLoadMemory);
            }
            break;
        case kInferenceSettingsTab: SetStatusText(wm::kTab3Settings); break;
        case kNetworkTab:
            SetStatusText(Network()->ServerBox()->isChecked() ? wm::kServerRunning : wm::kServerNotRunning);
            break;
        case kVersionTab:
            SetStatusText(std::string(wm::kLabelCountBefore) + std::to_string(session_.LoadedLabelCount()) +
                          wm::kLabelCountAfter);
            break;
        default: break;
    }
}

// --- tool bar -----------------------------------------------------------------------------

void BidirectionalAssociativeMemory::ToolBar_ButtonClick(int index) {
    switch (index) {
        case 1: MenuOpenFile_Click(); break;
        case 2: MenuOpenDirectory_Click(); break;
        case 3: MenuCloseMatrix_Click(); break;
        case 5: MenuInferenceColToRow_Click(); break;
        case 6: MenuInferenceBidirection_Click(); break;
        case 7: MenuInferenceRowToCol_Click(); break;
        case 9: MenuResetIOMatrix_Click(); break;
        default: break;  // the separators 4 and 8
    }
}

// --- file commands --------------------------------------------------------------------------

void BidirectionalAssociativeMemory::MenuOpenFile_Click() { session_.OpenFile(); }

void BidirectionalAssociativeMemory::MenuOpenDirectory_Click() { session_.OpenDirectory(); }

void BidirectionalAssociativeMemory::MenuCloseMatrix_Click() {
    // The current row only says whether a listed memory is chosen: the heading or an empty
    // row chooses none. The memory closed is the session's current one, whose row it is.
    const int row = ListGridRow();
    if (row < 1 || row > session_.LoadedMemoryCount()) return;
    session_.CloseCurrentMemory();
}

void BidirectionalAssociativeMemory::MenuSaveFile_Click() {
    // As for a close: the heading or an empty row chooses no memory.
    const int row = ListGridRow();
    if (row < 1 || row > session_.LoadedMemoryCount()) return;
    session_.SaveCurrentMemory();
}

void BidirectionalAssociativeMemory::MenuSaveConceptGraph_Click() {
    const std::optional<FileChoice> choice = dialogs_.ChooseSavePicture(wm::kConceptGraphDefaultName);
    if (!choice) return;
    if (session_.Shown(GetConceptGraphView()->SaveImage(ToQString(choice->path))).IsOk()) {
        SetStatusText(wm::kConceptGraphSaved);
    }
}

void BidirectionalAssociativeMemory::MenuEndApp_Click() { close(); }

// --- views ----------------------------------------------------------------------------------

MemoryListTab* BidirectionalAssociativeMemory::MemoryList() const { return views_->Find<MemoryListTab>(); }
NetworkTab* BidirectionalAssociativeMemory::Network() const { return views_->Find<NetworkTab>(); }
QTableView* BidirectionalAssociativeMemory::ListGrid() const { return MemoryList()->Grid(); }
MemoryListModel* BidirectionalAssociativeMemory::ListModel() const { return MemoryList()->Model(); }
MatrixView* BidirectionalAssociativeMemory::GetMatrixView() const { return views_->Find<MatrixView>(); }
InputOutputView* BidirectionalAssociativeMemory::GetInputOutputView() const { return views_->Find<InputOutputView>(); }
RecallView* BidirectionalAssociativeMemory::GetRecallView() const { return views_->Find<RecallView>(); }
LabelTableView* BidirectionalAssociativeMemory::GetLabelTableView() const { return views_->Find<LabelTableView>(); }
ConceptGraphView* BidirectionalAssociativeMemory::GetConceptGraphView() const {
    return views_->Find<ConceptGraphView>();
}

int BidirectionalAssociativeMemory::ListGridRow() const { return MemoryList()->CurrentRow(); }

void BidirectionalAssociativeMemory::SetListGridRow(int row) { MemoryList()->SetCurrentRow(row); }

void BidirectionalAssociativeMemory::AssociativeMemoryListFlexGrid_Click() {
    MemoryList()->AssociativeMemoryListFlexGrid_Click();
}

// --- inference and matrix commands ------------------------------------------------------------

InferenceOptions BidirectionalAssociativeMemory::CurrentInferenceOptions() const {
    return views_->Find<InferenceSettingsTab>()->Options();
}

void BidirectionalAssociativeMemory::MenuInferenceRowToCol_Click() {
    session_.RunInference(InferenceDirection::RowToCol);
}

void BidirectionalAssociativeMemory::MenuInferenceBidirection_Click() {
    session_.RunInference(InferenceDirection::Bidirection);
}

void BidirectionalAssociativeMemory::MenuInferenceColToRow_Click() {
    session_.RunInference(InferenceDirection::ColToRow);
}

void BidirectionalAssociativeMemory::MenuInferenceUntilStable_Click() { session_.RecallUntilStable(); }

void BidirectionalAssociativeMemory::MenuClearIOMatrix_Click() { session_.ClearIOMatrix(); }

void BidirectionalAssociativeMemory::MenuResetIOMatrix_Click() { session_.ResetIOMatrix(); }

void BidirectionalAssociativeMemory::MenuAddNoise_Click() { session_.AddNoise(); }

void BidirectionalAssociativeMemory::MenuNormalization_Click() { session_.Normalize(); }

void BidirectionalAssociativeMemory::MenuVersionInformation_Click() { SSTab_->setCurrentIndex(kVersionTab); }

void BidirectionalAssociativeMemory::MenuSettings_Click() {
    settingsDialog_->ShowSessionSettings();
    settingsDialog_->show();
    settingsDialog_->raise();
    settingsDialog_->activateWindow();
}

// --- status line --------------------------------------------------------------------------------

QString BidirectionalAssociativeMemory::StatusText() const { return statusLabel_->text(); }

void BidirectionalAssociativeMemory::SetStatusText(const std::string& text) { session_.ShowStatus(text); }

// --- network controls ---------------------------------------------------------------------------

std::string BidirectionalAssociativeMemory::PortText() const { return ToUtf8(Network()->PortBox()->text()); }

void BidirectionalAssociativeMemory::SetPortEnabled(bool enabled) { Network()->PortBox()->setEnabled(enabled); }

void BidirectionalAssociativeMemory::SetServerChecked(bool checked) {
    Network()->ServerBox()->setChecked(checked);  // a change raises its click handling
}

void BidirectionalAssociativeMemory::ShowExchange(const NetworkExchange& exchange) {
    // A network request's command, once its reply has been sent: its boxes, its status text
    // and the views it changed are shown together (FlushNetworkView).
    pendingNetwork_.request = AsDisplayedLines(exchange.requestPreview);
    pendingNetwork_.reply = AsDisplayedLines(exchange.replyPreview);
    pendingNetwork_.boxes = true;
    if (exchange.change.status) {
        pendingNetwork_.status = true;
        pendingNetwork_.statusText = ToQString(session_.StatusText());
    }
    pendingNetwork_.views |= exchange.change;
    ScheduleNetworkRefresh();
}

void BidirectionalAssociativeMemory::ScheduleNetworkRefresh() {
    if (networkRefreshTimer_->isActive()) return;  // the coming refresh shows this request too
    // At most every kNetworkRefreshMs, and never sooner than four times what the last refresh
    // took (a long one-line preview takes tens of milliseconds to lay out), so that showing
    // requests takes at most a fifth of the time while they stream in.
    const qint64 gap = std::max<qint64>(kNetworkRefreshMs, 4 * lastNetworkRefreshCostMs_);
    const qint64 since = lastNetworkRefresh_.isValid() ? lastNetworkRefresh_.elapsed() : gap;
    if (since >= gap) {
        FlushNetworkView();  // the first request after a pause shows at once
    } else {
        networkRefreshTimer_->start(static_cast<int>(gap - since));
    }
}

void BidirectionalAssociativeMemory::FlushNetworkView() {
    QElapsedTimer cost;
    cost.start();
    PendingNetworkView pending = std::move(pendingNetwork_);
    pendingNetwork_ = PendingNetworkView();
    if (pending.boxes) {
        Network()->ReceivedBox()->setPlainText(pending.request);
        Network()->SentBox()->setPlainText(pending.reply);
    }
    if (pending.status) statusLabel_->setText(pending.statusText);
    if (pending.views.memoryList) MemoryList()->FollowSelection();
    views_->Take(pending.views);
    lastNetworkRefreshCostMs_ = cost.elapsed();
    lastNetworkRefresh_.start();
}

}  // namespace bam
