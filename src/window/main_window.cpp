#include "window/main_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include "core/dialogs.h"
#include "files/csv_memory_file.h"
#include "files/word_file_folder.h"
#include "memoryset/main_module.h"
#include "network/request_hold.h"
#include "network/text_preview.h"
#include "window/grid_setup.h"
#include "window/input_output_view.h"
#include "window/matrix_view.h"
#include "window/memory_list_model.h"
#include "window/messages.h"
#include "window/toolbar_icons.h"
#include "window/value_color.h"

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
QString AsDisplayedLines(std::string_view text) {
    const TextPreview preview =
        PreviewOf(text, BidirectionalAssociativeMemory::kNetworkPreviewBytes);
    QString lines = QString::fromUtf8(preview.shown.data(), static_cast<qsizetype>(preview.shown.size()));
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    if (preview.leftOutBytes > 0) {
        if (!lines.endsWith(u'\n')) lines += u'\n';
        lines += QString::fromUtf8(wm::kPreviewLeftOutBefore) + QString::number(preview.leftOutBytes) +
                 QString::fromUtf8(wm::kPreviewLeftOutAfter);
    }
    return lines;
}

}  // namespace

std::string DefaultStartupFolder() {
    return QCoreApplication::applicationDirPath().toStdString() + "/words";
}

BidirectionalAssociativeMemory::BidirectionalAssociativeMemory(MainModule& module,
                                                               Dialogs& dialogs,
                                                               WindowSettings settings,
                                                               QWidget* parent)
    : QMainWindow(parent),
      module_(module),
      dialogs_(dialogs),
      settings_(WithDefaults(std::move(settings))),
      network_(module, *this),
      server_(*this, dialogs, network_) {
    setObjectName("BidirectionalAssociativeMemory");
    setWindowTitle(QString::fromUtf8(wm::kWindowCaption));
    // A fixed single border: no resizing and no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWidth, kHeight);

    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildTabs();

    // Every change of the selected tab, by the user or by a command, runs its handling; every
    // change of the network check box, also by the program, opens or closes the server.
    connect(SSTab_, &QTabWidget::currentChanged, this, [this](int) { SSTab_Click(); });
    connect(EnableNetworkServer_, &QCheckBox::toggled, this,
            [this](bool checked) { server_.EnableNetworkServer_Click(checked); });

    // The network tab's boxes, and what a request changes, are refreshed at most this often.
    networkRefreshTimer_ = new QTimer(this);
    networkRefreshTimer_->setSingleShot(true);
    connect(networkRefreshTimer_, &QTimer::timeout, this, [this] { FlushNetworkView(); });

    Form_Load();
}

BidirectionalAssociativeMemory::~BidirectionalAssociativeMemory() = default;

void BidirectionalAssociativeMemory::ShowCentred() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

void BidirectionalAssociativeMemory::Form_Load() {
    // 1. The tool bar icons.
    for (int icon = 1; icon <= kToolBarIconCount; ++icon) {
        toolButtons_[kIconButtons[icon - 1] - 1]->setIcon(ToolBarIcon(icon));
    }

    // 2. Tab 0 and its status message.
    SSTab_->setCurrentIndex(kMemoryListTab);
    SSTab_Click();

    // 3. The input/output grids lay themselves out when their view is built.

    // 4. The memory list: its column widths; the current row starts at the first list row.
    QHeaderView* header = listGrid_->horizontalHeader();
    header->resizeSection(MemoryListModel::kNumberColumn, TwipsToPixels(500));
    header->resizeSection(MemoryListModel::kNameColumn, TwipsToPixels(2500));
    header->resizeSection(MemoryListModel::kSizeColumn, TwipsToPixels(1000));
    // The path column (7550 twips in the design) reaches to the grid's right edge.
    SetListGridRow(1);

    // 5. The matrix grid starts with no rows and no columns (its model is empty).
    // 6. LoadedMemoryList holds one entry per slot, all 0, from the start.

    // 7. Switch the network server on: the change opens it on the port of ServerPort.
    EnableNetworkServer_->setChecked(true);

    // 8. The memories of the start-up folder. Requests that arrive meanwhile wait until the
    // load has returned (its questions and progress reports run nested event loops).
    const RequestHold hold(server_);
    LoadStartupMemories(*this, dialogs_, settings_.startupFolder);
}

// --- tab change ---------------------------------------------------------------------------

