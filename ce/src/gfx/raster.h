// Raster operations and the drawing state every operation reads: clip region,
// colours, background mode, brush, pen and mix mode. Colours here are pixels
// (0x00RRGGBB); the platform's COLORREF (0x00BBGGRR) converts with from_colorref.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "gfx/geometry.h"
#include "gfx/image.h"
#include "gfx/region.h"

namespace ce::gfx {

// Ternary raster operations, with the platform's values. Only bits 16-23 (the
// truth table over pattern, source and destination) decide what happens, so any of
// the 256 codes works.
using Rop = std::uint32_t;
inline constexpr Rop SRCCOPY = 0x00CC0020;
inline constexpr Rop SRCPAINT = 0x00EE0086;
inline constexpr Rop SRCAND = 0x008800C6;
inline constexpr Rop SRCINVERT = 0x00660046;
inline constexpr Rop SRCERASE = 0x00440328;
inline constexpr Rop NOTSRCCOPY = 0x00330008;
inline constexpr Rop NOTSRCERASE = 0x001100A6;
inline constexpr Rop MERGECOPY = 0x00C000CA;
inline constexpr Rop MERGEPAINT = 0x00BB0226;
inline constexpr Rop PATCOPY = 0x00F00021;
inline constexpr Rop PATPAINT = 0x00FB0A09;
inline constexpr Rop PATINVERT = 0x005A0049;
inline constexpr Rop DSTINVERT = 0x00550009;
inline constexpr Rop BLACKNESS = 0x00000042;
inline constexpr Rop WHITENESS = 0x00FF0062;

// Mix modes of pens and shape fills (binary operations of pen and destination).
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// The truth table of a raster operation: bit (p << 2 | s << 1 | d) is the result for
// pattern bit p, source bit s and destination bit d.
inline constexpr std::uint8_t rop_code(Rop rop) { return std::uint8_t(rop >> 16); }
inline constexpr bool rop_uses_source(std::uint8_t code) { return ((code >> 2) ^ code) & 0x33; }
inline constexpr bool rop_uses_pattern(std::uint8_t code) { return ((code >> 4) ^ code) & 0x0F; }
inline constexpr bool rop_uses_dest(std::uint8_t code) { return ((code >> 1) ^ code) & 0x55; }
// A mix mode as the ternary code that ignores the source (the pen is the pattern).
inline constexpr std::uint8_t rop2_code(int rop2) {
    unsigned table = unsigned(rop2 - 1) & 15;  // bit (p << 1 | d)
    std::uint8_t code = 0;
    for (unsigned i = 0; i < 8; ++i)
        if ((table >> (((i >> 2) & 1) << 1 | (i & 1))) & 1) code = std::uint8_t(code | (1u << i));
    return code;
}

inline constexpr Pixel from_colorref(std::uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline constexpr std::uint32_t to_colorref(Pixel p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }

struct Brush {
    enum class Style { null, solid, pattern };
    Style style = Style::solid;
    Pixel color = 0x00FFFFFF;
    // For Style::pattern: a picture tiled from the context's brush origin.
    std::shared_ptr<const Image> pattern;

    static Brush none() { return {Style::null, 0, nullptr}; }
    static Brush solid(Pixel color) { return {Style::solid, color, nullptr}; }
    static Brush tiled(std::shared_ptr<const Image> picture) { return {Style::pattern, 0, std::move(picture)}; }
};

struct Pen {
    enum class Style { null, solid };
    Style style = Style::solid;
    Pixel color = 0;
    int width = 1;  // 0 draws one pixel wide, as 1 does
};

struct DrawContext {
    // Surface coordinates; none means the whole surface. Nothing is drawn outside it.
    const Region* clip = nullptr;
    Pixel text_color = 0;
    Pixel bk_color = 0x00FFFFFF;
    bool opaque_background = true;
    Brush brush;
    Point brush_origin;
    Pen pen;
    int rop2 = R2_COPYPEN;
    // Background colour of the context a blit reads from: colour pixels equal to it
    // become 1 bits when a colour source is copied onto a monochrome surface.
    Pixel source_bk_color = 0x00FFFFFF;
};

}  // namespace ce::gfx
