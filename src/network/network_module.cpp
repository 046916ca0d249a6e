#include "network/network_module.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/numbers.h"
#include "memoryset/messages.h"

namespace bam {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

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

NetworkExchange NetworkModule::HandleRequestBytes(std::string_view bytes) {
    return HandleRequestBytes(bytes, nullptr);
}

NetworkExchange NetworkModule::HandleRequestBytes(
    std::string_view bytes, const std::function<void(const std::string&)>& showRequest) {
    const TextEncoding encoding = DetectEncoding(bytes);
    NetworkExchange exchange;
    exchange.requestText = DecodeAs(bytes, encoding);
    if (showRequest) showRequest(exchange.requestText);
    exchange.replyText = ExecuteNetworkCommand(exchange.requestText);
    exchange.replyBytes = EncodeAs(exchange.replyText, encoding);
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
    // Pieces are cut at CR LF only; k pairs make k + 1 pieces.
    size_t pieces = 1;
    for (size_t at = request.find(kLineEnd); at != std::string_view::npos;
         at = request.find(kLineEnd, at + kLineEnd.size())) {
        ++pieces;
    }
    ReceivedLabels_.assign(pieces, std::string());
    ReceivedValues_.assign(pieces, 0.0);

    size_t start = 0;
    for (size_t i = 0; i < pieces; ++i) {
        size_t end = request.find(kLineEnd, start);
        if (end == std::string_view::npos) end = request.size();
        const std::string_view piece = request.substr(start, end - start);
        start = end + kLineEnd.size();

        // A pair has exactly one "="; its label is kept exactly as sent.
        const size_t equals = piece.find('=');
        if (equals == std::string_view::npos) continue;
        if (piece.find('=', equals + 1) != std::string_view::npos) continue;
        ReceivedLabels_[i].assign(piece.substr(0, equals));
        ReceivedValues_[i] = ParseLenientNumber(piece.substr(equals + 1));
    }
}

void NetworkModule::SetReceivedInitialInputs() {
    // Every piece, the last included; a label sent twice is applied twice, the later wins.
    for (size_t i = 0; i < ReceivedLabels_.size(); ++i) {
        if (module_.Registry.Contains(ReceivedLabels_[i])) {
            SetLabelInitialInput(ReceivedLabels_[i], ReceivedValues_[i]);
        }
    }
}

void NetworkModule::SetLabelInitialInput(const std::string& label, double value) {
    for (const LabelOccurrence& place : module_.Registry.Occurrences(label)) {
        if (place.col < 0) {
            module_.Memory(place.slot).SetMatrixInitialInputRow(place.row, value);
        } else if (place.row < 0) {
            module_.Memory(place.slot).SetMatrixInitialInputCol(place.col, value);
        } else {
            module_.dialogs().showError(memoryset_messages::kBadLabelData);
        }
    }
}

double NetworkModule::CalculateSendThreshold() const {
    double largest = -65535.0;
    double smallest = 65535.0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = module_.MemorySlots_[slot];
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

std::string NetworkModule::MakeSendString() const {
    std::string reply;
    // The labels already in the reply; the views point into ReceivedLabels_ and the memories,
    // which do not change while the reply is built.
    std::unordered_set<std::string_view> present;
    present.reserve(ReceivedLabels_.size());

    // Echo group: every piece but the last, the first line of a label wins.
    for (size_t i = 0; i + 1 < ReceivedLabels_.size(); ++i) {
        if (present.insert(ReceivedLabels_[i]).second) {
            AppendLine(reply, ReceivedLabels_[i], ReceivedValues_[i]);
        }
    }

    // Activity group: loaded memories in slot order, rows then columns.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = module_.MemorySlots_[slot];
        if (!memory.IsMatrixLoaded()) continue;
        for (int r = 0; r <= memory.GetMatrixSizeRow(); ++r) {
            const double a = memory.GetMatrixOutputRow(r);
            if (std::fabs(a) > SendThreshold_ && present.insert(memory.GetMatrixLabelRow(r)).second) {
                AppendLine(reply, memory.GetMatrixLabelRow(r), a);
            }
        }
        for (int c = 0; c <= memory.GetMatrixSizeCol(); ++c) {
            const double a = memory.GetMatrixOutputCol(c);
            if (std::fabs(a) > SendThreshold_ && present.insert(memory.GetMatrixLabelCol(c)).second) {
                AppendLine(reply, memory.GetMatrixLabelCol(c), a);
            }
        }
    }
    return reply;
}

}  // namespace bam
