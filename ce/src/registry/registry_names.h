// Key and value names as the registry finds them: compared and hashed ignoring case,
// folding each character as it goes, so a lookup never copies the name it looks for,
// and a small table of positions by hash for keys with many entries.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

namespace ce {

struct FoldedHash {
    std::size_t operator()(std::u16string_view name) const;
};
struct FoldedEqual {
    bool operator()(std::u16string_view a, std::u16string_view b) const;
    // `b` NUL-terminated, compared as it is read.
    bool operator()(std::u16string_view a, const char16_t* b) const;
};

// Positions of a key's subkeys or values by the folded hashes of their names: a few
// are searched in turn by their owner; past kScanned, this open-addressed table of
// positions and hashes, at most half full, finds them.
class HashedPositions {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    static constexpr std::size_t kScanned = 32;

    // False while the entries are few: the owner searches them in turn.
    bool active() const { return slots_ != nullptr; }
    // The position whose hash is `hash` and for which `matches(i)` holds; kNone when
    // there is none. Only when active().
    template <class Matches>
    std::uint32_t find(std::uint32_t hash, Matches matches) const {
        const std::uint32_t mask = this->mask();
        for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
            const Slot slot = slots_[1 + s];
            if (slot.position == kNone) return kNone;
            if (slot.hash == hash && matches(slot.position)) return slot.position;
        }
    }
    // After an entry was added at the end (`count` entries now).
    template <class HashAt>
    void added(std::uint32_t count, HashAt hash_at) {
        if (!slots_) {
            if (count <= kScanned) return;
            make(count);
            for (std::uint32_t i = 0; i + 1 < count; ++i) place(i, hash_at(i));
        } else if (std::size_t(count) * 2 > std::size_t(mask()) + 1) {
            remake(count, kNone);
        }
        place(count - 1, hash_at(count - 1));
    }
    // After the entry at `position` was removed and the ones after it moved down
    // (`count` entries now): the table is made again, or dropped for few.
    void removed(std::uint32_t position, std::uint32_t count) {
        if (count <= kScanned) return clear();
        remake(count, position);
    }
    void clear() { slots_.reset(); }

private:
    struct Slot {
        std::uint32_t position;
        std::uint32_t hash;
    };
    // The table's size less one, kept in front of it.
    std::uint32_t mask() const { return slots_[0].position; }
    // An empty table for `count` entries.
    void make(std::uint32_t count) {
        std::size_t slots = 128;
        while (slots < std::size_t(count) * 2) slots *= 2;
        slots_ = std::make_unique<Slot[]>(1 + slots);
        slots_[0] = {std::uint32_t(slots - 1), 0};
        std::fill_n(slots_.get() + 1, slots, Slot{kNone, 0});
    }
    // Made again for `count` entries from the hashes it keeps, less the entry at
    // `removed` (kNone for none); the positions after it move down one.
    void remake(std::uint32_t count, std::uint32_t removed) {
        const std::unique_ptr<Slot[]> old = std::move(slots_);
        make(count);
        for (std::size_t s = 1; s <= std::size_t(old[0].position) + 1; ++s) {
            const Slot slot = old[s];
            if (slot.position != kNone && slot.position != removed)
                place(slot.position > removed ? slot.position - 1 : slot.position, slot.hash);
        }
    }
    void place(std::uint32_t position, std::uint32_t hash) {
        const std::uint32_t mask = this->mask();
        std::size_t s = hash & mask;
        while (slots_[1 + s].position != kNone) s = (s + 1) & mask;
        slots_[1 + s] = {position, hash};
    }
    std::unique_ptr<Slot[]> slots_;  // none while the entries are few
};

}  // namespace ce
