#pragma once
// The local addresses of the listening TCP sockets on a port, as `ss -ltnH` shows them:
// "127.0.0.1", "[::1]", "0.0.0.0", "[::]" or "*" (every interface, IPv4 and IPv6).
#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace bam::testing {

inline std::set<std::string> ListeningAddresses(uint16_t port) {
    std::set<std::string> addresses;
    FILE* ss = ::popen("ss -ltnH 2>/dev/null", "r");
    if (ss == nullptr) return addresses;
    const std::string portSuffix = ":" + std::to_string(port);
    char line[512];
    while (std::fgets(line, sizeof line, ss) != nullptr) {
        std::istringstream fields(line);
        std::string state, received, sent, local;
        fields >> state >> received >> sent >> local;
        if (local.size() > portSuffix.size() &&
            local.compare(local.size() - portSuffix.size(), portSuffix.size(), portSuffix) == 0) {
            addresses.insert(local.substr(0, local.size() - portSuffix.size()));
        }
    }
    ::pclose(ss);
    return addresses;
}

// Loopback only: 127.0.0.1, with [::1] where the machine has it, and nothing else.
inline bool OnLoopbackOnly(const std::set<std::string>& addresses) {
    return addresses == std::set<std::string>{"127.0.0.1", "[::1]"} || addresses == std::set<std::string>{"127.0.0.1"};
}

// Some socket listens on every interface.
inline bool OnEveryInterface(const std::set<std::string>& addresses) {
    return addresses.count("*") + addresses.count("0.0.0.0") + addresses.count("[::]") > 0;
}

}  // namespace bam::testing
