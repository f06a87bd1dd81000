// The compiled skin as bytes: a header, then trees of named nodes linked by byte
// offsets. Every read here is checked against the blob, so a damaged skin reads as
// missing nodes and properties; it can neither run past the bytes nor loop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skinner {

// Node layouts (byte offsets within a node).
namespace skin {
inline constexpr std::uint32_t kHeaderSize = 200;
inline constexpr std::uint32_t kFormsRoot = 64, kKindsRoot = 68, kDesignSizes = 72;
inline constexpr std::uint32_t kNameUnits = 32;
inline constexpr std::uint32_t kSmaller = 64, kLarger = 68, kNodeSize = 72;
inline constexpr std::uint32_t kKindLink = 72, kPropertyRoots = 76;
inline constexpr std::uint32_t kElementSize = 100;
inline constexpr std::uint32_t kTypeName = 100, kControlSize = 164;
inline constexpr std::uint32_t kControlsRoot = 100, kControlCount = 104, kFormSize = 108;
inline constexpr std::uint32_t kValue = 72, kText = 76;
}  // namespace skin

// The six property trees of an element, in their order in the node.
enum class PropertyType { Integer, Point, String, Picture, Color, Font };

class SkinBlob {
public:
    SkinBlob() = default;
    explicit SkinBlob(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // At least a header whose name ends within its 32 units.
    bool has_header() const;
    std::size_t size() const { return bytes_.size(); }

    // A 32-bit word; 0 outside the blob.
    std::int32_t word(std::uint32_t offset) const;
    void set_word(std::uint32_t offset, std::int32_t value);
    // True when `node` is not 0 and its `size` bytes lie inside the blob.
    bool fits(std::uint32_t node, std::uint64_t size) const;
    // A link read from `at`, kept only when a node of `size` bytes fits there.
    std::uint32_t link(std::uint32_t at, std::uint64_t size) const;
    // The name of a node (or the text of 32 units at `offset`), up to its NUL.
    std::u16string name(std::uint32_t offset) const;
    // The node named `name` in the tree at `root`, whose nodes are `size` bytes; 0 when
    // missing. The walk takes at most max_steps() steps, or what is left of `steps`: a
    // lookup that walks a chain and the trees on it shares one count, so damaged links
    // cost no more than the longest walk a sound blob can take.
    std::uint32_t find_in_tree(std::uint32_t root, std::u16string_view name, std::uint32_t size) const;
    std::uint32_t find_in_tree(std::uint32_t root, std::u16string_view name, std::uint32_t size,
                               std::size_t& steps) const;
    // Bytes of a form node with its control records; 0 for a count that cannot fit.
    std::uint64_t form_size(std::uint32_t form) const;
    // The L units of text from byte 76 of a node holding a length L at byte 72; empty
    // when they do not fit.
    std::u16string text(std::uint32_t node) const;
    // The longest walk a sound blob can take: its nodes do not overlap, so one lookup
    // meets no more of them than fit in its bytes.
    std::size_t max_steps() const { return bytes_.size() / skin::kNodeSize + 1; }

private:
    char16_t unit(std::uint32_t offset) const { return char16_t(bytes_[offset] | bytes_[offset + 1] << 8); }
    // <0, 0 or >0 as the node's name orders before, as, or after `name`.
    int compare_name(std::uint32_t node, std::u16string_view name) const;

    std::vector<std::uint8_t> bytes_;
};

}  // namespace skinner
