#include "suite/program_skins.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "skinwriter/picture_samples.h"
#include "skinwriter/skin_writer.h"
#include "skinwriter/zip_writer.h"

namespace suite {
namespace {

namespace samples = ce::gfx::samples;
using kltest::SkinWriter;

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

// The clock's background, 200 x 240: a white disc of radius 96 about (100, 100) with a
// black rim and twelve ticks, over a grey strip from y 200; see-through elsewhere.
constexpr int kFaceWidth = 200, kFaceHeight = 240, kStripTop = 200;
constexpr double kRadius = 96, kRim = 3, kCentre = 100;

double distance(int x, int y) { return std::hypot(x + 0.5 - kCentre, y + 0.5 - kCentre); }

bool on_tick(int x, int y) {
    const double dx = x + 0.5 - kCentre, dy = y + 0.5 - kCentre, r = std::hypot(dx, dy);
    if (r < 82 || r > kRadius - kRim) return false;
    // The distance from the nearest of the twelve hour rays.
    const double angle = std::atan2(dx, -dy), step = std::numbers::pi / 6;
    const double off = angle - std::round(angle / step) * step;
    return std::abs(std::sin(off) * r) < 1.5;
}

std::uint32_t face_colour(int x, int y) {
    if (y >= kStripTop) return kGrey;
    const double r = distance(x, y);
    if (r > kRadius) return kBlack;  // masked out
    return r > kRadius - kRim || on_tick(x, y) ? kBlack : kWhite;
}

std::uint32_t face_mask(int x, int y) { return y >= kStripTop || distance(x, y) <= kRadius ? 1 : 0; }

struct Hand {
    const char* file;
    int width, length;
    std::uint32_t colour;
};
constexpr Hand kHands[] = {{"img/hour", 5, 50, kBlack}, {"img/minute", 3, 70, kBlue}, {"img/second", 3, 80, kRed}};
// A hand points up and turns about the middle of its width, this far above its tail.
constexpr int kTail = 6;

// The frame's inner rectangle is one pixel at the pivot, so its middle is the pivot.
std::u16string hand_description(const Hand& hand) {
    const int px = hand.width / 2, py = hand.length - kTail;
    std::string d = "0 0 " + std::to_string(px) + " " + std::to_string(py) + " " + std::to_string(px + 1) + " " +
                    std::to_string(py + 1) + " " + std::to_string(hand.width) + " " + std::to_string(hand.length) +
                    " s " + hand.file;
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

SkinWriter clock_skin() {
    SkinWriter s;
    s.name = u"timeglance";
    s.design_sizes = {{240, 320}};
    SkinWriter::Form form{{u"Main", u"", {}}, {}};
    form.properties.points[u"Size"] = {kFaceWidth, kFaceHeight};
    form.properties.ints[u"StartPosition"] = 1;
    form.properties.pictures[u"Background"] = u"0 0 0 0 200 240 200 240 s img/face";

    SkinWriter::Control watch{{u"watch", u"", {}}, u"Watch"};
    watch.properties.points[u"Position"] = {0, 0};
    watch.properties.points[u"Size"] = {kFaceWidth, kStripTop};
    watch.properties.points[u"center_back"] = {100, 100};
    watch.properties.ints[u"WantFocus"] = 0;
    watch.properties.pictures[u"HourArrow"] = hand_description(kHands[0]);
    watch.properties.pictures[u"MinuteArrow"] = hand_description(kHands[1]);
    watch.properties.pictures[u"SecondArrow"] = hand_description(kHands[2]);
    form.controls = {watch, label(u"Time", {0, 200}, {100, 20}), label(u"Date", {100, 200}, {100, 20}),
                     label(u"DayWeek", {0, 220}, {200, 20})};
    s.forms.push_back(form);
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

std::uint32_t close_icon(int x, int y) { return x >= 2 && y >= 2 && x <= 9 && y <= 9 && cross(x - 2, y - 2, 8) ? kRed : kWhite; }

std::u16string picture(const char* file, int w, int h) {
    const std::string d = "0 0 0 0 " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(w) + " " +
                          std::to_string(h) + " s " + file;
    return std::u16string(d.begin(), d.end());
}

SkinWriter switcher_skin() {
    SkinWriter s;
    s.name = u"taskhop";
    s.design_sizes = {{240, 320}};
    SkinWriter::Form form{{u"Main", u"", {}}, {}};
    form.properties.points[u"Size"] = {200, 40};
    form.properties.ints[u"StartPosition"] = 1;

    SkinWriter::Control list{{u"ListTasks", u"", {}}, u"ListTasks"};
    auto& p = list.properties;
    p.points[u"Position"] = {0, 0};
    p.points[u"Size"] = {200, 40};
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
    p.ints[u"width1"] = 26;
    p.pictures[u"Today"] = picture("img/today", 16, 16);
    p.pictures[u"CloseAll"] = picture("img/closeall", 16, 16);
    p.pictures[u"CloseActive"] = picture("img/closeactive", 16, 16);
    p.pictures[u"CloseIcon"] = picture("img/closeicon", 12, 12);
    p.ints[u"MaxRowCount0"] = 3;
    p.ints[u"MaxRowCount1"] = 5;
    p.ints[u"MaxRowCount2"] = 7;
    form.controls = {list};
    s.forms.push_back(form);
    return s;
}

}  // namespace

std::string taskhop_skin() {
    kltest::ZipWriter zip;
    zip.add("img/row.bmp", bmp24(4, 4, std::vector<std::uint32_t>(16, kWhite)));
    zip.add("img/selected.bmp", bmp24(4, 4, std::vector<std::uint32_t>(16, kBlue)));
    zip.add("img/today.bmp", bmp24(16, 16, draw(16, 16, house)));
    zip.add("img/closeactive.bmp", bmp24(16, 16, draw(16, 16, close_active)));
    zip.add("img/closeall.bmp", bmp24(16, 16, draw(16, 16, close_all)));
    zip.add("img/closeicon.bmp", bmp24(12, 12, draw(12, 12, close_icon)));
    zip.add("img/closeicon_1.bmp", mask_bmp(12, 12, draw(12, 12, [](int x, int y) -> std::uint32_t {
                return close_icon(x, y) == kRed;
            })));
    zip.add("taskhop.skin", switcher_skin().bytes());
    return zip.bytes();
}

std::string timeglance_skin() {
    kltest::ZipWriter zip;
    zip.add("img/face.bmp", bmp24(kFaceWidth, kFaceHeight, draw(kFaceWidth, kFaceHeight, face_colour)));
    zip.add("img/face_1.bmp", mask_bmp(kFaceWidth, kFaceHeight, draw(kFaceWidth, kFaceHeight, face_mask)));
    for (const Hand& hand : kHands)
        zip.add(std::string(hand.file) + ".bmp",
                bmp24(hand.width, hand.length, std::vector<std::uint32_t>(std::size_t(hand.width * hand.length), hand.colour)));
    zip.add("timeglance.skin", clock_skin().bytes());
    return zip.bytes();
}

}  // namespace suite
