/*
 * Reads a byte buffer as a little-endian skin image made of 32-bit words, 16-bit name units and
 * nodes that link to each other by their offsets in the buffer. Every read is checked against the
 * buffer's size, and an out-of-range read gives 0. link gives 0 unless the node it points at fits
 * whole, so 0 is the null node everywhere. find_in_tree walks a binary search tree of fixed-width
 * names by comparing names and following the smaller or larger link. A step budget bounds the
 * walk, so a cycle of links still ends.
 */
#include "skinner/skin_blob.h"

namespace skinner {

// A header needs at least kHeaderSize bytes and a zero unit among the first kNameUnits name units
// at the start of the buffer.
bool SkinBlob::has_header() const {
    if (bytes_.size() < skin::kHeaderSize) return false;
    for (std::uint32_t i = 0; i < skin::kNameUnits; ++i)
        if (unit(2 * i) == 0) return true;
    return false;
}

std::int32_t SkinBlob::word(std::uint32_t offset) const {
    // Widened to 64 bits so that an offset near 2^32 cannot wrap past the check: offset 0xFFFFFFFE
    // gives 0x100000002, not 2.
    if (std::uint64_t(offset) + 4 > bytes_.size()) return 0;
    const std::uint8_t* p = bytes_.data() + offset;
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

void SkinBlob::set_word(std::uint32_t offset, std::int32_t value) {
    if (std::uint64_t(offset) + 4 > bytes_.size()) return;
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

// The sum is done in 64 bits because size is 64-bit. Node 0 is always refused, so the header at
// offset 0 can never be a node.
bool SkinBlob::fits(std::uint32_t node, std::uint64_t size) const { return node != 0 && node + size <= bytes_.size(); }

std::uint32_t SkinBlob::link(std::uint32_t at, std::uint64_t size) const {
    const auto node = std::uint32_t(word(at));
    return fits(node, size) ? node : 0;
}

std::u16string SkinBlob::name(std::uint32_t offset) const {
    std::u16string out;
    // Stops after kNameUnits units, at a zero unit, or where the next unit would end past the
    // buffer.
    for (std::uint32_t i = 0; i < skin::kNameUnits && std::uint64_t(offset) + 2 * i + 2 <= bytes_.size(); ++i) {
        const char16_t c = unit(offset + 2 * i);
        if (c == 0) break;
        out += c;
    }
    return out;
}

int SkinBlob::compare_name(std::uint32_t node, std::u16string_view name) const {
    for (std::uint32_t i = 0; i < skin::kNameUnits; ++i) {
        const char16_t mine = unit(node + 2 * i);
        const char16_t theirs = i < name.size() ? name[i] : u'\0';
        // Past the end of `name`, its units count as zero, so a stored "abc" compares greater than
        // a wanted "ab".
        if (mine != theirs) return mine < theirs ? -1 : 1;
        if (mine == 0) return 0;
    }
    // An unterminated name of 32 units equals only those 32 units.
    return name.size() > skin::kNameUnits ? -1 : 0;
}

// Each call starts with a fresh max_steps budget; the overload that takes `steps` lets callers
// share one budget across several lookups.
std::uint32_t SkinBlob::find_in_tree(std::uint32_t root, std::u16string_view name, std::uint32_t size) const {
    std::size_t steps = max_steps();
    return find_in_tree(root, name, size, steps);
}

std::uint32_t SkinBlob::find_in_tree(std::uint32_t root, std::u16string_view name, std::uint32_t size,
                                     std::size_t& steps) const {
    std::uint32_t node = fits(root, size) ? root : 0;
    for (; node != 0 && steps > 0; --steps) {
        const int order = compare_name(node, name);
        if (order == 0) return node;
        // When the node's name is greater than the wanted name, the walk follows kSmaller. A link
        // that does not fit ends the walk with 0.
        node = link(node + (order > 0 ? skin::kSmaller : skin::kLarger), size);
    }
    return 0;
}

std::uint64_t SkinBlob::form_size(std::uint32_t form) const {
    const std::int32_t count = word(form + skin::kControlCount);
    // A negative count gives 0 rather than a huge unsigned size. The product is computed in 64
    // bits, so a count near 2^31 cannot overflow.
    if (count < 0) return 0;
    return skin::kFormSize + std::uint64_t(skin::kControlSize) * std::uint64_t(count);
}

std::u16string SkinBlob::text(std::uint32_t node) const {
    const std::int32_t length = word(node + skin::kValue);
    // length counts UTF-16 units stored from kText on; a length of 3 needs kText + 6 bytes from
    // the node.
    if (length <= 0 || !fits(node, skin::kText + 2 * std::uint64_t(length))) return {};
    std::u16string out(std::size_t(length), u'\0');
    for (std::int32_t i = 0; i < length; ++i) out[i] = unit(node + skin::kText + 2 * i);
    return out;
}

}  // namespace skinner
