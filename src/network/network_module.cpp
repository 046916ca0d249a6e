#include "network/network_module.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/numbers.h"
#include "memoryset/messages.h"

namespace bam {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The set of labels already in a reply: the labels are views into texts that outlive the
// set, looked up through a name table. Both work in storage that the module keeps from one
// request to the next.
class LabelSet {
public:
    // Room for `expected` labels without growing.
    LabelSet(NameTable& table, std::vector<std::string_view>& labels, size_t expected)
        : table_(table), labels_(labels) {
        labels_.clear();
        labels_.reserve(expected);
        table_.Clear(expected);
    }

    // True when the label was not yet in the set (it is now).
    bool Insert(std::string_view label) {
        const uint32_t hash = NameTable::Hash(label);
        const auto nameOf = [this](uint32_t id) { return labels_[id]; };
        if (table_.Find(label, hash, nameOf) != NameTable::kNone) return false;
        table_.Insert(hash, static_cast<uint32_t>(labels_.size()));
        labels_.push_back(label);
        return true;
    }

private:
    NameTable& table_;
    std::vector<std::string_view>& labels_;
};

// Appends one reply line: label "=" value CR LF.
void AppendLine(std::string& reply, std::string_view label, double value) {
    reply.append(label);
    reply.push_back('=');
    reply.append(FormatGeneral15(value));
    reply.append(kLineEnd);
}

}  // namespace

NetworkModule::NetworkModule(MainModule& module, NetworkCommandHost& host)
    : module_(module), host_(host) {}

NetworkExchange NetworkModule::HandleRequestBytes(std::string_view bytes,
                                                  const RequestShower& showRequest) {
    const TextEncoding encoding = DetectEncoding(bytes);
    // Valid UTF-8 is already the program's text; only CP932 needs a decoded copy.
    std::string decoded;
    std::string_view text = bytes;
    if (encoding == TextEncoding::Cp932) {
        decoded = DecodeAs(bytes, encoding);
        text = decoded;
    }
    if (showRequest) showRequest(text);

    NetworkExchange exchange;
    exchange.replyText = ExecuteNetworkCommand(text);
    // Whether the request is ASCII only matters for valid UTF-8 under the automatic rule.
    const bool ascii =
        replyEncoding_ == ReplyEncoding::Auto && encoding == TextEncoding::Utf8 && IsAsciiOnly(bytes);
    exchange.replyEncoding = ChooseReplyEncoding(replyEncoding_, encoding, ascii);
    exchange.replyBytes = EncodeAs(exchange.replyText, exchange.replyEncoding);
    return exchange;
}

std::string NetworkModule::ExecuteNetworkCommand(std::string_view request) {
    host_.MenuClearIOMatrix_Click();
    ParseReceivedString(request);
    SetReceivedInitialInputs();
    host_.MenuInferenceBidirection_Click();
    SendThreshold_ = CalculateSendThreshold();
    return MakeSendString();
}

void NetworkModule::ParseReceivedString(std::string_view request) {
    // Pieces are cut at CR LF only: k line ends make k + 1 pieces, the last one after the
    // last CR LF. A piece that is not a pair leaves the empty label and 0.
    ReceivedLabels_.clear();
    ReceivedValues_.clear();
    size_t start = 0;
    for (;;) {
        const size_t end = request.find(kLineEnd, start);
        const std::string_view piece =
            request.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);

        // A pair has exactly one "="; its label is kept exactly as sent.
        const size_t equals = piece.find('=');
        if (equals != std::string_view::npos && piece.find('=', equals + 1) == std::string_view::npos) {
            ReceivedLabels_.emplace_back(piece.substr(0, equals));
            ReceivedValues_.push_back(ParseLenientNumber(piece.substr(equals + 1)));
        } else {
            ReceivedLabels_.emplace_back();
            ReceivedValues_.push_back(0.0);
        }

        if (end == std::string_view::npos) break;
        start = end + kLineEnd.size();
    }
}

