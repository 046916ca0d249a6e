#pragma once
// The main window BidirectionalAssociativeMemory: menu bar, tool bar, status line and the six
// tabs (memory list, initial inputs and activities, association matrix, inference settings,
// network settings, version information), with three docks beside them for the program's own
// views (推論の経過, ラベル一覧, 概念グラフ), which the 表示 menu and the tool bar show and
// hide, and the 設定 dialog (ツール → 設定) for the settings the six tabs do not hold. It
// shows a Session and forwards the user's actions to it; the session tells it what each
// command changed. It owns the network server's sockets. The constructor builds the controls,
// gives the session the kept settings of the dialog and restores the kept dock layout
// (stored_settings.h), and does no other input or output; Start switches the server on and
// loads the start-up folder, while the window is still hidden.
//
// Size: with every dock hidden or floating the window has the design's fixed size; a docked
// dock widens it (or, below the tabs, heightens it) and the window may then be resized, the
// tabs keeping their size.
//
// Naming in the window layer: methods in CamelCase, an accessor named after what it returns
// (with Get in front where that is a class's name: GetMatrixView, GetSession); members end in
// an underscore, the named controls keeping their own names (SSTab_), others lowerCamel_.
// The names of Qt's virtuals and signals stay as they are.
#include <cstdint>
#include <string>
#include <string_view>

#include <QElapsedTimer>
#include <QMainWindow>

#include "memoryset/inference_options.h"
#include "network/qt/network_server.h"
#include "session/session.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;

namespace bam {

class Dialogs;
class InputOutputView;
class LabelTableView;
class ConceptGraphView;
class MatrixView;
class RecallView;
class MemoryListTab;
class NetworkTab;
class ViewList;
class SettingsDialog;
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

// The docks of the program's own views, in the order of the 表示 menu.
enum WindowDock : int {
    kRecallDock = 0,        // 推論の経過: the last recall run and the energies
    kLabelTableDock = 1,    // ラベル一覧: every label place
    kConceptGraphDock = 2,  // 概念グラフ: the activated network as a picture
    kDockCount = 3,
};

struct WindowSettings {
    // The folder loaded at start; empty means DefaultStartupFolder().
    std::string startupFolder;
    // The initial text of ServerPort.
    std::string serverPortText = "8000";
    // The address the server listens on (the command line's --listen); empty: loopback, or
    // every interface when the setting 他のコンピュータからの接続を受け付ける is on.
    std::string listenAddress;
};

// The start-up folder found from the executable's folder and the process environment
// (files/startup_folder.h): "words" beside the executable, then the XDG data folders.
std::string DefaultStartupFolder();

class BidirectionalAssociativeMemory : public QMainWindow, public SessionObserver, public ServerControls {
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 601;
    // The least room a dock's view takes.
    static constexpr int kDockMinimumWidth = 320;
    static constexpr int kDockMinimumHeight = 140;

    // Builds the controls and shows the session; nothing is opened or loaded until Start.
    BidirectionalAssociativeMemory(Session& session, Dialogs& dialogs, WindowSettings settings = {},
                                   QWidget* parent = nullptr);
    ~BidirectionalAssociativeMemory() override;

    // The start-up's input and output, while the window is still hidden: switches the network
    // server on (its check box) and loads the memories of the start-up folder.
    void Start();

    // Shows the window in the middle of its screen.
    void ShowCentred();

    // --- menu commands: each forwards to the session ----------------------------------------
    void MenuOpenFile_Click();
    void MenuOpenDirectory_Click();
    void MenuCloseMatrix_Click();
    void MenuSaveFile_Click();
    void MenuSaveConceptGraph_Click();
    void MenuEndApp_Click();
    void MenuInferenceRowToCol_Click();
    void MenuInferenceBidirection_Click();
    void MenuInferenceColToRow_Click();
    void MenuInferenceUntilStable_Click();
    void MenuClearIOMatrix_Click();
    void MenuResetIOMatrix_Click();
    void MenuAddNoise_Click();
    void MenuNormalization_Click();
    void MenuVersionInformation_Click();
    // ツール → 設定: shows the settings dialog (not modal) with the session's settings.
    void MenuSettings_Click();

    // Runs the command of tool bar button `index` (1 to 9); 4, 8 and any other index do nothing.
    // The recall button beside the passes runs MenuInferenceUntilStable_Click itself.
    void ToolBar_ButtonClick(int index);

