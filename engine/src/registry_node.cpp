/*
 * Exposes a live registry key as a settings node whose children are further RegistryNode objects,
 * cached by name so repeated lookups hand out the same node. Each node creates its key when
 * constructed and closes it when destroyed; a key that could not be created is held as 0, and
 * every call on it then fails or yields nothing. The cache is filled by MakeChild, OpenChild and
 * ChildAt and emptied by DeleteAllChildren.
 */
#include "engine/registry_node.h"

#include <iterator>

#include "ce/registry.h"
#include "registry_values.h"

namespace engine {

namespace {

// Creates or opens the subkey; 0 when the parent is 0 or the call fails.
ce::HKEY create_key(ce::HKEY parent, std::u16string_view name) {
    if (!parent) return 0;
    const std::u16string sub_key(name);
    ce::HKEY key = 0;
    return ce::reg_create_key_ex(parent, sub_key.c_str(), 0, &key) == ce::ERROR_SUCCESS ? key : 0;
}

}  // namespace

RegistryNode::RegistryNode(std::u16string_view path) : key_(create_key(ce::HKEY_LOCAL_MACHINE, path)), name_(path) {}

RegistryNode::RegistryNode(ce::HKEY parent, std::u16string_view name) : key_(create_key(parent, name)), name_(name) {}

RegistryNode::~RegistryNode() {
    if (key_) ce::reg_close_key(key_);
}

bool RegistryNode::DeleteAllChildren() {
    if (!key_) return false;
    for (const std::u16string& name : detail::subkey_names(key_)) ce::reg_delete_key(key_, name.c_str());
    // Cached children now stand on deleted keys; the next MakeChild must create anew.
    children_.clear();
    return true;
}

bool RegistryNode::SetString(const char16_t* name, std::u16string_view text) {
    return detail::write_string(key_, name, text);
}

bool RegistryNode::SetDword(const char16_t* name, ce::DWORD value) { return detail::write_dword(key_, name, value); }

// A raw query: byte_size carries the buffer's size in and the stored size out, and the bytes are
// neither cut nor terminated here.
bool RegistryNode::GetString(const char16_t* name, char16_t* buffer, ce::DWORD* byte_size) {
    if (!key_ || !buffer || !byte_size) return false;
    return ce::reg_query_value_ex(key_, name, nullptr, reinterpret_cast<ce::BYTE*>(buffer), byte_size) ==
           ce::ERROR_SUCCESS;
}

bool RegistryNode::GetDword(const char16_t* name, ce::DWORD* value) { return detail::read_dword(key_, name, value); }

NodeHandle RegistryNode::MakeChild(std::u16string_view name) {
    if (!key_) return {};
    auto it = children_.find(name);
    if (it != children_.end()) return it->second;
    auto child = std::make_shared<RegistryNode>(key_, name);
    children_.emplace(std::u16string(name), child);
    return child;
}

ce::DWORD RegistryNode::ChildCount() {
    ce::DWORD count = 0;
    if (!key_ || ce::reg_query_info_key(key_, &count, nullptr, nullptr, nullptr, nullptr) != ce::ERROR_SUCCESS)
        return 0;
    return count;
}

void RegistryNode::RefreshChildren() {
    for (const std::u16string& name : detail::subkey_names(key_))
        if (!children_.contains(name)) children_.emplace(name, std::make_shared<RegistryNode>(key_, name));
}

NodeHandle RegistryNode::ChildAt(int index) {
    if (!key_) return {};
    // The cache is reloaded only when its size differs from the registry's subkey count; missing
    // names are added, and none are removed.
    if (children_.size() != ChildCount()) RefreshChildren();
    if (index < 0 || std::size_t(index) >= children_.size()) return {};
    // Walks the cache from its start, in the cache's own order.
    return std::next(children_.begin(), index)->second;
}

NodeHandle RegistryNode::OpenChild(std::u16string_view name) {
    if (!key_) return {};
    auto it = children_.find(name);
    if (it != children_.end()) return it->second;
    // Test for the subkey first: opening a node would create it.
    const std::u16string sub_key(name);
    ce::HKEY probe = 0;
    if (ce::reg_open_key_ex(key_, sub_key.c_str(), 0, &probe) != ce::ERROR_SUCCESS) return {};
    ce::reg_close_key(probe);
    auto child = std::make_shared<RegistryNode>(key_, name);
    children_.emplace(sub_key, child);
    return child;
}

}  // namespace engine
