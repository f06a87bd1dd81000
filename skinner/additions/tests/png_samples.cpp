/*
 * Builds PNG files in memory with libpng from a PngShape, and reads files back through libpng as
 * 8-bit RGBA. libpng talks to byte vectors through the write and read callbacks here. Its errors
 * longjmp back to the setjmp in write_png, which throws, or in libpng_rgba, which returns none.
 * The chunk helpers walk a file's chunks to pull out the image data or split it into one-byte
 * chunks. zlib_inflate makes two inflate passes over a zlib stream: a raw pass to find its end and
 * data, then a whole pass with a recomputed check value.
 */
#include "png_samples.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>

namespace pngtest {

namespace {

// This is libpng's write callback. The io pointer is the Bytes given to png_set_write_fn, and each
// block libpng writes is appended to it.
void append(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Nothing is buffered outside the vector, so flush has nothing to do.
void flush_nothing(png_structp) {}

// Holds the file being read and the offset of its next byte.
struct Source {
    const Bytes* bytes;
    std::size_t at;
};
void take(png_structp png, png_bytep data, png_size_t n) {
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    // at never passes size, so the subtraction cannot wrap. Asking for more than is left raises
    // png_error, which longjmps out of the read, so a cut file makes libpng_rgba return none.
    if (s->bytes->size() - s->at < n) png_error(png, "short file");
    std::memcpy(data, s->bytes->data() + s->at, n);
    s->at += n;
}

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
void put_be32(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// Each chunk as (type, data).
template <class F>
void each_chunk(const Bytes& png, F f) {
    // Starts after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, its data
    // and a 4-byte CRC, hence 12 + length per step. A tail under 12 bytes ends the walk.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(&png[at]);
        f(&png[at + 4], &png[at + 8], std::size_t(length));
        at += 12 + length;
    }
}

void put_chunk(Bytes& out, const std::uint8_t* type, const std::uint8_t* data, std::size_t n) {
    put_be32(out, std::uint32_t(n));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + n);
    // The CRC covers the type and data, n + 4 bytes from start, but not the length.
    put_be32(out, std::uint32_t(crc32(0, out.data() + start, uInt(n + 4))));
}

}  // namespace

// Grey, palette and any other type count as one sample per pixel.
int channels(int color_type) {
    switch (color_type) {
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
    }
}

PngShape sample_shape(int width, int height, int color_type, int bit_depth, unsigned seed) {
    PngShape s;
    s.width = width;
    s.height = height;
    s.color_type = color_type;
    s.bit_depth = bit_depth;
    const int n = channels(color_type);
    // limit is the largest sample value: 1 at depth 1, 65535 at depth 16.
    std::uint32_t limit = (1u << bit_depth) - 1;
    if (color_type == PNG_COLOR_TYPE_PALETTE) {
        // Palette indexes stop at 12. So a palette has 13 entries at depths 4 and 8, but only 2 at
        // depth 1 and 4 at depth 2.
        limit = std::min(limit, 12u);
        for (std::uint32_t i = 0; i <= limit; ++i) s.palette.push_back(0x10305Fu * (i + 1) ^ seed);
    }
    std::uint32_t r = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < n; ++c) {
                r = r * 1103515245u + 12345u;
                // Runs of equal pixels, gradients and noise, so every filter has work.
                const std::uint32_t v = (x / 5) % 3 == 0   ? (std::uint32_t(x + y) * 37u + std::uint32_t(c) * 11u)
                                        : (x / 5) % 3 == 1 ? std::uint32_t(y * 7)
                                                           : r >> 16;
                // Columns come in bands of five: a gradient, then one value per row, then noise.
                // At depth 16 the value is multiplied by 257 before the modulus, and at depth 1
                // every sample ends up 0 or 1.
                s.samples.push_back(std::uint16_t((v * (bit_depth == 16 ? 257u : 1u)) % (limit + 1)));
            }
    return s;
}

