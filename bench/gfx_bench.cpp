// The pixel engine on full screens (240x320 and 480x640, 32-bit): block copies,
// stretches, fills and text, each next to what a program would otherwise use: a
// memcpy per row for copies, a plain nearest-neighbour loop for stretches, FreeType
// rendering each glyph for text, and the AGG rendering library (header-only parts)
// for fills and copies where it is installed.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/blit.h"
#include "gfx/font.h"
#include "gfx/shapes.h"
#include "gfx/text.h"

#if __has_include(<agg2/agg_pixfmt_rgba.h>)
#include <agg2/agg_pixfmt_rgba.h>
#include <agg2/agg_renderer_base.h>
#include <agg2/agg_rendering_buffer.h>
// Defined only when the AGG headers are found; it gates BM_AggFillRect and BM_AggCopy, so builds
// without AGG run every other benchmark.
#define GFX_BENCH_AGG 1
#endif

namespace {

using namespace ce::gfx;

// A full-screen image plus a surface over it. Each pixel starts as `fill` XOR its index times a
// constant, so neighbouring pixels differ and runs of equal pixels cannot shortcut the work.
// `image` is declared before `surface` and so is built first, which Surface::over(image) relies
// on.
struct Screen {
    Screen(int w, int h, Pixel fill) : image(w, h, fill), surface(Surface::over(image)) {
        for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] ^= Pixel(i * 2654435761u);
    }
    Image image;
    Surface surface;
};

void set_pixels(benchmark::State& state, int w, int h) {
    // Items are pixels: iterations times w times h, e.g. 240x320 counts 76,800 per frame, so the
    // reported rate is pixels per second for every benchmark using it.
    state.SetItemsProcessed(state.iterations() * std::int64_t(w) * h);
}

// Each Args pair becomes range(0) as width and range(1) as height.
void screen_sizes(benchmark::internal::Benchmark* b) { b->Args({240, 320})->Args({480, 640}); }

void BM_BitBltSrcCopy(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    Screen src(w, h, 0x123456), dst(w, h, 0);
    DrawContext ctx;
    for (auto _ : state) {
        bit_blt(dst.surface, {0, 0, w, h}, &src.surface, {0, 0}, SRCCOPY, ctx);
        // Marks the destination memory as used so the copies cannot be dropped as dead stores.
        benchmark::DoNotOptimize(dst.image.pixels.data());
    }
    set_pixels(state, w, h);
}
BENCHMARK(BM_BitBltSrcCopy)->Apply(screen_sizes);

void BM_MemcpyRowsBaseline(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    Screen src(w, h, 0x123456), dst(w, h, 0);
    for (auto _ : state) {
        // One memcpy per row through row32, w*4 bytes each (960 bytes at width 240), the same
        // row-by-row access that a blit between surfaces has.
        for (int y = 0; y < h; ++y) std::memcpy(dst.surface.row32(y), src.surface.row32(y), std::size_t(w) * 4);
        benchmark::DoNotOptimize(dst.image.pixels.data());
    }
    set_pixels(state, w, h);
}
BENCHMARK(BM_MemcpyRowsBaseline)->Apply(screen_sizes);

// The transparent-picture idiom over the whole screen: mask with SRCAND, picture
// with SRCPAINT.
void BM_BitBltMaskedPair(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    Screen mask(w, h, 0xFFFFFF), picture(w, h, 0x445566), dst(w, h, 0);
    DrawContext ctx;
    // Two full-screen passes per frame, yet set_pixels still counts each pixel once, so the rate
    // is per composited pixel, not per pass.
    for (auto _ : state) {
        bit_blt(dst.surface, {0, 0, w, h}, &mask.surface, {0, 0}, SRCAND, ctx);
        bit_blt(dst.surface, {0, 0, w, h}, &picture.surface, {0, 0}, SRCPAINT, ctx);
        benchmark::DoNotOptimize(dst.image.pixels.data());
    }
    set_pixels(state, w, h);
}
BENCHMARK(BM_BitBltMaskedPair)->Apply(screen_sizes);

