#pragma once
// The sorted orders of the label list. Every column's order is built the same way: one 64-bit
// key per place, in place order, then a stable sort on the keys, so that equal keys keep the
// place order whichever the direction (a descending key is the complement of the ascending
// one). The sort is a radix sort, linear in the number of places: millions of places are
// ordered in a fraction of a second, where comparing them took seconds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace bam {

struct PlaceKey {
    uint64_t key;
    uint32_t id;
    // For a text key: the text's length in bytes (at most UINT32_MAX), so that a run of equal
    // keys is known to hold one text without reading the texts again.
    uint32_t textLength = 0;
};

// Sorts by key ascending; equal keys keep their order.
void StableSortByKey(std::vector<PlaceKey>& places);

// A key that orders numbers as `<` does: -0 and +0 equal, NaN equal to minus infinity (below
// every other number, so that the order stays strict).
uint64_t NumberKey(double value);

// The first eight bytes of a text, as unsigned bytes, zero-padded: texts whose keys differ
// are in that order as texts (byte order, as std::string compares); texts with equal keys may
// still differ after their eighth byte (or in their length), see SortRunsByText.
uint64_t TextKey(std::string_view text);
inline uint32_t TextLength(std::string_view text) {
    return text.size() < UINT32_MAX ? static_cast<uint32_t>(text.size()) : UINT32_MAX;
}

// After StableSortByKey on TextKey keys (complemented when descending) with their text
// lengths: puts every run of equal keys in full byte order of the texts, `textOf(id)` giving
// a place's text, reversed when `descending`; equal texts keep their order. A run whose texts
// all have one length of at most eight bytes holds one text and is left as it is.
template <typename TextOf>
void SortRunsByText(std::vector<PlaceKey>& places, TextOf textOf, bool descending) {
    for (size_t begin = 0; begin < places.size();) {
        size_t end = begin + 1;
        while (end < places.size() && places[end].key == places[begin].key) ++end;
        if (end - begin > 1) {
            const uint32_t length = places[begin].textLength;
            bool oneText = length <= 8;
            for (size_t i = begin + 1; oneText && i < end; ++i) oneText = places[i].textLength == length;
            if (!oneText) {
                std::stable_sort(places.begin() + static_cast<std::ptrdiff_t>(begin),
                                 places.begin() + static_cast<std::ptrdiff_t>(end),
                                 [&](const PlaceKey& a, const PlaceKey& b) {
                                     const std::string_view ta = textOf(a.id), tb = textOf(b.id);
                                     return descending ? tb < ta : ta < tb;
                                 });
            }
        }
        begin = end;
    }
}

}  // namespace bam
