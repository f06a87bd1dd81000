// Layout of formatted text in a rectangle, with the platform's format flags: lines,
// word breaks, alignment, "&" prefixes and end ellipses. It measures through a
// function it is given, so it works the same with a font or with a fixed-width fake.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/geometry.h"

namespace ce::gfx {

inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_EXTERNALLEADING = 0x200;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Width in pixels of a piece of one line.
using MeasureText = std::function<int(std::u16string_view)>;

struct TextLine {
    std::u16string text;  // as drawn: prefixes resolved, an ellipsis applied
    int x = 0;            // top-left corner of the line's cell
    int y = 0;
    int width = 0;
    struct Mark {
        int x = 0;  // from the line's x
        int width = 0;
    };
    std::vector<Mark> underlines;  // the characters marked with "&"
};

struct TextLayout {
    std::vector<TextLine> lines;
    // What DT_CALCRECT gives back: the rectangle's left and top, as wide as the
    // widest line and as high as all lines.
    Rect bounds;
    // The platform's return value: the text's height, or, when it is placed with
    // DT_VCENTER or DT_BOTTOM on a single line, from the rectangle's top to its bottom.
    int height = 0;
};

// Lines are broken at CR LF, CR and LF (unless DT_SINGLELINE) and, with
// DT_WORDBREAK, between words where a word would pass the right edge; a word wider
// than the rectangle keeps its line whole. DT_VCENTER and DT_BOTTOM apply to single
// lines only. Every paragraph, the empty text too, is at least one line.
TextLayout layout_text(std::u16string_view text, const Rect& rect, unsigned format, int line_height,
                       const MeasureText& measure);

}  // namespace ce::gfx
