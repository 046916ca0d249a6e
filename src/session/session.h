#pragma once
// Session: the program's whole state and every command, without any window. It owns the
// memory set (MainModule), the inference options, the status text and the state of the
// network protocol (the last request and its reply's threshold). The window shows a session and forwards the user's
// actions to it; the headless server and the one-shot command line drive the same object. Plain C++.
//
// Every command tells the observer what it changed (SessionChange), so that whoever shows
// the session refreshes exactly the views concerned. Loads tell the observer when they start
// and end, so that network requests can wait until the memory set is whole again.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <functional>
#include <utility>
#include <vector>

#include "core/dialogs.h"
#include "core/outcome.h"
#include "core/side.h"
#include "memoryset/inference_options.h"
#include "memoryset/main_module.h"
#include "files/memory_format.h"
#include "files/startup_load.h"
#include "network/network_module.h"
#include "session/recall.h"
#include "session/weight_history.h"

namespace bam {

// What a command changed.
struct SessionChange {
    bool status = false;            // the status text was replaced
    bool memoryList = false;        // the loaded memories, their order or the selected row
    bool activities = false;        // activities changed: refresh the input/output view if it shows
    bool activitiesAlways = false;  // refresh the input/output view whichever tab shows
    bool weights = false;           // weights changed: rebuild the matrix view whichever tab shows
    bool currentMemory = false;     // a memory was opened or closed: redraw the showing view
    bool recall = false;            // a recall run ended: its picture is new
    bool request = false;           // a network request's command: shown with its texts

    SessionChange& operator|=(const SessionChange& other) {
        status |= other.status;
        memoryList |= other.memoryList;
        activities |= other.activities;
        activitiesAlways |= other.activitiesAlways;
        weights |= other.weights;
        currentMemory |= other.currentMemory;
        recall |= other.recall;
        request |= other.request;
        return *this;
    }
};

class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    virtual void SessionChanged(const SessionChange& change) = 0;
    // A load begins and has ended (nested loads are counted by the session: the observer
    // hears the outermost pair only). Requests that arrive in between must wait.
    virtual void LoadStarted() {}
    virtual void LoadEnded() {}
};

// One network request as the session served it: what goes back to the peer, and what the
// network tab shows of the request and the reply.
struct NetworkExchange {
    std::string replyBytes;  // the reply in its encoding, as it is sent
    TextEncoding replyEncoding = TextEncoding::Cp932;
    std::string replyText;       // the reply in UTF-8
    KeptPreview requestPreview;  // the decoded request's first kNetworkPreviewBytes
    KeptPreview replyPreview;    // the reply's
    // What the request changed (with `request` set). It goes back with the exchange instead of
    // to the observer, so that the window shows it once the reply has been sent.
    SessionChange change;
};

class Session : private StartupLoadTarget {
public:
    explicit Session(Dialogs& dialogs);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void SetObserver(SessionObserver* observer) { observer_ = observer; }
    Dialogs& dialogs() { return dialogs_; }

    // --- state, for the views -----------------------------------------------------------
    const MainModule& Memories() const { return module_; }
    MainModule& Memories() { return module_; }
    int LoadedMemoryCount() const { return module_.LoadedMemoryCount(); }
    int32_t LoadedLabelCount() const { return module_.LoadedLabelCount(); }
    int16_t CurrentMemory() const { return module_.CurrentMemory(); }
    const AssociativeMemoryClass& Current() const { return module_.Memory(module_.CurrentMemory()); }
    // The slot listed at list row `row` (1 = the first listed memory), or -1 for any other row.
    int SlotOfListRow(int row) const;
    // The list row that carries the selection (0 until the first selection). After the last
    // memory is closed it stays on row 1, which is then empty.
    int SelectedListRow() const { return selectedListRow_; }
    const std::string& StatusText() const { return status_; }
    bool Loading() const { return loadDepth_ > 0; }

    const InferenceOptions& Options() const { return options_; }
    void SetOptions(const InferenceOptions& options) { options_ = options; }

    // Whether the input/output view and the matrix view show memories with more than 501
    // labels (off by default: such memories show the views' notices instead).
    bool ShowLargeMemories() const { return showLargeMemories_; }
    void SetShowLargeMemories(bool on) { showLargeMemories_ = on; }

