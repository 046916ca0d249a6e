#include "network/network_module.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/name_table.h"
#include "core/numbers.h"
#include "core/utf8.h"
#include "memoryset/messages.h"

namespace bam {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The set of labels already in a reply: the labels are views into texts that outlive the
// set, looked up through a name table. Both work in storage kept from one request to the
// next (per thread), so that a large reply does not pay for fresh memory every time.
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

// Gives the value to each of the places of one label.
void SetPlacesInitialInput(MainModule& memories, std::span<const LabelOccurrence> places, double value) {
    // A malformed place (both indices >= 0, or both negative) shows its message and is
    // skipped; in particular a place with both at -1 never reaches row -1.
    for (const LabelOccurrence& place : places) {
        const std::optional<Side> side = SideOf(place);
        if (!side) {
            memories.dialogs().ShowError(memoryset_messages::kBadLabelData);
        } else if (*side == Side::Row) {
            memories.Memory(place.slot).SetMatrixInitialInputRow(place.row, value);
        } else {
            memories.Memory(place.slot).SetMatrixInitialInputCol(place.col, value);
        }
    }
}

// Calls emit(label, value) for every reply line, in order.
template <typename Emit>
void BuildReply(const MainModule& memories, const ReceivedRequest& request, double threshold, Emit&& emit) {
    thread_local NameTable table;
    thread_local std::vector<std::string_view> labels;
    // The labels already in the reply; the views point into the request and the memories,
    // which do not change while the reply is built. Sized for the echo group, the table stays
    // small; the few labels of the activity group make it grow when they must.
    const std::vector<std::string>& received = request.ReceivedLabels;
    LabelSet present(table, labels, received.size());

    // Echo group: every piece but the last, the first line of a label wins.
    for (size_t i = 0; i + 1 < received.size(); ++i) {
        if (present.Insert(received[i])) emit(received[i], request.ReceivedValues[i]);
    }

    // Activity group: loaded memories in slot order, rows then columns.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = memories.Memory(slot);
        if (!memory.IsMatrixLoaded()) continue;
        for (int r = 0; r <= memory.GetMatrixSizeRow(); ++r) {
            const double a = memory.GetMatrixOutputRow(r);
            if (std::fabs(a) > threshold && present.Insert(memory.GetMatrixLabelRow(r))) {
                emit(memory.GetMatrixLabelRow(r), a);
            }
        }
        for (int c = 0; c <= memory.GetMatrixSizeCol(); ++c) {
            const double a = memory.GetMatrixOutputCol(c);
            if (std::fabs(a) > threshold && present.Insert(memory.GetMatrixLabelCol(c))) {
                emit(memory.GetMatrixLabelCol(c), a);
            }
        }
    }
}

}  // namespace

ReceivedRequest ParseReceivedString(std::string_view bytes, size_t previewBytes,
                                    std::optional<TextEncoding> encoding) {
    ReceivedRequest request;
    // The encoding is chosen once, from every byte of the request (or given). Valid UTF-8 is
    // already the program's text; anything else needs a decoded copy.
    const TextEncoding detected = DetectEncoding(bytes);
    request.encoding = encoding.value_or(detected);
    request.asciiOnly = request.encoding == TextEncoding::Utf8 && IsAscii(bytes);
    std::string decoded;
    std::string_view text = bytes;
    if (request.encoding == TextEncoding::Cp932 || detected != TextEncoding::Utf8) {
        decoded = DecodeAs(bytes, request.encoding);
        text = decoded;
    }
    request.preview = KeepPreviewOf(text, previewBytes);

    // Pieces are cut at CR LF only: k line ends make k + 1 pieces, the last one after the
    // last CR LF. A piece that is not a pair leaves the empty label and 0.
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(kLineEnd, start);
        const std::string_view piece =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);

        // A pair has exactly one "="; its label is kept exactly as sent.
        const size_t equals = piece.find('=');
        if (equals != std::string_view::npos && piece.find('=', equals + 1) == std::string_view::npos) {
            request.ReceivedLabels.emplace_back(piece.substr(0, equals));
            request.ReceivedValues.push_back(ParseLenientNumber(piece.substr(equals + 1)));
        } else {
            request.ReceivedLabels.emplace_back();
            request.ReceivedValues.push_back(0.0);
        }

        if (end == std::string_view::npos) break;
        start = end + kLineEnd.size();
    }
    return request;
}

void SetReceivedInitialInputs(MainModule& memories, const ReceivedRequest& request) {
    // Every piece, the last included; a label sent twice is applied twice, the later wins.
    // A label the registry does not hold has no places, so one look-up serves both the test
    // and the input.
    for (size_t i = 0; i < request.ReceivedLabels.size(); ++i) {
        SetPlacesInitialInput(memories, memories.Registry().Occurrences(request.ReceivedLabels[i]),
                              request.ReceivedValues[i]);
    }
}

void SetLabelInitialInput(MainModule& memories, std::string_view label, double value) {
    SetPlacesInitialInput(memories, memories.Registry().Occurrences(label), value);
}

double CalculateSendThreshold(const MainModule& memories) {
    double largest = -65535.0;
    double smallest = 65535.0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = memories.Memory(slot);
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

SentReply MakeSendString(const MainModule& memories, const ReceivedRequest& request, ReplyEncoding setting) {
    SentReply reply;
    reply.SendThreshold = CalculateSendThreshold(memories);
    reply.text.reserve(request.ReceivedLabels.size() * 24);
    BuildReply(memories, request, reply.SendThreshold,
               [&reply](std::string_view label, double value) { AppendLine(reply.text, label, value); });
    reply.encoding = ChooseReplyEncoding(setting, request.encoding, request.asciiOnly);
    // A UTF-8 reply is its text; only CP932 needs the bytes encoded.
    if (reply.encoding == TextEncoding::Cp932) reply.bytes = EncodeAs(reply.text, reply.encoding);
    else reply.bytes = reply.text;
    return reply;
}

std::vector<ReplyPair> MakeSendPairs(const MainModule& memories, const ReceivedRequest& request,
                                     double sendThreshold) {
    std::vector<ReplyPair> pairs;
    BuildReply(memories, request, sendThreshold, [&pairs](std::string_view label, double value) {
        pairs.push_back({std::string(label), value});
    });
    return pairs;
}

}  // namespace bam
