/*
 * Builds the key tree. A key's name lives inside the node or in its own heap block. Subkeys sit in
 * vectors of nodes and folded-name hashes that share the same indexes, and are found through
 * HashedPositions when it is active, otherwise by a linear hash scan. add_key and remove_key keep
 * those indexes aligned. Removing a key detaches and clears its whole subtree, while NodeRef
 * shares keep the nodes themselves alive.
 */
#include "registry/registry_tree.h"

#include <algorithm>

#include "ce/registry_text.h"

namespace ce {

// "Run" stays in the union; "Software" (8 characters) gets a heap block of exactly size_
// characters, which the destructor frees.
KeyName::KeyName(std::u16string_view name) : size_(std::uint16_t(name.size())) {
    char16_t* to = inside_;
    if (size_ > kInside) to = outside_ = new char16_t[size_];
    std::copy(name.begin(), name.end(), to);
}

// A root has depth 0 and its child depth 1.
RegNode::RegNode(std::u16string_view name, RegNode* parent)
    : depth_(std::uint16_t(parent ? parent->depth_ + 1 : 0)), parent_(parent), name_(name) {}

std::uint32_t RegNode::key_position(std::u16string_view name, std::uint32_t folded_hash) const {
    if (!subkeys_) return HashedPositions::kNone;
    const auto& keys = subkeys_->nodes;
    const auto matches = [&](std::uint32_t i) { return FoldedEqual{}(keys[i]->name(), name); };
    if (subkeys_->positions.active()) return subkeys_->positions.find(folded_hash, matches);
    const auto& hashes = subkeys_->hashes;
    // The hash is compared first, so names are compared only when the hashes match.
    for (std::uint32_t i = 0; i < hashes.size(); ++i)
        if (hashes[i] == folded_hash && matches(i)) return i;
    return HashedPositions::kNone;
}

RegNode* RegNode::find_key(std::u16string_view name) const {
    const std::uint32_t i = key_position(name, std::uint32_t(FoldedHash{}(name)));
    return i == HashedPositions::kNone ? nullptr : subkeys_->nodes[i].get();
}

RegNode& RegNode::add_key(std::u16string_view name, bool* created) {
    const auto hash = std::uint32_t(FoldedHash{}(name));
    const std::uint32_t i = key_position(name, hash);
    // An existing key is returned as it is; a new one is appended with its hash at the same index,
    // and positions is given the new count and a hash accessor.
    if (created) *created = i == HashedPositions::kNone;
    if (i != HashedPositions::kNone) return *subkeys_->nodes[i];
    if (!subkeys_) subkeys_ = std::make_unique<Subkeys>();
    auto& keys = subkeys_->nodes;
    RegNode& node = *keys.emplace_back(new RegNode(name, this));
    subkeys_->hashes.push_back(hash);
    subkeys_->positions.added(std::uint32_t(keys.size()), key_hash_at());
    return node;
}

bool RegNode::remove_key(std::u16string_view name) {
    const std::uint32_t i = key_position(name, std::uint32_t(FoldedHash{}(name)));
    if (i == HashedPositions::kNone) return false;
    auto& keys = subkeys_->nodes;
    // Holding the share keeps the node alive past the erase while mark_deleted runs; erasing moves
    // every later index down by one, which positions.removed is told.
    NodeRef keep = std::move(keys[i]);  // open handles may share it
    keys.erase(keys.begin() + i);
    subkeys_->hashes.erase(subkeys_->hashes.begin() + i);
    subkeys_->positions.removed(i, std::uint32_t(keys.size()));
    keep->mark_deleted();
    return true;
}

void RegNode::mark_deleted() {
    deleted_ = true;
    // The parent is cleared because the parent may be freed while handles still hold this node.
    parent_ = nullptr;
    for (const auto& k : keys()) k->mark_deleted();
    subkeys_.reset();
    values_.clear();
}

void RegNode::shrink_to_fit() {
    values_.shrink_to_fit();
    shrink_subkeys_to_fit();
    for (const auto& k : keys()) k->shrink_to_fit();
}

void RegNode::shrink_subkeys_to_fit() {
    if (!subkeys_) return;
    subkeys_->nodes.shrink_to_fit();
    subkeys_->hashes.shrink_to_fit();
}

RegistryTree::RegistryTree() {
    // Relies on the roots being consecutive handles from HKEY_CLASSES_ROOT to HKEY_USERS, as
    // is_root_key does.
    for (HKEY k = HKEY_CLASSES_ROOT; k <= HKEY_USERS; ++k)
        roots_[k - HKEY_CLASSES_ROOT] = NodeRef(new RegNode(registry_root_name(k), nullptr));
}

bool RegistryTree::empty() const {
    return std::all_of(roots_.begin(), roots_.end(),
                       [](const auto& r) { return r->keys().empty() && r->values().empty(); });
}

void RegistryTree::shrink_to_fit() {
    for (const auto& r : roots_) r->shrink_to_fit();
}

bool split_key_path(std::u16string_view path, std::vector<std::u16string_view>& names) {
    names.clear();
    while (!path.empty()) {
        std::size_t cut = path.find(u'\\');
        std::u16string_view name = path.substr(0, cut);
        // The length is checked before empty names are skipped. On false, `names` may already hold
        // the earlier names; an empty path gives no names and true.
        if (name.size() > kMaxKeyNameLength) return false;
        if (!name.empty()) names.push_back(name);
        if (cut == std::u16string_view::npos) break;
        path.remove_prefix(cut + 1);
    }
    return true;
}

}  // namespace ce
