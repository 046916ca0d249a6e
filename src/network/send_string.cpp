// NetworkModule's reply half: the threshold, the reply's lines and the encoding it goes back in.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/name_table.h"
#include "core/numbers.h"
#include "core/utf8.h"
#include "network/network_module.h"
#include "network/reply_encoding.h"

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

TextEncoding ChooseReplyEncoding(ReplyEncoding setting, TextEncoding requestEncoding, bool requestIsAscii) {
    switch (setting) {
        case ReplyEncoding::Cp932: return TextEncoding::Cp932;
        case ReplyEncoding::Utf8: return TextEncoding::Utf8;
        case ReplyEncoding::Auto: break;
    }
    // Only non-ASCII UTF-8 shows that the peer writes UTF-8; ASCII alone reads the same in
    // both, and then the protocol's own encoding holds.
    return requestEncoding == TextEncoding::Utf8 && !requestIsAscii ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

TextEncoding ChooseReplyEncoding(ReplyEncoding setting, std::string_view requestBytes) {
    return ChooseReplyEncoding(setting, DetectEncoding(requestBytes), IsAscii(requestBytes));
}

SentReply MakeSendString(const MainModule& memories, const ReceivedRequest& request, ReplyEncoding setting,
                         size_t previewBytes) {
    SentReply reply;
    reply.SendThreshold = CalculateSendThreshold(memories);
    reply.text.reserve(request.ReceivedLabels.size() * 24);
    BuildReply(memories, request, reply.SendThreshold,
               [&reply](std::string_view label, double value) { AppendLine(reply.text, label, value); });
    reply.preview = KeepPreviewOf(reply.text, previewBytes);
    reply.encoding = ChooseReplyEncoding(setting, request.encoding, request.asciiOnly);
    // A UTF-8 reply is its text; only CP932 needs the bytes encoded.
    if (reply.encoding == TextEncoding::Cp932)
        reply.bytes = EncodeAs(reply.text, reply.encoding);
    else
        reply.bytes = reply.text;
    return reply;
}

std::vector<ReplyPair> MakeSendPairs(const MainModule& memories, const ReceivedRequest& request, double sendThreshold) {
    std::vector<ReplyPair> pairs;
    BuildReply(memories, request, sendThreshold, [&pairs](std::string_view label, double value) {
        pairs.push_back({std::string(label), value});
    });
    return pairs;
}

}  // namespace bam
