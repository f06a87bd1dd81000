// The framework's rotate routine against AGG's transformed-image rendering of the same
// 64 x 64 picture at 30 degrees into a 240 x 320 buffer, blending, in the same run.
#include <agg_image_accessors.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <numbers>
#include <vector>

#include "skinner/rotate_blit.h"

namespace {

// Each view's row stride is the width times 4, as every pixel is one 32-bit word.
constexpr int kSide = 64, kWidth = 240, kHeight = 320;
// pi / 6 radians is the 30 degrees both benchmarks rotate by.
constexpr double kAngle = std::numbers::pi / 6;

// A picture with a transparent rim and a gradient inside, and a grey destination.
struct Buffers {
    std::vector<std::uint32_t> picture = std::vector<std::uint32_t>(kSide * kSide);
    std::vector<std::uint32_t> screen = std::vector<std::uint32_t>(kWidth * kHeight, 0xFF808080u);
    // Each pixel is alpha, then x * 4, y * 4 and 0x40 from high byte to low; the alpha byte is 0
    // on the 2-pixel rim and 0xFF inside. For example, x = 10, y = 5 gives 0xFF281440, and x = 0
    // gives 0x00000440. x * 4 tops out at 252, so it never spills into the next byte.
    Buffers() {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                picture[std::size_t(y * kSide + x)] = (x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2
                                                           ? 0u
                                                           : 0xFF000000u) |
                                                      std::uint32_t(x * 4) << 16 | std::uint32_t(y * 4) << 8 | 0x40u;
    }
    // Both libraries take raw bytes, so the word vectors are handed out as byte pointers.
    agg::int8u* picture_bytes() { return reinterpret_cast<agg::int8u*>(picture.data()); }
    agg::int8u* screen_bytes() { return reinterpret_cast<agg::int8u*>(screen.data()); }
};

void BM_RotateBlit(benchmark::State& state) {
    Buffers b;
    const skinner::PixelView source(b.picture_bytes(), kSide, kSide, kSide * 4);
    const skinner::PixelView screen(b.screen_bytes(), kWidth, kHeight, kWidth * 4);
    // The screen is not reset between iterations, so each pass blends onto the previous result.
    for (auto _ : state) {
        skinner::rotate_blit(screen, source, {kWidth / 2, kHeight / 2}, {0, 0}, {kSide, kSide}, {kSide / 2, kSide / 2},
                             kAngle, true, true);
        benchmark::DoNotOptimize(b.screen.data());
    }
    // Items count the 4096 source pixels per pass, so both benchmarks report the same unit.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kSide * kSide);
}

void BM_AggTransformedImage(benchmark::State& state) {
    Buffers b;
    agg::rendering_buffer source_buffer(b.picture_bytes(), kSide, kSide, kSide * 4);
    agg::rendering_buffer screen_buffer(b.screen_bytes(), kWidth, kHeight, kWidth * 4);
    agg::pixfmt_bgra32 source(source_buffer), screen(screen_buffer);
    agg::renderer_base<agg::pixfmt_bgra32> renderer(screen);
    // AGG's *= applies the right-hand transform after the left. The picture's centre goes to the
    // origin, is turned 30 degrees, and lands on the screen centre (120, 160).
    agg::trans_affine placement = agg::trans_affine_translation(-kSide / 2.0, -kSide / 2.0);
    placement *= agg::trans_affine_rotation(kAngle);
    placement *= agg::trans_affine_translation(kWidth / 2.0, kHeight / 2.0);
    // The span interpolator maps each destination pixel back into the picture, so it needs the
    // inverse of the placement.
    agg::trans_affine inverse = placement;
    inverse.invert();
    using Interpolator = agg::span_interpolator_linear<agg::trans_affine>;
    Interpolator interpolator(inverse);
    agg::span_allocator<agg::rgba8> spans;
    // Samples falling outside the picture read as fully transparent black.
    agg::span_image_filter_rgba_bilinear_clip<agg::pixfmt_bgra32, Interpolator> filter(source, agg::rgba8(0, 0, 0, 0),
                                                                                       interpolator);
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    for (auto _ : state) {
        rasterizer.reset();
        // The picture's four corners, put through the placement, outline the rotated square. The
        // rasterizer fills it, and the filter shades each covered pixel.
        const double corners[4][2] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
        for (int i = 0; i < 4; ++i) {
            double x = corners[i][0], y = corners[i][1];
            placement.transform(&x, &y);
            if (i == 0)
                rasterizer.move_to_d(x, y);
            else
                rasterizer.line_to_d(x, y);
        }
        agg::render_scanlines_aa(rasterizer, scanline, renderer, spans, filter);
        benchmark::DoNotOptimize(b.screen.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kSide * kSide);
}

}  // namespace

BENCHMARK(BM_RotateBlit);
BENCHMARK(BM_AggTransformedImage);
BENCHMARK_MAIN();
