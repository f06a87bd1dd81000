// Icon pictures shared by icons and image lists.
#pragma once

#include <optional>

#include "gdi/gdi_area.h"
#include "gdi/icon_table.h"

namespace ce::gdi {

// The pixels of a bitmap as a picture (RGB only). False for an unknown bitmap. mu held.
bool read_bitmap(GdiArea& a, HBITMAP h, gfx::Image& out);
// The picture of any icon handle: one made here, or a placeholder for the shell's
// icons by their file kind. nullopt for an unknown or destroyed icon. mu not held.
std::optional<IconImage> icon_image(GdiArea& a, HICON h);
// A module icon's picture at cx x cy, from the decodable size nearest to that (0 for
// cx or cy: that size's own); both 0 take the first decodable size. nullopt when no
// size decodes.
std::optional<IconImage> resource_icon(const IconResource& res, int cx, int cy);
// A new shell icon handle for `rec` that draws `img`. Takes the device lock, then mu.
HICON add_icon(GdiArea& a, const IconRecord& rec, IconImage img);
// A placeholder picture of `size` pixels whose colour follows `kind`.
IconImage placeholder_icon(std::u16string_view kind, int index, int size);
// The picture scaled by nearest neighbour.
IconImage scaled(const IconImage& img, int cx, int cy);
// Draws the picture at (x, y) in cx x cy: through its mask (mask SRCAND, colour
// SRCINVERT) or, with `masked` false, as a plain copy. mu not held.
bool draw_icon_image(HDC dc, IconImage img, int x, int y, int cx, int cy, UINT flags);

}  // namespace ce::gdi
