#include "window/label_table_order.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace bam {

void StableSortByKey(std::vector<PlaceKey>& places) {
    // Least significant byte first, one counting pass per byte. Only the bytes that differ
    // between keys are sorted on (small keys take one or two passes), and their counts are
    // taken in one read.
    if (places.size() < 2) return;
    uint64_t all = ~uint64_t{0}, any = 0;
    for (const PlaceKey& place : places) {
        all &= place.key;
        any |= place.key;
    }
    const uint64_t differing = all ^ any;
    int bytes[8];
    int byteCount = 0;
    for (int b = 0; b < 8; ++b) {
        if ((differing >> (8 * b)) & 0xFF) bytes[byteCount++] = b;
    }
    if (byteCount == 0) return;  // one key: the order stays
    std::array<std::array<size_t, 256>, 8> counts{};
    for (const PlaceKey& place : places) {
        for (int k = 0; k < byteCount; ++k) {
            ++counts[static_cast<size_t>(k)][(place.key >> (8 * bytes[k])) & 0xFF];
        }
    }
    std::vector<PlaceKey> scratch(places.size());
    for (int k = 0; k < byteCount; ++k) {
        std::array<size_t, 256>& count = counts[static_cast<size_t>(k)];
        const int shift = 8 * bytes[k];
        size_t start = 0;
        for (size_t& c : count) {
            const size_t n = c;
            c = start;
            start += n;
        }
        for (const PlaceKey& place : places) scratch[count[(place.key >> shift) & 0xFF]++] = place;
        places.swap(scratch);
    }
}

uint64_t NumberKey(double value) {
    if (std::isnan(value)) value = -std::numeric_limits<double>::infinity();
    if (value == 0.0) value = 0.0;  // -0 is +0
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    // Negative numbers reversed below the positive ones.
    return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

uint64_t TextKey(std::string_view text) {
    uint64_t key = 0;
    const size_t n = text.size() < 8 ? text.size() : 8;
    for (size_t i = 0; i < 8; ++i) {
        key <<= 8;
        if (i < n) key |= static_cast<unsigned char>(text[i]);
    }
    return key;
}

}  // namespace bam
