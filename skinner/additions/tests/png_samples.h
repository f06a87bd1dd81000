// PNG files written with libpng for the decoder's tests and benchmarks, libpng's own
// reading of them as RGBA, and zlib's verdict on a zlib stream.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pngtest {

using Bytes = std::vector<std::uint8_t>;

enum class Blocks { stored, fixed, dynamic };

struct PngShape {
    int width = 1, height = 1;
    int color_type = 2;
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<std::uint16_t> samples;  // the channels of each pixel, top row first
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint8_t> palette_alpha;
    std::optional<std::array<std::uint16_t, 3>> key;  // grey first, or red, green, blue
    int filter = 0;                                   // one of libpng's PNG_FILTER_* masks; 0 lets libpng choose
    Blocks blocks = Blocks::dynamic;
};

int channels(int color_type);
// Samples with runs and gradients in them, a palette of 13 entries when one is needed.
PngShape sample_shape(int width, int height, int color_type, int bit_depth, unsigned seed);
Bytes write_png(const PngShape& shape);
// The image data joined.
Bytes image_data(const Bytes& png);
// The same file with its image data in chunks of one byte.
Bytes one_byte_chunks(const Bytes& png);
// libpng's reading as 8-bit RGBA: palettes and low depths expanded, the high byte of
// 16-bit samples, tRNS as alpha, grey as RGB; none when libpng refuses the file.
std::optional<Bytes> libpng_rgba(const Bytes& png);

// What zlib inflates the stream to, the Adler-32 check value aside; none when it fails.
std::optional<Bytes> zlib_inflate(std::span<const std::uint8_t> stream);

}  // namespace pngtest
