// A read-only copy of a registry subtree, taken in one step under the registry's own
// lock, for readers that walk a whole tree (settings loaded at start): one call
// instead of a key open and a locked query per value. Keys are numbered from 0 (the
// subtree's top); a key's children are held in code-unit name order, its values in
// creation order. The copy does not follow later changes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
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

    bool empty() const { return keys_.empty(); }
    std::u16string_view name(Key key) const;
    std::uint32_t child_count(Key key) const { return keys_[key].child_count; }
    // The index-th child in name order; kNone past the end.
    Key child(Key key, std::uint32_t index) const;
    // The child of that name ignoring case; kNone when there is none.
    Key find_child(Key key, std::u16string_view name) const;
    // The value of that name ignoring case; false when there is none.
    bool find_value(Key key, std::u16string_view name, Value& out) const;

  private:
    friend struct RegistryViewBuilder;
    struct KeyRecord {
        std::uint32_t name_at, name_size;
        std::uint32_t first_child, child_count;
        std::uint32_t first_value, value_count;
    };
    struct ValueRecord {
        std::uint32_t name_at, name_size;
        DWORD type;
        std::uint32_t data_at, data_size;
    };
    Value value_at(std::uint32_t index) const;

    std::vector<KeyRecord> keys_;
    std::vector<ValueRecord> values_;
    std::u16string names_;
    std::vector<BYTE> bytes_;
};

// Copies `sub_key` under `key` with its whole subtree into `view`. Errors as
// reg_open_key_ex: ERROR_INVALID_HANDLE, ERROR_KEY_DELETED, ERROR_FILE_NOT_FOUND.
LONG reg_read_view(HKEY key, const char16_t* sub_key, RegistryView& view);

}  // namespace ce
