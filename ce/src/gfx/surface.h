// A view of pixels in one of the device's bitmap formats, over memory the view does
// not own: a bitmap's bits, a DIB section whose bits pointer the program writes
// directly, the screen. Rows are padded to 4 bytes and stored top-down or bottom-up.
// Everything reads and writes 32-bit 0x00RRGGBB pixels; only the 32-bit format keeps
// the top byte (alpha), every other format reads it back as 0.
//
// Formats of 8 bits or fewer map indexes through a colour table. A 1-bit surface
// without a table is a device-dependent monochrome bitmap: it reads as black (0) and
// white (1), and when it is the source of a blit onto colour its bits take the
// destination's text and background colours instead (see blit.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/geometry.h"
#include "gfx/image.h"

namespace ce::gfx {

enum class Format { mono1, index4, index8, rgb555, rgb565, rgb24, argb32 };

int bits_per_pixel(Format format);
inline bool is_indexed(Format format) {
    return format == Format::mono1 || format == Format::index4 || format == Format::index8;
}

// Bytes per row of a bitmap of that format and width, padded to 4 bytes.
std::size_t row_bytes(Format format, int width);

class Surface {
public:
    Surface() = default;
    // `bits` is the first row in memory: the top row when top_down, else the bottom
    // row. The memory must hold height * row_bytes(format, width) bytes and outlive
    // the view. Colour-table entries are 0x00RRGGBB (the top byte is ignored).
    Surface(void* bits, int width, int height, Format format, bool top_down = true, std::vector<Pixel> palette = {});
    // A 32-bit top-down view of a picture's pixels.
    static Surface over(Image& image) {
        return Surface(image.pixels.data(), image.width, image.height, Format::argb32);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    Format format() const { return format_; }
    bool top_down() const { return top_down_; }
    std::size_t stride() const { return stride_; }
    bool empty() const { return width_ <= 0 || height_ <= 0 || !bits_; }
    // The memory as given: the first row in memory, height * stride() bytes.
    std::uint8_t* bits() const { return bits_; }

    const std::vector<Pixel>& palette() const { return palette_; }
    void set_palette(std::vector<Pixel> palette);

    // Start of row y (0 = top) in memory.
    std::uint8_t* row(int y) const {
        return bits_ + std::ptrdiff_t(top_down_ ? y : height_ - 1 - y) * std::ptrdiff_t(stride_);
    }
    // Row y as 32-bit pixels; only for Format::argb32.
    Pixel* row32(int y) const { return reinterpret_cast<Pixel*>(row(y)); }

    // One pixel; outside the surface get() gives 0 and set() does nothing.
    Pixel get(int x, int y) const;
    void set(int x, int y, Pixel p);
    // n pixels of row y from column x, converted; the caller keeps them inside.
    void read(int x, int y, int n, Pixel* out) const;
    void write(int x, int y, int n, const Pixel* in);
    // Raw colour-table indexes of an indexed surface (0 for other formats).
    unsigned index_at(int x, int y) const;
    void set_index(int x, int y, unsigned index);

    // The colour-table index closest to p (indexed formats).
    unsigned nearest_index(Pixel p) const;
    // What a pixel of colour p reads back as after it is stored here.
    Pixel quantize(Pixel p) const;
    // Whether the two views share any byte of memory.
    bool overlaps(const Surface& other) const;

private:
    Pixel palette_entry(unsigned index) const;

    std::uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::argb32;
    bool top_down_ = true;
    std::size_t stride_ = 0;
    std::vector<Pixel> palette_;
};

}  // namespace ce::gfx
