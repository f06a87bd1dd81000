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
};
// A name with its FoldedHash.
struct HashedName {
    std::u16string_view text;
    std::uint32_t hash;
};
inline HashedName hashed(std::u16string_view name) { return {name, std::uint32_t(FoldedHash{}(name))}; }
// A caller's NUL-terminated name (nullptr is the empty name), measured and hashed in
// one pass.
HashedName hashed(const char16_t* name);

// Positions of a key's subkeys or values, found by the folded hash each holds: a few
// are searched by comparing their hashes in turn; past kScanned, an open-addressed table
// of positions, at most half full, finds them.
class HashedPositions {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    static constexpr std::size_t kScanned = 32;

    // The position among `count` whose hash (`hash_at(i)`) is `hash` and for which
    // `matches(i)` holds; kNone when there is none.
    template <class HashAt, class Matches>
    std::uint32_t find(std::uint32_t count, std::uint32_t hash, HashAt hash_at, Matches matches) const {
        if (!slots_) {
            for (std::uint32_t i = 0; i < count; ++i)
                if (hash_at(i) == hash && matches(i)) return i;
            return kNone;
        }
        for (std::size_t s = hash & mask_;; s = (s + 1) & mask_) {
            const std::uint32_t i = slots_[s];
            if (i == kNone) return kNone;
            if (hash_at(i) == hash && matches(i)) return i;
        }
    }
    // After an entry was added at the end (`count` entries now).
    template <class HashAt>
    void added(std::uint32_t count, HashAt hash_at) {
        if (!slots_ || std::size_t(count) * 2 > std::size_t(mask_) + 1) return rebuild(count, hash_at);
        place(count - 1, hash_at(count - 1));
    }
    // After entries moved (one removed): the table is made again, or dropped for few.
    template <class HashAt>
    void rebuild(std::uint32_t count, HashAt hash_at) {
        clear();
        if (count <= kScanned) return;
        std::size_t slots = 128;
        while (slots < std::size_t(count) * 2) slots *= 2;
        slots_ = std::make_unique<std::uint32_t[]>(slots);
        std::fill_n(slots_.get(), slots, kNone);
        mask_ = std::uint32_t(slots - 1);
        for (std::uint32_t i = 0; i < count; ++i) place(i, hash_at(i));
    }
    void clear() {
        slots_.reset();
        mask_ = 0;
    }

private:
    void place(std::uint32_t position, std::uint32_t hash) {
        std::size_t s = hash & mask_;
        while (slots_[s] != kNone) s = (s + 1) & mask_;
        slots_[s] = position;
    }
    std::unique_ptr<std::uint32_t[]> slots_;  // none while the entries are scanned
    std::uint32_t mask_ = 0;                  // the table's size less one
};

}  // namespace ce
