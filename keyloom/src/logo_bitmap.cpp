// The header picture, drawn here: a purple key cap woven through by three threads.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "keyloom_resources.h"

namespace keyloom {
namespace {

using Bgr = std::array<std::uint8_t, 3>;

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

Bgr LogoPixel(int x, int y) {
    constexpr Bgr kWhite{0xFF, 0xFF, 0xFF}, kCap{0x4A, 0x20, 0xA5}, kRim{0x30, 0x10, 0x70}, kThread{0xF0, 0xC8, 0x40};
    // The cap: 34 x 33 with its corners cut, a darker rim.
    const int cx = x - 4, cy = y - 2;
    if (cx < 0 || cx >= 34 || cy < 0 || cy >= 33) return kWhite;
    const int dx = std::min(cx, 33 - cx), dy = std::min(cy, 32 - cy);
    if (dx + dy < 3) return kWhite;
    if (dx < 2 || dy < 2) return kRim;
    // Threads over and under the cap, every ninth row.
    if ((cy - 7) % 9 == 0 && cy >= 7 && cy <= 25) return (cx / 6) % 2 ? kThread : kWhite;
    return kCap;
}

}  // namespace

std::vector<std::uint8_t> LogoBitmapBytes() {
    constexpr std::uint32_t kRowBytes = (kLogoWidth * 3 + 3) / 4 * 4;
    constexpr std::uint32_t kPixels = kRowBytes * kLogoHeight;
    std::vector<std::uint8_t> out{'B', 'M'};
    Put(out, 54 + kPixels, 4);
    Put(out, 0, 4);
    Put(out, 54, 4);
    Put(out, 40, 4);
    Put(out, kLogoWidth, 4);
    Put(out, kLogoHeight, 4);
    Put(out, 1, 2);
    Put(out, 24, 2);
    for (int i = 0; i < 6; ++i) Put(out, i == 1 ? kPixels : 0, 4);
    for (int y = kLogoHeight - 1; y >= 0; --y) {  // bottom-up
        for (int x = 0; x < kLogoWidth; ++x) {
            const Bgr pixel = LogoPixel(x, y);
            out.insert(out.end(), pixel.begin(), pixel.end());
        }
        out.resize(out.size() + kRowBytes - kLogoWidth * 3, 0);
    }
    return out;
}

}  // namespace keyloom
