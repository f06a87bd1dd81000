// The registry's data: a tree of keys under the four predefined roots, each key with
// its subkeys and typed values (registry_values.h) in creation order, found by
// case-folded name.
// No locking and no device here: the area (registry_area.h) guards the tree, the file
// format (registry_file.h) loads and stores it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ce/registry.h"
#include "registry/registry_names.h"
#include "registry/registry_values.h"

namespace ce {

// Limits that keep a tree bounded whatever the caller or a file asks for.
inline constexpr std::size_t kMaxKeyNameLength = 255;  // characters
inline constexpr int kMaxKeyDepth = 512;               // levels below a root

// A key's name: up to four characters inside it, a longer one in a block of its own
// (most keys of a settings tree have short names).
class KeyName {
public:
    explicit KeyName(std::u16string_view name);
    KeyName(const KeyName&) = delete;
    KeyName& operator=(const KeyName&) = delete;
    ~KeyName() {
        if (size_ > kInside) delete[] outside_;
    }
    std::u16string_view view() const { return {size_ > kInside ? outside_ : inside_, size_}; }

private:
    static constexpr std::size_t kInside = 4;
    union {
        char16_t inside_[kInside];
        char16_t* outside_;
    };
    std::uint16_t size_;
};

class RegNode;

// A share in a key: its parent holds one, and so do the open handles and the change log
// that name it, so a deleted key stays readable (as deleted) while it is held. Taken
// and given back under the registry's mutex (or while one thread owns the tree).
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(RegNode* node);
    NodeRef(const NodeRef& other) : NodeRef(other.node_) {}
    NodeRef(NodeRef&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    NodeRef& operator=(NodeRef other) noexcept {
        std::swap(node_, other.node_);
        return *this;
    }
    ~NodeRef();

    RegNode* get() const { return node_; }
    RegNode* operator->() const { return node_; }
    RegNode& operator*() const { return *node_; }

private:
    RegNode* node_ = nullptr;
};

class RegNode {
public:
    RegNode(std::u16string_view name, RegNode* parent);
    RegNode(const RegNode&) = delete;
    RegNode& operator=(const RegNode&) = delete;

    std::u16string_view name() const { return name_.view(); }
    // Valid while the key is not deleted; nullptr for a root.
    RegNode* parent() const { return parent_; }
    int depth() const { return depth_; }
    bool deleted() const { return deleted_; }

    std::span<const NodeRef> keys() const {
        return subkeys_ ? std::span<const NodeRef>(subkeys_->nodes) : std::span<const NodeRef>();
    }
    // Values in creation order.
    const ValueBlock& values() const { return values_; }

    RegNode* find_key(std::u16string_view name) const;
    // Returns the existing subkey of that name or a new one at the end of the order.
    RegNode& add_key(std::u16string_view name, bool* created = nullptr);
    // Removes the subkey and marks its whole subtree deleted (contents dropped).
    bool remove_key(std::u16string_view name);

    std::optional<RegValue> find_value(const char16_t* name) const { return values_.find(name); }
    // See ValueBlock::set; returns the value's position.
    std::uint32_t set_value(std::u16string_view name, DWORD type, const BYTE* data, std::size_t size) {
        return values_.set(name, type, data, size);
    }
    bool remove_value(std::u16string_view name) { return values_.remove(name); }
    void clear_values() { values_.clear(); }
    void set_value_logged(std::uint32_t i, bool logged) { values_.set_logged(i, logged); }

    // Gives back what the key and its subtree hold beyond their contents (after a boot
    // has built the tree value by value).
    void shrink_to_fit();
    void shrink_values_to_fit() { values_.shrink_to_fit(); }
    void shrink_subkeys_to_fit();

private:
    friend class NodeRef;
    void mark_deleted();
    std::uint32_t key_position(std::u16string_view name, std::uint32_t folded_hash) const;
    auto key_hash_at() const {
        return [this](std::uint32_t i) { return subkeys_->hashes[i]; };
    }

    std::uint32_t refs_ = 0;  // NodeRefs to it
    std::uint16_t depth_;
    bool deleted_ = false;

public:
    bool logged = false;  // in the change log since it was last taken

private:
    RegNode* parent_;
    KeyName name_;
    // Made with the first subkey: most keys of a settings tree have values only.
    struct Subkeys {
        std::vector<NodeRef> nodes;
        std::vector<std::uint32_t> hashes;  // of their folded names, beside them
        HashedPositions positions;
    };
    std::unique_ptr<Subkeys> subkeys_;
    ValueBlock values_;
};

inline bool is_root_key(HKEY key) { return key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS; }

class RegistryTree {
public:
    RegistryTree();
    // The root for a predefined key (HKEY_CLASSES_ROOT .. HKEY_USERS), else nullptr.
    RegNode* root(HKEY key) const { return is_root_key(key) ? roots_[key - HKEY_CLASSES_ROOT].get() : nullptr; }
    bool empty() const;
    void shrink_to_fit();

private:
    std::array<NodeRef, 4> roots_;
};

inline NodeRef::NodeRef(RegNode* node) : node_(node) {
    if (node_) ++node_->refs_;
}
inline NodeRef::~NodeRef() {
    if (node_ && --node_->refs_ == 0) delete node_;
}

// Predefined roots in the order the file and exports list them.
inline constexpr std::array<HKEY, 4> kRootOrder = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT,
                                                   HKEY_USERS};

// Splits a sub-key path at "\" into its names, dropping empty ones ("A\\B\" is A, B).
// False when a name is longer than kMaxKeyNameLength.
bool split_key_path(std::u16string_view path, std::vector<std::u16string_view>& names);

}  // namespace ce