    // --- start --------------------------------------------------------------------------
    // Loads every CSV memory of `folder`, then its word files as one more memory (a missing
    // folder loads nothing, silently). The window's start and the headless server's.
    void LoadStartupMemories(const std::string& folder);

    // --- the memory list and the file commands -------------------------------------------
    // Every file command shows the messages of its outcome through the dialog port, in order,
    // and then gives the outcome; a cancel shows nothing. Without a free slot an open fails
    // after the no-free-slot message.

    // The list's click handling: a listed row becomes the selected row and its memory the
    // current one, with the selection message; any other row changes nothing.
    void SelectListRow(int row);
    // Opens a CSV memory (the user chooses it) or a folder of word files into the lowest
    // free slot, lists it last and selects it. A folder that does not load is followed by
    // "連想メモリディレクトリの読み込みに失敗しました。", also after a cancelled choice or a No to
    // the size question (those give a cancelled outcome; a cancelled file choice shows nothing).
    Outcome OpenFile();
    Outcome OpenDirectory();
    // Opens the CSV file `path` without asking for it (for scripts and tests).
    Outcome OpenFilePath(const std::string& path);
    // Closes the current memory, the one of the selected row; nothing when no memory is
    // listed. The first listed memory becomes the current one.
    void CloseCurrentMemory();

    // Builds a memory from a file of pattern pairs (the user chooses it) into the lowest free
    // slot, lists it last and selects it.
    Outcome OpenPairFile();
    // Saves the current memory as a CSV memory file (the user chooses the file and the
    // encoding); the list then shows its new name and path. Fails with no message when no
    // listed memory is current.
    Outcome SaveCurrentMemory();
    // Saves every label's place, initial input and activity as a CSV file. Fails with no
    // message when no memory is loaded.
    Outcome SaveActivities();
    // Builds the memory of the pair file `pairsPath` and saves it at `outputPath` as a CSV
    // memory file in `encoding`, without taking a slot (the command line's --learn).
    Outcome LearnPairFile(const std::string& pairsPath, const std::string& outputPath, TextEncoding encoding);

    // --- learning (session_weights.cpp) -----------------------------------------------------
    // Stores the current initial inputs of every loaded memory as a pair (weights += the
    // outer product of the row and the column initial inputs), inputs of exactly 0 counting
    // as -1 when LearnZeroAsMinusOne is set (the default). A memory with no input that is not
    // 0 on its row side or its column side is left unchanged, as is one whose dense form is
    // refused or declined; the status line counts the memories that learnt and the others.
    // A cancel of the progress puts every weight back and changes nothing.
    void LearnCurrentPair();
    bool LearnZeroAsMinusOne() const { return learnZeroAsMinusOne_; }
    void SetLearnZeroAsMinusOne(bool on) { learnZeroAsMinusOne_ = on; }

    // --- inference --------------------------------------------------------------------------
    void RunInference(InferenceDirection direction);
    void ClearIOMatrix();
    void ResetIOMatrix();

    // --- recall until stable ---------------------------------------------------------------
    const RecallSettings& Recall() const { return recall_; }
    void SetRecall(const RecallSettings& settings) { recall_ = settings; }
    // Repeats the recall pass over every loaded memory, with linking and hold as every
    // inference command, until the state is stable, cycles or reaches the step limit. Every
    // step reports progress to the dialog port, which shows it once the run takes long; a
    // cancel keeps the state reached.
    void RecallUntilStable();
    // Saves the last run as CSV (the user chooses the file and the encoding): step, energy and
    // every label's activity per step. Without a run it fails with its message.
    Outcome SaveRecall();
    // The last run of RecallUntilStable, for its picture and its CSV. Opening or closing a
    // memory forgets it: its places would name other labels.
    const RecallRun& LastRecall() const { return lastRecall_; }

    // Network requests: one step of the recall pass (as before), or recall until stable.
    bool NetworkUntilStable() const { return networkUntilStable_; }
    void SetNetworkUntilStable(bool on) { networkUntilStable_ = on; }
    // 他のコンピュータからの接続を受け付ける: the server listens on every interface instead
    // of loopback only. Off by default; the server reads it each time it opens.
    bool AcceptOtherComputers() const { return acceptOtherComputers_; }
    void SetAcceptOtherComputers(bool on) { acceptOtherComputers_ = on; }
    // How the last network request's step or steps ended (energies not kept). Whether one
    // step left the state unchanged is worked out only when asked for here beforehand (the
    // one-shot query asks; the server's plain steps do not pay for it).
    const RecallRun& LastRequestRun() const { return lastRequestRun_; }
    void DescribeRequestRuns(bool on) { describeRequestRuns_ = on; }

