/*
 * Case-insensitive hashing and comparison of UTF-16 names, folding each unit as it is read.
 * FoldedHash and FoldedEqual both go through fold, so names that compare equal also hash alike.
 */
#include "registry/registry_names.h"

#include "ce/text.h"

namespace ce {

namespace {

// The device's case folding, with ASCII folded in line.
char16_t fold(char16_t c) {
    if (c >= 0x80) return to_lower(c);
    // For example, 'A' (0x41) becomes 'a' (0x61).
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// FNV-1a over the folded characters.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ull;
std::uint64_t hash_step(std::uint64_t h, char16_t c) { return (h ^ fold(c)) * 0x100000001b3ull; }

}  // namespace

std::size_t FoldedHash::operator()(std::u16string_view name) const {
    std::uint64_t h = kHashStart;
    for (char16_t c : name) h = hash_step(h, c);
    return std::size_t(h);
}

bool FoldedEqual::operator()(std::u16string_view a, std::u16string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && fold(a[i]) != fold(b[i])) return false;
    return true;
}

bool FoldedEqual::operator()(std::u16string_view a, const char16_t* b) const {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!b[i] || (a[i] != b[i] && fold(a[i]) != fold(b[i]))) return false;
    // `b` must end where `a` does.
    return !b[a.size()];
}

}  // namespace ce
