// The default "<Default>" entry: built from the platform's own button list (HKLM
// SOFTWARE\Microsoft\Shell\Keys), each button keeping what it did before, plus the
// device's extra buttons.
#pragma once

#include <string_view>

#include "engine/app_settings.h"
#include "engine/device_profile.h"

namespace engine {

namespace detail {

// A "<Default>" entry from the platform's buttons; fills the event table.
RefHandle<AppSettings> BuildDefaultEntry(const RefHandle<EventTable>& events, const DeviceProfile& profile);
// Adds the model's extra buttons (and the soft keys on version 5) when missing.
void AddExtraButtons(AppSettings& defaults, const DeviceProfile& profile);
// What a platform button did: the program its command starts, else the one of its
// reset command; "<None>" when neither names a program other than buttons.exe.
AppIdentity DefaultActionFor(std::u16string_view command, std::u16string_view reset_command);
// "label (HOLD)" with the localized hold word.
std::u16string HoldLabel(std::u16string_view label);

}  // namespace detail

}  // namespace engine
