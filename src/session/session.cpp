#include "session/session.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "core/numbers.h"
#include "files/activities_file.h"
#include "files/memory_file_save.h"
#include "files/memory_format.h"
#include "memoryset/messages.h"
#include "session/messages.h"
#include "session/session_scopes.h"

namespace bam {

namespace sm = session_messages;

Session::Session(Dialogs& dialogs) : dialogs_(dialogs), module_(dialogs) {}

void Session::Changed(const SessionChange& change) { pending_ |= change; }

void Session::ForgetRecall() {
    if (lastRecall_.states.empty() && lastRecall_.energies.empty() && lastRecall_.steps == 0) return;
    lastRecall_ = RecallRun{};
    Changed({.recall = true});
}

void Session::TellNow() {
    const SessionChange change = std::exchange(pending_, SessionChange{});
    if (observer_) observer_->SessionChanged(change);
}

void Session::ShowStatus(const std::string& text) {
    CommandScope command(*this);
    status_ = text;
    Changed({.status = true});
}

int Session::SlotOfListRow(int row) const {
    if (row < 1 || row > module_.LoadedMemoryCount()) return -1;
    return module_.LoadedMemoryList()[static_cast<size_t>(row - 1)];
}

// --- start ------------------------------------------------------------------------------------

void Session::LoadStartupMemories(const std::string& folder) {
    CommandScope command(*this);
    LoadScope load(*this);
    bam::LoadStartupMemories(static_cast<StartupLoadTarget&>(*this), dialogs_, folder);
}

// --- the memory list and the file commands ---------------------------------------------------

void Session::SelectListRow(int row) {
    const int slot = SlotOfListRow(row);
    if (slot < 0) return;  // the heading or an empty row: nothing changes
    CommandScope command(*this);
    module_.SelectMemory(static_cast<int16_t>(slot));
    selectedListRow_ = row;
    ShowStatus(std::string(sm::kSelectedMatrixBefore) + Current().GetMatrixName() + sm::kSelectedMatrixAfter);
    Changed({.memoryList = true});
    // Every selection is shown as it happens, also inside a longer command (the start-up
    // load selects each memory it lists): a row that loses the selection is drawn white.
    TellNow();
}

void Session::AddMemoryToList(int16_t slot) {
    CommandScope command(*this);
    module_.AddLoadedMemory(slot);  // list entry, CurrentMemory, registration, label count
    ForgetRecall();
    history_.Clear();  // its copies name slots, which now hold other memories
    SelectListRow(module_.LoadedMemoryCount());
}

int16_t Session::FindFreeMemorySlot() {
    const int16_t slot = module_.FindFreeMemorySlot();
    if (slot < 0) dialogs_.ShowError(memoryset_messages::kNoFreeSlot);
    return slot;
}

void Session::ShowMessagesOf(const Outcome& outcome) {
    for (const std::string& message : outcome.Messages()) dialogs_.ShowError(message);
}

Outcome Session::Shown(Outcome outcome) {
    ShowMessagesOf(outcome);
    return outcome;
}

Outcome Session::OpenMemory(const files::MemoryFormat& format, const files::MemorySource& source,
                            const char* loadedStatus, const char* notLoadedMessage) {
    CommandScope command(*this);
    LoadScope load(*this);
    const int16_t slot = FindFreeMemorySlot();
    if (slot < 0) return Outcome::Failed();  // the search has shown its message
    Outcome loaded = format.Load(module_.Memory(slot), dialogs_, source);
    ShowMessagesOf(loaded);
    if (!loaded.IsOk()) {
        // The command's own message follows every load that did not end done, a cancel too.
        if (notLoadedMessage != nullptr) dialogs_.ShowError(notLoadedMessage);
        return loaded;
    }
    ShowStatus(loadedStatus);  // replaced by the selection message right away
    AddMemoryToList(slot);
    Changed({.currentMemory = true});
    return loaded;
}

Outcome Session::OpenFile() { return OpenMemory(files::CsvMemoryFormat(), {}, sm::kFileLoaded, nullptr); }

namespace {

// The file `path` as a loader takes it: its folder (the current one for a bare name) and its
// name (empty after a trailing "/").
files::MemorySource SourceOfPath(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return {".", path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

}  // namespace

Outcome Session::OpenFilePath(const std::string& path) {
    return OpenMemory(files::CsvMemoryFormat(), SourceOfPath(path), sm::kFileLoaded, nullptr);
}

Outcome Session::OpenDirectory() {
    // Every end of the folder load but a done one, a cancelled choice and a No to the size
    // question too, is followed by the same message.
    return OpenMemory(files::WordFolderFormat(), {}, sm::kDirectoryLoaded, sm::kDirectoryLoadFailed);
}

Outcome Session::OpenPairFile() { return OpenMemory(files::PairFileFormat(), {}, sm::kPairFileLoaded, nullptr); }

Outcome Session::SaveCurrentMemory() {
    AssociativeMemoryClass& memory = module_.Current();
    if (!memory.IsMatrixLoaded() || SlotOfListRow(selectedListRow_) != module_.CurrentMemory()) {
        return Outcome::Failed();  // nothing to save
    }
    CommandScope command(*this);
    const Outcome saved = Shown(files::SaveMemoryFileAs(memory, dialogs_));
    if (saved.IsOk()) {
        ShowStatus(sm::kMemorySaved);
        Changed({.memoryList = true});  // its new name and path
    }
    return saved;
}

Outcome Session::SaveActivities() {
    CommandScope command(*this);
    const Outcome saved =
        Shown(files::SaveActivitiesFileAs(files::SlotMemories(module_.Slots(), kSlotCount), dialogs_));
    if (saved.IsOk()) ShowStatus(sm::kActivitiesSaved);
    return saved;
}

Outcome Session::LearnPairFile(const std::string& pairsPath, const std::string& outputPath, TextEncoding encoding) {
    files::MemorySource source = SourceOfPath(pairsPath);
    if (source.name.empty()) source.name.push_back('.');  // a folder: fails to read, with its message
    AssociativeMemoryClass memory;
    memory.Init();
    // The load's messages (its failure, or the warning about its pairs) come before the save.
    const Outcome loaded = Shown(files::PairFileFormat().Load(memory, dialogs_, source));
    if (!loaded.IsOk()) return loaded;
    return Shown(files::CsvMemoryFormat().Save(memory, outputPath, encoding, &dialogs_));
}

void Session::CloseCurrentMemory() {
    // The selected row always holds the current memory: both change together, by a
    // selection, a load or a close.
    const int row = selectedListRow_;
    if (SlotOfListRow(row) < 0) return;
    CommandScope command(*this);
    module_.CloseListedMemory(row - 1);  // the selected row names the current memory
    ForgetRecall();
    history_.Clear();
    SelectListRow(1);  // nothing when no memory is left: CurrentMemory keeps the freed slot
    ShowStatus(sm::kMatrixErased);
    Changed({.memoryList = true, .currentMemory = true});
}

// --- inference ---------------------------------------------------------------------------------

void Session::RunInference(InferenceDirection direction) {
    CommandScope command(*this);
    ShowStatus(module_.RunInference(direction, options_));
    Changed({.activities = true});
}

void Session::ClearIOMatrix() {
    CommandScope command(*this);
    ShowStatus(module_.ClearIOMatrix());
    Changed({.activitiesAlways = true});
}

void Session::ResetIOMatrix() {
    CommandScope command(*this);
    ShowStatus(module_.ResetIOMatrix());
    Changed({.activitiesAlways = true});
}

// --- initial inputs --------------------------------------------------------------------------------

namespace {

// One label of a memory, read and written on its side.
struct LabelPlace {
    AssociativeMemoryClass& memory;
    Side side;
    int16_t index;

    double InitialInput() const {
        return side == Side::Row ? memory.GetMatrixInitialInputRow(index) : memory.GetMatrixInitialInputCol(index);
    }
    // Sets the initial input and, with it, the activity.
    void SetInitialInput(double value) const {
        if (side == Side::Row) {
            memory.SetMatrixInitialInputRow(index, value);
        } else {
            memory.SetMatrixInitialInputCol(index, value);
        }
    }
};

bool IsLabelOf(const AssociativeMemoryClass& memory, Side side, int index) {
    if (!memory.IsMatrixLoaded() || index < 0) return false;
    return index <= (side == Side::Row ? memory.GetMatrixSizeRow() : memory.GetMatrixSizeCol());
}

}  // namespace

void Session::ToggleInitialInput(Side side, int index) { ToggleInitialInputOf(module_.CurrentMemory(), side, index); }

void Session::ToggleInitialInputOf(int slot, Side side, int index) {
    if (slot < 0 || slot >= kSlotCount) return;
    AssociativeMemoryClass& memory = module_.Memory(static_cast<int16_t>(slot));
    if (!IsLabelOf(memory, side, index)) return;
    CommandScope command(*this);
    const LabelPlace place{memory, side, static_cast<int16_t>(index)};
    const double u = place.InitialInput();
    const double d = memory.GetInitialInputValue();
    if (u == d) {
        place.SetInitialInput(0.0);
    } else if (u == 0.0) {
        place.SetInitialInput(d);
    } else if (dialogs_.AskYesNo(sm::kResetValueQuestion, MessageIcon::Question)) {
        place.SetInitialInput(0.0);
    }
    Changed({.activitiesAlways = true});
}

void Session::ToggleInitialInputByName(const std::string& name) {
    struct Place {
        int16_t slot;
        Side side;
        int16_t index;
        // The order of first places: the lowest slot, its rows before its columns.
        auto Order() const { return std::tuple(slot, side == Side::Row ? 0 : 1, index); }
    };
    std::vector<Place> places;
    for (const LabelOccurrence& occurrence : module_.Registry().Occurrences(name)) {
        const std::optional<Side> side = SideOf(occurrence);
        if (!side) {
            dialogs_.ShowError(memoryset_messages::kBadLabelData);
        } else {
            places.push_back({occurrence.slot, *side, *side == Side::Row ? occurrence.row : occurrence.col});
        }
    }
    if (places.empty()) return;
    CommandScope command(*this);
    const auto placeOf = [this](const Place& p) { return LabelPlace{module_.Memory(p.slot), p.side, p.index}; };
    // The registry keeps places in the order they were added, which need not be slot order.
    const Place& first = *std::min_element(places.begin(), places.end(),
                                           [](const Place& x, const Place& y) { return x.Order() < y.Order(); });
    const double u = placeOf(first).InitialInput();
    const double d = module_.Memory(first.slot).GetInitialInputValue();
    const auto setAll = [&](bool toDefault) {
        for (const Place& p : places) {
            const LabelPlace place = placeOf(p);
            place.SetInitialInput(toDefault ? place.memory.GetInitialInputValue() : 0.0);
        }
    };
    if (u == d) {
        setAll(false);
    } else if (u == 0.0) {
        setAll(true);
    } else if (dialogs_.AskYesNo(sm::kResetValueQuestion, MessageIcon::Question)) {
        setAll(false);
    }
    Changed({.activitiesAlways = true});
}

void Session::TypeInitialInput(Side side, int index) {
    AssociativeMemoryClass& memory = module_.Current();
    if (!IsLabelOf(memory, side, index)) return;
    CommandScope command(*this);
    const LabelPlace place{memory, side, static_cast<int16_t>(index)};
    const std::string answer =
        dialogs_.AskText(sm::kInitialInputPrompt, sm::kInitialInputTitle, FormatSeven(place.InitialInput()));
    if (!answer.empty()) place.SetInitialInput(ParseLenientNumber(answer));  // empty is also Cancel
    Changed({.activitiesAlways = true});
}

// --- network protocol ------------------------------------------------------------------------------

NetworkExchange Session::ExecuteNetworkCommand(std::string_view bytes, std::optional<TextEncoding> encoding) {
    // The commands run inside gather their changes as one command's do, but the change goes
    // back with the exchange. A request served inside another command (from the event loop of
    // its progress) leaves that command's changes gathered so far as they were.
    struct RequestScope {
        Session& session;
        SessionChange outer;
        explicit RequestScope(Session& s) : session(s), outer(std::exchange(s.pending_, SessionChange{})) {
            ++session.commandDepth_;
        }
        ~RequestScope() {
            --session.commandDepth_;
            session.pending_ = outer;
        }
        RequestScope(const RequestScope&) = delete;
        RequestScope& operator=(const RequestScope&) = delete;
    } scope(*this);
    ClearIOMatrix();
    received_ = ReceiveRequest(module_, bytes, kNetworkPreviewBytes, encoding);
    RunRequestStep();
    SentReply reply = MakeSendString(module_, received_, replyEncoding_, kNetworkPreviewBytes);
    SendThreshold_ = reply.SendThreshold;
    Changed({.request = true});

    NetworkExchange exchange;
    exchange.requestPreview = std::move(received_.preview);
    exchange.replyPreview = std::move(reply.preview);
    exchange.replyEncoding = reply.encoding;
    exchange.replyBytes = std::move(reply.bytes);
    exchange.replyText = std::move(reply.text);
    exchange.change = pending_;
    return exchange;
}

void Session::RunRequestStep() {
    if (!networkUntilStable_ && !describeRequestRuns_ && recall_.pass == RecallPass::Bidirectional) {
        // The protocol's one step, as fast as it can be: nothing compared or kept.
        RunInference(InferenceDirection::Bidirection);
        lastRequestRun_ = RecallRun{};
        lastRequestRun_.steps = 1;
        return;
    }
    RecallSettings settings = recall_;
    if (!networkUntilStable_) settings.maxSteps = 1;
    lastRequestRun_ = RunRecall(settings, {.recallStatus = networkUntilStable_});
}

}  // namespace bam
