// Redirection of the platform's per-button commands and of the Today soft keys.
#include <optional>

#include "ce/registry.h"
#include "engine/device_profile.h"
#include "engine/reg_key.h"
#include "keyloomd/key_hook_manager.h"
#include "keyloomd/keyloomd.h"
#include "utility/suite_utils.h"

namespace keyloomd {
namespace {

constexpr char16_t kShellKeys[] = u"SOFTWARE\\Microsoft\\Shell\\Keys";
constexpr char16_t kTodayLeftKey[] = u"Software\\Microsoft\\Today\\Keys\\112";
constexpr char16_t kTodayRightKey[] = u"Software\\Microsoft\\Today\\Keys\\113";

struct TodaySoftKey {
    const char16_t* key;
    ce::DWORD code;
};
constexpr TodaySoftKey kTodaySoftKeys[] = {{kTodayLeftKey, 112}, {kTodayRightKey, 113}};
// The platform's own command is put back whole, however long it is.
constexpr ce::DWORD kResetCommandLimit = 0x10000;
// Shorter names are not buttons' keys.
constexpr std::size_t kMinButtonKeyName = 4;

// "\"<install folder>\<program>\" <parameter>"; nothing when the folder is not known.
std::optional<std::u16string> CommandFor(std::u16string_view program,
                                         std::u16string_view parameter) {
    const std::u16string path = GetInstalledProgramPath(kProductKey, program);
    if (path.empty()) return std::nullopt;
    return u"\"" + path + u"\" " + std::u16string(parameter);
}

// Calls `step` with every button's key below Shell\Keys and its name.
template <class Step>
void ForEachButtonKey(Step step) {
    RegKey keys(RegKey(ce::HKEY_LOCAL_MACHINE), kShellKeys, RegKey::kOpen);
    keys.EnumSubkeys([&](RegKey& parent, std::u16string_view name) {
        if (name.size() < kMinButtonKeyName) return;
        RegKey button(parent, name, RegKey::kOpen);
        if (button.IsValid()) step(button, name);
    });
}

void WriteOpenCommand(const char16_t* today_key, std::u16string_view program) {
    const std::optional<std::u16string> command = CommandFor(program, u"");
    if (!command) return;
    RegKey key(RegKey(ce::HKEY_CURRENT_USER), today_key, RegKey::kCreate);
    key.SetString(u"Open", *command);
}

void RestoreTodayKey(const char16_t* today_key, std::u16string_view label,
                     std::u16string_view command) {
    RegKey key(RegKey(ce::HKEY_CURRENT_USER), today_key, RegKey::kOpen);
    key.SetString(nullptr, label);
    key.SetString(u"Open", command);
}

}  // namespace

void KeyHookManager::Install(ce::HWND) {
    ForEachButtonKey([](RegKey& button, std::u16string_view name) {
        button.SetDword(u"Flags", 0);
        // The key code as the platform names the key: from its third character on.
        if (const auto command = CommandFor(kProgramFile, name.substr(2)))
            button.SetString(nullptr, *command);
    });
    if (!DeviceProfile::Get().IsOsMajor5()) return;
    UpdateTodayLabels();
    WriteOpenCommand(kTodayLeftKey, u"portside.exe");
    WriteOpenCommand(kTodayRightKey, u"starboard.exe");
}

void KeyHookManager::Remove(ce::HWND) {
    ForEachButtonKey([](RegKey& button, std::u16string_view) {
        std::u16string reset;
        button.GetString(u"ResetCmd", &reset, kResetCommandLimit);
        button.SetString(nullptr, reset);
    });
    if (!DeviceProfile::Get().IsOsMajor5()) return;
    RestoreTodayKey(kTodayLeftKey, u"Calendar", u"\\Windows\\calendar.exe");
    RestoreTodayKey(kTodayRightKey, u"", u"");
}

void KeyHookManager::UpdateTodayLabels() {
    if (!DeviceProfile::Get().IsOsMajor5()) return;
    const SettingsHandle today = db_.FindByName(kTodayAppName, true);
    for (const TodaySoftKey& soft_key : kTodaySoftKeys) {
        RegKey key(RegKey(ce::HKEY_CURRENT_USER), soft_key.key, RegKey::kCreate);
        const ActionHandle action =
            today ? today->Lookup(soft_key.code, kPressTap) : ActionHandle();
        key.SetString(nullptr, action ? action->DisplayName() : std::u16string());
    }
}

}  // namespace keyloomd
