// NetworkModule's request half: the request read from its bytes, and its values given as
// initial inputs.
#include <span>

#include "core/numbers.h"
#include "core/utf8.h"
#include "memoryset/messages.h"
#include "network/network_module.h"
#include "network/reply_encoding.h"

namespace bam {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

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

}  // namespace

ReceivedRequest ParseReceivedString(std::string_view bytes, size_t previewBytes, std::optional<TextEncoding> encoding) {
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

ReceivedRequest ReceiveRequest(MainModule& memories, std::string_view bytes, size_t previewBytes,
                               std::optional<TextEncoding> encoding) {
    ReceivedRequest request = ParseReceivedString(bytes, previewBytes, encoding);
    SetReceivedInitialInputs(memories, request);
    return request;
}

}  // namespace bam
