// Screen captures and PNG screenshots.
#include "ce/screenshot.h"

#include <png.h>

#include "ce/system.h"
#include "gdi/gdi_area.h"

namespace ce {

// Reads the screen surface under the area's lock, sized from screen_info. The result is a
// row-major array with each pixel's top byte cleared, so pixel (x, y) sits at y * width + x.
ScreenCapture capture_screen(Device& device) {
    const ScreenInfo si = screen_info(device);
    gdi::GdiArea& a = device.area<gdi::GdiArea>();
    std::lock_guard lk(a.mu);
    const gfx::Surface& s = a.screen(si.width, si.height);
    ScreenCapture out;
    out.width = s.width();
    out.height = s.height();
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        const gfx::Pixel* row = s.row32(y);
        for (int x = 0; x < out.width; ++x)
            out.pixels[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] = row[x] & 0x00FFFFFF;
    }
    return out;
}

bool save_screenshot(Device& device, const std::filesystem::path& file, std::string* error) {
    // When this_thread_or_null gives null, the device is left to go idle before capturing.
    if (!this_thread_or_null()) device.wait_idle();
    const ScreenCapture cap = capture_screen(device);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(cap.pixels.size() * 3);
    // Each 0x00RRGGBB pixel becomes three bytes in R, G, B order; 0x00123456 gives 0x12, 0x34,
    // 0x56.
    for (std::uint32_t p : cap.pixels) {
        rgb.push_back(std::uint8_t(p >> 16));
        rgb.push_back(std::uint8_t(p >> 8));
        rgb.push_back(std::uint8_t(p));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(cap.width);
    image.height = png_uint_32(cap.height);
    image.format = PNG_FORMAT_RGB;
    // Rows are packed with a stride of width * 3 bytes. On failure, libpng's message is copied to
    // error when one is given.
    if (!png_image_write_to_file(&image, file.string().c_str(), 0, rgb.data(), cap.width * 3, nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace ce
