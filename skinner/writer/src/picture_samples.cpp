/*
 * Writes sample picture files for tests. bmp_file lays out BMP headers byte by byte from
 * BmpFields, and bmp_rows packs pixel values into padded BMP rows; bmp_of chains the two for an
 * Image. PNG, JPEG and GIF files are encoded by libpng, libjpeg and giflib, each writing into a
 * byte vector through a callback or a memory destination. gradient gives a smooth image for lossy
 * round trips.
 */
#include "skinwriter/picture_samples.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

namespace ce::gfx::samples {

// Little-endian. vector::at throws instead of growing the buffer, so a write past the end fails
// loudly.
void put_u16(Bytes& b, std::size_t at, std::uint32_t v) {
    b.at(at) = std::uint8_t(v);
    b.at(at + 1) = std::uint8_t(v >> 8);
}

void put_u32(Bytes& b, std::size_t at, std::uint32_t v) {
    // Low half first, keeping the whole word little-endian.
    put_u16(b, at, v & 0xFFFF);
    put_u16(b, at + 2, v >> 16);
}

Bytes bmp_file(const BmpFields& f, const Bytes& pixels) {
    // Any info_size other than 12 gets at least 40 bytes of room, but the header still states the
    // size as given. For example, 108 reserves 108 bytes.
    const bool core = f.info_size == 12;
    const std::size_t info = std::max<std::size_t>(f.info_size, core ? 12 : 40);
    Bytes b(14 + info, 0);
    b[0] = 'B', b[1] = 'M';
    put_u32(b, 14, f.info_size);
    if (core) {
        // The core header holds width and height as 16-bit words, so larger values are truncated.
        put_u16(b, 18, std::uint32_t(f.width));
        put_u16(b, 20, std::uint32_t(f.height));
        put_u16(b, 22, 1);
        put_u16(b, 24, f.bpp);
    } else {
        put_u32(b, 18, std::uint32_t(f.width));
        put_u32(b, 22, std::uint32_t(f.height));
        put_u16(b, 26, 1);
        put_u16(b, 28, f.bpp);
        put_u32(b, 30, f.compression);
        put_u32(b, 46, f.clr_used);
    }
    // Masks start at 54, right after a 40-byte header. Inside a larger header they overwrite its
    // own fields, and where the header is shorter the buffer is grown with zeros first.
    for (std::size_t i = 0; i < f.masks.size(); ++i) {
        const std::size_t at = 54 + 4 * i;
        if (at + 4 > b.size()) b.resize(at + 4, 0);
        put_u32(b, at, f.masks[i]);
    }
    // Each 0xRRGGBB is written low byte first as B, G, R, plus a zero fourth byte outside core
    // files.
    for (std::uint32_t c : f.palette) {
        b.push_back(std::uint8_t(c)), b.push_back(std::uint8_t(c >> 8)), b.push_back(std::uint8_t(c >> 16));
        if (!core) b.push_back(0);
    }
    // Must run before the pixels are appended so that the default points right after the palette.
    put_u32(b, 10, f.off_bits.value_or(std::uint32_t(b.size())));
    b.insert(b.end(), pixels.begin(), pixels.end());
    // The file size is written last, once every byte is in place.
    put_u32(b, 2, std::uint32_t(b.size()));
    return b;
}

Bytes bmp_rows(const std::vector<std::uint32_t>& values, int width, int bpp, bool top_down) {
    const int height = int(values.size()) / width;
    // Rounds bits up to whole 32-bit words. Width 3 at 24 bpp is 72 bits, giving (72 + 31) / 32 *
    // 4 = 12 bytes: 9 of data and 3 of padding.
    const std::size_t stride = (std::size_t(width) * bpp + 31) / 32 * 4;
    Bytes out(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        // Bottom-up by default, so source row 0 lands in the last stored row.
        std::uint8_t* row = out.data() + stride * std::size_t(top_down ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = values[std::size_t(y) * width + x];
            if (bpp < 8) {
                // Packs from the high bits down. At 4 bpp, x = 1 shifts by 8 - 4 - 4 = 0 into the
                // low nibble of byte 0.
                row[x * bpp / 8] |= std::uint8_t(v << (8 - bpp - (x * bpp) % 8));
            } else {
                // Low byte first, so a 24-bpp 0xRRGGBB is stored as B, G, R.
                for (int i = 0; i < bpp / 8; ++i) row[x * bpp / 8 + i] = std::uint8_t(v >> (8 * i));
            }
        }
    }
    return out;
}

Bytes bmp_of(const Image& image) {
    std::vector<std::uint32_t> values;
    // Only the low 24 bits of each pixel are kept.
    for (Pixel p : image.pixels) values.push_back(p & 0xFFFFFF);
    BmpFields f;
    f.width = image.width;
    f.height = image.height;
    return bmp_file(f, bmp_rows(values, image.width, 24));
}

namespace {

// libpng calls this for each chunk of output and appends it to the vector passed as the io
// pointer.
void write_to_vector(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

}  // namespace

Bytes png_file(const PngShape& s) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng long-jumps here on any error, and the jump is turned into an exception.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png write failed");
    png_set_write_fn(png, &out, write_to_vector, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bit_depth, s.color_type,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (std::uint32_t c : s.palette) {
        palette.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    }
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!s.trns.empty()) png_set_tRNS(png, info, s.trns.data(), int(s.trns.size()), nullptr);
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const std::size_t stride = png_get_rowbytes(png, info);
    // Rows start zeroed because samples under 8 bits are ORed in.
    std::vector<Bytes> rows(s.height, Bytes(stride, 0));
    for (int y = 0; y < s.height; ++y) {
        for (int i = 0; i < s.width * channels; ++i) {
            const std::uint32_t v = s.samples[std::size_t(y) * s.width * channels + i];
            std::uint8_t* row = rows[y].data();
            if (s.bit_depth == 16) {
                // 16-bit samples go high byte first, as PNG stores them.
                row[2 * i] = std::uint8_t(v >> 8), row[2 * i + 1] = std::uint8_t(v);
            } else {
                const int bit = i * s.bit_depth;
                // Sub-byte packing from the high bits down. At depth 2, i = 3 gives bit 6 and a
                // shift of 0.
                row[bit / 8] |= std::uint8_t(v << (8 - s.bit_depth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (Bytes& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes png_of(const Image& image) {
    PngShape s;
    s.width = image.width;
    s.height = image.height;
    s.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    // Four samples per pixel, matching the RGBA colour type.
    for (Pixel p : image.pixels) s.samples.insert(s.samples.end(), {red(p), green(p), blue(p), alpha(p)});
    return png_file(s);
}

Bytes jpeg_of(const Image& image, JpegKind kind) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself. It is copied into the result and released with
    // std::free afterwards.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = image.width;
    cinfo.image_height = image.height;
    const bool grey = kind == JpegKind::grey;
    // The components and colour space must be set before jpeg_set_defaults, which chooses its
    // settings from in_color_space.
    cinfo.input_components = grey ? 1 : kind == JpegKind::cmyk_adobe ? 4 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : kind == JpegKind::cmyk_adobe ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (kind == JpegKind::progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Sized for four components, the widest kind, so one buffer serves every kind.
    Bytes row(std::size_t(image.width) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = image.at(x, int(cinfo.next_scanline));
            std::uint8_t* px = row.data() + std::size_t(x) * cinfo.input_components;
            if (grey) {
                px[0] = red(p);
            } else if (kind == JpegKind::cmyk_adobe) {  // stored inverted, no black ink
                px[0] = red(p), px[1] = green(p), px[2] = blue(p), px[3] = 255;
            } else {
                px[0] = red(p), px[1] = green(p), px[2] = blue(p);
            }
        }
        JSAMPROW r = row.data();
        // Writes one scanline, which advances next_scanline and ends the loop after the last row.
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

namespace {

// Returning n tells giflib that every byte was taken.
int gif_write(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

}  // namespace

Bytes gif_file(const GifShape& s) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gif_write, &error);
    ColorMapObject* map = GifMakeMapObject(int(s.palette.size()), nullptr);
    for (std::size_t i = 0; i < s.palette.size(); ++i) {
        map->Colors[i] = {GifByteType(s.palette[i] >> 16), GifByteType(s.palette[i] >> 8), GifByteType(s.palette[i])};
    }
    // GIF89 is needed for the graphics control extension that carries the transparent index.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, s.screen_width, s.screen_height, map->BitsPerPixel, 0, map);
    // The graphics control block must come before the image descriptor of the frame it affects.
    if (s.transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = s.transparent;
        GifByteType ext[4];
        const std::size_t n = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
    }
    EGifPutImageDesc(gif, s.left, s.top, s.width, s.height, s.interlaced, nullptr);
    std::vector<GifPixelType> line(s.width);
    // An interlaced frame is written in the order its rows are stored.
    std::vector<int> order;
    if (s.interlaced) {
        // Four passes: every eighth row from 0, every eighth from 4, every fourth from 2, then
        // every second from 1. Height 5 gives the order 0, 4, 2, 1, 3.
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
            for (int y = start; y < s.height; y += step) order.push_back(y);
        }
    } else {
        for (int y = 0; y < s.height; ++y) order.push_back(y);
    }
    for (int y : order) {
        std::memcpy(line.data(), s.indexes.data() + std::size_t(y) * s.width, s.width);
        EGifPutLine(gif, line.data(), s.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

Image gradient(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red grows along x and green down y, each from 0 to 255. Blue reaches 127 at the far
            // corner. max(…, 1) keeps a one-pixel width or height from dividing by zero, so width
            // 1 gives red 0.
            image.at(x, y) = make_pixel(std::uint8_t(x * 255 / std::max(width - 1, 1)),
                                        std::uint8_t(y * 255 / std::max(height - 1, 1)),
                                        std::uint8_t((x + y) * 127 / std::max(width + height - 2, 1)));
        }
    }
    return image;
}

}  // namespace ce::gfx::samples
