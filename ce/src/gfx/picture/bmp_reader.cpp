/*
 * Reads a BMP file held whole in memory into an Image. read_headers checks the file and
 * information headers, bit count, compression and masks, and fills a BmpLayout. locate_pixels then
 * works out where the pixel bytes begin and how many colour table entries come before them.
 * read_bmp loads the colour table, checks that uncompressed rows fit, and hands the pixel bytes to
 * the RLE or row unpacker. Each step returns an empty string on success or the reason it refused,
 * and read_bmp turns the first reason into a failed result.
 */
#include "gfx/picture/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "gfx/picture/bmp_pixels.h"

namespace ce::gfx {
namespace {

constexpr std::uint64_t kFileHeader = 14;

// Little-endian fields at offsets the caller has checked.
struct Bytes {
    std::span<const std::uint8_t> d;
    // Bytes combine low byte first: 0x34 followed by 0x12 gives 0x1234. Because u16 returns a
    // 32-bit value, u32 can shift it by 16 without losing bits.
    std::uint32_t u16(std::uint64_t at) const { return d[at] | std::uint32_t(d[at + 1]) << 8; }
    std::uint32_t u32(std::uint64_t at) const { return u16(at) | u16(at + 2) << 16; }
    // Reinterprets the unsigned value as two's complement, so 0xFFFFFFFF reads as -1. This is how
    // a negative, top-down height arrives.
    std::int32_t i32(std::uint64_t at) const { return std::int32_t(u32(at)); }
};

bool valid_bpp(int bpp) { return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

std::string check_compression(const BmpLayout& l) {
    switch (l.compression) {
        case kBmpRgb:
            return {};
        case kBmpRle8:
        case kBmpRle4:
            if (l.bpp != (l.compression == kBmpRle8 ? 8 : 4)) return "RLE with the wrong bit count";
            if (l.top_down) return "RLE pictures must be stored bottom-up";
            return {};
        case kBmpBitfields:
        case kBmpAlphaBitfields:
            if (l.bpp != 16 && l.bpp != 32) return "colour masks need 16 or 32 bits per pixel";
            return {};
        default:
            return "unsupported compression " + std::to_string(l.compression);
    }
}

// Each mask is one run of bits inside the pixel; an empty mask is a channel of zeros.
std::string check_masks(const BmpLayout& l) {
    for (std::uint32_t m : l.masks) {
        if (m == 0) continue;
        // At 16 bpp a mask such as 0x10000 has bits past bit 15 and is refused. At 32 bpp every
        // mask fits, and shifting by 32 would be undefined, hence the bpp < 32 guard.
        if (l.bpp < 32 && (m >> l.bpp) != 0) return "colour mask wider than the pixel";
        // Shifting out the trailing zeros puts the run at bit 0, where a contiguous run is 2^k -
        // 1, so adding 1 clears all of its bits. For example, 0x03E0 gives 0x1F, and 0x1F & 0x20
        // is 0, so it passes. 0x0500 gives 0x5, and 0x5 & 0x6 is 4, so it is refused.
        const std::uint32_t run = m >> std::countr_zero(m);
        if ((run & (run + 1)) != 0) return "colour mask is not one run of bits";
    }
    return {};
}

// Sides are below 2^31 and pixels at most 32 bits, so a picture's byte count (under
// 2^64) never overflows the 64-bit arithmetic used for sizes and offsets below.
struct Headers {
    BmpLayout layout;
    std::uint64_t header_end = 0;  // file header, information header and masks
    std::uint64_t entries = 0;     // colour table entries declared
    std::uint64_t entry_size = 4;
    // Colour count from the information header, where 0 means the full table for the bit count. It
    // stays 0 for the 12-byte core header.
    std::uint32_t clr_used = 0;
};

std::string read_headers(const Bytes& b, const PictureLimits& limits, Headers& h) {
    const std::uint64_t size = b.d.size();
    // The 14-byte file header and the 4-byte information header size must both be present before
    // either is read.
    if (size < kFileHeader + 4) return "truncated file header";
    if (b.d[0] != 'B' || b.d[1] != 'M') return "not a BMP file";
    const std::uint32_t info = b.u32(kFileHeader);
    if (info != 12 && info != 40 && info != 52 && info != 56 && info != 108 && info != 124) {
        return "unsupported information header size " + std::to_string(info);
    }
    // Every field read below lies within kFileHeader + info: the last 40-byte field ends at 50,
    // and the last core field ends at 26. This one check therefore bounds all of them.
    if (size < kFileHeader + info) return "truncated information header";
    BmpLayout& l = h.layout;
    std::int64_t width, height;
    if (info == 12) {
        // The core header stores unsigned 16-bit sides, so its rows are always bottom-up. Its
        // colour entries are 3 bytes each.
        width = b.u16(18);
        height = b.u16(20);
        l.bpp = int(b.u16(24));
        h.entry_size = 3;
    } else {
        width = b.i32(18);
        const std::int32_t stored = b.i32(22);
        if (stored == INT_MIN) return "bad height";
        // A negative stored height marks top-down rows, and its magnitude is the row count. The
        // magnitude is negated in 64 bits.
        l.top_down = stored < 0;
        height = l.top_down ? -std::int64_t(stored) : stored;
        l.bpp = int(b.u16(28));
        l.compression = b.u32(30);
        h.clr_used = b.u32(46);
    }
    if (!valid_bpp(l.bpp)) return "unsupported bit count " + std::to_string(l.bpp);
    if (std::string e = check_compression(l); !e.empty()) return e;
    // The sides are still 64-bit here, so a negative width or an oversized side reaches the limit
    // check intact. They are narrowed to int only after it passes.
    if (std::string e = check_picture_size(width, height, limits); !e.empty()) return e;
    l.width = int(width);
    l.height = int(height);

    h.header_end = kFileHeader + info;
    if (l.compression == kBmpBitfields || l.compression == kBmpAlphaBitfields) {
        // A 40-byte header is followed by the masks; larger ones hold them, alpha from 56 bytes.
        const std::uint64_t count = info == 40 ? (l.compression == kBmpAlphaBitfields ? 4 : 3) : (info >= 56 ? 4 : 3);
        if (info == 40) {
            if (size < h.header_end + 4 * count) return "truncated colour masks";
            h.header_end += 4 * count;
        }
        // Masks always start at offset 54. For larger headers that offset was bounded by the
        // information header check, and for 40-byte headers by the check just above.
        for (std::uint64_t i = 0; i < count; ++i) l.masks[i] = b.u32(kFileHeader + 40 + 4 * i);
    } else if (l.bpp == 16) {
        // Without given masks, 16 bpp is 5-5-5 and 32 bpp is 8-8-8 with an alpha mask of 0. As a
        // result, the top byte of a 32-bit pixel never becomes alpha.
        l.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (l.bpp == 32) {
        l.masks = {0xFF0000, 0xFF00, 0xFF, 0};
    }
    if (std::string e = check_masks(l); !e.empty()) return e;

    // With no clr_used, an 8 bpp file declares 256 entries and deeper pixels declare none. A
    // nonzero clr_used still counts entries that sit before the pixels at any depth, though
    // read_bmp loads a table only up to 8 bpp.
    const std::uint64_t full = l.bpp <= 8 ? std::uint64_t(1) << l.bpp : 0;
    h.entries = h.clr_used != 0 ? h.clr_used : full;
    return {};
}

// Where the pixels start, and how many colour table entries come before them.
std::string locate_pixels(const Bytes& b, const Headers& h, std::uint64_t& entries, std::uint64_t& offset) {
    const BmpLayout& l = h.layout;
    const std::uint64_t size = b.d.size();
    const std::uint64_t table_end = h.header_end + h.entries * h.entry_size;
    // The pixel offset lives at byte 10 of the file header, which read_headers already required to
    // be present.
    const std::uint64_t stored = b.u32(10);
    entries = h.entries;
    if (stored == 0) {
        offset = table_end;
    } else if (stored < h.header_end) {
        // Example: a 2x2 picture at 24 bpp has a stride of 8, so this fallback is taken only if
        // exactly 16 bytes follow the colour table.
        const std::uint64_t picture = bmp_row_bytes(std::uint64_t(l.width), l.bpp) * std::uint64_t(l.height);
        if (l.compression != kBmpRgb || table_end > size || size - table_end != picture) {
            return "pixel data offset points into the headers";
        }
        offset = table_end;
    } else if (stored < table_end) {
        // An offset inside the table shortens it. For example, with header_end 54, 4-byte entries
        // and offset 118, (118 - 54) / 4 = 16 entries remain.
        entries = (stored - h.header_end) / h.entry_size;
        offset = stored;
    } else {
        offset = stored;
    }
    if (offset > size) return "pixel data offset past the end of the file";
    return {};
}

}  // namespace

PictureResult read_bmp(std::span<const std::uint8_t> file, const PictureLimits& limits) {
    const Bytes b{file};
    Headers h;
    if (std::string e = read_headers(b, limits, h); !e.empty()) return PictureResult::fail(e);
    std::uint64_t entries = 0, offset = 0;
    if (std::string e = locate_pixels(b, h, entries, offset); !e.empty()) {
        return PictureResult::fail(e);
    }
    BmpLayout& l = h.layout;
    if (l.bpp <= 8) {
        // Entries past 2^bpp can never be indexed, so at most 256 are read. Any slot not read
        // stays opaque black from the fill below.
        const std::uint64_t used = std::min<std::uint64_t>(entries, std::uint64_t(1) << l.bpp);
        if (h.header_end + used * h.entry_size > file.size()) {
            return PictureResult::fail("colour table past the end of the file");
        }
        l.colors.fill(make_pixel(0, 0, 0));
        for (std::uint64_t i = 0; i < used; ++i) {
            const std::uint64_t at = h.header_end + i * h.entry_size;
            // Entries are stored blue, green, red, with a fourth reserved byte when entry_size is
            // 4.
            l.colors[i] = make_pixel(file[at + 2], file[at + 1], file[at]);
        }
    }
    const auto pixels = file.subspan(offset);
    if (l.compression == kBmpRgb || l.compression == kBmpBitfields || l.compression == kBmpAlphaBitfields) {
        const std::uint64_t stride = bmp_row_bytes(std::uint64_t(l.width), l.bpp);
        // The last row may lack its pad bytes, so the check asks for height - 1 full strides plus
        // the unpadded bytes of the last row. For example, width 3 at 24 bpp has stride 12 and
        // last 9, so two rows need 21 bytes. The test is written as a subtraction so it cannot
        // overflow.
        const std::uint64_t last = (std::uint64_t(l.width) * l.bpp + 7) / 8;
        if (pixels.size() < last || pixels.size() - last < stride * std::uint64_t(l.height - 1)) {
            return PictureResult::fail("pixel data truncated");
        }
    }
    PictureResult result;
    result.format = PictureFormat::bmp;
    result.image = Image(l.width, l.height);
    // RLE data is not length-checked above; it is checked while it is decoded, and any reason it
    // stops early becomes the failure here.
    if (l.compression == kBmpRle8 || l.compression == kBmpRle4) {
        if (std::string e = unpack_bmp_rle(pixels, l, result.image); !e.empty()) {
            return PictureResult::fail(e);
        }
    } else {
        unpack_bmp_rows(pixels, l, result.image);
    }
    return result;
}

}  // namespace ce::gfx