    // The energy the recall pass lowers (see MemoryEnergy in recall.h) of every loaded memory
    // that has one, slot ascending, and their sum: the Hopfield pass leaves out the memories
    // that are not square.
    std::vector<std::pair<int16_t, double>> MemoryEnergies() const;
    double TotalEnergy() const;

    // --- weights (session_weights.cpp) -------------------------------------------------------
    // Noise and normalisation of every loaded memory; the matrix view is rebuilt after either.
    void AddNoise();
    void Normalize();

    // 元に戻す: puts back the weights of every memory the last learning, noise or
    // normalisation changed, as they were before it. The copies are kept in the history while
    // they fit in its budget (kUndoBudgetBytes), the oldest forgotten first; a change whose
    // copies alone exceed it asks first, No by default, and forgets the history. Opening or
    // closing a memory forgets it too.
    void Undo();
    const WeightHistory& UndoHistory() const { return history_; }
    // The budget of the copies (kUndoBudgetBytes unless set).
    void SetUndoBudget(size_t bytes) { history_.SetBudget(bytes); }

    // --- initial inputs of the current memory ------------------------------------------------
    // A click on a label: its initial input toggles between 0 and the memory's default
    // initial input; any other value asks "値を初期化しますか？" and Yes sets 0.
    void ToggleInitialInput(Side side, int index);
    // The same toggle for a label of the memory in `slot`, whichever memory is current (the
    // label list's double-click). An empty slot or a label index outside the side does nothing.
    void ToggleInitialInputOf(int slot, Side side, int index);
    // The input box for one label's initial input, its default the value as the grid shows
    // it; a non-empty answer is read leniently and set.
    void TypeInitialInput(Side side, int index);
    // A click on a label of the concept graph: the same rule, for every place of the label
    // `name` in every loaded memory at once. The label's first place (loaded slots ascending,
    // rows before columns, lowest index first) decides, with u its initial input and d its
    // memory's default initial input: u == d sets every place to 0; u == 0 sets every place
    // to its own memory's default; any other u asks "値を初期化しますか？" once, and Yes sets
    // every place to 0. Each place's activity takes its new initial input. A name that no
    // loaded memory holds changes nothing and asks nothing; a malformed registry place shows
    // "ラベルデータが異常です。" and is skipped.
    void ToggleInitialInputByName(const std::string& name);

    // --- direct commands: values given, nothing chosen (scripts, the Python module) -------------
    // Takes a memory built elsewhere into the lowest free slot, lists it last and selects it,
    // as a load does: its labels, its name (the path stays empty) and its weights, rows x
    // columns values in row-major order at `weights`, which stay the caller's: they are copied
    // once into the memory's own storage (see weight_buffer_copy.h). Its labels are checked as
    // a CSV memory's (none blank, none twice on one side) and every weight must be finite: a
    // refusal shows its message and loads nothing. With every slot taken the weights are not
    // read. Returns the slot, or -1.
    int AddMemory(std::vector<std::string> rowLabels, std::vector<std::string> colLabels, const double* weights,
                  std::string name);
    // Selects the listed row of the memory in `slot` (its memory becomes the current one), so
    // that the commands on the current memory (close, save) act on it; false when the slot
    // holds no listed memory.
    bool SelectSlot(int slot);
    // Gives `value` as the initial input, and with it the activity, of every place of `label`
    // in every loaded memory, as a network request does; false when no loaded memory holds it.
    bool SetLabelInitialInput(const std::string& label, double value);
    // Every label name once, with the activity of its first place (loaded slots ascending,
    // rows before columns, lowest index first), in the order of those first places.
    std::vector<std::pair<std::string, double>> LabelActivities() const;

    // --- messages ------------------------------------------------------------------------------
    // Shows the messages of `outcome` in error boxes, in order, and gives it back: for the
    // outcome of work done beside the session (the window's picture of the concept graph).
    Outcome Shown(Outcome outcome);

