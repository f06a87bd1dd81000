// LaunchAppAction (kind 1): starts an application, stored by its name, shortcut,
// program file and well-known id.
#pragma once

#include <string>

#include "engine/action.h"

namespace engine {

class LaunchAppAction final : public Action {
public:
    explicit LaunchAppAction(const AppIdentity& app);

    const std::u16string& Name() const { return name_; }
    const std::u16string& Link() const { return link_; }
    const std::u16string& Module() const { return module_; }
    const std::u16string& Key() const { return key_; }

    std::u16string DisplayName() const override { return name_; }
    bool LoadValues(SettingsNode* node) override;
    bool SaveValues(SettingsNode* node) const override;
    bool Equals(const Action& other) const override;
    std::size_t Hash() const override;
    // Opens the link; the voice recorder's well-known id starts the notes program.
    void Execute() override;

private:
    std::u16string name_;
    std::u16string link_;
    std::u16string module_;
    std::u16string key_;
};

}  // namespace engine
