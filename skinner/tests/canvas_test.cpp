/*
 * Checks how a Canvas over a six-by-one white bitmap limits its fills: first to its own rectangle,
 * then to clips set on it, and what reset_clip brings back. Each fill is followed by reading the
 * whole row back through row().
 */
#include "skinner/canvas.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/device_fixture.h"

namespace {

using skinner::Canvas;
using skinner::CanvasImpl;
using skinner::Color;
using Canvases = kltest::DeviceTest;

// One letter a pixel of a 6 × 1 row: '.' white, 'r' red, 'b' blue. Reading needs the
// whole surface, so the clip is taken away.
std::string row(ce::HDC dc) {
    // Passing 0 drops any clip region the canvas left on the device context, so get_pixel can
    // reach every column.
    ce::select_clip_rgn(dc, 0);
    std::string out;
    for (int x = 0; x < 6; ++x) {
        const ce::COLORREF c = ce::get_pixel(dc, x, 0);
        // Any colour other than the three expected ones shows up as '?', which makes a stray shade
        // fail the comparison.
        out += c == ce::RGB(255, 255, 255) ? '.' : c == ce::RGB(255, 0, 0) ? 'r' : c == ce::RGB(0, 0, 255) ? 'b' : '?';
    }
    return out;
}

TEST_F(Canvases, ClipsReplaceEachOtherAndFillsStayInside) {
    run([] {
        const ce::HDC screen = ce::get_window_dc(0);
        const ce::HDC dc = ce::create_compatible_dc(screen);
        const ce::HBITMAP bitmap = ce::create_compatible_bitmap(screen, 6, 1);
        ce::select_object(dc, bitmap);
        const ce::RECT all{0, 0, 6, 1};
        ce::fill_rect(dc, &all, static_cast<ce::HBRUSH>(ce::get_stock_object(ce::WHITE_BRUSH)));

        // The canvas covers device columns 1 to 4, so the red fill across all six columns stops at
        // pixels 1–4.
        Canvas canvas(std::make_unique<CanvasImpl>(dc, skinner::Point{1, 0}, skinner::Point{4, 1}));
        canvas.fill_rect({0, 0}, {6, 1}, Color{255, 0, 0});
        EXPECT_EQ(row(dc), ".rrrr.");  // the canvas clips to itself
        canvas.set_clip({0, 0}, {2, 1});
        canvas.set_clip({3, 0}, {3, 1});  // replaces, never narrows
        canvas.fill_rect({0, 0}, {6, 1}, Color{0, 0, 255});
        // Blue reaches pixel 5, outside the canvas rectangle, so the second set_clip also replaces
        // the canvas's own bounds and not only the first clip.
        EXPECT_EQ(row(dc), ".rrbbb");
        canvas.reset_clip();
        // A zero-sized fill must change nothing, even with the clip reset.
        canvas.fill_rect({0, 0}, {0, 0}, Color{255, 255, 255});
        EXPECT_EQ(row(dc), ".rrbbb");
        // A second reset in a row has to be harmless.
        canvas.reset_clip();
        canvas.fill_rect({0, 0}, {2, 1}, Color{0, 0, 255});
        // Only pixel 1 turns blue, so the fill at x 0–1 is not shifted by the canvas position but
        // is cut back to its rectangle.
        EXPECT_EQ(row(dc), ".brbbb");

        ce::delete_dc(dc);
        ce::delete_object(bitmap);
        ce::release_dc(0, screen);
    });
}

}  // namespace
