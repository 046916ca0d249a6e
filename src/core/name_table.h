#pragma once
// A name lookup: an open-addressing hash table of {hash, id} pairs (linear probing, capacity a
// power of two, at most half full). The names themselves stay with the caller, who tells the
// table how to get an id's name; a probe compares the stored hash first and the name only
// then, so a lookup touches one small contiguous array and the one name it finds.
#include <cstdint>
#include <string_view>
#include <vector>

namespace bam {

class NameTable {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    static uint32_t Hash(std::string_view name);

    // The id whose name (nameOf(id)) equals `name`, or kNone.
    template <class NameOf>
    uint32_t Find(std::string_view name, uint32_t hash, NameOf&& nameOf) const {
        if (slots_.empty()) return kNone;
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.id == kNone) return kNone;
            if (s.hash == hash && nameOf(s.id) == name) return s.id;
        }
    }

    void Insert(uint32_t hash, uint32_t id);  // the name must not be present
    void Erase(uint32_t hash, uint32_t id);   // the pair must be present
    // Empties the table, sized to take `expected` names without growing.
    void Clear(size_t expected);
    size_t size() const { return count_; }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t id = kNone;
    };
    void Grow();

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace bam
