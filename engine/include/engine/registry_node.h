// RegistryNode: a SettingsNode on a registry key under HKLM. Child nodes are cached
// by exact name; the cache is refreshed from the registry when its size no longer
// matches the key's subkey count, so subkeys added by other programs show up.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/settings_node.h"

namespace engine {

class RegistryNode final : public SettingsNode {
public:
    // HKLM\path, created when missing. A failure leaves a node without a key, which
    // reads as an empty store and ignores writes.
    explicit RegistryNode(std::u16string_view path);
    // `name` below `parent`, created when missing; a null parent gives a keyless node.
    RegistryNode(ce::HKEY parent, std::u16string_view name);
    ~RegistryNode() override;
    RegistryNode(const RegistryNode&) = delete;
    RegistryNode& operator=(const RegistryNode&) = delete;

    bool DeleteAllChildren() override;
    bool SetString(const char16_t* name, std::u16string_view text) override;
    bool SetDword(const char16_t* name, ce::DWORD value) override;
    bool GetString(const char16_t* name, char16_t* buffer, ce::DWORD* byte_size) override;
    bool GetDword(const char16_t* name, ce::DWORD* value) override;
    ce::HKEY RawKey() override { return key_; }
    NodeHandle MakeChild(std::u16string_view name) override;
    ce::DWORD ChildCount() override;
    NodeHandle ChildAt(int index) override;
    NodeHandle OpenChild(std::u16string_view name) override;
    const std::u16string& Name() const override { return name_; }

private:
    void RefreshChildren();

    ce::HKEY key_ = 0;
    std::u16string name_;
    // Ordered by code unit, so names that differ only in case are separate entries.
    std::map<std::u16string, NodeHandle, std::less<>> children_;
};

}  // namespace engine
