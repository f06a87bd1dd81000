/*
 * Serves settings reads from a registry view copied once from a key, so walking a tree does not go
 * back to the registry for each value. Every node shares that one view and holds only a key into
 * it and that key's name.
 */
#include "registry_view_node.h"

#include <algorithm>

namespace engine {

NodeHandle RegistryViewNode::Read(ce::HKEY key) {
    auto view = std::make_shared<ce::RegistryView>();
    if (!key || ce::reg_read_view(key, nullptr, *view) != ce::ERROR_SUCCESS) return {};
    // The root of the copy is key 0.
    return std::make_shared<RegistryViewNode>(std::move(view), 0);
}

RegistryViewNode::RegistryViewNode(std::shared_ptr<const ce::RegistryView> view, ce::RegistryView::Key key)
    : view_(std::move(view)), key_(key), name_(view_->name(key)) {}

NodeHandle RegistryViewNode::Node(ce::RegistryView::Key key) {
    if (key == ce::RegistryView::kNone) return {};
    if (last_child_ && last_child_.use_count() == 1) {
        // No one but this node holds the last child any more, so it is repointed at the new key
        // instead of a new node being allocated.
        last_child_->key_ = key;
        last_child_->name_.assign(view_->name(key));
    } else {
        last_child_ = std::make_shared<RegistryViewNode>(view_, key);
    }
    return last_child_;
}

bool RegistryViewNode::GetString(const char16_t* name, char16_t* buffer, ce::DWORD* byte_size) {
    ce::RegistryView::Value value;
    if (!buffer || !byte_size || !view_->find_value(key_, name ? name : u"", value)) return false;
    // byte_size is set to the stored size even when it does not fit, so the caller can retry with
    // a larger buffer.
    const bool fits = value.data.size() <= *byte_size;
    *byte_size = ce::DWORD(value.data.size());
    if (!fits) return false;
    std::copy(value.data.begin(), value.data.end(), reinterpret_cast<ce::BYTE*>(buffer));
    return true;
}

bool RegistryViewNode::GetDword(const char16_t* name, ce::DWORD* value) {
    ce::RegistryView::Value found;
    // A value of another size is not a DWORD, as for RegistryNode.
    if (!value || !view_->find_value(key_, name ? name : u"", found) || found.data.size() != sizeof *value)
        return false;
    std::copy(found.data.begin(), found.data.end(), reinterpret_cast<ce::BYTE*>(value));
    return true;
}

NodeHandle RegistryViewNode::ChildAt(int index) {
    // Negative indexes are refused here; all others go to the view.
    return index < 0 ? NodeHandle() : Node(view_->child(key_, std::uint32_t(index)));
}

NodeHandle RegistryViewNode::OpenChild(std::u16string_view name) { return Node(view_->find_child(key_, name)); }

}  // namespace engine