    // The tab-change handling: the work and the status message of the selected tab.
    void SSTab_Click();

    // --- memory list (memory_list_tab.h) -------------------------------------------------
    // Selects the memory of the list grid's current row (a click's handling).
    void AssociativeMemoryListFlexGrid_Click();
    // The list grid's current row (its Row), and setting it as a command does.
    int ListGridRow() const;
    void SetListGridRow(int row);
    // The light blue row, whose memory is CurrentMemory; 0 until the first selection.
    int16_t SelectedListRow() const { return static_cast<int16_t>(session_.SelectedListRow()); }

    // The five option check boxes as the inference commands read them.
    InferenceOptions CurrentInferenceOptions() const;

    QString StatusText() const;
    // Shows a status message: the session's status text, replaced as a whole.
    void SetStatusText(const std::string& text);

    // --- controls and views, for the program's tools and tests ----------------------------
    QTabWidget* Tabs() const { return SSTab_; }
    QTableView* ListGrid() const;
    MemoryListModel* ListModel() const;
    MatrixView* GetMatrixView() const;
    InputOutputView* GetInputOutputView() const;
    RecallView* GetRecallView() const;
    LabelTableView* GetLabelTableView() const;
    ConceptGraphView* GetConceptGraphView() const;
    NetworkServer& Server() { return server_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QDockWidget* Dock(WindowDock dock) const { return docks_[dock]; }
    SettingsDialog* GetSettingsDialog() const { return settingsDialog_; }
    Session& GetSession() { return session_; }

    // --- SessionObserver -----------------------------------------------------------------
    // Shows what a command changed: the status line, and the change to the list of views,
    // which the visible ones draw at once and the others when they are next shown.
    void SessionChanged(const SessionChange& change) override;
    void LoadStarted() override;
    void LoadEnded() override;

    // --- ServerControls ------------------------------------------------------------------
    std::string PortText() const override;
    void SetPortEnabled(bool enabled) override;
    void SetServerChecked(bool checked) override;
    void ShowStatus(const std::string& text) override { SetStatusText(text); }
    // A request and its reply are shown as the session's bounded previews (kNetworkPreviewBytes,
    // then a line saying how much was left out). The status text and the input/output view a
    // request changes are held back with the boxes; all of them are shown at once for a
    // single request and at most every kNetworkRefreshMs while requests stream in (less often
    // when a refresh itself is slow), the last request's state always shown in the end.
    void ShowExchange(const NetworkExchange& exchange) override;
    static constexpr size_t kNetworkPreviewBytes = Session::kNetworkPreviewBytes;
    static constexpr int kNetworkRefreshMs = 50;

private:
    // Layout (main_window_layout.cpp).
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildViews();

    // The start-up's set-up of the controls (no input or output): the tool bar's icons, and
    // tab 0 selected with its status message.
    void Form_Load();

    // The two tabs the window drives itself.
    MemoryListTab* MemoryList() const;
    NetworkTab* Network() const;

    // The window's size for the docks shown (see Size above).
    void FitToDocks();

    // The network tab's display of requests (see ShowExchange).
    void ScheduleNetworkRefresh();
    void FlushNetworkView();

    Session& session_;
    Dialogs& dialogs_;
    WindowSettings settings_;
    NetworkServer server_;

    QToolBar* toolBar_ = nullptr;
    QAction* toolButtons_[9] = {};
    QLabel* statusLabel_ = nullptr;
    QTabWidget* SSTab_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    ViewList* views_ = nullptr;  // the six tabs and the docks' views
    QDockWidget* docks_[kDockCount] = {};
    SettingsDialog* settingsDialog_ = nullptr;

    // What a network request changed and the window has not shown yet.
    struct PendingNetworkView {
        bool boxes = false;
        QString request;
        QString reply;
        bool status = false;  // a status text of the request's commands, not yet superseded
        QString statusText;
        SessionChange views;  // what the request's commands changed in the views
    };
    PendingNetworkView pendingNetwork_;
    QTimer* networkRefreshTimer_ = nullptr;
    QElapsedTimer lastNetworkRefresh_;     // since the end of the last refresh
    qint64 lastNetworkRefreshCostMs_ = 0;  // what it took
};

}  // namespace bam
