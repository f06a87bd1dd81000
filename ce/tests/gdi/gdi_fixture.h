// Test support for drawing: DIB sections whose pixels a test reads through the bits
// pointer, and memory DCs over them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ce/gdi.h"
#include "ce/kernel.h"
#include "gdi/dc_entry.h"
#include "testing/device_fixture.h"

namespace gditest {

using namespace ce;

struct Dib {
    HBITMAP bitmap = 0;
    void* bits = nullptr;
    int width = 0;
    int height = 0;
    // A 32-bit top-down pixel as 0x00RRGGBB.
    std::uint32_t at(int x, int y) const { return static_cast<const std::uint32_t*>(bits)[y * width + x] & 0x00FFFFFF; }
};

// A DIB section; a negative height is top-down. `colors` are 0x00RRGGBB.
inline Dib make_dib(int width, int height, int bpp, std::vector<std::uint32_t> colors = {}, DWORD compression = BI_RGB,
                    std::vector<DWORD> masks = {}) {
    std::vector<std::uint8_t> mem(sizeof(BITMAPINFOHEADER) + 256 * 4);
    BITMAPINFOHEADER h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = WORD(bpp);
    h.biCompression = compression;
    h.biClrUsed = DWORD(colors.size());
    std::memcpy(mem.data(), &h, sizeof h);
    std::uint8_t* extra = mem.data() + sizeof h;
    for (std::size_t i = 0; i < colors.size(); ++i) std::memcpy(extra + 4 * i, &colors[i], 4);
    for (std::size_t i = 0; i < masks.size(); ++i) std::memcpy(extra + 4 * i, &masks[i], 4);
    Dib d;
    d.width = width;
    d.height = height < 0 ? -height : height;
    d.bitmap = create_dib_section(0, reinterpret_cast<const BITMAPINFO*>(mem.data()), DIB_RGB_COLORS, &d.bits, 0, 0);
    return d;
}

// A memory DC with a 32-bit top-down DIB of w x h filled with `fill` selected.
struct Canvas {
    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : dib(make_dib(w, -h, 32)) {
        dc = create_compatible_dc(0);
        select_object(dc, dib.bitmap);
        RECT all{0, 0, w, h};
        HBRUSH b = create_solid_brush(fill);
        fill_rect(dc, &all, b);
        delete_object(b);
    }
    ~Canvas() {
        delete_dc(dc);
        delete_object(dib.bitmap);
    }
    std::uint32_t at(int x, int y) const { return dib.at(x, y); }
    Dib dib;
    HDC dc = 0;
};

// 0x00RRGGBB of a COLORREF.
constexpr std::uint32_t px(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

using GdiTest = kltest::DeviceTest;

}  // namespace gditest
