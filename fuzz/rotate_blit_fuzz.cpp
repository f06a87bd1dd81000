// Rotated drawing with any sizes, pivots, corners, angle, wrap and blend: every read
// and write stays within the two buffers, which are exactly as large as they say.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "skinner/rotate_blit.h"

namespace {

// Hands out values in input order; once the bytes run short, the missing ones stay zero, so any
// input length yields every value.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    template <class T>
    T next() {
        T v{};
        const std::size_t n = std::min(sizeof v, size);
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return v;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    // Sizes stay below 70 and 90, and zero is allowed.
    const int sw = in.next<std::uint8_t>() % 70, sh = in.next<std::uint8_t>() % 70;
    const int dw = in.next<std::uint8_t>() % 90, dh = in.next<std::uint8_t>() % 90;
    const auto point = [&] { return skinner::Point{in.next<std::int16_t>(), in.next<std::int16_t>()}; };
    const skinner::Point pivot = point(), top_left = point(), bottom_right = point(), source_pivot = point();
    const double angle = in.next<double>();
    const std::uint8_t flags = in.next<std::uint8_t>();
    // Each buffer holds exactly width times height pixels, so any access past it falls outside the
    // allocation.
    std::vector<std::uint32_t> source(std::size_t(sw * sh)), destination(std::size_t(dw * dh));
    // Gives each source pixel a value taken from its index.
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = std::uint32_t(i * 0x01030507u);
    skinner::PixelView s, d;
    // A zero height leaves the view unattached; each row is 4 bytes per pixel.
    if (sh) s.attach(reinterpret_cast<agg::int8u*>(source.data()), unsigned(sw), unsigned(sh), sw * 4);
    if (dh) d.attach(reinterpret_cast<agg::int8u*>(destination.data()), unsigned(dw), unsigned(dh), dw * 4);
    // Bits 0 and 1 of flags are the last two arguments.
    skinner::rotate_blit(d, s, pivot, top_left, bottom_right, source_pivot, angle, flags & 1, flags & 2);
    return 0;
}
