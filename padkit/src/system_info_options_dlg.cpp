// What the system-information Today item shows: a battery group and a memory group,
// each with an optional extra reading chosen by radio buttons.
#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/registry.h"
#include "ce/window.h"
#include "notification.h"
#include "padkit/toolnest_dialogs.h"
#include "settings_dialog_support.h"
#include "toolnest_settings.h"

namespace padkit {
namespace {

// Control ids 1149 to 1160, shared by kRows and the three Place tables.
constexpr int kBattery = 1149, kBatteryExtra = 1150, kPercent = 1151, kRemaining = 1152, kElapsed = 1153,
              kMemory = 1154, kStorage = 1155, kProgram = 1156, kCard = 1157, kMemoryExtra = 1158,
              kMemoryPercent = 1159, kMegabytes = 1160;

// WS_GROUP on each group's first radio starts a new radio group, so the battery choice and the
// memory choice are made independently; "time remaining" is created disabled and is enabled only
// through EnableAll.
constexpr ControlRow kRows[] = {
    {kBattery, u"BUTTON", u"Battery monitor", kCheckBox, 8, 35, 180, 15},
    {kBatteryExtra, u"BUTTON", u"Additional information in view of", kCheckBox, 26, 54, 180, 15},
    {kPercent, u"BUTTON", u"percents", kRadio | ce::WS_GROUP, 45, 73, 180, 15},
    {kElapsed, u"BUTTON", u"time elapsed", kRadio, 45, 92, 180, 15},
    {kRemaining, u"BUTTON", u"time remaining", kRadio | ce::WS_DISABLED, 45, 111, 180, 15},
    {kMemory, u"BUTTON", u"Memory monitor", kCheckBox, 8, 134, 180, 15},
    {kStorage, u"BUTTON", u"Storage", kCheckBox, 26, 152, 180, 15},
    {kProgram, u"BUTTON", u"Program", kCheckBox, 26, 171, 180, 15},
    {kCard, u"BUTTON", u"Storage Card", kCheckBox, 26, 190, 180, 15},
    {kMemoryExtra, u"BUTTON", u"Additional information in view", kCheckBox, 26, 209, 180, 15},
    {kMemoryPercent, u"BUTTON", u"percents", kRadio | ce::WS_GROUP, 45, 228, 180, 15},
    {kMegabytes, u"BUTTON", u"megabytes", kRadio, 45, 247, 180, 15},
};

// A turned screen is too low for the upright column: each group's choices in a row.
constexpr Place kLandscape[] = {
    {kBattery, 8, 35, 180, 15},       {kBatteryExtra, 26, 53, 200, 15},  {kPercent, 45, 71, 70, 15},
    {kElapsed, 120, 71, 90, 15},      {kRemaining, 215, 71, 100, 15},    {kMemory, 8, 92, 180, 15},
    {kStorage, 26, 110, 80, 15},      {kProgram, 110, 110, 80, 15},      {kCard, 194, 110, 110, 15},
    {kMemoryExtra, 26, 128, 200, 15}, {kMemoryPercent, 45, 146, 70, 15}, {kMegabytes, 120, 146, 100, 15},
};

// A narrow screen: upright, one column with short choices side by side; turned, the
// battery group on the left and the memory group on the right.
constexpr Place kNarrow[] = {
    {kBattery, 4, 28, 168, 15},       {kBatteryExtra, 14, 43, 160, 15},  {kPercent, 26, 58, 60, 15},
    {kElapsed, 88, 58, 86, 15},       {kRemaining, 26, 73, 140, 15},     {kMemory, 4, 89, 168, 15},
    {kStorage, 14, 104, 70, 15},      {kProgram, 88, 104, 84, 15},       {kCard, 14, 119, 150, 15},
    {kMemoryExtra, 14, 134, 160, 15}, {kMemoryPercent, 26, 149, 60, 15}, {kMegabytes, 88, 149, 84, 15},
};
constexpr Place kNarrowTurned[] = {
    {kBattery, 4, 27, 106, 14},      {kBatteryExtra, 12, 41, 98, 14},   {kPercent, 20, 55, 90, 14},
    {kElapsed, 20, 69, 90, 14},      {kRemaining, 20, 83, 90, 14},      {kMemory, 112, 27, 106, 14},
    {kStorage, 120, 41, 98, 14},     {kProgram, 120, 55, 98, 14},       {kCard, 120, 69, 98, 14},
    {kMemoryExtra, 120, 83, 98, 14}, {kMemoryPercent, 128, 97, 90, 14}, {kMegabytes, 128, 111, 90, 13},
};

// The battery radios, switched together by EnableAll.
constexpr int kBatteryReadings[] = {kPercent, kRemaining, kElapsed};
// The memory items include the extra box, so clearing "Memory monitor" disables that box as well
// as the three areas.
constexpr int kMemoryItems[] = {kStorage, kProgram, kCard, kMemoryExtra};
// The memory radios, usable only while the memory extra box allows it.
constexpr int kMemoryReadings[] = {kMemoryPercent, kMegabytes};

// Takes the array by reference so its length N is deduced, then applies the same enabled state to
// each id.
template <std::size_t N>
void EnableAll(ce::HWND dialog, const int (&ids)[N], bool enable) {
    for (int id : ids) EnableItem(dialog, id, enable);
}

}  // namespace

// Registers the upright rows and the landscape and narrow layouts; this dialog has no bitmap.
SystemInfoOptionsDlg::SystemInfoOptionsDlg(ce::HINSTANCE instance)
    : SettingsDialog(instance, u"System Info Today Plug-in", u"sysinfo_today") {
    SetLayouts(kRows, kLandscape, {kNarrow, kNarrowTurned});
}

// Creates all rows with the dialog font, loads the stored settings and then checks and disables
// controls to match them.
void SystemInfoOptionsDlg::Start(ce::HWND dialog) {
    for (const ControlRow& row : kRows) CreateRow(dialog, instance(), row, ce::WS_VISIBLE, font());
    // When "Batary Monitor" is missing, the reader fills every flag and both values with 1, so a
    // fresh install starts with everything on and "percents" chosen.
    SystemInfoParameters stored{};
    GetSystemInfoParameters(&stored);

    const ce::DWORD battery_value = stored.additional_battery_value;
    // Decodes the value that Confirm writes: 3 checks "time remaining", 2 checks "time elapsed",
    // and any other value, 1 or 0 included, checks "percents".
    SetChecked(dialog, battery_value == 3 ? kRemaining : battery_value == 2 ? kElapsed : kPercent, true);
    // 2 checks "megabytes"; any other value checks "percents".
    SetChecked(dialog, stored.additional_memory_value == 2 ? kMegabytes : kMemoryPercent, true);
    // The readings are disabled before the battery box is looked at; with the battery off, the
    // extra box is then disabled too.
    if (!stored.additional_battery_monitor)
        EnableAll(dialog, kBatteryReadings, false);
    else
        SetChecked(dialog, kBatteryExtra, true);
    if (stored.battery_monitor)
        SetChecked(dialog, kBattery, true);
    else
        EnableItem(dialog, kBatteryExtra, false);
    if (!stored.additional_memory_monitor)
        EnableAll(dialog, kMemoryReadings, false);
    else
        SetChecked(dialog, kMemoryExtra, true);
    // These three are set whatever the memory monitor's state, so the choices still show after the
    // group is turned back on.
    SetChecked(dialog, kStorage, stored.storage);
    SetChecked(dialog, kProgram, stored.program);
    SetChecked(dialog, kCard, stored.storage_card);
    if (!stored.memory_monitor)
        EnableAll(dialog, kMemoryItems, false);
    else
        SetChecked(dialog, kMemory, true);
}

// Only clicks are handled, apart from OK, which goes through with any notification.
void SystemInfoOptionsDlg::Command(ce::HWND dialog, int id, ce::WORD notification) {
    // The boxes tell of focus changes too; only a click changes what is usable.
    if (id != ce::IDOK && notification != ce::BN_CLICKED) return;
    switch (id) {
        case kBattery: {
            const bool on = IsChecked(dialog, kBattery);
            EnableItem(dialog, kBatteryExtra, on);
            // The readings come back only when the extra box is still checked: turning the battery
            // on with the extra box unchecked leaves all three radios disabled.
            EnableAll(dialog, kBatteryReadings, on && IsChecked(dialog, kBatteryExtra));
            break;
        }
        case kBatteryExtra:
            // The extra box only gates the radios; the battery box is left as it is.
            EnableAll(dialog, kBatteryReadings, IsChecked(dialog, kBatteryExtra));
            break;
        case kMemory: {
            const bool on = IsChecked(dialog, kMemory);
            EnableAll(dialog, kMemoryItems, on);
            // The same rule as for the battery: the memory readings need both the memory box and
            // the memory extra box.
            EnableAll(dialog, kMemoryReadings, on && IsChecked(dialog, kMemoryExtra));
            break;
        }
        case kMemoryExtra:
            EnableAll(dialog, kMemoryReadings, IsChecked(dialog, kMemoryExtra));
            break;
        case ce::IDOK:
            Confirm(dialog);
            break;
        default:
            break;
    }
}

// Every box and radio is written, disabled ones included, so choices made under a disabled group
// are kept.
void SystemInfoOptionsDlg::Confirm(ce::HWND dialog) {
    ce::HKEY key = 0;
    if (ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, kSystemInfoKey, 0, &key) == ce::ERROR_SUCCESS) {
        WriteDword(key, u"Batary Monitor", IsChecked(dialog, kBattery));
        WriteDword(key, u"Additional Battary Monitor", IsChecked(dialog, kBatteryExtra));
        // Encodes the battery radio as 3, 2 or 1, the same numbers Start decodes; these value
        // names must match the ones GetSystemInfoParameters and the reading helper use, character
        // for character.
        WriteDword(key, u"Additional Battary Monitor Value",
                   IsChecked(dialog, kRemaining) ? 3
                   : IsChecked(dialog, kElapsed) ? 2
                                                 : 1);
        WriteDword(key, u"Memory Monitor", IsChecked(dialog, kMemory));
        WriteDword(key, u"Storage", IsChecked(dialog, kStorage));
        WriteDword(key, u"Program", IsChecked(dialog, kProgram));
        WriteDword(key, u"Storage Card", IsChecked(dialog, kCard));
        WriteDword(key, u"Additional Memory Monitor", IsChecked(dialog, kMemoryExtra));
        // 2 for megabytes, otherwise 1.
        WriteDword(key, u"Additional Memory Monitor Value", IsChecked(dialog, kMegabytes) ? 2 : 1);
        ce::reg_close_key(key);
    }
    // The system-information Today module is asked to reload even when the key could not be
    // written.
    NotifyOtherModule(MODULE_SYSINFO_TODAY, NOTIFY_RELOAD);
}

// Shows the dialog modally with no owner; the dialog object lives on the stack until DoModal
// returns.
void StartSystemInfoOptionsDlg(ce::HINSTANCE instance) {
    SystemInfoOptionsDlg dialog(instance);
    dialog.DoModal(0, nullptr);
}

}  // namespace padkit
