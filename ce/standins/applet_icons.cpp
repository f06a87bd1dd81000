// Pictures of the platform's applets, drawn in code as icon resources.
#include "standins_internal.h"

namespace ce::standins {
namespace {

// A handheld seen from the front, its four buttons picked out in blue.
long buttons_pixel(int x, int y, int size) {
    const int u = size / 16;  // one unit of the 16-pixel drawing
    const int gx = x / u, gy = y / u;
    if (gx < 3 || gx > 12 || gy < 1 || gy > 14) return -1;
    if (gx == 3 || gx == 12 || gy == 1 || gy == 14) return 0x404040;
    if (gx >= 5 && gx <= 10 && gy >= 3 && gy <= 8) return 0xA0C8F0;  // the screen
    if (gy == 11 && (gx == 5 || gx == 7 || gx == 8 || gx == 10)) return 0x1060D0;
    return 0xC0C0C0;
}

// A settings sheet: a framed page with three lines.
long sheet_pixel(int x, int y, int size) {
    const int u = size / 16;
    const int gx = x / u, gy = y / u;
    if (gx < 2 || gx > 13 || gy < 1 || gy > 14) return -1;
    if (gx == 2 || gx == 13 || gy == 1 || gy == 14) return 0x505050;
    if ((gy == 4 || gy == 7 || gy == 10) && gx >= 4 && gx <= 11) return 0x208020;
    return 0xFFFFFF;
}

}  // namespace

IconResource applet_icon(bool buttons) { return draw_icon_resource(buttons ? &buttons_pixel : &sheet_pixel); }

}  // namespace ce::standins
