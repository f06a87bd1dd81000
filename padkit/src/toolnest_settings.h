// The tool family's settings as its companion programs read them through the DLL's
// exports: the records the readers fill, the registry keys they come from (HKLM
// Software\KORU\Toolnest and its subkeys), the readers themselves and the launcher's
// item exports. The settings dialogs write the same keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ce/types.h"
#include "padkit/launcher_items.h"

namespace padkit {

inline constexpr char16_t kToolnestKey[] = u"Software\\KORU\\Toolnest";
inline constexpr char16_t kLauncherKey[] = u"Software\\KORU\\Toolnest\\Launcher";
inline constexpr char16_t kSwitcherKey[] = u"Software\\KORU\\Toolnest\\Switcher";
inline constexpr char16_t kSystemInfoKey[] = u"Software\\KORU\\Toolnest\\System Info";
inline constexpr char16_t kMinimizeButtonKey[] = u"Software\\KORU\\Toolnest\\Minimize Button";

// The companions' records, byte for byte as they lay them out.
struct LauncherParameters {
    std::uint8_t show_caption;
    std::uint8_t padding1;
    char16_t caption_file[kLauncherTextUnits];
    std::uint8_t autorun;
    std::uint8_t padding2;
    ce::DWORD autorun_delay;  // milliseconds
    ce::DWORD view;           // 0 list, 1 icons
};
static_assert(sizeof(LauncherParameters) == 532);
static_assert(offsetof(LauncherParameters, caption_file) == 2);
static_assert(offsetof(LauncherParameters, autorun) == 522);
static_assert(offsetof(LauncherParameters, autorun_delay) == 524);
static_assert(offsetof(LauncherParameters, view) == 528);

struct SwitcherParameters {
    std::uint8_t show_caption;
    std::uint8_t padding1;
    char16_t caption_file[kLauncherTextUnits];
    std::uint8_t autoselect;
    std::uint8_t padding2;
    ce::DWORD autoselect_delay;  // milliseconds
    ce::DWORD view;              // 0 list, 1 icons
    std::uint8_t show_addons;
    std::uint8_t padding3[3];
};
static_assert(sizeof(SwitcherParameters) == 536);
static_assert(offsetof(SwitcherParameters, caption_file) == 2);
static_assert(offsetof(SwitcherParameters, autoselect) == 522);
static_assert(offsetof(SwitcherParameters, autoselect_delay) == 524);
static_assert(offsetof(SwitcherParameters, view) == 528);
static_assert(offsetof(SwitcherParameters, show_addons) == 532);

struct SystemInfoParameters {
    std::uint8_t battery_monitor;
    std::uint8_t additional_battery_monitor;
    std::uint8_t padding1[2];
    ce::DWORD additional_battery_value;  // 1 percent, 2 time elapsed, 3 time remaining
    std::uint8_t memory_monitor;
    std::uint8_t storage;
    std::uint8_t program;
    std::uint8_t storage_card;
    std::uint8_t additional_memory_monitor;
    std::uint8_t padding2[3];
    ce::DWORD additional_memory_value;  // 1 percent, 2 megabytes
};
static_assert(sizeof(SystemInfoParameters) == 20);
static_assert(offsetof(SystemInfoParameters, additional_battery_value) == 4);
static_assert(offsetof(SystemInfoParameters, memory_monitor) == 8);
static_assert(offsetof(SystemInfoParameters, additional_memory_monitor) == 12);
static_assert(offsetof(SystemInfoParameters, additional_memory_value) == 16);

// ---- exports. A reader given no record does nothing. A missing key or DWORD reads as
// 0 and a missing text leaves the caller's field as it was; a text read is always
// terminated within its field. One-byte fields take their DWORD's low byte.
void GetLauncherParameters(LauncherParameters* record);
void GetSwitcherParameters(SwitcherParameters* record);
// Without a readable "Batary Monitor" every field becomes 1 (padding untouched).
void GetSystemInfoParameters(SystemInfoParameters* record);
// The stored action number; without one, 4 (Minimize) for the tap and 0 (none) else.
ce::DWORD GetMinimizeButtonActionUseTap();
ce::DWORD GetMinimizeButtonActionUseDoubleTap();
ce::DWORD GetMinimizeButtonActionUseTapNhold();
ce::DWORD GetMinimizeButtonActionUseShiftDown();
ce::DWORD GetMinimizeButtonActionUseShiftLeft();

// The launcher's items under kLauncherKey\<i> ("type" a DWORD): a store of its own,
// apart from the launcher database of launcher_items.h.
// The number of subkeys of kLauncherKey; 0 when it cannot be read.
ce::DWORD GetLauncherAppItemCount();
// Empty unless "type" is 1, 2 or 3.
LauncherItemHandle LoadLauncherAppItem(int index);
// An empty handle writes nothing.
void SaveLauncherAppItem(int index, LauncherItemHandle item);
// Deletes every subkey named by a decimal number, other subkeys and values stay; the
// result of the last close, or of the failed open.
ce::LONG ClearAllLauncherAppItem();

using GetLauncherParametersProc = void (*)(LauncherParameters*);
using GetSwitcherParametersProc = void (*)(SwitcherParameters*);
using GetSystemInfoParametersProc = void (*)(SystemInfoParameters*);
using GetMinimizeActionProc = ce::DWORD (*)();
using GetLauncherAppItemCountProc = ce::DWORD (*)();
using LoadLauncherAppItemProc = LauncherItemHandle (*)(int);
using SaveLauncherAppItemProc = void (*)(int, LauncherItemHandle);
using ClearAllLauncherAppItemProc = ce::LONG (*)();

// The minimize readers' export names with their registry value names, in the order
// the dialog shows them.
struct MinimizeGesture {
    const char* export_name;
    const char16_t* value;
};
inline constexpr MinimizeGesture kMinimizeGestures[] = {
    {"GetMinimizeButtonActionUseTap", u"Tap"},
    {"GetMinimizeButtonActionUseDoubleTap", u"Double Tap"},
    {"GetMinimizeButtonActionUseTapNhold", u"Tap n Hold"},
    {"GetMinimizeButtonActionUseShiftDown", u"Shift Down"},
    {"GetMinimizeButtonActionUseShiftLeft", u"Shift Left"},
};

}  // namespace padkit
