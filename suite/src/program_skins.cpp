#include "suite/program_skins.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "picture_samples.h"
#include "testing/skin_writer.h"
#include "testing/zip_writer.h"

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

}  // namespace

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
