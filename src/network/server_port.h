#pragma once
// Reading the port text of the network tab.
#include <cstdint>
#include <optional>
#include <string_view>

namespace bam {

// The port a listening socket takes from the typed text: the whole text, blanks around it
// allowed, is a decimal number; a fractional part is rounded to the nearest whole number,
// ties to the even one; the result must fit 32 bits and be a TCP port a server can listen
// on (1 to 65535). Nothing otherwise.
std::optional<uint16_t> ParseServerPort(std::string_view text);

}  // namespace bam