// A 16-bit (5-6-5) screen fed from 32-bit pictures.
void BM_BitBltTo565(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    Screen src(w, h, 0x123456);
    // The 16-bit target is a raw byte buffer of row_bytes(rgb565, w) per row times h, wrapped in a
    // Surface without an Image; every pixel is converted from 32 to 16 bits.
    std::vector<std::uint8_t> bits(row_bytes(Format::rgb565, w) * std::size_t(h));
    Surface dst(bits.data(), w, h, Format::rgb565);
    DrawContext ctx;
    for (auto _ : state) {
        bit_blt(dst, {0, 0, w, h}, &src.surface, {0, 0}, SRCCOPY, ctx);
        benchmark::DoNotOptimize(bits.data());
    }
    set_pixels(state, w, h);
}
BENCHMARK(BM_BitBltTo565)->Apply(screen_sizes);

// A half-size picture stretched to the full screen.
void BM_StretchBlt(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    // Source is half size in each direction: 120x160 stretched to 240x320, so each source pixel
    // covers a 2x2 block.
    Screen src(w / 2, h / 2, 0x123456), dst(w, h, 0);
    DrawContext ctx;
    for (auto _ : state) {
        stretch_blt(dst.surface, 0, 0, w, h, &src.surface, 0, 0, w / 2, h / 2, SRCCOPY, ctx);
        benchmark::DoNotOptimize(dst.image.pixels.data());
    }
    set_pixels(state, w, h);
}
BENCHMARK(BM_StretchBlt)->Apply(screen_sizes);

void BM_StretchLoopBaseline(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    int sw = w / 2, sh = h / 2;
    Screen src(sw, sh, 0x123456), dst(w, h, 0);
    for (auto _ : state) {
        for (int y = 0; y < h; ++y) {
            // Nearest neighbour by integer scaling: with h=320 and sh=160, row y=5 reads source
            // row 5*160/320 = 2, truncated; columns use the same rule.
            const Pixel* s = src.surface.row32(y * sh / h);
            Pixel* d = dst.surface.row32(y);
            for (int x = 0; x < w; ++x) d[x] = s[x * sw / w];
        }
        benchmark::DoNotOptimize(dst.image.pixels.data());
    }
    set_pixels(state, w, h);
}
BENCHMARK(BM_StretchLoopBaseline)->Apply(screen_sizes);

void BM_FillRect(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    Screen dst(w, h, 0);
    DrawContext ctx;
    for (auto _ : state) {
        fill_rect(dst.surface, {0, 0, w, h}, Brush::solid(0x336699), ctx);
        benchmark::DoNotOptimize(dst.image.pixels.data());
    }
    set_pixels(state, w, h);
}
BENCHMARK(BM_FillRect)->Apply(screen_sizes);

#ifdef GFX_BENCH_AGG
void BM_AggFillRect(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    Screen dst(w, h, 0);
    // The AGG buffer wraps the same pixel memory as the Screen, with a stride of w*4 bytes, so
    // pixfmt_bgra32 sees 4 bytes per pixel.
    agg::rendering_buffer buffer(reinterpret_cast<agg::int8u*>(dst.image.pixels.data()), unsigned(w), unsigned(h),
                                 w * 4);
    agg::pixfmt_bgra32 format(buffer);
    agg::renderer_base<agg::pixfmt_bgra32> renderer(format);
    for (auto _ : state) {
        // copy_bar takes inclusive corners, so (0,0) to (w-1,h-1) covers the whole screen; it
        // writes the colour without blending.
        renderer.copy_bar(0, 0, w - 1, h - 1, agg::rgba8(0x33, 0x66, 0x99, 0));
        benchmark::DoNotOptimize(dst.image.pixels.data());
    }
    set_pixels(state, w, h);
}
BENCHMARK(BM_AggFillRect)->Apply(screen_sizes);

void BM_AggCopy(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    Screen src(w, h, 0x123456), dst(w, h, 0);
    agg::rendering_buffer from(reinterpret_cast<agg::int8u*>(src.image.pixels.data()), unsigned(w), unsigned(h), w * 4);
    agg::rendering_buffer to(reinterpret_cast<agg::int8u*>(dst.image.pixels.data()), unsigned(w), unsigned(h), w * 4);
    agg::pixfmt_bgra32 format(to);
    agg::renderer_base<agg::pixfmt_bgra32> renderer(format);
    for (auto _ : state) {
        // A null rectangle copies the whole source buffer to (0,0) of the destination.
        renderer.copy_from(from, nullptr, 0, 0);
        benchmark::DoNotOptimize(dst.image.pixels.data());
    }
    set_pixels(state, w, h);
}
BENCHMARK(BM_AggCopy)->Apply(screen_sizes);
#endif

