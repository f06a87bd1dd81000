// The screens a handheld of the device can have, both ways round, and the check that a
// program's window lies within an area of it.
#pragma once

#include <gtest/gtest.h>

#include "ce/device.h"
#include "ce/system.h"
#include "ce/window.h"

namespace kltest {

struct Screen {
    const char* name;
    ce::PlatformProfile::Platform platform;
    int width, height;  // upright
    ce::DWORD orientation;
};

inline constexpr Screen kScreens[] = {
    {"pocketpc", ce::PlatformProfile::Platform::PocketPC, 240, 320, ce::DMDO_0},
    {"pocketpc-landscape", ce::PlatformProfile::Platform::PocketPC, 240, 320, ce::DMDO_90},
    {"smartphone", ce::PlatformProfile::Platform::Smartphone, 176, 220, ce::DMDO_0},
    {"smartphone-landscape", ce::PlatformProfile::Platform::Smartphone, 176, 220, ce::DMDO_90},
};

inline void use_screen(ce::DeviceConfig& config, const Screen& screen) {
    config.profile.platform = screen.platform;
    config.profile.screen_width = screen.width;
    config.profile.screen_height = screen.height;
}

// The top-level window of `window_class` shows, all of it within `area`.
inline ::testing::AssertionResult shown_within(ce::Device& device, const char16_t* window_class, ce::RECT area) {
    ce::HostScope scope(device);
    const ce::HWND window = ce::find_window(window_class, nullptr);
    if (!window || !ce::is_window_visible(window)) return ::testing::AssertionFailure() << "not shown";
    ce::RECT r{};
    ce::get_window_rect(window, &r);
    if (r.left < area.left || r.top < area.top || r.right > area.right || r.bottom > area.bottom || r.right <= r.left ||
        r.bottom <= r.top)
        return ::testing::AssertionFailure()
               << "window " << r.left << "," << r.top << "-" << r.right << "," << r.bottom << ", work area "
               << area.left << "," << area.top << "-" << area.right << "," << area.bottom;
    return ::testing::AssertionSuccess();
}

}  // namespace kltest
