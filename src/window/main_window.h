#pragma once
// The main window BidirectionalAssociativeMemory: menu bar, tool bar, status line and the six
// tabs (memory list, initial inputs and activities, association matrix, inference settings,
// network settings, version information). It runs the commands of the menus and the tool bar
// over MainModule, owns the network server and the memory list, and loads the start-up
// folder. The constructor builds the controls and runs the start-up while the window is still
// hidden; the caller then shows it.
#include <cstdint>
#include <string>
#include <string_view>

#include <QElapsedTimer>
#include <QMainWindow>

#include "files/startup_load.h"
#include "memoryset/inference_options.h"
#include "network/network_module.h"
#include "network/qt/network_server.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;

namespace bam {

class Dialogs;
class InputOutputView;
class MainModule;
class MatrixView;
class MemoryListModel;

// Tab indices of SSTab.
enum WindowTab : int {
    kMemoryListTab = 0,
    kInputOutputTab = 1,
    kMatrixTab = 2,
    kInferenceSettingsTab = 3,
    kNetworkTab = 4,
    kVersionTab = 5,
};

struct WindowSettings {
    // The folder loaded at start; empty means the folder "words" beside the executable.
    std::string startupFolder;
    // The initial text of ServerPort.
    std::string serverPortText = "8000";
};

// The folder "words" beside the executable.
std::string DefaultStartupFolder();

class BidirectionalAssociativeMemory : public QMainWindow,
                                       public NetworkCommandHost,
                                       public ServerControls,
                                       public StartupLoadTarget {
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 601;

    BidirectionalAssociativeMemory(MainModule& module, Dialogs& dialogs,
                                   WindowSettings settings = {}, QWidget* parent = nullptr);
    ~BidirectionalAssociativeMemory() override;

    // Shows the window in the middle of its screen.
    void ShowCentred();

    // --- menu commands -----------------------------------------------------------------
    void MenuOpenFile_Click();
    void MenuOpenDirectory_Click();
    void MenuCloseMatrix_Click();
    void MenuEndApp_Click();
    void MenuInferenceRowToCol_Click();
    void MenuInferenceBidirection_Click() override;
    void MenuInferenceColToRow_Click();
    void MenuClearIOMatrix_Click() override;
    void MenuResetIOMatrix_Click();
    void MenuAddNoise_Click();
    void MenuNormalization_Click();
    void MenuVersionInformation_Click();

    // Runs the command of tool bar button `index` (1 to 9); 4, 8 and any other index do nothing.
    void ToolBar_ButtonClick(int index);

    // The tab-change handling: the work and the status message of the selected tab.
    void SSTab_Click();

    // --- memory list -------------------------------------------------------------------
    // Rewrites the texts of every list row from LoadedMemoryList.
    void MakeAssociativeMemoryList();
    // Selects the memory of the list grid's current row (a click's handling).
    void AssociativeMemoryListFlexGrid_Click();
    // The list grid's current row (its Row), and setting it as a command does.
    int ListGridRow() const;
    void SetListGridRow(int row);
    int16_t SelectedListRow() const { return SelectedListRow_; }

    // The five option check boxes as the inference commands read them.
    InferenceOptions CurrentInferenceOptions() const;

    QString StatusText() const;
    void SetStatusText(const std::string& text);

    // --- controls, for the program's tools and tests -------------------------------------
    QTabWidget* tabs() const { return SSTab_; }
    QTableView* listGrid() const { return listGrid_; }
    MemoryListModel* listModel() const { return listModel_; }
    MatrixView* matrixView() const { return matrixView_; }
    InputOutputView* inputOutputView() const { return inputOutputView_; }
    NetworkServer& server() { return server_; }
    QToolBar* toolBar() const { return toolBar_; }

    // --- ServerControls ------------------------------------------------------------------
    std::string portText() const override;
    void setPortEnabled(bool enabled) override;
    void setServerChecked(bool checked) override;
    void showStatus(const std::string& text) override { SetStatusText(text); }
    // A request and its reply are shown as a bounded preview (kNetworkPreviewBytes, then a
    // line saying how much was left out). While a request runs, the status text and the
    // input/output view it changes are held back with the boxes; all of them are shown at
    // once for a single request and at most every kNetworkRefreshMs while requests stream
    // in (less often when a refresh itself is slow), the last request's state always shown
    // in the end.
    void showRequest(std::string_view text) override;
    void showReply(std::string_view text) override;
    static constexpr size_t kNetworkPreviewBytes = size_t{64} << 10;
    static constexpr int kNetworkRefreshMs = 50;

    // --- StartupLoadTarget ---------------------------------------------------------------
    int16_t FindFreeMemorySlot() override;
    AssociativeMemoryClass& Memory(int16_t slot) override;
    // The common ending of every load: list entry, list rebuild, selection of the new last
    // row, label registration and label count.
    void AddMemoryToList(int16_t slot) override;
    void ShowStatus(const std::string& text) override { SetStatusText(text); }

private:
    // Layout (main_window_layout.cpp).
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildTabs();
    QWidget* BuildMemoryListTab();
    QWidget* BuildInferenceSettingsTab();
    QWidget* BuildNetworkTab();
    QWidget* BuildVersionTab();

    // The start-up, in its order, while the window is hidden.
    void Form_Load();

    void RunInferenceCommand(InferenceDirection direction);
    void ApplyCommandResult(const CommandResult& result);
    // After an open or a close: redraw the view of tab 1 or tab 2 when it is the one showing.
    void RefreshShowingView();

    // The network tab's display of requests (see showRequest).
    void ScheduleNetworkRefresh();
    void FlushNetworkView();
    void ColorListRow(int row, uint32_t color);

    MainModule& module_;
    Dialogs& dialogs_;
    WindowSettings settings_;
    NetworkModule network_;
    NetworkServer server_;

    QToolBar* toolBar_ = nullptr;
    QAction* toolButtons_[9] = {};
    QLabel* statusLabel_ = nullptr;
    QTabWidget* SSTab_ = nullptr;
    MemoryListModel* listModel_ = nullptr;
    QTableView* listGrid_ = nullptr;
    InputOutputView* inputOutputView_ = nullptr;
    MatrixView* matrixView_ = nullptr;
    QCheckBox* UseSigmoidCheckBox_ = nullptr;
    QCheckBox* UseForceStabilityFilterCheckBox_ = nullptr;
    QCheckBox* UseRandomTermCheckBox_ = nullptr;
    QCheckBox* HoldInitialInputValue_ = nullptr;
    QCheckBox* DoubledLabelIdentify_ = nullptr;
    QLineEdit* ServerPort_ = nullptr;
    QCheckBox* EnableNetworkServer_ = nullptr;
    QPlainTextEdit* ReceivedStringTextBox_ = nullptr;
    QPlainTextEdit* SendStringTextBox_ = nullptr;
    QComboBox* ReplyEncodingComboBox_ = nullptr;

    int16_t SelectedListRow_ = 0;

    // What a network request changed and the window has not shown yet.
    struct PendingNetworkView {
        bool boxes = false;
        QString request;
        QString reply;
        bool status = false;  // a status text of the request's commands, not yet superseded
        QString statusText;
        bool inputOutputView = false;
    };
    PendingNetworkView pendingNetwork_;
    bool networkRequestRunning_ = false;  // between showRequest and showReply
    QTimer* networkRefreshTimer_ = nullptr;
    QElapsedTimer lastNetworkRefresh_;    // since the end of the last refresh
    qint64 lastNetworkRefreshCostMs_ = 0;  // what it took
};

}  // namespace bam
