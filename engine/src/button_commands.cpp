#include "engine/button_commands.h"

#include <string>

#include "ce/registry.h"
#include "engine/device_profile.h"

namespace engine {

namespace {

constexpr char16_t kShellKeys[] = u"SOFTWARE\\Microsoft\\Shell\\Keys";
// The platform's own command is put back whole, however long it is.
constexpr ce::DWORD kResetCommandLimit = 0x10000;
// Shorter names are not buttons' keys.
constexpr std::size_t kMinButtonKeyName = 4;

void RestoreTodayKey(const char16_t* today_key, std::u16string_view label, std::u16string_view command) {
    RegKey key(RegKey(ce::HKEY_CURRENT_USER), today_key, RegKey::kOpen);
    key.SetString(nullptr, label);
    key.SetString(u"Open", command);
}

}  // namespace

void ForEachButtonKey(const std::function<void(RegKey& button, std::u16string_view name)>& step) {
    RegKey keys(RegKey(ce::HKEY_LOCAL_MACHINE), kShellKeys, RegKey::kOpen);
    keys.EnumSubkeys([&](RegKey& parent, std::u16string_view name) {
        if (name.size() < kMinButtonKeyName) return;
        RegKey button(parent, name, RegKey::kOpen);
        if (button.IsValid()) step(button, name);
    });
}

void RestoreButtonCommands() {
    ForEachButtonKey([](RegKey& button, std::u16string_view) {
        std::u16string reset;
        button.GetString(u"ResetCmd", &reset, kResetCommandLimit);
        button.SetString(nullptr, reset);
    });
    if (!DeviceProfile::Get().IsOsMajor5()) return;
    // The platform's own soft keys: Calendar on the left, Contacts on the right.
    RestoreTodayKey(kTodayLeftKey, u"Calendar", u"\\Windows\\calendar.exe");
    RestoreTodayKey(kTodayRightKey, u"Contacts", u"\\Windows\\poutlook.exe Contacts");
}

}  // namespace engine
