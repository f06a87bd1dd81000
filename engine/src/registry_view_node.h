// RegistryViewNode: a read-only SettingsNode over a copy of a registry subtree, for
// reading a whole settings tree at once. Child order and counts are those of
// RegistryNode (name order, every subkey); value reads follow the registry's sizing
// rules. Writes fail: a tree that must change goes through RegistryNode.
#pragma once

#include <memory>

#include "ce/registry_view.h"
#include "engine/settings_node.h"

namespace engine {

class RegistryViewNode final : public SettingsNode {
public:
    // A copy of the subtree under `key`; an empty handle when it cannot be read.
    static NodeHandle Read(ce::HKEY key);
    RegistryViewNode(std::shared_ptr<const ce::RegistryView> view, ce::RegistryView::Key key);

    bool DeleteAllChildren() override { return false; }
    bool SetString(const char16_t*, std::u16string_view) override { return false; }
    bool SetDword(const char16_t*, ce::DWORD) override { return false; }
    bool GetString(const char16_t* name, char16_t* buffer, ce::DWORD* byte_size) override;
    bool GetDword(const char16_t* name, ce::DWORD* value) override;
    ce::HKEY RawKey() override { return 0; }
    const std::u16string& Name() const override { return name_; }
    NodeHandle MakeChild(std::u16string_view) override { return {}; }
    ce::DWORD ChildCount() override { return view_->child_count(key_); }
    NodeHandle ChildAt(int index) override;
    NodeHandle OpenChild(std::u16string_view name) override;

private:
    NodeHandle Node(ce::RegistryView::Key key);

    std::shared_ptr<const ce::RegistryView> view_;
    ce::RegistryView::Key key_;
    std::u16string name_;
    // The child handed out last. A reader walks children one at a time and drops each
    // before asking for the next: a child no one else holds any more is pointed at the
    // next one instead of a new node being made for it.
    std::shared_ptr<RegistryViewNode> last_child_;
};

}  // namespace engine
