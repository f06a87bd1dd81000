// Skin fonts: a font text ("SIZE BOLD ITALIC UNDERLINE FACE") at a scale becomes a
// platform font shared through a per-process cache; single-line text drawn and
// measured with it; cursor names mapped to the standard cursors.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ce/gdi.h"
#include "ce/input.h"
#include "skinner/canvas.h"

namespace skinner {

struct FontEntry;

class Font {
public:
    explicit Font(double scale = 1.0) : scale_(scale) {}
    // The font of `text` at `scale`, shared with every handle of the same pair.
    Font(std::u16string_view text, double scale);
    Font(const Font& other);
    Font& operator=(const Font& other);
    ~Font();

    // None for the default font or a text that does not parse.
    ce::HFONT handle() const;
    double scale() const { return scale_; }

private:
    FontEntry* entry_ = nullptr;
    double scale_ = 1.0;
};

// The platform font a text describes; 0 when it does not parse or is refused.
ce::HFONT create_font(std::u16string_view text, double scale);

enum class HAlign { LEFT, CENTER, RIGHT };
enum class VAlign { TOP, VCENTER, BOTTOM };

void draw_text(const Font& font, Canvas& canvas, Color color, std::u16string_view text, Point position, Point size,
               HAlign horizontal, VAlign vertical);
// As draw_text, but a text as wide as the rectangle or wider ends in "…".
void draw_text_ellipsis(const Font& font, Canvas& canvas, Color color, std::u16string_view text, Point position,
                        Point size, HAlign horizontal, VAlign vertical);
// Width and height on the screen; (0, 0) for the default font, width 0 for "".
Point measure_text(const Font& font, std::u16string_view text);

// The standard cursor a name stands for; 0 for a name not known.
ce::HCURSOR cursor_from_name(std::u16string_view name);
// Sets the cursor; 0 sets the arrow.
void apply_cursor(ce::HCURSOR cursor);

}  // namespace skinner
