/*
 * Implements the launch-application action. The constructor copies the app's name, link, module
 * and key. LoadValues and SaveValues store these under fixed value names after the base Action's
 * values. Equals and Hash cover all four strings, so actions that compare equal hash the same.
 * Execute opens the link through the shell.
 */
#include "launch_app_action.h"

#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/text.h"
#include "engine/settings_node.h"
#include "execute_steps.h"

namespace engine {

LaunchAppAction::LaunchAppAction(const AppIdentity& app)
    : Action(kKindLaunchApp), name_(app.name), link_(app.link), module_(app.module), key_(app.key) {}

bool LaunchAppAction::LoadValues(SettingsNode* node) {
    // If the base fails, none of the four fields are read and they keep their values.
    if (!Action::LoadValues(node)) return false;
    name_ = node->ReadString(u"action name");
    // Only the link is read with the path limit; the other fields use ReadString's default.
    link_ = node->ReadString(u"application link", kPathTextLimitBytes);
    module_ = node->ReadString(u"application module");
    key_ = node->ReadString(u"application key");
    return true;
}

bool LaunchAppAction::SaveValues(SettingsNode* node) const {
    if (!Action::SaveValues(node)) return false;
    node->SetString(u"action name", name_);
    node->SetString(u"application link", link_);
    node->SetString(u"application module", module_);
    node->SetString(u"application key", key_);
    return true;
}

bool LaunchAppAction::Equals(const Action& other) const {
    const auto* app = dynamic_cast<const LaunchAppAction*>(&other);
    // The dynamic_cast makes every other class unequal; the four strings are compared exactly, so
    // case matters.
    return app && name_ == app->name_ && link_ == app->link_ && module_ == app->module_ && key_ == app->key_;
}

std::size_t LaunchAppAction::Hash() const {
    std::size_t hash = Action::Hash();
    // The fields are mixed in a fixed order, so equal actions give equal hashes.
    for (const std::u16string* text : {&name_, &link_, &module_, &key_})
        hash = MixHash(hash, std::hash<std::u16string>{}(*text));
    return hash;
}

void LaunchAppAction::Execute() {
    // The voice recorder has no program of its own: it lives in the notes program.
    if (ce::equal_no_case(key_, u"MSVOICE")) {
        execute::StartProgram(u"\\windows\\notes.exe");
        return;
    }
    ce::SHELLEXECUTEINFO info;
    info.fMask = ce::SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = u"open";
    info.lpFile = link_.c_str();
    info.nShow = 0;
    // The program runs on its own; the resident program keeps no handle to it.
    if (ce::shell_execute_ex(&info) && info.hProcess) ce::close_handle(info.hProcess);
}

}  // namespace engine
