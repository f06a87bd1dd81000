/*
 * Tests detect_picture_format and decode_picture on BMP, PNG, JPEG and GIF data, given either as a
 * whole byte buffer or through a read callback. A helper encodes the same gradient in every
 * format. The tests then check format sniffing, conversion of each format into 0xAARRGGBB pixels,
 * truncation, caller limits, the optional converted DIB output, and how callback errors and
 * exceptions come back. JPEG is lossy, so it is compared within a per-channel tolerance; the
 * others are compared exactly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "gfx/picture/decoder.h"
#include "skinwriter/picture_samples.h"

namespace ce::gfx {
namespace {

using samples::Bytes;
using ::testing::HasSubstr;

// A callback that serves `bytes` at most `chunk` at a time, as a file might.
PictureReadFn reader(const Bytes& bytes, std::size_t chunk, int* calls = nullptr) {
    // The position lives in a shared_ptr, so every copy of the returned callback advances the same
    // cursor. bytes is captured by reference and must outlive the callback.
    auto pos = std::make_shared<std::size_t>(0);
    return [&bytes, chunk, pos, calls](void* out, std::size_t n) {
        if (calls) ++*calls;
        // Serves the smallest of the request, the chunk size and what remains. At the end of the
        // data it returns 0.
        const std::size_t take = std::min({n, chunk, bytes.size() - *pos});
        std::memcpy(out, bytes.data() + *pos, take);
        *pos += take;
        return take;
    };
}

// The largest difference of any channel, alpha included.
int max_difference(const Image& a, const Image& b) {
    int worst = 0;
    // Walks a's pixel count, so b must hold at least as many pixels. Shifts 0, 8, 16 and 24 reach
    // blue, green, red and alpha.
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            worst = std::max(worst, std::abs(int(a.pixels[i] >> shift & 0xFF) - int(b.pixels[i] >> shift & 0xFF)));
        }
    }
    return worst;
}

samples::GifShape small_gif() {
    return {.screen_width = 3,
            .screen_height = 2,
            .width = 3,
            .height = 2,
            .palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
            .indexes = {0, 1, 2, 3, 2, 1}};
}

struct Sample {
    const char* name;
    PictureFormat format;
    Bytes bytes;
};

std::vector<Sample> one_of_each(const Image& image) {
    samples::GifShape gif{.screen_width = image.width,
                          .screen_height = image.height,
                          .width = image.width,
                          .height = image.height,
                          .palette = {0, 0x808080, 0xFF0000, 0xFFFFFF}};
    // The GIF cycles through its four table colours instead of copying the image, so only its
    // dimensions match the source picture.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) gif.indexes.push_back(std::uint8_t(i % 4));
    return {{"BMP", PictureFormat::bmp, samples::bmp_of(image)},
            {"PNG", PictureFormat::png, samples::png_of(image)},
            {"JPEG", PictureFormat::jpeg, samples::jpeg_of(image)},
            {"GIF", PictureFormat::gif, samples::gif_file(gif)}};
}

TEST(PictureDecoder, TellsFormatsApartByTheirBytes) {
    for (const Sample& s : one_of_each(samples::gradient(8, 6))) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(detect_picture_format(s.bytes), s.format);
        const DecodedPicture d = decode_picture(s.bytes);
        ASSERT_TRUE(d.ok()) << d.picture.error;
        EXPECT_EQ(d.picture.format, s.format);
        EXPECT_EQ(d.picture.image.width, 8);
        EXPECT_EQ(d.picture.image.height, 6);
    }
    // "GIF88a" is neither of the two GIF signatures, and "\x89PNG" is only the first four bytes of
    // the eight-byte PNG signature, so both near misses must be reported as unknown.
    const struct {
        const char* bytes;
        const char* error;
    } unknown[] = {{"", "no picture data"},
                   {"hello, world", "not a BMP, PNG, JPEG or GIF"},
                   {"GIF88a", "not a BMP"},
                   {"\x89PNG", "not a BMP"}};
    for (const auto& u : unknown) {
        // strlen is used, so the empty string gives zero bytes and the "no picture data" path.
        const Bytes bytes(u.bytes, u.bytes + std::strlen(u.bytes));
        EXPECT_EQ(detect_picture_format(bytes), PictureFormat::unknown);
        EXPECT_THAT(decode_picture(bytes).picture.error, HasSubstr(u.error)) << u.bytes;
    }
}

TEST(PictureDecoder, ConvertsEveryKindOfPng) {
    using samples::PngShape;
    // tRNS lists alpha for indexes 0 and 1 only, so index 2 stays opaque. 16-bit samples come out
    // as their top byte (0x1234 gives 0x12, 0x8080 gives 0x80). Grey with alpha keeps grey 100 as
    // 0x64 next to alpha 50 as 0x32, not scaled by the alpha.
    const struct {
        const char* name;
        PngShape spec;
        std::vector<Pixel> expected;
    } cases[] = {
        {"RGBA",
         {.width = 2, .color_type = PNG_COLOR_TYPE_RGB_ALPHA, .samples = {255, 0, 0, 128, 0, 0, 255, 255}},
         {0x80FF0000, 0xFF0000FF}},
        {"RGB", {.width = 2, .samples = {1, 2, 3, 4, 5, 6}}, {0xFF010203, 0xFF040506}},
        {"palette with partial transparency",
         {.width = 3,
          .color_type = PNG_COLOR_TYPE_PALETTE,
          .bit_depth = 2,
          .samples = {0, 1, 2},
          .palette = {0xFF0000, 0x00FF00, 0x0000FF},
          .trns = {0, 200}},
         {0x00FF0000, 0xC800FF00, 0xFF0000FF}},
        {"1-bit grey",
         {.width = 4, .color_type = PNG_COLOR_TYPE_GRAY, .bit_depth = 1, .samples = {0, 1, 1, 0}},
         {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}},
        {"16-bit grey",
         {.width = 3, .color_type = PNG_COLOR_TYPE_GRAY, .bit_depth = 16, .samples = {0xFFFF, 0x8080, 0}},
         {0xFFFFFFFF, 0xFF808080, 0xFF000000}},
        {"grey with alpha", {.color_type = PNG_COLOR_TYPE_GRAY_ALPHA, .samples = {100, 50}}, {0x32646464}},
        {"16-bit RGB",
         {.color_type = PNG_COLOR_TYPE_RGB, .bit_depth = 16, .samples = {0xFFFF, 0, 0x1234}},
         {0xFFFF0012}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedPicture d = decode_picture(samples::png_file(c.spec));
        ASSERT_TRUE(d.ok()) << d.picture.error;
        EXPECT_EQ(d.picture.image.pixels, c.expected);
    }
    const Image image = samples::gradient(13, 11);
    // 13 by 11 is not a multiple of the 8-pixel interlace block, so some passes cover partial
    // blocks. The samples are the gradient's RGB triples, so the result must match it exactly.
    PngShape interlaced{.width = 13, .height = 11, .interlaced = true};
    for (Pixel p : image.pixels) interlaced.samples.insert(interlaced.samples.end(), {red(p), green(p), blue(p)});
    const DecodedPicture d = decode_picture(samples::png_file(interlaced));
    ASSERT_TRUE(d.ok()) << d.picture.error;
    EXPECT_EQ(d.picture.image.pixels, image.pixels);
}

TEST(PictureDecoder, DecodesJpegWithinTolerance) {
    const Image image = samples::gradient(32, 24);
    Image grey = image;
    // The grey expectation repeats each pixel's red value in all three channels.
    for (Pixel& p : grey.pixels) p = make_pixel(red(p), red(p), red(p));
    const struct {
        samples::JpegKind kind;
        const Image& expected;
    } cases[] = {{samples::JpegKind::colour, image},
                 {samples::JpegKind::grey, grey},
                 {samples::JpegKind::progressive, image},
                 {samples::JpegKind::cmyk_adobe, image}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const DecodedPicture d = decode_picture(samples::jpeg_of(image, c.kind));
        ASSERT_TRUE(d.ok()) << d.picture.error;
        ASSERT_EQ(d.picture.image.width, 32);
        ASSERT_EQ(d.picture.image.height, 24);
        // JPEG is lossy, so each channel of each pixel may be up to 12 off, alpha included.
        EXPECT_LE(max_difference(d.picture.image, c.expected), 12);
    }
}

TEST(PictureDecoder, DecodesTheFirstGifFrameWithTransparency) {
    const Pixel r = 0xFFFF0000, g = 0xFF00FF00, b = 0xFF0000FF, w = 0xFFFFFFFF;
    samples::GifShape transparent = small_gif();
    transparent.transparent = 1;
    // A 2 by 2 frame placed at (1, 1) on a 4 by 3 screen. Screen pixels outside the frame must
    // come back as 0, which is transparent black.
    samples::GifShape placed{.screen_width = 4,
                             .screen_height = 3,
                             .left = 1,
                             .top = 1,
                             .width = 2,
                             .height = 2,
                             .palette = {0xFF0000, 0x00FF00},
                             .indexes = {0, 1, 1, 0}};
    // The expectation follows the indexes row by row, so the decoder must put the rows back from
    // interlaced pass order.
    samples::GifShape interlaced{.screen_width = 1,
                                 .screen_height = 10,
                                 .height = 10,
                                 .interlaced = true,
                                 .palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
                                 .indexes = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}};
    const struct {
        const char* name;
        Bytes file;
        std::vector<Pixel> expected;
    } cases[] = {
        {"plain", samples::gif_file(small_gif()), {r, g, b, w, b, g}},
        {"transparent index keeps its colour at alpha 0",
         samples::gif_file(transparent),
         {r, g & 0xFFFFFF, b, w, b, g & 0xFFFFFF}},
        {"frame inside a larger screen", samples::gif_file(placed), {0, 0, 0, 0, 0, r, g, 0, 0, g, r, 0}},
        {"interlaced rows", samples::gif_file(interlaced), {r, g, b, w, r, g, b, w, r, g}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedPicture d = decode_picture(c.file);
        ASSERT_TRUE(d.ok()) << d.picture.error;
        EXPECT_EQ(d.picture.image.pixels, c.expected);
    }
}

TEST(PictureDecoder, ReadsThroughTheCallbackInAnyChunkSize) {
    for (const Sample& s : one_of_each(samples::gradient(40, 30))) {
        SCOPED_TRACE(s.name);
        const DecodedPicture whole = decode_picture(s.bytes);
        ASSERT_TRUE(whole.ok()) << whole.picture.error;
        // One-byte reads force every request to be served in pieces, and 7 gives odd partial
        // reads. Each must reproduce the in-memory result exactly.
        for (std::size_t chunk : {std::size_t(1), std::size_t(7), std::size_t(5000)}) {
            const DecodedPicture d = decode_picture(reader(s.bytes, chunk));
            ASSERT_TRUE(d.ok()) << chunk << ": " << d.picture.error;
            EXPECT_EQ(d.picture.image.pixels, whole.picture.image.pixels) << chunk;
        }
    }
}

TEST(PictureDecoder, RefusesTruncatedFiles) {
    for (const Sample& s : one_of_each(samples::gradient(64, 48))) {
        // Cuts each file to 10 bytes, which is inside the headers, and to half its length, which
        // is inside the pixel data. Both the buffer path and the callback path must fail.
        for (std::size_t keep : {std::size_t(10), s.bytes.size() / 2}) {
            SCOPED_TRACE(std::string(s.name) + " cut to " + std::to_string(keep));
            const Bytes cut(s.bytes.begin(), s.bytes.begin() + std::ptrdiff_t(keep));
            const DecodedPicture from_memory = decode_picture(cut);
            const DecodedPicture from_callback = decode_picture(reader(cut, 100));
            EXPECT_FALSE(from_memory.ok());
            EXPECT_FALSE(from_callback.ok());
            EXPECT_FALSE(from_memory.picture.error.empty());
            EXPECT_TRUE(from_memory.picture.image.pixels.empty());
        }
    }
}

TEST(PictureDecoder, EnforcesLimitsForEveryFormat) {
    const struct {
        PictureLimits limits;
        bool ok;
    } cases[] = {{{8, 6, 48}, true}, {{7, 6, 48}, false}, {{8, 5, 48}, false}, {{8, 6, 47}, false}};
    for (const Sample& s : one_of_each(samples::gradient(8, 6))) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(s.name) + " within " + std::to_string(c.limits.max_width) + "x" +
                         std::to_string(c.limits.max_height) + "/" + std::to_string(c.limits.max_pixels));
            const DecodedPicture d = decode_picture(s.bytes, {.limits = c.limits});
            EXPECT_EQ(d.ok(), c.ok) << d.picture.error;
            if (!c.ok) {
                EXPECT_THAT(d.picture.error, HasSubstr("size limit"));
            }
        }
    }
}

TEST(PictureDecoder, DeliversTheAskedDepth) {
    const Bytes file = samples::png_of(samples::gradient(5, 3));
    const DecodedPicture d = decode_picture(file, {.output_bpp = 16, .top_down = true});
    ASSERT_TRUE(d.ok()) << d.picture.error;
    EXPECT_EQ(d.dib.bpp, 16);
    EXPECT_TRUE(d.dib.top_down);
    // Five pixels at 2 bytes are 10 bytes, padded to a multiple of 4 gives 12 per row, and 3 rows
    // give 36.
    EXPECT_EQ(d.dib.bits.size(), 12u * 3);

    // Without output_bpp no DIB is produced.
    EXPECT_TRUE(decode_picture(file).dib.bits.empty());
    int calls = 0;
    const DecodedPicture bad = decode_picture(reader(file, 100, &calls), {.output_bpp = 3});
    EXPECT_THAT(bad.picture.error, HasSubstr("output depth 3"));
    // Zero calls show that the bad depth is refused before any byte is read.
    EXPECT_EQ(calls, 0);
}

TEST(PictureDecoder, ReportsAMisbehavingCallback) {
    for (const Sample& s : one_of_each(samples::gradient(16, 16))) {
        SCOPED_TRACE(s.name);
        // A throw (an emulated program ending mid-read) passes through once the
        // decoding library has been shut; the sanitizer build sees that nothing leaks.
        int calls = 0;
        auto throws = [&, inner = reader(s.bytes, 16)](void* out, std::size_t n) -> std::size_t {
            // The third read throws. calls staying at 3 shows the exception reaches the caller
            // without any further read.
            if (++calls == 3) throw std::runtime_error("read aborted");
            return inner(out, n);
        };
        EXPECT_THROW(decode_picture(throws), std::runtime_error);
        EXPECT_EQ(calls, 3);

        calls = 0;
        auto overreads = [&, inner = reader(s.bytes, 16)](void* out, std::size_t n) -> std::size_t {
            // Returning one byte more than asked must be reported as a callback error rather than
            // used.
            return ++calls == 3 ? n + 1 : inner(out, n);
        };
        EXPECT_THAT(decode_picture(overreads).picture.error, HasSubstr("read callback"));
    }
    // A default-constructed callback must be refused with its own message.
    EXPECT_THAT(decode_picture(PictureReadFn{}).picture.error, HasSubstr("no read callback"));
}

}  // namespace
}  // namespace ce::gfx
