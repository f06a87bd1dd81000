// A 32-bit picture in memory, the common currency of the pixel code: rows top-down,
// each pixel 0xAARRGGBB (the byte order B, G, R, A of a 32-bit device-independent
// bitmap). Alpha is 0xFF for opaque pixels of decoded pictures.
#pragma once

#include <cstdint>
#include <vector>

namespace ce::gfx {

using Pixel = std::uint32_t;

inline constexpr Pixel make_pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0xFF) {
    return (Pixel(a) << 24) | (Pixel(r) << 16) | (Pixel(g) << 8) | Pixel(b);
}
inline constexpr std::uint8_t red(Pixel p) { return std::uint8_t(p >> 16); }
inline constexpr std::uint8_t green(Pixel p) { return std::uint8_t(p >> 8); }
inline constexpr std::uint8_t blue(Pixel p) { return std::uint8_t(p); }
inline constexpr std::uint8_t alpha(Pixel p) { return std::uint8_t(p >> 24); }

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;  // width * height, top row first

    Image() = default;
    Image(int w, int h, Pixel fill = 0) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    Pixel& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    Pixel at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

}  // namespace ce::gfx
