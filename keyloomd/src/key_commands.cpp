// Redirection of the platform's per-button commands and of the Today soft keys.
#include <optional>

#include "ce/registry.h"
#include "engine/button_commands.h"
#include "engine/device_profile.h"
#include "engine/reg_key.h"
#include "key_hook_manager.h"
#include "keyloomd/keyloomd.h"
#include "utility/suite_utils.h"

using engine::ActionHandle;
using engine::DeviceProfile;
using engine::ForEachButtonKey;
using engine::kPressTap;
using engine::kTodayAppName;
using engine::kTodayLeftKey;
using engine::kTodayRightKey;
using engine::RegKey;
using engine::RestoreButtonCommands;
using engine::SettingsHandle;

namespace keyloomd {
namespace {

struct TodaySoftKey {
    const char16_t* key;
    ce::DWORD code;
};
// These are the key codes under which the Today settings hold each soft key's action;
// UpdateTodayLabels looks each one up as a tap.
constexpr TodaySoftKey kTodaySoftKeys[] = {{kTodayLeftKey, 112}, {kTodayRightKey, 113}};

// "\"<install folder>\<program>\" <parameter>"; nothing when the folder is not known.
std::optional<std::u16string> CommandFor(std::u16string_view program, std::u16string_view parameter) {
    // The program is resolved inside the product's install folder. An empty path gives no command,
    // so callers leave the existing registry value as it is.
    const std::u16string path = GetInstalledProgramPath(kProductKey, program);
    if (path.empty()) return std::nullopt;
    return u"\"" + path + u"\" " + std::u16string(parameter);
}

void WriteOpenCommand(const char16_t* today_key, std::u16string_view program) {
    const std::optional<std::u16string> command = CommandFor(program, u"");
    if (!command) return;
    RegKey key(RegKey(ce::HKEY_CURRENT_USER), today_key, RegKey::kCreate);
    key.SetString(u"Open", *command);
}

}  // namespace

void KeyHookManager::Install(ce::HWND) {
    ForEachButtonKey([](RegKey& button, std::u16string_view name) {
        // Each button's Flags is set to 0, and its default value gets a command that starts this
        // program with the key's code as parameter. When the install folder is unknown, only the
        // flags change.
        button.SetDword(u"Flags", 0);
        // The key code as the platform names the key: from its third character on.
        if (const auto command = CommandFor(kProgramFile, name.substr(2))) button.SetString(nullptr, *command);
    });
    // The Today soft-key labels and starters are written only on OS major version 5; elsewhere
    // only the buttons are redirected.
    if (!DeviceProfile::Get().IsOsMajor5()) return;
    UpdateTodayLabels();
    WriteOpenCommand(kTodayLeftKey, u"portside.exe");
    WriteOpenCommand(kTodayRightKey, u"starboard.exe");
}

void KeyHookManager::Remove(ce::HWND) { RestoreButtonCommands(); }

void KeyHookManager::UpdateTodayLabels() {
    if (!DeviceProfile::Get().IsOsMajor5()) return;
    const SettingsHandle today = db_.FindByName(kTodayAppName, true);
    for (const TodaySoftKey& soft_key : kTodaySoftKeys) {
        RegKey key(RegKey(ce::HKEY_CURRENT_USER), soft_key.key, RegKey::kCreate);
        const ActionHandle action = today ? today->Lookup(soft_key.code, kPressTap) : ActionHandle();
        // When there are no Today settings or no action, an empty label is written instead of
        // keeping the old one, so a cleared assignment also clears its label.
        key.SetString(nullptr, action ? action->DisplayName() : std::u16string());
    }
}

}  // namespace keyloomd
