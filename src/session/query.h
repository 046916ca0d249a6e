#pragma once
// One protocol request made from pieces given on the command line, and its reply written as
// plain lines or as one JSON object.
#include <string>
#include <vector>

#include "network/network_module.h"
#include "session/session.h"

namespace bam {

struct QueryOutcome {
    std::vector<ReplyPair> pairs;                          // the reply's lines, unrounded, in order
    std::string replyText;                                 // the reply as the network peer gets it
    RecallRun run;                                         // how the step or steps ended
    RecallPass energyKind = RecallPass::Bidirectional;     // which energy (that of the pass)
    double energy = 0.0;                                   // total energy of the end state
    std::vector<std::pair<std::string, double>> energies;  // per memory name, slot ascending
};

// The request the pieces make: each piece followed by CR LF.
std::string JoinQueryPieces(const std::vector<std::string>& pieces);

// Runs the request on the session as a network request runs (clear, inputs, one step with
// the session's options) and returns the reply (UTF-8). The pieces are read as a request's
// bytes are: UTF-8 when valid UTF-8, Shift_JIS (CP932) otherwise.
QueryOutcome RunQuery(Session& session, const std::vector<std::string>& pieces);

// The reply's lines, each ended by LF.
std::string FormatPlainReply(const QueryOutcome& outcome);
// {"pairs": [["犬", 1], ["猫", 0.32444257138492905], ...], "steps": 1, "stable": false,
//  "cycle": 0, "energy_kind": "bidirectional", "energy": -1.5, "energies": [["animals.csv", -1.5],
//  ...]}: "energy_kind" names the energy, "bidirectional" or "hopfield" (that of the pass; a
//  Hopfield run leaves out the memories that are not square); every number in the
// shortest form that reads back to the same double; a value that is not finite is null.
std::string FormatJsonReply(const QueryOutcome& outcome);

// A JSON string literal for UTF-8 text.
std::string JsonString(const std::string& text);
// A JSON number: the shortest text that reads back to the same double; null when not finite.
std::string JsonNumber(double value);

}  // namespace bam
