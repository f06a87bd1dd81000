#include "registry/registry_tree.h"

#include <algorithm>

#include "ce/registry_text.h"
#include "ce/text.h"

namespace ce {

namespace {

// The device's case folding, with ASCII folded in line.
char16_t fold(char16_t c) {
    if (c >= 0x80) return to_lower(c);
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

}  // namespace

std::size_t FoldedHash::operator()(std::u16string_view name) const {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a over the folded characters
    for (char16_t c : name) h = (h ^ fold(c)) * 0x100000001b3ull;
    return std::size_t(h);
}

bool FoldedEqual::operator()(std::u16string_view a, std::u16string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && fold(a[i]) != fold(b[i])) return false;
    return true;
}

RegNode::RegNode(std::u16string name, RegNode* parent)
    : name_(std::move(name)), parent_(parent), depth_(parent ? parent->depth_ + 1 : 0) {}

RegNode* RegNode::find_key(std::u16string_view name) const {
    auto it = key_index_.find(name);
    return it == key_index_.end() ? nullptr : it->second;
}

RegNode& RegNode::add_key(std::u16string_view name, bool* created) {
    auto it = key_index_.find(name);
    if (created) *created = it == key_index_.end();
    if (it != key_index_.end()) return *it->second;
    RegNode& node = *keys_.emplace_back(std::make_shared<RegNode>(std::u16string(name), this));
    key_index_.emplace(node.name(), &node);
    return node;
}

bool RegNode::remove_key(std::u16string_view name) {
    auto it = key_index_.find(name);
    if (it == key_index_.end()) return false;
    RegNode* node = it->second;
    key_index_.erase(it);
    auto pos =
        std::find_if(keys_.begin(), keys_.end(), [node](const auto& k) { return k.get() == node; });
    std::shared_ptr<RegNode> keep = std::move(*pos);  // open handles may share it
    keys_.erase(pos);
    keep->mark_deleted();
    return true;
}

void RegNode::mark_deleted() {
    deleted_ = true;
    parent_ = nullptr;
    for (auto& k : keys_) k->mark_deleted();
    keys_.clear();
    key_index_.clear();
    values_.clear();
    value_index_.clear();
}

const RegValue* RegNode::find_value(std::u16string_view name) const {
    auto it = value_index_.find(name);
    return it == value_index_.end() ? nullptr : it->second;
}

RegValue& RegNode::set_value(std::u16string_view name, DWORD type, const BYTE* data,
                             std::size_t size) {
    auto it = value_index_.find(name);
    RegValue* value = it == value_index_.end() ? nullptr : it->second;
    if (!value) {
        value = values_.emplace_back(std::make_unique<RegValue>()).get();
        value->name = std::u16string(name);
        value_index_.emplace(value->name, value);
    }
    value->type = type;
    value->data.assign(data, data + size);
    return *value;
}

bool RegNode::remove_value(std::u16string_view name) {
    auto it = value_index_.find(name);
    if (it == value_index_.end()) return false;
    RegValue* value = it->second;
    value_index_.erase(it);
    values_.erase(std::find_if(values_.begin(), values_.end(),
                               [value](const auto& v) { return v.get() == value; }));
    return true;
}

bool is_root_key(HKEY key) { return key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS; }

RegistryTree::RegistryTree() {
    for (HKEY k = HKEY_CLASSES_ROOT; k <= HKEY_USERS; ++k)
        roots_[k - HKEY_CLASSES_ROOT] =
            std::make_shared<RegNode>(std::u16string(registry_root_name(k)), nullptr);
}

RegNode* RegistryTree::root(HKEY key) const {
    return is_root_key(key) ? roots_[key - HKEY_CLASSES_ROOT].get() : nullptr;
}

std::shared_ptr<RegNode> RegistryTree::root_ptr(HKEY key) const {
    return is_root_key(key) ? roots_[key - HKEY_CLASSES_ROOT] : nullptr;
}

bool RegistryTree::empty() const {
    return std::all_of(roots_.begin(), roots_.end(),
                       [](const auto& r) { return r->keys().empty() && r->values().empty(); });
}

bool split_key_path(std::u16string_view path, std::vector<std::u16string_view>& names) {
    names.clear();
    while (!path.empty()) {
        std::size_t cut = path.find(u'\\');
        std::u16string_view name = path.substr(0, cut);
        if (name.size() > kMaxKeyNameLength) return false;
        if (!name.empty()) names.push_back(name);
        if (cut == std::u16string_view::npos) break;
        path.remove_prefix(cut + 1);
    }
    return true;
}

}  // namespace ce
