// The pictures of the framework's picture tests, in one skin archive:
// - img/frame: 16 x 16 white, blue at (8, 8); its 1-bit mask transparent in the four
//   2 x 2 corners;
// - img/hole: the same picture, its mask transparent at (8, 8) too;
// - img/glow: 16 x 16 red; its alpha map 0 on the outer 2-pixel ring, 128 on the next,
//   255 inside;
// - img/plain: 4 x 4 green without transparency;
// - img/png: a PNG, 2 x 2 yellow, stored under the .bmp name;
// - img/odd and img/oddglow: 16 x 16 green and red, with a mask (4 x 4) and an alpha
//   map (3 x 3), all opaque, of another size than theirs.
#pragma once

#include <string>
#include <vector>

#include "ce/files.h"
#include "skinwriter/picture_samples.h"
#include "skinwriter/zip_writer.h"
#include "test_files.h"

namespace skintest {

namespace samples = ce::gfx::samples;

inline std::string as_text(const samples::Bytes& b) { return std::string(b.begin(), b.end()); }

inline std::string bmp24(int w, int h, const std::vector<std::uint32_t>& rgb) {
    return as_text(samples::bmp_file({.width = w, .height = h, .bpp = 24}, samples::bmp_rows(rgb, w, 24)));
}

// 1 marks opaque (white), 0 transparent (black).
inline std::string mask_bmp(int w, int h, const std::vector<std::uint32_t>& bits) {
    return as_text(samples::bmp_file({.width = w, .height = h, .bpp = 1, .palette = {0x000000, 0xFFFFFF}},
                                     samples::bmp_rows(bits, w, 1)));
}

inline std::vector<std::uint32_t> frame_pixels() {
    std::vector<std::uint32_t> p(256, 0xFFFFFF);
    p[8 * 16 + 8] = 0x0000FF;
    return p;
}

inline std::vector<std::uint32_t> corner_mask(bool hole) {
    std::vector<std::uint32_t> m(256, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x < 2 || x >= 14) && (y < 2 || y >= 14)) m[std::size_t(y * 16 + x)] = 0;
    if (hole) m[8 * 16 + 8] = 0;
    return m;
}

inline std::vector<std::uint32_t> glow_alpha() {
    std::vector<std::uint32_t> a(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int ring = std::min(std::min(x, 15 - x), std::min(y, 15 - y));
            const std::uint32_t v = ring < 2 ? 0 : ring < 4 ? 128 : 255;
            a[std::size_t(y * 16 + x)] = v << 16 | v << 8 | v;
        }
    return a;
}

inline std::string picture_archive() {
    skinwriter::ZipWriter zip;
    zip.add("img/frame.bmp", bmp24(16, 16, frame_pixels()));
    zip.add("img/frame_1.bmp", mask_bmp(16, 16, corner_mask(false)));
    zip.add("img/hole.bmp", bmp24(16, 16, frame_pixels()));
    zip.add("img/hole_1.bmp", mask_bmp(16, 16, corner_mask(true)));
    zip.add("img/glow.bmp", bmp24(16, 16, std::vector<std::uint32_t>(256, 0xFF0000)));
    zip.add("img/glow_8.bmp", bmp24(16, 16, glow_alpha()));
    zip.add("img/plain.bmp", bmp24(4, 4, std::vector<std::uint32_t>(16, 0x00FF00)));
    zip.add("img/png.bmp",
            as_text(samples::png_file(
                {.width = 2, .height = 2, .samples = {255, 255, 0, 255, 255, 0, 255, 255, 0, 255, 255, 0}})));
    zip.add("img/odd.bmp", bmp24(16, 16, std::vector<std::uint32_t>(256, 0x00FF00)));
    zip.add("img/odd_1.bmp", mask_bmp(4, 4, std::vector<std::uint32_t>(16, 1)));
    zip.add("img/oddglow.bmp", bmp24(16, 16, std::vector<std::uint32_t>(256, 0xFF0000)));
    zip.add("img/oddglow_8.bmp", bmp24(3, 3, std::vector<std::uint32_t>(9, 0xFFFFFF)));
    return zip.bytes();
}

// Inside an emulated process: the archive as \skins\s.skin.
inline void write_picture_skin() {
    ce::create_directory(u"\\skins");
    write_file(u"\\skins\\s.skin", picture_archive());
}

}  // namespace skintest
