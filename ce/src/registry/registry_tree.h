// The registry's data: a tree of keys under the four predefined roots, each key with
// its subkeys and typed values in creation order and a case-folded index for lookups.
// No locking and no device here: the area (registry_area.h) guards the tree, the file
// format (registry_file.h) loads and stores it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ce/registry.h"

namespace ce {

// Limits that keep a tree bounded whatever the caller or a file asks for.
inline constexpr std::size_t kMaxKeyNameLength = 255;      // characters
inline constexpr std::size_t kMaxValueNameLength = 16383;  // characters
inline constexpr int kMaxKeyDepth = 512;                   // levels below a root

struct RegValue {
    std::u16string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    bool logged = false;  // changed since the change log was last taken
};

// Names compared and hashed ignoring case, folding each character as it goes, so a
// lookup never copies the name it looks for.
struct FoldedHash {
    std::size_t operator()(std::u16string_view name) const;
};
struct FoldedEqual {
    bool operator()(std::u16string_view a, std::u16string_view b) const;
};
// Indexes whose keys view the names their keys and values hold (which never change and
// never move: keys and values live on the heap).
template <class T>
using FoldedIndex = std::unordered_map<std::u16string_view, T*, FoldedHash, FoldedEqual>;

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

    const std::vector<std::shared_ptr<RegNode>>& keys() const { return keys_; }
    const std::vector<std::unique_ptr<RegValue>>& values() const { return values_; }

    RegNode* find_key(std::u16string_view name) const;
    // Returns the existing subkey of that name or a new one at the end of the order.
    RegNode& add_key(std::u16string_view name, bool* created = nullptr);
    // Removes the subkey and marks its whole subtree deleted (contents dropped).
    bool remove_key(std::u16string_view name);

    const RegValue* find_value(std::u16string_view name) const;
    // Replaces the data of an existing value in place (its name keeps its case and its
    // place in the order), or appends a new value.
    RegValue& set_value(std::u16string_view name, DWORD type, const BYTE* data, std::size_t size);
    bool remove_value(std::u16string_view name);

    bool logged = false;  // in the change log since it was last taken

  private:
    void mark_deleted();

    std::u16string name_;
    RegNode* parent_;
    int depth_;
    bool deleted_ = false;
    std::vector<std::shared_ptr<RegNode>> keys_;
    FoldedIndex<RegNode> key_index_;
    std::vector<std::unique_ptr<RegValue>> values_;
    FoldedIndex<RegValue> value_index_;
};

class RegistryTree {
  public:
    RegistryTree();
    // The root for a predefined key (HKEY_CLASSES_ROOT .. HKEY_USERS), else nullptr.
    RegNode* root(HKEY key) const;
    std::shared_ptr<RegNode> root_ptr(HKEY key) const;
    bool empty() const;

  private:
    std::array<std::shared_ptr<RegNode>, 4> roots_;
};

// Predefined roots in the order the file and exports list them.
inline constexpr std::array<HKEY, 4> kRootOrder = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER,
                                                   HKEY_CLASSES_ROOT, HKEY_USERS};
bool is_root_key(HKEY key);

// Splits a sub-key path at "\" into its names, dropping empty ones ("A\\B\" is A, B).
// False when a name is longer than kMaxKeyNameLength.
bool split_key_path(std::u16string_view path, std::vector<std::u16string_view>& names);

}  // namespace ce