void NetworkModule::SetReceivedInitialInputs() {
    // Every piece, the last included; a label sent twice is applied twice, the later wins.
    // A label the registry does not hold has no places, so one look-up serves both the test
    // and the input.
    for (size_t i = 0; i < ReceivedLabels_.size(); ++i) {
        SetPlacesInitialInput(module_.Registry().Occurrences(ReceivedLabels_[i]), ReceivedValues_[i]);
    }
}

void NetworkModule::SetLabelInitialInput(const std::string& label, double value) {
    SetPlacesInitialInput(module_.Registry().Occurrences(label), value);
}

void NetworkModule::SetPlacesInitialInput(std::span<const LabelOccurrence> places, double value) {
    // A malformed place (both indices >= 0, or both negative) shows its message and is
    // skipped; in particular a place with both at -1 never reaches row -1.
    for (const LabelOccurrence& place : places) {
        switch (SideOf(place)) {
            case PlaceSide::Row: module_.Memory(place.slot).SetMatrixInitialInputRow(place.row, value); break;
            case PlaceSide::Col: module_.Memory(place.slot).SetMatrixInitialInputCol(place.col, value); break;
            case PlaceSide::Malformed: module_.dialogs().ShowError(memoryset_messages::kBadLabelData); break;
        }
    }
}

double NetworkModule::CalculateSendThreshold() const {
    double largest = -65535.0;
    double smallest = 65535.0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = module_.Memory(slot);
        if (!memory.IsMatrixLoaded()) continue;
        for (int r = 0; r <= memory.GetMatrixSizeRow(); ++r) {
            const double a = memory.GetMatrixOutputRow(r);
            if (a > largest) largest = a;
            if (a < smallest) smallest = a;
        }
        for (int c = 0; c <= memory.GetMatrixSizeCol(); ++c) {
            const double a = memory.GetMatrixOutputCol(c);
            if (a > largest) largest = a;
            if (a < smallest) smallest = a;
        }
    }
    const double magnitude = std::max(std::fabs(largest), std::fabs(smallest));
    const double threshold = magnitude * 0.1;
    return threshold < 0.1 ? 0.1 : threshold;
}

template <typename Emit>
void NetworkModule::BuildReply(Emit&& emit) const {
    // The labels already in the reply; the views point into ReceivedLabels_ and the memories,
    // which do not change while the reply is built. Sized for the echo group, the table stays
    // small; the few labels of the activity group make it grow when they must.
    LabelSet present(presentTable_, presentLabels_, ReceivedLabels_.size());

    // Echo group: every piece but the last, the first line of a label wins.
    for (size_t i = 0; i + 1 < ReceivedLabels_.size(); ++i) {
        if (present.Insert(ReceivedLabels_[i])) emit(ReceivedLabels_[i], ReceivedValues_[i]);
    }

    // Activity group: loaded memories in slot order, rows then columns.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = module_.Memory(slot);
        if (!memory.IsMatrixLoaded()) continue;
        for (int r = 0; r <= memory.GetMatrixSizeRow(); ++r) {
            const double a = memory.GetMatrixOutputRow(r);
            if (std::fabs(a) > SendThreshold_ && present.Insert(memory.GetMatrixLabelRow(r))) {
                emit(memory.GetMatrixLabelRow(r), a);
            }
        }
        for (int c = 0; c <= memory.GetMatrixSizeCol(); ++c) {
            const double a = memory.GetMatrixOutputCol(c);
            if (std::fabs(a) > SendThreshold_ && present.Insert(memory.GetMatrixLabelCol(c))) {
                emit(memory.GetMatrixLabelCol(c), a);
            }
        }
    }
}

std::string NetworkModule::MakeSendString() const {
    std::string reply;
    reply.reserve(ReceivedLabels_.size() * 24);
    BuildReply([&reply](std::string_view label, double value) { AppendLine(reply, label, value); });
    return reply;
}

std::vector<NetworkModule::ReplyPair> NetworkModule::MakeSendPairs() const {
    std::vector<ReplyPair> pairs;
    BuildReply([&pairs](std::string_view label, double value) {
        pairs.push_back({std::string(label), value});
    });
    return pairs;
}

}  // namespace bam
