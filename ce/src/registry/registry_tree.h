// The registry's data: a tree of keys under the four predefined roots, each key with
// its subkeys and typed values in creation order and a case-folded index for lookups.
// No locking and no device here: the area (registry_area.h) guards the tree, the file
// format (registry_file.h) loads and stores it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ce/registry.h"

namespace ce {

// Limits that keep a tree bounded whatever the caller or a file asks for.
inline constexpr std::size_t kMaxKeyNameLength = 255;      // characters
inline constexpr std::size_t kMaxValueNameLength = 16383;  // characters
inline constexpr int kMaxKeyDepth = 512;                   // levels below a root

// A typed value. Its name and data lie in one block: inside the value when together
// they take at most kInlineBytes (a short name with a DWORD or a short string), else
// in one heap block, so a tree of small values is read without chasing pointers.
class RegValue {
public:
    static constexpr std::size_t kInlineBytes = 48;

    // `name` is at most kMaxValueNameLength characters; the data starts empty.
    RegValue(std::u16string_view name, std::uint32_t folded_hash);
    RegValue(RegValue&& other) noexcept;
    RegValue& operator=(RegValue&& other) noexcept;
    ~RegValue();

    std::u16string_view name() const { return {reinterpret_cast<const char16_t*>(storage()), name_size_}; }
    std::span<const BYTE> data() const { return {storage() + name_size_ * 2, data_size_}; }
    // `data` may lie in this value's own data.
    void assign(DWORD new_type, const BYTE* data, std::size_t size);

    DWORD type = REG_NONE;
    std::uint32_t folded_hash;  // of the name with its case folded (FoldedHash)
private:
    std::uint32_t data_size_ = 0;
    std::uint16_t name_size_;

public:
    bool logged = false;  // changed since the change log was last taken

private:
    std::size_t bytes() const { return name_size_ * 2 + std::size_t(data_size_); }
    bool on_heap() const { return bytes() > kInlineBytes; }
    const BYTE* storage() const { return on_heap() ? heap_ : inline_; }
    void release();

    union {
        BYTE inline_[kInlineBytes];
        BYTE* heap_;
    };
};
static_assert(sizeof(RegValue) == 64, "a value is one cache line");

// Names compared and hashed ignoring case, folding each character as it goes, so a
// lookup never copies the name it looks for.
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
    static constexpr std::size_t kScanned = 16;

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
        std::size_t slots = 64;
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

class RegNode : public std::enable_shared_from_this<RegNode> {
public:
    RegNode(std::u16string name, RegNode* parent);
    RegNode(const RegNode&) = delete;
    RegNode& operator=(const RegNode&) = delete;

    const std::u16string& name() const { return name_; }
    // Valid while the key is not deleted; nullptr for a root.
    RegNode* parent() const { return parent_; }
    int depth() const { return depth_; }
    bool deleted() const { return deleted_; }

    std::span<const std::shared_ptr<RegNode>> keys() const {
        return subkeys_ ? std::span<const std::shared_ptr<RegNode>>(subkeys_->nodes)
                        : std::span<const std::shared_ptr<RegNode>>();
    }
    // Values in creation order. Held in place: a value's address holds only until the
    // key's values next change.
    std::span<const RegValue> values() const { return values_; }
    std::span<RegValue> values() { return values_; }

    RegNode* find_key(std::u16string_view name) const;
    // Returns the existing subkey of that name or a new one at the end of the order.
    RegNode& add_key(std::u16string_view name, bool* created = nullptr);
    // Removes the subkey and marks its whole subtree deleted (contents dropped).
    bool remove_key(std::u16string_view name);

    const RegValue* find_value(HashedName name) const;
    const RegValue* find_value(std::u16string_view name) const { return find_value(hashed(name)); }
    // Replaces the data of an existing value in place (its name keeps its case and its
    // place in the order), or appends a new value.
    RegValue& set_value(HashedName name, DWORD type, const BYTE* data, std::size_t size);
    RegValue& set_value(std::u16string_view name, DWORD type, const BYTE* data, std::size_t size) {
        return set_value(hashed(name), type, data, size);
    }
    bool remove_value(std::u16string_view name);

    bool logged = false;  // in the change log since it was last taken

    // Gives back what the key and its subtree hold beyond their contents (after a boot
    // has built the tree value by value).
    void shrink_to_fit();

private:
    void mark_deleted();
    std::uint32_t key_position(std::u16string_view name, std::uint32_t folded_hash) const;
    std::uint32_t value_position(std::u16string_view name, std::uint32_t folded_hash) const;
    auto key_hash_at() const {
        return [this](std::uint32_t i) { return subkeys_->hashes[i]; };
    }
    auto value_hash_at() const {
        return [this](std::uint32_t i) { return values_[i].folded_hash; };
    }

    std::u16string name_;
    RegNode* parent_;
    int depth_;
    bool deleted_ = false;
    // Made with the first subkey: most keys of a settings tree have values only.
    struct Subkeys {
        std::vector<std::shared_ptr<RegNode>> nodes;
        std::vector<std::uint32_t> hashes;  // of their folded names, beside them
        HashedPositions positions;
    };
    std::unique_ptr<Subkeys> subkeys_;
    std::vector<RegValue> values_;
    HashedPositions value_positions_;
};

class RegistryTree {
public:
    RegistryTree();
    // The root for a predefined key (HKEY_CLASSES_ROOT .. HKEY_USERS), else nullptr.
    RegNode* root(HKEY key) const;
    std::shared_ptr<RegNode> root_ptr(HKEY key) const;
    bool empty() const;
    void shrink_to_fit();

private:
    std::array<std::shared_ptr<RegNode>, 4> roots_;
};

// Predefined roots in the order the file and exports list them.
inline constexpr std::array<HKEY, 4> kRootOrder = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT,
                                                   HKEY_USERS};
bool is_root_key(HKEY key);

// Splits a sub-key path at "\" into its names, dropping empty ones ("A\\B\" is A, B).
// False when a name is longer than kMaxKeyNameLength.
bool split_key_path(std::u16string_view path, std::vector<std::u16string_view>& names);

}  // namespace ce