    // --- status line ---------------------------------------------------------------------------
    // Replaces the whole status text (the server's messages come this way too).
    void ShowStatus(const std::string& text) override;

    // --- network protocol --------------------------------------------------------------------
    // ExecuteNetworkCommand: one request of the protocol as one command: every activity is
    // cleared, the request's bytes are read (UTF-8 when valid, CP932 otherwise) and the
    // received values become initial inputs, the request's step runs (the recall pass once, or
    // until stable; see NetworkUntilStable), and the reply is built in the encoding that
    // ReplyEncodingSetting chooses. What it changed is returned in the exchange as one change
    // (with `request` set), not told to the observer.
    // `encoding`, when given, is the one the bytes are read in (see ParseReceivedString).
    NetworkExchange ExecuteNetworkCommand(std::string_view bytes, std::optional<TextEncoding> encoding = std::nullopt);
    // The network tab's bound on what it shows of a request and of a reply.
    static constexpr size_t kNetworkPreviewBytes = bam::kNetworkPreviewBytes;
    // The last request as read, and the threshold of its reply.
    const ReceivedRequest& LastRequest() const { return received_; }
    double SendThreshold() const { return SendThreshold_; }
    // The reply encoding setting of the network tab (Auto at start).
    ReplyEncoding ReplyEncodingSetting() const { return replyEncoding_; }
    void SetReplyEncoding(ReplyEncoding setting) { replyEncoding_ = setting; }

private:
    // The open path of every memory format: the lowest free slot, the format's load from
    // `source` (or from what the user chooses), then `loadedStatus` and the memory list.
    // The outcome's messages are shown; `notLoadedMessage`, when not null, follows them after
    // every load that did not end done (failed or cancelled).
    Outcome OpenMemory(const files::MemoryFormat& format, const files::MemorySource& source, const char* loadedStatus,
                       const char* notLoadedMessage);
    // The lowest free slot; when every slot is taken, the message
    // "連想マトリクスを格納するためのリソースが空いていません。" and -1. The start-up load's too.
    int16_t FindFreeMemorySlot() override;
    void ShowMessagesOf(const Outcome& outcome) override;
    AssociativeMemoryClass& Memory(int16_t slot) override { return module_.Memory(slot); }
    // The common ending of every load: list entry, selection of the new last row (the
    // selection message), label registration and label count.
    void AddMemoryToList(int16_t slot) override;

    // Marks a load under way for as long as it lives.
    class LoadScope;
    // Gathers the changes of one command and tells them to the observer once, at the end of
    // the outermost command.
    class CommandScope;
    void Changed(const SessionChange& change);
    void ForgetRecall();
    // Tells the observer what has changed so far, before the command ends.
    void TellNow();
    // What a run keeps and shows.
    struct RecallMode {
        bool keepEnergies = false;
        bool keepStates = false;
        bool showProgress = false;
        bool recallStatus = false;  // the run's own status text; else the last step's
    };
    RecallRun RunRecall(const RecallSettings& settings, const RecallMode& mode);
    // A network request's step: the recall pass, once or until stable (session.cpp, with the
    // request).
    void RunRequestStep();
    // Before a change of the weights of `slots`: their copies for 元に戻す into `change`, or,
    // when they do not fit in the budget, the question whether to go on without (the history
    // is then forgotten). False when the user says No: nothing may change. `undoable` tells
    // whether the copies were taken.
    bool BeginWeightChange(const std::vector<int16_t>& slots, WeightChange& change, bool& undoable);

    Dialogs& dialogs_;
    MainModule module_;
    ReceivedRequest received_;
    double SendThreshold_ = 0.0;
    ReplyEncoding replyEncoding_ = ReplyEncoding::Auto;
    InferenceOptions options_;
    std::string status_;
    RecallSettings recall_;
    RecallRun lastRecall_;
    RecallRun lastRequestRun_;
    WeightHistory history_;
    bool networkUntilStable_ = false;
    bool acceptOtherComputers_ = false;
    bool describeRequestRuns_ = false;
    bool learnZeroAsMinusOne_ = true;
    bool showLargeMemories_ = false;
    int selectedListRow_ = 0;
    int loadDepth_ = 0;
    SessionObserver* observer_ = nullptr;
    // Changes gathered while a command runs, told to the observer once at its end.
    SessionChange pending_;
    int commandDepth_ = 0;
};

}  // namespace bam
