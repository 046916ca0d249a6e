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
    std::string requestText;  // the request decoded to UTF-8, for the received-data box
    std::string replyText;    // the reply in UTF-8, for the sent-data box
    std::string replyBytes;   // the reply encoded as the request was
};

class NetworkModule {
public:
    NetworkModule(MainModule& module, NetworkCommandHost& host);

    // Decodes the request bytes (UTF-8 when valid, CP932 otherwise), runs the protocol and
    // encodes the reply in the request's encoding.
    NetworkExchange HandleRequestBytes(std::string_view bytes);
    // The same, handing the decoded request to `showRequest` before the protocol runs, so
    // that the request is on view while the commands run.
    NetworkExchange HandleRequestBytes(std::string_view bytes,
                                       const std::function<void(const std::string&)>& showRequest);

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
    // Storage of the set of labels already in a reply, kept from one request to the next so
    // that a large reply does not pay for fresh memory every time.
    mutable NameTable presentTable_;
    mutable std::vector<std::string_view> presentLabels_;
};

}  // namespace bam
