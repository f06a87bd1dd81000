// The shell's small pictures of the platform's programs, drawn in code on a 16-unit
// grid, and the resource DLLs that carry them: outres.dll and shellres.dll on every
// device, and beside its soft-key bar in tapres.dll.
#include "standins_internal.h"

namespace ce::standins {
namespace {

using Picture = long (*)(int gx, int gy);

// A page with a red top band and a grid of days.
long calendar(int gx, int gy) {
    if (gx < 1 || gx > 14 || gy < 1 || gy > 14) return -1;
    if (gx == 1 || gx == 14 || gy == 14) return 0x404040;
    if (gy <= 4) return 0xD02020;
    return (gx % 3 == 2 && gy % 3 == 0) ? 0x404040 : 0xFFFFFF;
}

// A clipboard with two ticked lines.
long tasks(int gx, int gy) {
    if (gx < 2 || gx > 13 || gy < 1 || gy > 14) return -1;
    if (gy == 1 && (gx < 6 || gx > 9)) return -1;
    if (gx == 2 || gx == 13 || gy == 14 || gy <= 2) return 0x806030;
    const bool tick = (gy == 6 || gy == 10) && gx >= 4 && gx <= 5;
    const bool line = (gy == 6 || gy == 10) && gx >= 7 && gx <= 11;
    return tick ? 0x20A020 : line ? 0x404040 : 0xFFFFFF;
}

// A person: a round head over broad shoulders.
long contacts(int gx, int gy) {
    const int hx = gx - 7, hy = gy - 4;  // head centre (7.5, 4.5) on the grid
    if (hx * hx + hx + hy * hy + hy <= 8) return 0xE0B080;
    if (gy >= 9 && gy <= 14 && gx >= 3 + (gy == 9) && gx <= 12 - (gy == 9)) return 0x2060C0;
    return -1;
}

// A playing card with a red heart.
long solitaire(int gx, int gy) {
    if (gx < 3 || gx > 12 || gy < 1 || gy > 14) return -1;
    if (gx == 3 || gx == 12 || gy == 1 || gy == 14) return 0x303030;
    const bool heart = (gy == 5 && (gx == 6 || gx == 9)) || (gy == 6 && gx >= 5 && gx <= 10) ||
                       (gy == 7 && gx >= 5 && gx <= 10) || (gy == 8 && gx >= 6 && gx <= 9) ||
                       (gy == 9 && gx >= 7 && gx <= 8);
    return heart ? 0xD02020 : 0xFFFFFF;
}

// A green handset lying across the picture.
long call_log(int gx, int gy) {
    const bool ends = (gx >= 1 && gx <= 4 && gy >= 8 && gy <= 12) || (gx >= 11 && gx <= 14 && gy >= 8 && gy <= 12);
    const bool grip = gx >= 3 && gx <= 12 && gy >= 5 && gy <= 7;
    return ends || grip ? 0x20A040 : -1;
}

// A yellow star.
long shortcuts(int gx, int gy) {
    const int dx = gx < 8 ? 7 - gx : gx - 8;  // distance from the middle column
    if (gy >= 1 && gy <= 5 && dx <= (gy - 1) / 2) return 0xF0C020;
    if (gy >= 6 && gy <= 8 && dx <= 7 - (gy - 6) * 2) return 0xF0C020;
    if (gy >= 9 && gy <= 14 && dx <= 4 && dx >= (gy - 9) / 2 + 1 - (gy < 11)) return 0xF0C020;
    return -1;
}

// A blue globe with a white band: the browser.
long browser(int gx, int gy) {
    const int x = 2 * gx - 15, y = 2 * gy - 15;  // twice the distance from the centre
    if (x * x + y * y > 196) return -1;
    return gy == 7 || gy == 8 ? 0xFFFFFF : 0x2070E0;
}

IconResource icon(Picture picture) {
    return draw_icon_resource([picture](int x, int y, int size) { return picture(x * 16 / size, y * 16 / size); });
}

void add_icons(DllImage& dll, std::initializer_list<std::pair<int, Picture>> icons) {
    for (const auto& [id, picture] : icons) dll.resources[{RT_GROUP_ICON, id}] = icon(picture);
}

}  // namespace

void install_program_icons(Device& device) {
    DllImage outres;
    add_icons(outres, {{10000, contacts}, {10001, tasks}, {10002, calendar}});
    device.install_dll(u"\\Windows\\outres.dll", std::move(outres));
    DllImage shellres;
    add_icons(shellres, {{8306, calendar},
                         {8308, call_log},
                         {8310, contacts},
                         {8314, browser},
                         {8322, tasks},
                         {8330, shortcuts},
                         {8332, solitaire}});
    device.install_dll(u"\\Windows\\shellres.dll", std::move(shellres));
}

void add_tapres_icons(DllImage& tapres) {
    add_icons(tapres, {{16321, contacts}, {16322, call_log}, {16323, shortcuts}, {16324, solitaire}});
}

}  // namespace ce::standins
