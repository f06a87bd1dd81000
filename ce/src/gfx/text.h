// Formatted text drawn with a font: the layout of text_layout.h measured by the
// font, each line drawn as Font::draw draws it, "&" marks underlined.
#pragma once

#include <string_view>

#include "gfx/font.h"
#include "gfx/raster.h"
#include "gfx/surface.h"
#include "gfx/text_layout.h"

namespace ce::gfx {

// Lays the text out in rect and, unless DT_CALCRECT is given, draws it there,
// clipped to rect unless DT_NOCLIP is given. The layout tells where the lines went.
TextLayout draw_text(Surface& dst, std::u16string_view text, const Rect& rect, unsigned format, const Font& font,
                     const DrawContext& ctx);

}  // namespace ce::gfx
