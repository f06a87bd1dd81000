// A read-only copy of a registry subtree, taken in one step under the registry's own
// lock, for readers that walk a whole tree (settings loaded at start): one call
// instead of a key open and a locked query per value. Keys are numbered from 0 (the
// subtree's top); a key's children are held in code-unit name order, its values in
// creation order. The copy does not follow later changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ce/types.h"

namespace ce {

class RegistryView {
public:
    using Key = std::uint32_t;
    static constexpr Key kNone = ~Key(0);

    struct Value {
        std::u16string_view name;
        DWORD type = 0;
        std::span<const BYTE> data;
    };

    RegistryView() = default;
    // Records point into the blocks the view owns: it moves, it is not copied.
    RegistryView(RegistryView&&) = default;
    RegistryView& operator=(RegistryView&&) = default;

    bool empty() const { return key_count_ == 0; }
    std::u16string_view name(Key key) const;
    std::uint32_t child_count(Key key) const { return record(key).child_count; }
    // The index-th child in name order; kNone past the end.
    Key child(Key key, std::uint32_t index) const;
    // The child of that name ignoring case; kNone when there is none.
    Key find_child(Key key, std::u16string_view name) const;
    // The value of that name ignoring case; false when there is none.
    bool find_value(Key key, std::u16string_view name, Value& out) const;

private:
    friend struct RegistryViewBuilder;
    struct KeyRecord {
        const char16_t* name;
        std::uint32_t name_size;
        std::uint32_t child_count;
        Key first_child;
        std::uint32_t value_count;
        // The key's values side by side, each a ValueHeader followed by its name and data.
        const std::byte* values;
    };
    struct ValueHeader {
        std::uint32_t name_size;
        DWORD type;
        std::uint32_t data_size;
    };
    // Pages taken from the system for the copy alone and given back to it whole when
    // the copy goes: a copy is dropped once it was read, and its memory must not stay
    // with the process as free heap.
    class PageBlock {
    public:
        explicit PageBlock(std::size_t bytes);
        PageBlock(PageBlock&& other) noexcept : bytes_(other.bytes_), size_(other.size_) { other.bytes_ = nullptr; }
        PageBlock& operator=(PageBlock&&) = delete;
        ~PageBlock();
        std::byte* data() const { return bytes_; }

    private:
        std::byte* bytes_;
        std::size_t size_;
    };
    // Keys are held in blocks of a fixed count and everything else in blocks of bytes,
    // so a large tree is copied in one pass, without moving what is already copied.
    static constexpr unsigned kKeyShift = 11;
    static constexpr std::uint32_t kKeysPerBlock = 1u << kKeyShift;
    KeyRecord& record(Key key) {
        return reinterpret_cast<KeyRecord*>(key_blocks_[key >> kKeyShift].data())[key & (kKeysPerBlock - 1)];
    }
    const KeyRecord& record(Key key) const { return const_cast<RegistryView&>(*this).record(key); }

    std::uint32_t key_count_ = 0;
    std::vector<PageBlock> key_blocks_;
    std::vector<PageBlock> byte_blocks_;
};

// Copies `sub_key` under `key` with its whole subtree into `view`. Errors as
// reg_open_key_ex: ERROR_INVALID_HANDLE, ERROR_KEY_DELETED, ERROR_FILE_NOT_FOUND.
LONG reg_read_view(HKEY key, const char16_t* sub_key, RegistryView& view);

}  // namespace ce
