#include "suite/program_skins.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <vector>

#include "skinwriter/picture_samples.h"
#include "skinwriter/skin_writer.h"
#include "skinwriter/zip_writer.h"

namespace suite {
namespace {

namespace samples = ce::gfx::samples;
using skinwriter::SkinWriter;

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0xC0C0C0;
constexpr std::uint32_t kBlue = 0x0000FF, kRed = 0xFF0000;

// A picture of w x h, 0xRRGGBB by (x, y), rows from the top.
std::vector<std::uint32_t> draw(int w, int h, const std::function<std::uint32_t(int, int)>& colour_at) {
    std::vector<std::uint32_t> p(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[std::size_t(y * w + x)] = colour_at(x, y);
    return p;
}

std::string text(const samples::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string bmp24(int w, int h, const std::vector<std::uint32_t>& rgb) {
    return text(samples::bmp_file({.width = w, .height = h, .bpp = 24}, samples::bmp_rows(rgb, w, 24)));
}

// 1 keeps a pixel, 0 lets what lies below show.
std::string mask_bmp(int w, int h, const std::vector<std::uint32_t>& bits) {
    return text(samples::bmp_file({.width = w, .height = h, .bpp = 1, .palette = {0x000000, 0xFFFFFF}},
                                  samples::bmp_rows(bits, w, 1)));
}

// The clock's forms, one for each work area it may pop up in: a face (a white disc with
// a black rim and twelve ticks) in the form's top-left square and a grey strip below it
// or to its right for the labels; see-through elsewhere. Each form's pictures are drawn
// for its own size.
struct ClockForm {
    const char16_t* name;
    const char16_t* devices;  // "P" Pocket PC, "S" Smartphone
    int width, height;
    int face;           // side of the face's square
    bool labels_right;  // the labels beside the face rather than below it
};
constexpr ClockForm kClockForms[] = {
    {u"Main", u"P", 200, 240, 200, false},                    // 240 x 268 and larger work areas
    {u"MainLandscape", u"P", 300, 180, 180, true},            // 320 x 188
    {u"MainSmartphone", u"S", 120, 168, 120, false},          // 176 x 180
    {u"MainSmartphoneLandscape", u"S", 216, 120, 120, true},  // 220 x 136
};

struct Face {
    double centre, radius;
    static constexpr double kRim = 3;

    explicit Face(int side) : centre(side / 2.0), radius(side / 2.0 - 4) {}
    double distance(int x, int y) const { return std::hypot(x + 0.5 - centre, y + 0.5 - centre); }
    bool on_tick(int x, int y) const {
        const double dx = x + 0.5 - centre, dy = y + 0.5 - centre, r = std::hypot(dx, dy);
        if (r < radius * 0.85 || r > radius - kRim) return false;
        // The distance from the nearest of the twelve hour rays.
        const double angle = std::atan2(dx, -dy), step = std::numbers::pi / 6;
        const double off = angle - std::round(angle / step) * step;
        return std::abs(std::sin(off) * r) < 1.5;
    }
};

bool in_strip(const ClockForm& f, int x, int y) { return x >= f.face || y >= f.face; }

std::uint32_t face_colour(const ClockForm& f, int x, int y) {
    if (in_strip(f, x, y)) return kGrey;
    const Face face(f.face);
    const double r = face.distance(x, y);
    if (r > face.radius) return kBlack;  // masked out
    return r > face.radius - Face::kRim || face.on_tick(x, y) ? kBlack : kWhite;
}

std::uint32_t face_mask(const ClockForm& f, int x, int y) {
    const Face face(f.face);
    return in_strip(f, x, y) || face.distance(x, y) <= face.radius ? 1 : 0;
}

std::string sized(const char* stem, int size) { return std::string(stem) + "_" + std::to_string(size); }
std::string background_file(const ClockForm& f) {
    return "img/face_" + std::to_string(f.width) + "x" + std::to_string(f.height);
}

struct Hand {
    const char* file;
    int width;
    double reach;  // of the face's radius
    std::uint32_t colour;
    int length(int face) const { return int(std::lround(Face(face).radius * reach)); }
};
constexpr Hand kHands[] = {
    {"img/hour", 5, 0.52, kBlack}, {"img/minute", 3, 0.73, kBlue}, {"img/second", 3, 0.83, kRed}};
// A hand points up and turns about the middle of its width, this far above its tail.
constexpr int kTail = 6;

// The frame's inner rectangle is one pixel at the pivot, so its middle is the pivot.
std::u16string hand_description(const Hand& hand, int face) {
    const int length = hand.length(face), px = hand.width / 2, py = length - kTail;
    std::string d = "0 0 " + std::to_string(px) + " " + std::to_string(py) + " " + std::to_string(px + 1) + " " +
                    std::to_string(py + 1) + " " + std::to_string(hand.width) + " " + std::to_string(length) + " s " +
                    sized(hand.file, face);
    return std::u16string(d.begin(), d.end());
}

SkinWriter::Control label(std::u16string name, std::pair<int, int> position, std::pair<int, int> size) {
    SkinWriter::Control c{{std::move(name), u"", {}}, u"Frame"};
    c.properties.points[u"Position"] = position;
    c.properties.points[u"Size"] = size;
    c.properties.fonts[u"Normal"] = u"12 0 0 0 Tahoma";
    c.properties.colors[u"Normal"] = {0, 0, 0};
    c.properties.ints[u"WantFocus"] = 0;
    return c;
}

std::u16string picture(const std::string& file, int w, int h) {
    const std::string d = "0 0 0 0 " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(w) + " " +
                          std::to_string(h) + " s " + file;
    return std::u16string(d.begin(), d.end());
}

SkinWriter::Form clock_form(const ClockForm& f) {
    SkinWriter::Form form{{f.name, u"", {}}, {}};
    form.properties.points[u"Size"] = {f.width, f.height};
    form.properties.strings[u"Devices"] = f.devices;
    form.properties.ints[u"StartPosition"] = 1;
    form.properties.pictures[u"Background"] = picture(background_file(f), f.width, f.height);

    SkinWriter::Control watch{{u"watch", u"", {}}, u"Watch"};
    watch.properties.points[u"Position"] = {0, 0};
    watch.properties.points[u"Size"] = {f.face, f.face};
    watch.properties.points[u"center_back"] = {f.face / 2, f.face / 2};
    watch.properties.ints[u"WantFocus"] = 0;
    watch.properties.pictures[u"HourArrow"] = hand_description(kHands[0], f.face);
    watch.properties.pictures[u"MinuteArrow"] = hand_description(kHands[1], f.face);
    watch.properties.pictures[u"SecondArrow"] = hand_description(kHands[2], f.face);
    form.controls = {watch};
    // Three labels in the strip: a column of lines beside the face, or time and date
    // side by side over the day of the week below it. The date is the device's short
    // date, so that day and month stand in the order the user reads them.
    if (f.labels_right) {
        const int x = f.face, w = f.width - f.face, top = f.height / 2 - 30;
        for (int i = 0; const char16_t* name : {u"Time", u"DateSystem", u"DayWeek"})
            form.controls.push_back(label(name, {x + 4, top + 20 * i++}, {w - 4, 20}));
    } else if (f.width >= 160) {
        const int half = f.width / 2;
        form.controls.push_back(label(u"Time", {0, f.face}, {half, 20}));
        form.controls.push_back(label(u"DateSystem", {half, f.face}, {f.width - half, 20}));
        form.controls.push_back(label(u"DayWeek", {0, f.face + 20}, {f.width, 20}));
    } else {
        for (int i = 0; const char16_t* name : {u"Time", u"DateSystem", u"DayWeek"})
            form.controls.push_back(label(name, {2, f.face + 16 * i++}, {f.width - 2, 16}));
    }
    return form;
}

SkinWriter clock_skin() {
    SkinWriter s;
    s.name = u"timeglance";
    s.design_sizes = {{240, 320}};
    for (const ClockForm& f : kClockForms) s.forms.push_back(clock_form(f));
    return s;
}

// The switcher's 16 x 16 pictures: Today a house, "Close active" a window with a red
// cross in its corner, "Close all" two windows behind it; its 12 x 12 close icon a red
// cross, the rest see-through.
constexpr std::uint32_t kDarkGrey = 0x404040, kPaleBlue = 0xC0D8F0;

std::uint32_t house(int x, int y) {
    const bool roof = y <= 7 && std::abs(x - 8) <= y && y >= 1;
    const bool walls = y >= 8 && y <= 14 && x >= 3 && x <= 13;
    const bool door = y >= 10 && x >= 7 && x <= 9;
    if (door && walls) return kDarkGrey;
    return roof ? kRed : walls ? kPaleBlue : kWhite;
}

bool cross(int x, int y, int size) { return x == y || x + y == size - 1 || x + 1 == y || x == y + 1; }

std::uint32_t one_window(int x, int y, int left, int top) {
    if (x < left || y < top || x > left + 11 || y > top + 11) return kWhite;
    if (x == left || x == left + 11 || y == top + 11) return kDarkGrey;
    if (y <= top + 2) return kBlue;
    return kPaleBlue;
}

std::uint32_t close_active(int x, int y) {
    if (x >= 9 && y >= 9 && cross(x - 9, y - 9, 7)) return kRed;
    return one_window(x, y, 1, 1);
}

std::uint32_t close_all(int x, int y) {
    if (x >= 9 && y >= 9 && cross(x - 9, y - 9, 7)) return kRed;
    const std::uint32_t front = one_window(x, y, 3, 4);
    return front != kWhite ? front : one_window(x, y, 0, 0);
}

std::uint32_t close_icon(int x, int y) {
    return x >= 2 && y >= 2 && x <= 9 && y <= 9 && cross(x - 2, y - 2, 8) ? kRed : kWhite;
}

// The list's scroll bar, 12 wide: arrow buttons at its ends, a pale space and a darker
// track, each a framed square stretched between its 3-pixel borders.
constexpr int kBar = 12;
constexpr std::uint32_t kBarFrame = 0x404060, kBarSpace = 0xE8E8E8, kBarPart = 0xA0A0C0;

std::uint32_t bar_square(int x, int y, std::uint32_t fill) {
    return x == 0 || y == 0 || x == kBar - 1 || y == kBar - 1 ? kBarFrame : fill;
}

// An arrow of four rows pointing up (or down) in the square's middle.
std::uint32_t bar_arrow(int x, int y, bool up) {
    const int row = up ? y - 4 : 7 - y;
    return row >= 0 && row < 4 && std::abs(2 * x + 1 - kBar) <= 2 * row + 1 ? kBarFrame : bar_square(x, y, kBarPart);
}

std::vector<SkinWriter::Element> scroll_bar_kinds() {
    SkinWriter::Element bar{u"TaskScroll", u"", {}};
    bar.properties.ints = {{u"Vertical", 1}, {u"MinButtonSize", kBar}, {u"MaxButtonSize", kBar}};
    bar.properties.strings = {{u"KindMin", u"TaskScrollUp"},
                              {u"KindMax", u"TaskScrollDown"},
                              {u"KindSpace", u"TaskScrollSpace"},
                              {u"KindTrack", u"TaskScrollTrack"}};
    std::vector<SkinWriter::Element> kinds{bar};
    for (auto [kind, file] : {std::pair{u"TaskScrollUp", u"up"}, std::pair{u"TaskScrollDown", u"down"},
                              std::pair{u"TaskScrollSpace", u"space"}, std::pair{u"TaskScrollTrack", u"track"}}) {
        SkinWriter::Element look{kind, u"", {}};
        look.properties.pictures[u"Normal"] = std::u16string(u"0 0 3 3 9 9 12 12 s img/scroll_") + file;
        kinds.push_back(look);
    }
    return kinds;
}

// The list over the work area's middle: 200 pixels wide on a Pocket PC, 168 on a
// Smartphone's narrower screen, with a scroll bar when it holds more rows than it shows.
SkinWriter::Form switcher_form(const char16_t* name, const char16_t* devices, int width) {
    SkinWriter::Form form{{name, u"", {}}, {}};
    form.properties.points[u"Size"] = {width, 40};
    form.properties.strings[u"Devices"] = devices;
    form.properties.ints[u"StartPosition"] = 1;

    SkinWriter::Control list{{u"ListTasks", u"", {}}, u"ListTasks"};
    auto& p = list.properties;
    p.points[u"Position"] = {0, 0};
    p.points[u"Size"] = {width, 40};
    p.strings[u"AnchorX"] = u"BOTH_SIDE";
    p.strings[u"AnchorY"] = u"BOTH_SIDE";
    p.ints[u"ItemHeight"] = 32;
    p.pictures[u"ItemNormal"] = picture("img/row", 4, 4);
    p.fonts[u"ItemNormal"] = u"12 0 0 0 Tahoma";
    p.colors[u"ItemNormal"] = {0, 0, 0};
    p.pictures[u"ItemSelection"] = picture("img/selected", 4, 4);
    p.fonts[u"ItemSelection"] = u"12 0 0 0 Tahoma";
    p.colors[u"ItemSelection"] = {255, 255, 255};
    p.ints[u"width0"] = 4;
    // The text starts past the icon column: "Close active" and "Close all" centre their
    // pictures in a square of the system's icon size (32).
    p.ints[u"width1"] = 40;
    p.pictures[u"Today"] = picture("img/today", 16, 16);
    p.pictures[u"CloseAll"] = picture("img/closeall", 16, 16);
    p.pictures[u"CloseActive"] = picture("img/closeactive", 16, 16);
    p.pictures[u"CloseIcon"] = picture("img/closeicon", 12, 12);
    p.ints[u"ScrollWidth"] = kBar;
    p.strings[u"KindScroll"] = u"TaskScroll";
    p.ints[u"MaxRowCount0"] = 3;
    p.ints[u"MaxRowCount1"] = 5;
    p.ints[u"MaxRowCount2"] = 7;
    form.controls = {list};
    return form;
}

SkinWriter switcher_skin() {
    SkinWriter s;
    s.name = u"taskhop";
    s.design_sizes = {{240, 320}};
    s.forms = {switcher_form(u"Main", u"P", 200), switcher_form(u"MainSmartphone", u"S", 168)};
    s.kinds = scroll_bar_kinds();
    return s;
}

}  // namespace

std::string taskhop_skin() {
    skinwriter::ZipWriter zip;
    zip.add("img/row.bmp", bmp24(4, 4, std::vector<std::uint32_t>(16, kWhite)));
    zip.add("img/selected.bmp", bmp24(4, 4, std::vector<std::uint32_t>(16, kBlue)));
    zip.add("img/today.bmp", bmp24(16, 16, draw(16, 16, house)));
    zip.add("img/closeactive.bmp", bmp24(16, 16, draw(16, 16, close_active)));
    zip.add("img/closeall.bmp", bmp24(16, 16, draw(16, 16, close_all)));
    zip.add("img/closeicon.bmp", bmp24(12, 12, draw(12, 12, close_icon)));
    zip.add("img/closeicon_1.bmp",
            mask_bmp(12, 12, draw(12, 12, [](int x, int y) -> std::uint32_t { return close_icon(x, y) == kRed; })));
    zip.add("img/scroll_up.bmp",
            bmp24(kBar, kBar, draw(kBar, kBar, [](int x, int y) { return bar_arrow(x, y, true); })));
    zip.add("img/scroll_down.bmp",
            bmp24(kBar, kBar, draw(kBar, kBar, [](int x, int y) { return bar_arrow(x, y, false); })));
    zip.add("img/scroll_space.bmp",
            bmp24(kBar, kBar, draw(kBar, kBar, [](int x, int y) { return bar_square(x, y, kBarSpace); })));
    zip.add("img/scroll_track.bmp",
            bmp24(kBar, kBar, draw(kBar, kBar, [](int x, int y) { return bar_square(x, y, kBarPart); })));
    zip.add("taskhop.skin", switcher_skin().bytes());
    return zip.bytes();
}

std::string timeglance_skin() {
    skinwriter::ZipWriter zip;
    std::set<int> faces;
    for (const ClockForm& f : kClockForms) {
        const auto colour = [&f](int x, int y) { return face_colour(f, x, y); };
        const auto mask = [&f](int x, int y) { return face_mask(f, x, y); };
        zip.add(background_file(f) + ".bmp", bmp24(f.width, f.height, draw(f.width, f.height, colour)));
        zip.add(background_file(f) + "_1.bmp", mask_bmp(f.width, f.height, draw(f.width, f.height, mask)));
        if (!faces.insert(f.face).second) continue;
        for (const Hand& hand : kHands) {
            const int length = hand.length(f.face);
            zip.add(
                sized(hand.file, f.face) + ".bmp",
                bmp24(hand.width, length, std::vector<std::uint32_t>(std::size_t(hand.width * length), hand.colour)));
        }
    }
    zip.add("timeglance.skin", clock_skin().bytes());
    return zip.bytes();
}

}  // namespace suite