void BidirectionalAssociativeMemory::SSTab_Click() {
    const bool loaded = module_.LoadedMemoryCount > 0;
    switch (SSTab_->currentIndex()) {
    case kMemoryListTab:
        SetStatusText(loaded ? wm::kTab0SelectMemory : wm::kTab0NoMemory);
        break;
    case kInputOutputTab:
        inputOutputView_->ShowInputOutputMatrixValue();
        SetStatusText(loaded ? wm::kTab1ClickLabel : wm::kLoadMemory);
        break;
    case kMatrixTab:
        matrixView_->ShowAssociativeMemoryValue();
        if (loaded) {
            const AssociativeMemoryClass& memory = module_.Current();
            SetStatusText(std::string(wm::kMatrixSizeBefore) +
                          SignedPlace(memory.GetMatrixSizeRow() + 1) + wm::kTimesSign +
                          SignedPlace(memory.GetMatrixSizeCol() + 1) + wm::kMatrixSizeAfter);
        } else {
            SetStatusText(wm::kLoadMemory);
        }
        break;
    case kInferenceSettingsTab:
        SetStatusText(wm::kTab3Settings);
        break;
    case kNetworkTab:
        SetStatusText(EnableNetworkServer_->isChecked() ? wm::kServerRunning
                                                        : wm::kServerNotRunning);
        break;
    case kVersionTab:
        SetStatusText(std::string(wm::kLabelCountBefore) +
                      std::to_string(module_.LoadedLabelCount) + wm::kLabelCountAfter);
        break;
    default:
        break;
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

void BidirectionalAssociativeMemory::MenuOpenFile_Click() {
    const RequestHold hold(server_);  // requests wait until the load has returned
    const int16_t slot = module_.FindFreeMemorySlot();
    if (slot < 0) return;
    if (!LoadFile(module_.Memory(slot), dialogs_, std::string(), std::string())) return;
    SetStatusText(wm::kFileLoaded);
    AddMemoryToList(slot);
    RefreshShowingView();
}

void BidirectionalAssociativeMemory::MenuOpenDirectory_Click() {
    const RequestHold hold(server_);  // requests wait until the load has returned
    const int16_t slot = module_.FindFreeMemorySlot();
    if (slot < 0) return;
    if (!LoadDirectory(module_.Memory(slot), dialogs_, std::string(), false)) {
        dialogs_.showError(wm::kDirectoryLoadFailed);
        return;
    }
    SetStatusText(wm::kDirectoryLoaded);
    AddMemoryToList(slot);
    RefreshShowingView();
}

void BidirectionalAssociativeMemory::MenuCloseMatrix_Click() {
    if (module_.LoadedMemoryCount <= 0) return;
    const int row = ListGridRow();
    if (row < 1 || row > module_.LoadedMemoryCount) return;
    module_.CloseCurrentMemory(row - 1);
    MakeAssociativeMemoryList();
    SetListGridRow(1);
    AssociativeMemoryListFlexGrid_Click();
    RefreshShowingView();
    SetStatusText(wm::kMatrixErased);
}

void BidirectionalAssociativeMemory::MenuEndApp_Click() { close(); }

void BidirectionalAssociativeMemory::AddMemoryToList(int16_t slot) {
    module_.AddLoadedMemory(slot);
    MakeAssociativeMemoryList();
    SetListGridRow(module_.LoadedMemoryCount);
    AssociativeMemoryListFlexGrid_Click();
}

void BidirectionalAssociativeMemory::RefreshShowingView() {
    if (SSTab_->currentIndex() == kInputOutputTab) inputOutputView_->ShowInputOutputMatrixValue();
    if (SSTab_->currentIndex() == kMatrixTab) matrixView_->ShowAssociativeMemoryValue();
}

// --- memory list ----------------------------------------------------------------------------

void BidirectionalAssociativeMemory::MakeAssociativeMemoryList() { listModel_->Rebuild(); }

int BidirectionalAssociativeMemory::ListGridRow() const {
    const QModelIndex current = listGrid_->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void BidirectionalAssociativeMemory::SetListGridRow(int row) {
    const QModelIndex current = listGrid_->selectionModel()->currentIndex();
    const int col = current.isValid() && current.column() > 0 ? current.column()
                                                              : MemoryListModel::kNameColumn;
    listGrid_->selectionModel()->setCurrentIndex(listModel_->index(row, col),
                                                 QItemSelectionModel::NoUpdate);
}

void BidirectionalAssociativeMemory::ColorListRow(int row, uint32_t color) {
    for (int col = 1; col < MemoryListModel::kColumnCount; ++col) {
        listModel_->SetCellColor(row, col, color);
    }
}

void BidirectionalAssociativeMemory::AssociativeMemoryListFlexGrid_Click() {
    const int row = ListGridRow();
    if (row <= 0 || row > module_.LoadedMemoryCount) return;
    if (SelectedListRow_ != 0) ColorListRow(SelectedListRow_, ValueColor(0.0));
    ColorListRow(row, ValueColor(-0.2));
    module_.CurrentMemory = module_.LoadedMemoryList[static_cast<size_t>(row - 1)];
    SetStatusText(std::string(wm::kSelectedMatrixBefore) + module_.Current().GetMatrixName() +
                  wm::kSelectedMatrixAfter);
    SelectedListRow_ = static_cast<int16_t>(row);
}

// --- inference and matrix commands ------------------------------------------------------------

InferenceOptions BidirectionalAssociativeMemory::CurrentInferenceOptions() const {
    InferenceOptions options;
    options.UseSigmoid = UseSigmoidCheckBox_->isChecked();
    options.UseForceStabilityFilter = UseForceStabilityFilterCheckBox_->isChecked();
    options.UseRandomTerm = UseRandomTermCheckBox_->isChecked();
    options.DoubledLabelIdentify = DoubledLabelIdentify_->isChecked();
    options.HoldInitialInputValue = HoldInitialInputValue_->isChecked();
    return options;
}

void BidirectionalAssociativeMemory::RunInferenceCommand(InferenceDirection direction) {
    ApplyCommandResult(module_.RunInference(direction, CurrentInferenceOptions()));
}

void BidirectionalAssociativeMemory::ApplyCommandResult(const CommandResult& result) {
    const bool refreshView =
        result.refresh == ViewRefresh::Always || SSTab_->currentIndex() == kInputOutputTab;
    if (networkRequestRunning_) {
        // A network request's commands: shown with its boxes (FlushNetworkView).
        pendingNetwork_.status = true;
        pendingNetwork_.statusText = QString::fromStdString(result.statusText);
        pendingNetwork_.inputOutputView |= refreshView;
        return;
    }
    SetStatusText(result.statusText);
    if (refreshView) inputOutputView_->ShowInputOutputMatrixValue();
}

void BidirectionalAssociativeMemory::MenuInferenceRowToCol_Click() {
    RunInferenceCommand(InferenceDirection::RowToCol);
}

void BidirectionalAssociativeMemory::MenuInferenceBidirection_Click() {
    RunInferenceCommand(InferenceDirection::Bidirection);
}

void BidirectionalAssociativeMemory::MenuInferenceColToRow_Click() {
    RunInferenceCommand(InferenceDirection::ColToRow);
}

void BidirectionalAssociativeMemory::MenuClearIOMatrix_Click() {
    ApplyCommandResult(module_.ClearIOMatrix());
}

void BidirectionalAssociativeMemory::MenuResetIOMatrix_Click() {
    ApplyCommandResult(module_.ResetIOMatrix());
}

void BidirectionalAssociativeMemory::MenuAddNoise_Click() {
    for (int slot = 0; slot < kSlotCount; ++slot) module_.Memory(slot).MatrixAssociativeMemoryAddNoise();
    matrixView_->ShowAssociativeMemoryValue();
}

void BidirectionalAssociativeMemory::MenuNormalization_Click() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        module_.Memory(slot).MatrixAssociativeMemoryNormalization(dialogs_);
    }
    matrixView_->ShowAssociativeMemoryValue();
}

void BidirectionalAssociativeMemory::MenuVersionInformation_Click() {
    SSTab_->setCurrentIndex(kVersionTab);
}

// --- status line --------------------------------------------------------------------------------

QString BidirectionalAssociativeMemory::StatusText() const { return statusLabel_->text(); }

void BidirectionalAssociativeMemory::SetStatusText(const std::string& text) {
    pendingNetwork_.status = false;  // a later status message supersedes a held-back one
    statusLabel_->setText(QString::fromStdString(text));
}

// --- network controls ---------------------------------------------------------------------------

std::string BidirectionalAssociativeMemory::portText() const {
    return ServerPort_->text().toStdString();
}

void BidirectionalAssociativeMemory::setPortEnabled(bool enabled) { ServerPort_->setEnabled(enabled); }

void BidirectionalAssociativeMemory::setServerChecked(bool checked) {
    EnableNetworkServer_->setChecked(checked);  // a change raises its click handling
}

void BidirectionalAssociativeMemory::showRequest(std::string_view text) {
    networkRequestRunning_ = true;
    pendingNetwork_.request = AsDisplayedLines(text);
}

void BidirectionalAssociativeMemory::showReply(std::string_view text) {
    networkRequestRunning_ = false;
    pendingNetwork_.reply = AsDisplayedLines(text);
    pendingNetwork_.boxes = true;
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
    // A request under way (in a message box of its own) is shown once it has its reply.
    if (networkRequestRunning_) return;
    QElapsedTimer cost;
    cost.start();
    PendingNetworkView pending = std::move(pendingNetwork_);
    pendingNetwork_ = PendingNetworkView();
    if (pending.boxes) {
        ReceivedStringTextBox_->setPlainText(pending.request);
        SendStringTextBox_->setPlainText(pending.reply);
    }
    if (pending.status) statusLabel_->setText(pending.statusText);
    if (pending.inputOutputView) inputOutputView_->ShowInputOutputMatrixValue();
    lastNetworkRefreshCostMs_ = cost.elapsed();
    lastNetworkRefresh_.start();
}

// --- start-up load ------------------------------------------------------------------------------

int16_t BidirectionalAssociativeMemory::FindFreeMemorySlot() { return module_.FindFreeMemorySlot(); }

AssociativeMemoryClass& BidirectionalAssociativeMemory::Memory(int16_t slot) {
    return module_.Memory(slot);
}

}  // namespace bam
