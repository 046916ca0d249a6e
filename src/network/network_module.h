#pragma once
// NetworkModule: the label=value protocol, as plain functions over the memory set, in two
// halves around the session's step. For every request the session clears every activity,
// then reads the request and gives each received value as initial input to every place of its
// label (ReceiveRequest: ParseReceivedString, SetReceivedInitialInputs; received_string.cpp),
// runs its step, and replies with the received pairs followed by every label whose activity
// stands out (MakeSendString; send_string.cpp). Nothing here calls back into the session: the
// clear and the step are the session's own commands, run before and between the halves.
// Plain C++.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "memoryset/main_module.h"
#include "network/reply_encoding.h"
#include "network/text_preview.h"

namespace bam {

// The most the network tab shows of a request and of a reply (the previews below).
inline constexpr size_t kNetworkPreviewBytes = size_t{64} << 10;

// One request as read from its bytes.
struct ReceivedRequest {
    // One entry per piece (pieces are cut at CR LF; the last follows the last CR LF); a piece
    // that is not a label=value pair leaves the empty label and 0.
    std::vector<std::string> ReceivedLabels;
    std::vector<double> ReceivedValues;
    // How the bytes were read, chosen once from all of them: UTF-8 when they are valid UTF-8,
    // CP932 otherwise.
    TextEncoding encoding = TextEncoding::Utf8;
    bool asciiOnly = true;  // every byte below 0x80
    // The decoded request's first bytes, for the network tab.
    KeptPreview preview;
};

// Reads the request's bytes; `previewBytes` bounds the preview. `encoding`, when given, is
// the one to read them in (a part of a line longer than the read buffer is read in the
// encoding of the whole line); otherwise the bytes choose it.
ReceivedRequest ParseReceivedString(std::string_view bytes, size_t previewBytes,
                                    std::optional<TextEncoding> encoding = std::nullopt);

// Gives every received value, the last piece's included, to every place of its label; a
// label sent twice is applied twice, so the later value stays. Labels that no loaded memory
// holds are skipped. A malformed registry place shows "ラベルデータが異常です。" and is skipped.
void SetReceivedInitialInputs(MainModule& memories, const ReceivedRequest& request);
// The same for one label.
void SetLabelInitialInput(MainModule& memories, std::string_view label, double value);

// The request half as one call, after the clear: ParseReceivedString, then
// SetReceivedInitialInputs; returns the request as read.
ReceivedRequest ReceiveRequest(MainModule& memories, std::string_view bytes, size_t previewBytes,
                               std::optional<TextEncoding> encoding = std::nullopt);

// The absolute activity a label must exceed to be reported: a tenth of the largest absolute
// activity of every loaded memory, never less than 0.1 (6553.5 with no memory loaded).
double CalculateSendThreshold(const MainModule& memories);

// A reply as built from the memories after the step.
struct SentReply {
    double SendThreshold = 0.0;
    std::string text;                             // UTF-8: the echo group, then the activity group, each line CR LF
    std::string bytes;                            // the text in `encoding`, as it is sent
    TextEncoding encoding = TextEncoding::Cp932;  // as ChooseReplyEncoding gives for `setting`
    KeptPreview preview;                          // the text's first bytes, for the network tab
};
// CalculateSendThreshold, then the reply's lines: the echo group (every piece but the last,
// the first line of a label wins), then every loaded memory's rows and columns whose absolute
// activity is above the threshold and whose label is not yet in the reply.
// `previewBytes` bounds the preview.
SentReply MakeSendString(const MainModule& memories, const ReceivedRequest& request, ReplyEncoding setting,
                         size_t previewBytes = kNetworkPreviewBytes);

// The lines of the reply as labels and unrounded values, in reply order.
struct ReplyPair {
    std::string label;
    double value;
};
std::vector<ReplyPair> MakeSendPairs(const MainModule& memories, const ReceivedRequest& request, double sendThreshold);

}  // namespace bam
