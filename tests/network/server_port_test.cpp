/*
 * Checks ParseServerPort against a table of texts, where an empty port means the text must be
 * refused.
 */
#include "network/server_port.h"

#include <gtest/gtest.h>

namespace bam {
namespace {

TEST(ParseServerPort, Table) {
    struct Case {
        const char* text;
        std::optional<uint16_t> port;
    };
    // Ties go to the even neighbour, and the range 1 to 65535 holds for the rounded value: 0.5
    // gives 0 and 65535.5 gives 65536, so both are refused.
    const Case cases[] = {
        {"8000", 8000},     {" 8000 ", 8000}, {"\t8000", 8000}, {"8000.4", 8000}, {"8000.5", 8000}, {"8001.5", 8002},
        {"8000.6", 8001},   {"1e3", 1000},    {"+80", 80},      {"1", 1},         {"65535", 65535}, {"1.5", 2},
        {"65534.5", 65534}, {"abc", {}},      {"", {}},         {"  ", {}},       {"8000x", {}},    {"8,000", {}},
        {"0", {}},          {"0.5", {}},      {"-1", {}},       {"65536", {}},    {"65535.5", {}},  {"2147483648", {}},
        {"1e400", {}},      {"&H1F40", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseServerPort(c.text), c.port) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace bam
