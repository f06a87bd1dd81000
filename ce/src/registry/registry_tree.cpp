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

// FNV-1a over the folded characters.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ull;
std::uint64_t hash_step(std::uint64_t h, char16_t c) { return (h ^ fold(c)) * 0x100000001b3ull; }

}  // namespace

std::size_t FoldedHash::operator()(std::u16string_view name) const {
    std::uint64_t h = kHashStart;
    for (char16_t c : name) h = hash_step(h, c);
    return std::size_t(h);
}

HashedName hashed(const char16_t* name) {
    if (!name) return {u"", std::uint32_t(kHashStart)};
    std::uint64_t h = kHashStart;
    const char16_t* end = name;
    for (; *end; ++end) h = hash_step(h, *end);
    return {{name, std::size_t(end - name)}, std::uint32_t(h)};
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
    : type(other.type),
      folded_hash(other.folded_hash),
      data_size_(other.data_size_),
      name_size_(other.name_size_),
      logged(other.logged) {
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
    BYTE* to = total <= kInlineBytes ? inline_ : old_block && total == bytes() ? old_block : new BYTE[total];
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

std::uint32_t RegNode::key_position(std::u16string_view name, std::uint32_t folded_hash) const {
    if (!subkeys_) return HashedPositions::kNone;
    const auto& keys = subkeys_->nodes;
    return subkeys_->positions.find(std::uint32_t(keys.size()), folded_hash, key_hash_at(),
                                    [&](std::uint32_t i) { return FoldedEqual{}(keys[i]->name(), name); });
}

std::uint32_t RegNode::value_position(std::u16string_view name, std::uint32_t folded_hash) const {
    return value_positions_.find(std::uint32_t(values_.size()), folded_hash, value_hash_at(),
                                 [&](std::uint32_t i) { return FoldedEqual{}(values_[i].name(), name); });
}

RegNode* RegNode::find_key(std::u16string_view name) const {
    const std::uint32_t i = key_position(name, std::uint32_t(FoldedHash{}(name)));
    return i == HashedPositions::kNone ? nullptr : subkeys_->nodes[i].get();
}

RegNode& RegNode::add_key(std::u16string_view name, bool* created) {
    const auto hash = std::uint32_t(FoldedHash{}(name));
    const std::uint32_t i = key_position(name, hash);
    if (created) *created = i == HashedPositions::kNone;
    if (i != HashedPositions::kNone) return *subkeys_->nodes[i];
    if (!subkeys_) subkeys_ = std::make_unique<Subkeys>();
    auto& keys = subkeys_->nodes;
    RegNode& node = *keys.emplace_back(std::make_shared<RegNode>(std::u16string(name), this));
    subkeys_->hashes.push_back(hash);
    subkeys_->positions.added(std::uint32_t(keys.size()), key_hash_at());
    return node;
}

bool RegNode::remove_key(std::u16string_view name) {
    const std::uint32_t i = key_position(name, std::uint32_t(FoldedHash{}(name)));
    if (i == HashedPositions::kNone) return false;
    auto& keys = subkeys_->nodes;
    std::shared_ptr<RegNode> keep = std::move(keys[i]);  // open handles may share it
    keys.erase(keys.begin() + i);
    subkeys_->hashes.erase(subkeys_->hashes.begin() + i);
    subkeys_->positions.rebuild(std::uint32_t(keys.size()), key_hash_at());  // the positions after it moved
    keep->mark_deleted();
    return true;
}

void RegNode::mark_deleted() {
    deleted_ = true;
    parent_ = nullptr;
    for (const auto& k : keys()) k->mark_deleted();
    subkeys_.reset();
    values_.clear();
    value_positions_.clear();
}

void RegNode::shrink_to_fit() {
    values_.shrink_to_fit();
    if (!subkeys_) return;
    subkeys_->nodes.shrink_to_fit();
    subkeys_->hashes.shrink_to_fit();
    for (const auto& k : subkeys_->nodes) k->shrink_to_fit();
}

const RegValue* RegNode::find_value(HashedName name) const {
    const std::uint32_t i = value_position(name.text, name.hash);
    return i == HashedPositions::kNone ? nullptr : &values_[i];
}

RegValue& RegNode::set_value(HashedName name, DWORD type, const BYTE* data, std::size_t size) {
    std::uint32_t i = value_position(name.text, name.hash);
    if (i == HashedPositions::kNone) {
        i = std::uint32_t(values_.size());
        values_.emplace_back(name.text, name.hash);
        value_positions_.added(std::uint32_t(values_.size()), value_hash_at());
    }
    values_[i].assign(type, data, size);
    return values_[i];
}

bool RegNode::remove_value(std::u16string_view name) {
    const std::uint32_t i = value_position(name, std::uint32_t(FoldedHash{}(name)));
    if (i == HashedPositions::kNone) return false;
    values_.erase(values_.begin() + i);
    value_positions_.rebuild(std::uint32_t(values_.size()), value_hash_at());  // the positions after it moved
    return true;
}

bool is_root_key(HKEY key) { return key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS; }

RegistryTree::RegistryTree() {
    for (HKEY k = HKEY_CLASSES_ROOT; k <= HKEY_USERS; ++k)
        roots_[k - HKEY_CLASSES_ROOT] = std::make_shared<RegNode>(std::u16string(registry_root_name(k)), nullptr);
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

void RegistryTree::shrink_to_fit() {
    for (const auto& r : roots_) r->shrink_to_fit();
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