const std::u16string kLine = u"Check/uncheck appropriate components";

// One line of 36 characters in the 13-pixel system font, per iteration.
void BM_DrawTextLine(benchmark::State& state) {
    Screen dst(240, 320, 0xFFFFFF);
    FontCache cache;
    auto font = cache.get({u"Tahoma", 13});
    // cache.get yields null when Tahoma can't be had; the benchmark then reports an error and
    // returns without entering the timing loop.
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    DrawContext ctx;
    // Text is drawn without filling its background, so only glyph pixels are written.
    ctx.opaque_background = false;
    int y = 0;
    for (auto _ : state) {
        font->draw(dst.surface, 2, y, kLine, ctx);
        // The line moves down 13 rows per iteration and wraps below 300: 286, then 299, then 12.
        // The lowest line starts at 299 and so still fits in 320 rows.
        y = (y + 13) % 300;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawTextLine);

// A word-wrapped paragraph laid out and drawn in a rectangle.
void BM_DrawTextWordBreak(benchmark::State& state) {
    Screen dst(240, 320, 0xFFFFFF);
    FontCache cache;
    auto font = cache.get({u"Tahoma", 13});
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    DrawContext ctx;
    const std::u16string text =
        u"Check/uncheck appropriate components to enable/disable them. Press Settings button for additional options.";
    // The same paragraph is wrapped to the width of the rectangle and drawn on every iteration,
    // and one item is counted per paragraph.
    for (auto _ : state) draw_text(dst.surface, text, {9, 180, 232, 250}, DT_WORDBREAK, *font, ctx);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawTextWordBreak);

// The same line rendered glyph by glyph straight through FreeType and blended by
// hand, without a glyph cache.
void BM_FreeTypeLineBaseline(benchmark::State& state) {
    Screen dst(240, 320, 0xFFFFFF);
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) ||
        FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", 0, &face)) {
        state.SkipWithError("no font");
        return;
    }
    // An 11-pixel size; the baseline below sits 11 rows under the line's top y.
    FT_Set_Pixel_Sizes(face, 0, 11);
    int y = 0;
    for (auto _ : state) {
        int pen = 2, baseline = y + 11;
        for (char16_t c : kLine) {
            FT_Load_Char(face, c, FT_LOAD_RENDER);
            const FT_Bitmap& b = face->glyph->bitmap;
            for (unsigned r = 0; r < b.rows; ++r) {
                // Glyph rows are placed from the baseline upwards by bitmap_top. Rows and columns
                // outside 240x320 are skipped rather than clipped up front.
                int py = baseline - face->glyph->bitmap_top + int(r);
                if (py < 0 || py >= 320) continue;
                for (unsigned col = 0; col < b.width; ++col) {
                    int px = pen + face->glyph->bitmap_left + int(col);
                    if (px < 0 || px >= 240) continue;
                    // Coverage byte from 0 to 255; pitch is the row stride of FreeType's bitmap,
                    // which can be wider than its width.
                    unsigned a = b.buffer[r * unsigned(b.pitch) + col];
                    Pixel& d = dst.image.at(px, py);
                    Pixel out = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        unsigned v = (d >> shift) & 0xFF;  // towards black text
                        // Each 8-bit channel is darkened by coverage with rounding: v=255 and
                        // a=128 give (32640+127)/255 = 128, so 127 is stored; at a=255 the channel
                        // becomes 0.
                        out |= Pixel(v - (v * a + 127) / 255) << shift;
                    }
                    d = out;
                }
            }
            // advance.x is in 26.6 fixed point; shifting right by 6 keeps whole pixels, e.g. 448
            // becomes 7.
            pen += int(face->glyph->advance.x >> 6);
        }
        y = (y + 13) % 300;
    }
    // Face and library are released after the loop, once the timing is done.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FreeTypeLineBaseline);

}  // namespace

BENCHMARK_MAIN();
