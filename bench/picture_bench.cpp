// Picture decoding: a 240 x 320 PNG (a full-screen skin picture) through the decoder
// front door, from memory and through a read callback, next to libpng's own
// simplified reader producing the same B, G, R, A pixels, which is what a program
// would use without the device's decoder; and a 24-bit BMP of the same size next to
// a plain copy of its bytes, the floor for any reader.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "gfx/picture/bmp_reader.h"
#include "gfx/picture/decoder.h"

namespace {

// Each benchmark counts kWidth x kHeight = 76800 pixels per iteration.
constexpr int kWidth = 240, kHeight = 320;

// Gradients with a little texture, so that the PNG compresses like a real picture.
std::vector<std::uint8_t> rgb_picture() {
    // Three bytes per pixel, R, G, B, in row order: 240 x 320 x 3 = 230400 bytes.
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * kWidth + x) * 3];
            p[0] = std::uint8_t(x + ((x * y) & 7));
            // Green rises down the picture from 0 to 254 at y = 319; red stays below 256, since x
            // + 7 is at most 246.
            p[1] = std::uint8_t(y * 255 / kHeight);
            p[2] = std::uint8_t((x ^ y) & 0x3F);
        }
    }
    return rgb;
}

std::vector<std::uint8_t> png_file() {
    const std::vector<std::uint8_t> rgb = rgb_picture();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only reports the needed size in size; the second writes into
    // a buffer of that size, and resize trims it to what was written.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
    std::vector<std::uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr);
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> bmp_file() {
    const std::vector<std::uint8_t> rgb = rgb_picture();
    // 240 x 3 = 720 bytes, so rows need no padding.
    const std::size_t stride = kWidth * 3;  // already a multiple of 4
    std::vector<std::uint8_t> out(54 + stride * kHeight, 0);
    auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(&out[at], &v, 4); };
    out[0] = 'B', out[1] = 'M';
    // The file size, the pixel offset 54 (a 14-byte file header plus a 40-byte info header), the
    // info header size, then the width and height; compression stays 0 from the zero fill.
    put(2, std::uint32_t(out.size()));
    put(10, 54);
    put(14, 40);
    put(18, kWidth);
    put(22, kHeight);
    // One plane, 24 bits per pixel.
    out[26] = 1, out[28] = 24;
    for (int y = 0; y < kHeight; ++y) {
        // A positive height stores rows bottom-up, so picture row y lands at file row kHeight - 1
        // - y, with its bytes written B, G, R.
        std::uint8_t* row = &out[54 + stride * std::size_t(kHeight - 1 - y)];
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = &rgb[(std::size_t(y) * kWidth + x) * 3];
            row[3 * x] = p[2], row[3 * x + 1] = p[1], row[3 * x + 2] = p[0];
        }
    }
    return out;
}

void PngFrontDoorMemory(benchmark::State& state) {
    const auto file = png_file();
    for (auto _ : state) {
        auto d = ce::gfx::decode_picture(file);
        if (!d.ok()) state.SkipWithError(d.picture.error.c_str());
        benchmark::DoNotOptimize(d.picture.image.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(PngFrontDoorMemory);

void PngFrontDoorCallback(benchmark::State& state) {
    const auto file = png_file();
    for (auto _ : state) {
        std::size_t pos = 0;
        auto read = [&](void* out, std::size_t n) {
            // Clamps each read to the bytes left and returns 0 once the file is used up; pos
            // starts at 0 in every iteration.
            n = std::min(n, file.size() - pos);
            std::memcpy(out, file.data() + pos, n);
            pos += n;
            return n;
        };
        auto d = ce::gfx::decode_picture(read);
        if (!d.ok()) state.SkipWithError(d.picture.error.c_str());
        benchmark::DoNotOptimize(d.picture.image.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(PngFrontDoorCallback);

void PngLibpngSimplified(benchmark::State& state) {
    const auto file = png_file();
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        // Set after begin_read, so finish_read converts to B, G, R, A, one 32-bit word per pixel,
        // in a buffer sized from the header's width and height.
        image.format = PNG_FORMAT_BGRA;
        std::vector<std::uint32_t> pixels(std::size_t(image.width) * image.height);
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            state.SkipWithError(image.message);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(PngLibpngSimplified);

void Bmp24FrontDoor(benchmark::State& state) {
    const auto file = bmp_file();
    for (auto _ : state) {
        auto d = ce::gfx::decode_picture(file);
        if (!d.ok()) state.SkipWithError(d.picture.error.c_str());
        benchmark::DoNotOptimize(d.picture.image.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(Bmp24FrontDoor);

void Bmp24ToDib16(benchmark::State& state) {
    const auto file = bmp_file();
    ce::gfx::DecodeOptions options;
    // Asks the decoder for a 16-bit DIB, which is read from d.dib instead of d.picture.
    options.output_bpp = 16;
    for (auto _ : state) {
        auto d = ce::gfx::decode_picture(file, options);
        benchmark::DoNotOptimize(d.dib.bits.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(Bmp24ToDib16);

void Bmp24CopyFloor(benchmark::State& state) {
    const auto file = bmp_file();
    for (auto _ : state) {
        std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
        // Copies the 230400 pixel bytes into a buffer sized for 32-bit pixels, so only an
        // allocation and a byte copy are timed, with no conversion.
        std::memcpy(pixels.data(), file.data() + 54, file.size() - 54);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(Bmp24CopyFloor);

}  // namespace

BENCHMARK_MAIN();
