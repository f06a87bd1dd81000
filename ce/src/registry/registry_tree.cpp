#include "registry/registry_tree.h"

#include <algorithm>
#include <cstring>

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

RegValue::RegValue(std::u16string_view name, std::uint32_t hash)
    : folded_hash(hash), name_size_(std::uint16_t(name.size())) {
    BYTE* to = inline_;
    if (on_heap()) to = heap_ = new BYTE[bytes()];
    std::memcpy(to, name.data(), name.size() * 2);
}

RegValue::RegValue(RegValue&& other) noexcept
    : type(other.type), folded_hash(other.folded_hash), data_size_(other.data_size_),
      name_size_(other.name_size_), logged(other.logged) {
    std::memcpy(inline_, other.inline_, kInlineBytes);  // the bytes, or the heap block's address
    other.data_size_ = 0;
    other.name_size_ = 0;
}

RegValue& RegValue::operator=(RegValue&& other) noexcept {
    if (this == &other) return *this;
    release();
    type = other.type;
    folded_hash = other.folded_hash;
    data_size_ = other.data_size_;
    name_size_ = other.name_size_;
    logged = other.logged;
    std::memcpy(inline_, other.inline_, kInlineBytes);
    other.data_size_ = 0;
    other.name_size_ = 0;
    return *this;
}

RegValue::~RegValue() { release(); }

void RegValue::release() {
    if (on_heap()) delete[] heap_;
}

void RegValue::assign(DWORD new_type, const BYTE* data, std::size_t size) {
    type = new_type;
    const std::size_t name_bytes = name_size_ * 2;
    const std::size_t total = name_bytes + size;
    const BYTE* old = storage();
    BYTE* old_block = on_heap() ? heap_ : nullptr;
    BYTE* to = total <= kInlineBytes               ? inline_
               : old_block && total == bytes() ? old_block
                                                 : new BYTE[total];
    // The name moves first: when it moves into the value, `data` (in the old block) is
    // still there to be read.
    if (to != old) std::memmove(to, old, name_bytes);
    if (size) std::memmove(to + name_bytes, data, size);
    if (to != inline_) heap_ = to;
    data_size_ = std::uint32_t(size);
    if (old_block && old_block != to) delete[] old_block;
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
    value_slots_.clear();
}

namespace {

// Above this many values a key indexes them; below, comparing the hashes they hold is
// quicker than any table.
constexpr std::size_t kScannedValues = 16;

}  // namespace

std::uint32_t RegNode::value_position(std::u16string_view name, std::uint32_t folded_hash) const {
    const auto matches = [&](std::uint32_t i) {
        return values_[i].folded_hash == folded_hash && FoldedEqual{}(values_[i].name(), name);
    };
    if (value_slots_.empty()) {
        for (std::uint32_t i = 0; i < values_.size(); ++i)
            if (matches(i)) return i;
        return kNoValue;
    }
    const std::size_t mask = value_slots_.size() - 1;
    for (std::size_t s = folded_hash & mask;; s = (s + 1) & mask) {
        const std::uint32_t i = value_slots_[s];
        if (i == kNoValue) return kNoValue;
        if (matches(i)) return i;
    }
}

// Rebuilds the table of positions (or drops it for a key with few values), at most
// half full so a probe ends soon.
void RegNode::index_values() {
    value_slots_.clear();
    if (values_.size() <= kScannedValues) return;
    std::size_t slots = 64;
    while (slots < values_.size() * 2) slots *= 2;
    value_slots_.assign(slots, kNoValue);
    for (std::uint32_t i = 0; i < values_.size(); ++i) {
        std::size_t s = values_[i].folded_hash & (slots - 1);
        while (value_slots_[s] != kNoValue) s = (s + 1) & (slots - 1);
        value_slots_[s] = i;
    }
}

const RegValue* RegNode::find_value(std::u16string_view name) const {
    const std::uint32_t i = value_position(name, std::uint32_t(FoldedHash{}(name)));
    return i == kNoValue ? nullptr : &values_[i];
}

RegValue& RegNode::set_value(std::u16string_view name, DWORD type, const BYTE* data,
                             std::size_t size) {
    const auto hash = std::uint32_t(FoldedHash{}(name));
    std::uint32_t i = value_position(name, hash);
    if (i == kNoValue) {
        i = std::uint32_t(values_.size());
        values_.emplace_back(name, hash);
        if (values_.size() * 2 > value_slots_.size()) {
            index_values();
        } else {
            std::size_t s = hash & (value_slots_.size() - 1);
            while (value_slots_[s] != kNoValue) s = (s + 1) & (value_slots_.size() - 1);
            value_slots_[s] = i;
        }
    }
    values_[i].assign(type, data, size);
    return values_[i];
}

bool RegNode::remove_value(std::u16string_view name) {
    const std::uint32_t i = value_position(name, std::uint32_t(FoldedHash{}(name)));
    if (i == kNoValue) return false;
    values_.erase(values_.begin() + i);
    if (!value_slots_.empty()) index_values();  // the positions after it moved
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
