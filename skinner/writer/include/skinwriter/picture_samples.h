// Small picture files made in the tests: BMPs written field by field (so that a test
// can put any value, sane or hostile, in any header field), and PNG, JPEG and GIF
// files written with the format libraries themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/image.h"

// Tests name the fields they set and leave the rest at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace ce::gfx::samples {

using Bytes = std::vector<std::uint8_t>;

// The header fields of a BMP, as the file will state them.
struct BmpFields {
    std::uint32_t info_size = 40;  // 12 writes the core header
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: top-down
    std::uint16_t bpp = 24;
    std::uint32_t compression = 0;
    std::uint32_t clr_used = 0;
    std::vector<std::uint32_t> masks;       // after a 40-byte header, inside larger ones
    std::vector<std::uint32_t> palette;     // 0xRRGGBB, 4 bytes each (3 in a core file)
    std::optional<std::uint32_t> off_bits;  // default: right after the palette
};

Bytes bmp_file(const BmpFields& fields, const Bytes& pixels);
// Rows of `values` (w x h, top row first) stored as a BMP stores them: each row
// padded to 4 bytes, bottom row first unless top_down. Values are colour indexes
// up to 8 bpp, 16-bit words, 0xRRGGBB at 24 bpp and 32-bit words at 32.
Bytes bmp_rows(const std::vector<std::uint32_t>& values, int width, int bpp, bool top_down = false);
// A 24-bit bottom-up BMP of the image.
Bytes bmp_of(const Image& image);

// PNG through libpng. `samples` holds, for each pixel top row first, the channels of
// `color_type` (one index for a palette) at `bit_depth`.
struct PngShape {
    int width = 1;
    int height = 1;
    int color_type = 2;  // PNG_COLOR_TYPE_RGB
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<std::uint16_t> samples;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint8_t> trns;      // palette alphas
};
Bytes png_file(const PngShape& spec);
// An RGBA PNG of the image, alpha included.
Bytes png_of(const Image& image);

// JPEG through libjpeg at quality 95, from the image's colours (grey: its red channel).
enum class JpegKind { colour, grey, progressive, cmyk_adobe };
Bytes jpeg_of(const Image& image, JpegKind kind = JpegKind::colour);

// A GIF through giflib's encoder: one frame of colour indexes placed at (left, top) on
// a logical screen, with a global colour table and optionally a transparent index.
struct GifShape {
    int screen_width = 1;
    int screen_height = 1;
    int left = 0, top = 0, width = 1, height = 1;
    bool interlaced = false;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB, a power of two entries
    std::vector<std::uint8_t> indexes;   // width x height, top row first
    int transparent = -1;
};
Bytes gif_file(const GifShape& spec);

// A picture with smooth gradients, for lossy round trips and benchmarks.
Image gradient(int width, int height);

void put_u16(Bytes& b, std::size_t at, std::uint32_t v);
void put_u32(Bytes& b, std::size_t at, std::uint32_t v);

}  // namespace ce::gfx::samples
