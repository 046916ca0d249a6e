/*
 * Turns command-line pieces into one request, runs it on a session and writes the result as plain
 * lines or as JSON. RunQuery copies what it needs from the session into a QueryOutcome right after
 * the command. Both formatters read only that outcome, so they can run later without the session.
 */
#include "session/query.h"

#include <cmath>

#include "core/numbers.h"

namespace bam {

// Nothing is escaped: {"a", "b"} becomes "a\r\nb\r\n", and no pieces give an empty request.
std::string JoinQueryPieces(const std::vector<std::string>& pieces) {
    std::string request;
    for (const std::string& piece : pieces) request.append(piece).append("\r\n");
    return request;
}

QueryOutcome RunQuery(Session& session, const std::vector<std::string>& pieces) {
    QueryOutcome outcome;
    session.DescribeRequestRuns(true);
    // The pieces are bytes as the command line gave them, read as a request's bytes are:
    // UTF-8 when they are valid UTF-8, Shift_JIS (CP932) otherwise.
    outcome.replyText = session.ExecuteNetworkCommand(JoinQueryPieces(pieces)).replyText;
    // The pairs come from the session's state and not from the reply text, so they have to be read
    // before another request changes that state.
    outcome.pairs = MakeSendPairs(session.Memories(), session.LastRequest(), session.SendThreshold());
    outcome.run = session.LastRequestRun();
    outcome.energyKind = session.Recall().pass;
    for (const auto& [slot, energy] : session.MemoryEnergies()) {
        // Entries are appended, not merged by name, so two memories of the same name both stay in
        // the list and in the sum.
        outcome.energies.emplace_back(session.Memories().Memory(slot).GetMatrixName(), energy);
        outcome.energy += energy;
    }
    return outcome;
}

std::string FormatPlainReply(const QueryOutcome& outcome) {
    std::string text;
    text.reserve(outcome.replyText.size());
    size_t start = 0;
    // The reply's lines end with CR LF; the plain form ends them with LF.
    while (start < outcome.replyText.size()) {
        // For "a\r\nb\r\n" the line ends are found at 1 and 4, and start moves 0, 3, 6, which ends
        // the loop. A last line without CR LF runs to the end of the text and still gets its LF.
        size_t end = outcome.replyText.find("\r\n", start);
        if (end == std::string::npos) end = outcome.replyText.size();
        text.append(outcome.replyText, start, end - start).push_back('\n');
        start = end + 2;
    }
    return text;
}

std::string JsonString(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, the bytes of multi-byte UTF-8 characters are negative and would
        // pass the control character test below; unsigned, they are 0x80 or more and are copied
        // unchanged.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (byte < 0x20) {
            out.append("\\u00").push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
    return out;
}

// JSON has no notation for NaN or infinity.
std::string JsonNumber(double value) { return std::isfinite(value) ? FormatShortest(value) : "null"; }

std::string FormatJsonReply(const QueryOutcome& outcome) {
    std::string json = "{\"pairs\": [";
    for (size_t i = 0; i < outcome.pairs.size(); ++i) {
        if (i > 0) json.append(", ");
        json.append("[").append(JsonString(outcome.pairs[i].label)).append(", ");
        json.append(JsonNumber(outcome.pairs[i].value)).append("]");
    }
    json.append("], \"steps\": ").append(std::to_string(outcome.run.steps));
    // False covers every other ending; a cycle can be told apart by its non-zero period in the
    // next field.
    json.append(", \"stable\": ").append(outcome.run.end == RecallEnd::Stable ? "true" : "false");
    json.append(", \"cycle\": ").append(std::to_string(outcome.run.cycle));
    json.append(", \"energy_kind\": ").append(JsonString(EnergyKey(outcome.energyKind)));
    json.append(", \"energy\": ").append(JsonNumber(outcome.energy));
    json.append(", \"energies\": [");
    for (size_t i = 0; i < outcome.energies.size(); ++i) {
        if (i > 0) json.append(", ");
        json.append("[").append(JsonString(outcome.energies[i].first)).append(", ");
        json.append(JsonNumber(outcome.energies[i].second)).append("]");
    }
    json.append("]}\n");
    return json;
}

}  // namespace bam
