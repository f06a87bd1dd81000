// A decoded picture as the bits of a device-independent bitmap of a chosen depth,
// ready for a DIB section: rows padded to 4 bytes, bottom-up unless asked otherwise.
//   32 bpp  B, G, R, A per pixel (alpha kept)
//   24 bpp  B, G, R
//   16 bpp  5-6-5, to be described with the `masks` (BI_BITFIELDS)
//    8 bpp  a fixed table: a 6x6x6 colour cube (entries 0-215) and 40 greys (216-255)
//  1/2/4 bpp  evenly spaced greys by brightness: black and white for 1 bpp
// Below 32 bpp alpha is dropped and the pixel keeps its colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/image.h"

namespace ce::gfx {

struct DibBits {
    int width = 0;
    int height = 0;  // rows, always positive; `top_down` says their order
    int bpp = 0;
    bool top_down = false;
    std::size_t stride = 0;                // bytes per row, a multiple of 4
    std::vector<std::uint32_t> colors;     // 0x00RRGGBB entries (RGBQUAD), for <= 8 bpp
    std::array<std::uint32_t, 3> masks{};  // red, green, blue masks for 16 bpp
    std::vector<std::uint8_t> bits;        // stride * height bytes
};

inline bool is_dib_depth(int bpp) {
    return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Empty when `bpp` is not a DIB depth.
std::optional<DibBits> convert_to_depth(const Image& image, int bpp, bool top_down = false);

}  // namespace ce::gfx