Bytes write_png(const PngShape& s) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by a longjmp to here; the structs are freed and the failure becomes an
    // exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the file");
    }
    png_set_write_fn(png, &out, append, flush_nothing);
    png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bit_depth, s.color_type,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Each 0xRRGGBB entry is split into its three bytes.
    for (std::uint32_t c : s.palette) palette.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_color_16 key{};
    if (s.key) {
        // gray and red both take the first value: libpng reads gray for grey images, and red,
        // green and blue for colour ones.
        key.gray = (*s.key)[0];
        key.red = (*s.key)[0];
        key.green = (*s.key)[1];
        key.blue = (*s.key)[2];
    }
    // A single tRNS chunk carries the palette alphas or else the key; a shape with neither gets no
    // tRNS chunk.
    if (!s.palette_alpha.empty() || s.key)
        png_set_tRNS(png, info, s.palette_alpha.empty() ? nullptr : s.palette_alpha.data(), int(s.palette_alpha.size()),
                     s.key ? &key : nullptr);
    // A filter of 0 keeps libpng's own choice.
    if (s.filter) png_set_filter(png, PNG_FILTER_TYPE_BASE, s.filter);
    // Level 0 gives stored blocks and Z_FIXED gives fixed Huffman blocks; anything else keeps
    // zlib's defaults, which the filter test checks are dynamic.
    if (s.blocks == Blocks::stored) png_set_compression_level(png, 0);
    if (s.blocks == Blocks::fixed) png_set_compression_strategy(png, Z_FIXED);
    png_write_info(png, info);
    // Set after the header is written, this lets png_write_image take whole rows and write the
    // seven Adam7 passes itself.
    if (s.interlaced) png_set_interlace_handling(png);
    const int n = channels(s.color_type);
    const std::size_t stride = png_get_rowbytes(png, info);
    // Rows start zeroed because depths below 8 OR each sample into its byte.
    std::vector<Bytes> rows(std::size_t(s.height), Bytes(stride, 0));
    std::size_t k = 0;
    for (int y = 0; y < s.height; ++y) {
        Bytes& row = rows[std::size_t(y)];
        for (int i = 0; i < s.width * n; ++i) {
            // samples is read strictly in order, so it must hold width x height x channels values.
            const std::uint16_t v = s.samples[k++];
            if (s.bit_depth == 16) {
                row[std::size_t(2 * i)] = std::uint8_t(v >> 8);
                row[std::size_t(2 * i + 1)] = std::uint8_t(v);
            } else if (s.bit_depth == 8) {
                row[std::size_t(i)] = std::uint8_t(v);
            } else {
                const int bit = i * s.bit_depth;
                // The first sample takes the high bits. At depth 4, i = 1 gives bit 4 and a shift
                // of 0, the low nibble of byte 0. At depth 1, i = 0 shifts by 7.
                row[std::size_t(bit / 8)] |= std::uint8_t(v << (8 - s.bit_depth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes image_data(const Bytes& png) {
    Bytes data;
    each_chunk(png, [&](const std::uint8_t* type, const std::uint8_t* body, std::size_t n) {
        // Joins the bodies of all IDAT chunks in file order.
        if (std::memcmp(type, "IDAT", 4) == 0) data.insert(data.end(), body, body + n);
    });
    return data;
}

Bytes one_byte_chunks(const Bytes& png) {
    // The signature is copied as is.
    Bytes out(png.begin(), png.begin() + 8);
    bool written = false;
    each_chunk(png, [&](const std::uint8_t* type, const std::uint8_t* body, std::size_t n) {
        if (std::memcmp(type, "IDAT", 4) != 0) {
            // Every other chunk is rewritten unchanged with a fresh CRC.
            put_chunk(out, type, body, n);
            return;
        }
        // At the first IDAT all image data goes out as one-byte IDAT chunks. Later IDATs are
        // skipped, since their bytes have already gone out.
        if (written) return;
        written = true;
        const Bytes data = image_data(png);
        for (std::uint8_t b : data) put_chunk(out, type, &b, 1);
    });
    return out;
}

std::optional<Bytes> libpng_rgba(const Bytes& file) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Source source{&file, 0};
    Bytes pixels;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_set_read_fn(png, &source, take);
    png_read_info(png, info);
    // These transforms bring every kind to 8-bit RGBA. Palettes, low depths and tRNS are expanded,
    // 16-bit samples cut to their high byte, grey made RGB, and an opaque 0xFF alpha added where
    // there is none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // libpng then undoes Adam7 itself, so png_read_image fills full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // A row that is not 4 bytes per pixel means the transforms did not give RGBA, and the file
    // counts as refused.
    if (png_get_rowbytes(png, info) != w * 4) png_error(png, "not RGBA");
    pixels.resize(w * h * 4);
    // The row pointers index one buffer, so rows sit top to bottom without gaps.
    for (std::size_t y = 0; y < h; ++y) rows.push_back(pixels.data() + y * w * 4);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

namespace {

// Inflates all of `in`; Z_STREAM_END or the error met.
int zlib_run(z_stream& s, Bytes& out) {
    std::uint8_t chunk[16384];
    for (;;) {
        s.next_out = chunk;
        s.avail_out = sizeof chunk;
        // Output is collected into the 16 KiB buffer one round at a time.
        const int rc = inflate(&s, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - s.avail_out));
        // Z_STREAM_END or any error ends the loop.
        if (rc != Z_OK) return rc;
        // Input used up while output room is left means the stream stopped before its end. This is
        // reported as Z_BUF_ERROR rather than looping forever.
        if (s.avail_in == 0 && s.avail_out != 0) return Z_BUF_ERROR;
    }
}

}  // namespace

std::optional<Bytes> zlib_inflate(std::span<const std::uint8_t> stream) {
    // A stream shorter than its 2-byte header gives none.
    if (stream.size() < 2) return std::nullopt;
    // The raw pass finds where the compressed data ends...
    Bytes raw;
    z_stream s{};
    // -15 selects raw deflate, with no header or check value, so the 2 header bytes are skipped by
    // hand.
    inflateInit2(&s, -15);
    s.next_in = const_cast<Bytef*>(stream.data() + 2);
    s.avail_in = uInt(stream.size() - 2);
    const int rc = zlib_run(s, raw);
    // Counts the bytes of deflate data consumed; anything after them, the stored check value
    // included, is dropped.
    const std::size_t used = stream.size() - 2 - s.avail_in;
    inflateEnd(&s);
    if (rc != Z_STREAM_END) return std::nullopt;
    // ...and the whole stream, given the right check value, is judged as zlib does.
    Bytes whole(stream.begin(), stream.begin() + std::ptrdiff_t(2 + used));
    // Computes the check value from the data the raw pass gave and appends it. A wrong stored
    // value then cannot fail the second pass, while a bad header still can.
    const std::uint32_t adler = std::uint32_t(adler32(adler32(0, nullptr, 0), raw.data(), uInt(raw.size())));
    put_be32(whole, adler);
    Bytes out;
    z_stream t{};
    // inflateInit expects a zlib header, so zlib itself judges the two header bytes.
    inflateInit(&t);
    t.next_in = whole.data();
    t.avail_in = uInt(whole.size());
    const int whole_rc = zlib_run(t, out);
    inflateEnd(&t);
    if (whole_rc != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace pngtest
