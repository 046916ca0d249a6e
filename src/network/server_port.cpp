#include "network/server_port.h"

#include <cmath>

#include "core/numbers.h"

namespace bam {

std::optional<uint16_t> ParseServerPort(std::string_view text) {
    const std::optional<double> number = ParseStrictNumber(text);
    if (!number) return std::nullopt;
    // The default floating-point rounding mode rounds ties to even.
    const double whole = std::nearbyint(*number);
    if (whole < -2147483648.0 || whole > 2147483647.0) return std::nullopt;
    if (whole < 1.0 || whole > 65535.0) return std::nullopt;
    return static_cast<uint16_t>(whole);
}

}  // namespace bam
