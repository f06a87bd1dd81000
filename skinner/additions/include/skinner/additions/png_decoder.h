// The framework's own PNG reader: the image data is inflated straight into the row
// filters and the pixel conversion, without collecting it first. Takes grey (1 and 8
// bits), RGB (8 and 16), palette (4 and 8), grey with alpha and RGBA (8), plain or
// interlaced, with tRNS transparency; any other kind is refused and decodes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ce/gdi.h"
#include "skinner/additions/inflater.h"

namespace skinner::additions {

class PngDecoder final : public InflateSink {
public:
    // The file at `path`: -1 when it does not open, lacks the signature or has a
    // palette of a broken length; else 1, whether or not the pixels were decoded.
    int read(std::u16string_view path);
    // The same from a file's bytes.
    int decode(std::span<const std::uint8_t> file);

    int width() const { return width_; }
    int height() const { return height_; }
    // The kind was accepted: there is an output, zero where nothing was decoded.
    bool has_pixels() const { return !pixels_.empty(); }
    // Every row decoded from a stream that inflated without fault.
    bool complete() const { return complete_; }
    // Red, green, blue, alpha per pixel, top row first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    bool consume(const std::uint8_t* bytes, std::size_t count) override;

private:
    struct Pass {
        int x0, y0, dx, dy, columns, rows;
        std::size_t row_bytes;
    };

    bool check_format();
    bool start_pass(int pass);
    bool end_row();
    void convert(const std::uint8_t* row, int count);

    // The image header and what the ancillary chunks say.
    int width_ = 0, height_ = 0;
    int bit_depth_ = 0, color_type_ = 0, compression_ = 0, filter_method_ = 0, interlace_ = 0;
    std::vector<std::uint8_t> palette_;        // red, green, blue per entry
    std::vector<std::uint8_t> palette_alpha_;  // tRNS, one byte per leading entry
    // tRNS of grey (first) and RGB images; no sample equals the default.
    std::array<std::int32_t, 3> keys_{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};

    std::vector<std::uint8_t> pixels_;
    std::array<std::uint32_t, 256> colors_{};  // palette entries as output pixels
    int color_count_ = 0;
    int bits_per_pixel_ = 0;
    std::size_t filter_step_ = 1;  // bytes back to the pixel on the left
    int pass_ = 0;                 // 0 before the first, 8 after the last
    Pass geometry_{};
    int row_ = 0;
    std::size_t filled_ = 0;  // bytes of the current row held, its filter type first
    std::vector<std::uint8_t> current_, previous_;
    bool complete_ = false;
};

// A 32-bit bottom-up DIB section of a complete decode (0xAARRGGBB pixels), or 0.
ce::HBITMAP to_dib_section(const PngDecoder& decoder);

}  // namespace skinner::additions
