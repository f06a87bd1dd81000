/*
 * Reads an uncompressed BMP, or one with bit-field masks, from a reader into a DIB section without
 * going through the image decoder. read_plain_bmp checks the headers, the depth and the colour
 * table, builds a 40-byte info header with its table, and then reads the pixel rows straight into
 * the section's memory. Every check failure returns 0, and the bitmap is deleted if its pixels
 * cannot be read. The sides are limited to 10000, matching the decoder's limit.
 */
#include "plain_bmp.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "utility/log.h"

namespace skinner {

namespace {

constexpr std::uint32_t kFileHeader = 14;
constexpr std::uint32_t kInfoHeader = 40;
// As large as the image decoder is asked to accept.
constexpr std::int64_t kMaxSide = 10000;

// Little-endian; the top byte is widened first, so shifting it by 24 cannot reach an int's sign
// bit.
std::uint32_t u32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

bool read_at(liba::ResourceReader& reader, std::uint32_t offset, void* out, std::uint32_t count) {
    // False when the seek fails or fewer bytes arrive.
    return reader.seek(offset) && reader.read(out, count) == count;
}

}  // namespace

ce::HBITMAP read_plain_bmp(liba::ResourceReader& reader, std::u16string_view name) {
    std::uint8_t head[kFileHeader + kInfoHeader];
    if (!read_at(reader, 0, head, sizeof head)) return 0;
    const std::uint8_t* info = head + kFileHeader;
    const std::uint32_t header_size = u32(info);
    const std::int32_t width = std::int32_t(u32(info + 4));
    const std::int32_t height = std::int32_t(u32(info + 8));
    const std::uint16_t bits = u16(info + 14);
    const std::uint32_t compression = u32(info + 16);
    const std::uint32_t colors_used = u32(info + 32);
    // A negative height means rows from the top; squaring bounds either sign at 10000.
    if (header_size < kInfoHeader || width <= 0 || height == 0 || width > kMaxSide ||
        std::int64_t(height) * height > kMaxSide * kMaxSide)
        return 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
    if (compression != ce::BI_RGB && compression != ce::BI_BITFIELDS) return 0;

    // The colour table (or the three bit-field masks) follows the header.
    std::uint32_t entries = 0;
    if (compression == ce::BI_BITFIELDS)
        entries = 3;
    else if (bits <= 8)
        entries = colors_used ? colors_used : 1u << bits;
    // A table larger than the depth can index is refused: 300 colours at 8 bits fails.
    if (bits <= 8 && colors_used > (1u << bits)) return 0;
    std::vector<std::uint8_t> block(sizeof(ce::BITMAPINFOHEADER) + 4 * entries);
    // Bit-field masks sit right after the first 40 bytes, inside a larger header or not.
    const std::uint32_t table_at = kFileHeader + (compression == ce::BI_BITFIELDS ? kInfoHeader : header_size);
    if (entries && !read_at(reader, table_at, block.data() + sizeof(ce::BITMAPINFOHEADER), 4 * entries)) return 0;
    auto* bitmap_info = reinterpret_cast<ce::BITMAPINFO*>(block.data());
    std::memcpy(block.data(), info, kInfoHeader);
    // Only 40 header bytes are copied, so the size says 40 whatever the file's header was.
    bitmap_info->bmiHeader.biSize = kInfoHeader;
    // Depths above 8 bits use no colour table.
    bitmap_info->bmiHeader.biClrUsed = bits <= 8 ? entries : 0;

    // Rows are padded to 4 bytes: 24 bits at width 10 gives 240 bits, rounded up to 256 bits, or
    // 32 bytes.
    const std::uint64_t stride = (std::uint64_t(bits) * std::uint64_t(width) + 31) / 32 * 4;
    const std::uint64_t count = stride * std::uint64_t(height < 0 ? -std::int64_t(height) : height);
    const std::uint32_t off_bits = u32(head + 10);
    // An offset of 0 puts the pixels right after the colour table.
    const std::uint64_t pixels_at = off_bits ? off_bits : table_at + 4ull * entries;
    // Pixel data running past the end of the reader is refused before any bitmap is made.
    if (pixels_at + count > reader.size()) return 0;

    void* pixels = nullptr;
    const ce::HBITMAP bitmap = ce::create_dib_section(0, bitmap_info, ce::DIB_RGB_COLORS, &pixels, 0, 0);
    if (!bitmap) return 0;
    // A short read deletes the bitmap it was meant to fill.
    if (!read_at(reader, std::uint32_t(pixels_at), pixels, std::uint32_t(count))) {
        ce::delete_object(bitmap);
        return 0;
    }
    os::Log::instance() << u"load_zipped_image: " << name << u" - " << long(count) << u"\n";
    return bitmap;
}

}  // namespace skinner
