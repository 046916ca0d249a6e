#pragma once
// NetworkModule: the label=value protocol. For every request: clear every activity, give each
// received value as initial input to every place of its label, run one bidirectional step,
// and reply with the received pairs followed by every label whose activity stands out.
// Plain C++; the window runs the two commands so that a request uses the options and the
// status line that the window shows.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/name_table.h"
#include "core/text.h"
#include "memoryset/main_module.h"
#include "network/reply_encoding.h"

namespace bam {

// The two commands a request runs, as the window offers them.
class NetworkCommandHost {
public:
    virtual ~NetworkCommandHost() = default;
    virtual void MenuClearIOMatrix_Click() = 0;
    virtual void MenuInferenceBidirection_Click() = 0;
};

// One handled request, as the socket layer sends and shows it.
struct NetworkExchange {
    std::string replyText;   // the reply in UTF-8, for the sent-data box
    std::string replyBytes;  // the reply in the encoding chosen for it
    TextEncoding replyEncoding = TextEncoding::Cp932;
};

// Receives the decoded request (UTF-8) before the commands run. The view lives only for the
// call: a request can be megabytes, and the protocol does not copy it for the view's sake.
using RequestShower = std::function<void(std::string_view)>;

// What serves one request's bytes: the protocol itself, or a program state that runs it as
// one command of its own (the session).
class RequestHandler {
public:
    virtual ~RequestHandler() = default;
    virtual NetworkExchange HandleRequestBytes(std::string_view bytes,
                                               const RequestShower& showRequest = nullptr) = 0;
};

class NetworkModule : public RequestHandler {
public:
    NetworkModule(MainModule& module, NetworkCommandHost& host);

    // Decodes the request bytes (UTF-8 when valid, CP932 otherwise), hands the text to
    // `showRequest` (when given) so that it is on view while the commands run, runs the
    // protocol and encodes the reply as ChooseReplyEncoding says for the current setting.
    // Bytes that are valid UTF-8 are worked on where they lie, without a copy.
    NetworkExchange HandleRequestBytes(std::string_view bytes,
                                       const RequestShower& showRequest = nullptr) override;

    // The reply encoding setting of the network tab (Auto at start).
    void SetReplyEncoding(ReplyEncoding setting) { replyEncoding_ = setting; }
    ReplyEncoding GetReplyEncoding() const { return replyEncoding_; }

    // The whole protocol for one request text (UTF-8); returns the reply text (UTF-8).
    std::string ExecuteNetworkCommand(std::string_view request);

    void ParseReceivedString(std::string_view request);
    void SetReceivedInitialInputs();
    void SetLabelInitialInput(const std::string& label, double value);
    double CalculateSendThreshold() const;
    std::string MakeSendString() const;
    // The lines MakeSendString writes, as labels and unrounded values, in reply order.
    struct ReplyPair {
        std::string label;
        double value;
    };
    std::vector<ReplyPair> MakeSendPairs() const;

    const std::vector<std::string>& ReceivedLabels() const { return ReceivedLabels_; }
    const std::vector<double>& ReceivedValues() const { return ReceivedValues_; }
    double SendThreshold() const { return SendThreshold_; }

private:
    // Calls emit(label, value) for every reply line, in order.
    template <typename Emit>
    void BuildReply(Emit&& emit) const;
    // Gives the value to each of the places of one label.
    void SetPlacesInitialInput(std::span<const LabelOccurrence> places, double value);

    MainModule& module_;
    NetworkCommandHost& host_;
    std::vector<std::string> ReceivedLabels_;
    std::vector<double> ReceivedValues_;
    double SendThreshold_ = 0.0;
    ReplyEncoding replyEncoding_ = ReplyEncoding::Auto;
    // Storage of the set of labels already in a reply, kept from one request to the next so
    // that a large reply does not pay for fresh memory every time.
    mutable NameTable presentTable_;
    mutable std::vector<std::string_view> presentLabels_;
};

}  // namespace bam
