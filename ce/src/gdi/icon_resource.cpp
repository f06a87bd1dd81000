// Icon resources drawn in code: a 24-bit .bmp with a 1-bit mask per size.
#include <cstdint>
#include <functional>

#include "ce/gdi.h"

namespace ce {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends v little-endian in `bytes` bytes, lowest byte first; put(b, 0x0102, 2) appends 0x02 then
// 0x01.
void put(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// A top-down .bmp file of `bpp` bits a pixel with its colour table and rows.
Bytes bmp(int size, int bpp, const Bytes& table, const Bytes& rows) {
    Bytes b{'B', 'M'};
    // Pixel rows start after the 14-byte file header, the 40-byte info header and the colour
    // table; for the 1-bit mask with its 8-byte table that is 62.
    const std::uint32_t offset = 14 + 40 + std::uint32_t(table.size());
    put(b, offset + std::uint32_t(rows.size()), 4);
    put(b, 0, 4);
    put(b, offset, 4);
    put(b, 40, 4);
    put(b, std::uint32_t(size), 4);
    // A negative height makes the rows top-down, so the first row written is the picture's top.
    put(b, std::uint32_t(-size), 4);
    put(b, 1, 2);
    put(b, std::uint32_t(bpp), 2);
    put(b, 0, 4);  // BI_RGB
    put(b, std::uint32_t(rows.size()), 4);
    // Resolution, colours used and important colours are all written as zero.
    for (int i = 0; i < 4; ++i) put(b, 0, 4);
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

IconResource::Image image(int size, const std::function<long(int, int, int)>& pixel) {
    Bytes color, mask;
    // Mask rows are padded to whole 32-bit words: 16 and 32 pixels both take 4 bytes.
    const int mask_stride = (size + 31) / 32 * 4;
    for (int y = 0; y < size; ++y) {
        Bytes mask_row(std::size_t(mask_stride), 0);
        for (int x = 0; x < size; ++x) {
            const long p = pixel(x, y, size);
            // A negative pixel value means transparent: its mask bit is set (bit 7 is the leftmost
            // pixel of the byte) and its colour is written as black.
            if (p < 0) mask_row[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
            put(color, p < 0 ? 0 : std::uint32_t(p), 3);
        }
        while (color.size() % 4) color.push_back(0);
        mask.insert(mask.end(), mask_row.begin(), mask_row.end());
    }
    return {bmp(size, 24, {}, color), bmp(size, 1, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}, mask)};
}

}  // namespace

IconResource draw_icon_resource(const std::function<long(int x, int y, int size)>& pixel) {
    IconResource r;
    // One 16-pixel and one 32-pixel image, in that order, both drawn by the same pixel function.
    for (int size : {16, 32}) r.images.push_back(image(size, pixel));
    return r;
}

}  // namespace ce
