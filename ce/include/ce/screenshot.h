// Pictures of the emulated device's screen, for the device host and for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ce {

class Device;

struct ScreenCapture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first

    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// What is on the screen now, as the display's orientation turns it. Any thread.
ScreenCapture capture_screen(Device& device);

// Saves the screen as an 8-bit RGB PNG, not interlaced. Called from a host thread it
// first lets the device go idle, so that pending WM_PAINTs are drawn. False (with the
// reason in *error when given) when the file cannot be written.
bool save_screenshot(Device& device, const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace ce
