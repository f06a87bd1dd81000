/*
 * Wraps a 32-bit, top-down DIB section whose pixels can be read and written directly, row by row,
 * through a view. A buffer starts out empty, as a copy of a canvas region made opaque, or as a
 * picture laid out with its nine-part frame. When the picture is drawn, its mask, if any, becomes
 * the alpha channel; otherwise the area is opaque, and everything outside the drawn size is
 * cleared to transparent. blend() composites another buffer over this one, and blit() copies the
 * pixels onto a canvas. A failed or zero-sized creation leaves no bitmap, and the pixel operations
 * then cover nothing.
 */
#include "skinner/dib_buffer.h"

#include <algorithm>

#include "blit.h"
#include "selected.h"
#include "skinner/picture.h"
#include "skinner/picture_rep.h"

namespace skinner {

namespace {

// Smallest power of two not below side, capped at 2^30: 100 gives 128, 128 stays 128, and 1 or
// less gives 1.
int power_of_two_above(int side) {
    int p = 1;
    while (p < side && p < (1 << 30)) p <<= 1;
    return p;
}

}  // namespace

DibBuffer::DibBuffer(Point size) { create(size.x, size.y); }

DibBuffer::DibBuffer(Canvas& canvas, Point origin, Point size) {
    if (!create(size.x, size.y)) return;
    {
        const Selected dst(bitmap_);
        ce::bit_blt(dst.dc(), 0, 0, width_, height_, canvas.dc(), origin.x, origin.y, ce::SRCCOPY);
    }
    // The copied pixels get a top byte of 255, so the whole buffer counts as opaque.
    make_opaque({width_, height_});
}

DibBuffer::DibBuffer(const Picture& picture, Point size, bool power_of_two) {
    // The buffer is rounded up, but the picture is drawn at the requested size. compose then
    // clears the surplus to transparent.
    if (power_of_two)
        create(power_of_two_above(size.x), power_of_two_above(size.y));
    else
        create(size.x, size.y);
    compose_transparent(picture, size);
}

DibBuffer::DibBuffer(const Picture& picture, bool power_of_two)
    : DibBuffer(picture, picture.get_natural_size(), power_of_two) {}

DibBuffer::~DibBuffer() { release(); }

void DibBuffer::release() {
    if (bitmap_) ce::delete_object(bitmap_);
    bitmap_ = 0;
    bits_ = nullptr;
    if (view_.height()) view_.attach(nullptr, 0, 0, 0);  // the row table is kept
    width_ = height_ = 0;
}

// A failed or zero-sized creation leaves everything released and returns nullptr.
std::uint32_t* DibBuffer::create(int width, int height) {
    release();
    if (width <= 0 || height <= 0) return nullptr;
    ce::BITMAPINFO info;
    info.bmiHeader.biWidth = width;
    // A negative height makes rows top-down, so row 0 is the top of the picture.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = ce::BI_RGB;
    void* bits = nullptr;
    bitmap_ = ce::create_dib_section(0, &info, ce::DIB_RGB_COLORS, &bits, 0, 0);
    if (!bitmap_ || !bits) {
        release();
        return nullptr;
    }
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    // Each 32-bit pixel takes 4 bytes, so a row's stride is width * 4.
    view_.attach(static_cast<agg::int8u*>(bits), unsigned(width), unsigned(height), width * 4);
    return bits_;
}

void DibBuffer::compose_transparent(const Picture& picture, Point size) {
    if (const PictureRep* rep = picture.get_rep())
        compose(*rep, picture.frame(), size);
    else
        for (int y = 0; y < height_; ++y) std::fill(row(y), row(y) + width_, 0u);
}

void DibBuffer::compose(const PictureRep& rep, const Frame& frame, Point size) {
    if (!bitmap_) return;
    // The drawn area never exceeds the buffer: with a 64x64 buffer, a size of (100, -5) becomes
    // (64, 0).
    size = {std::clamp(size.x, 0, width_), std::clamp(size.y, 0, height_)};
    {
        const Selected dst(bitmap_), image(rep.scaled_image());
        draw_nine_part({dst.dc(), image.dc(), 0, ce::SRCCOPY}, frame, {0, 0}, size);
    }
    if (rep.scaled_mask()) {
        // The mask is laid out exactly as the colours were, then becomes their alpha.
        DibBuffer mask(size);
        if (mask.bitmap_) {
            const Selected dst(mask.bitmap_), src(rep.scaled_mask());
            draw_nine_part({dst.dc(), src.dc(), 0, ce::SRCCOPY}, frame, {0, 0}, size);
        }
        for (int y = 0; y < mask.height_; ++y) {
            const std::uint32_t* alpha = mask.row(y);
            std::uint32_t* to = row(y);
            for (int x = 0; x < mask.width_; ++x)
                to[x] = std::uint32_t(mask_alpha(alpha[x], rep.has_alpha())) << 24 | (to[x] & 0xFFFFFFu);
        }
    } else {
        make_opaque(size);
    }
    // Whatever lies outside the picture is transparent.
    for (int y = 0; y < height_; ++y) std::fill(row(y) + (y < size.y ? size.x : 0), row(y) + width_, 0u);
}

void DibBuffer::make_opaque(Point size) {
    for (int y = 0; y < size.y; ++y) {
        std::uint32_t* p = row(y);
        for (int x = 0; x < size.x; ++x) p[x] |= 0xFF000000u;
    }
}

// Draws top over this buffer across their overlapping area only, and the result is always opaque.
// Red and blue are blended in one multiply because their 8-bit channels sit 16 bits apart, leaving
// room for each product.
void DibBuffer::blend(const DibBuffer& top) {
    const int w = std::min(width_, top.width_), h = std::min(height_, top.height_);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* from = top.row(y);
        std::uint32_t* to = row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t s = from[x], d = to[x];
            // 255 counts as 256, so an opaque pixel keeps its colour exactly.
            std::uint32_t a = s >> 24;
            // 255 becomes 256 and 128 becomes 129, while values below 128 stay the same.
            a += a >> 7;
            const std::uint32_t rb = (((d & 0xFF00FFu) * (256 - a) + (s & 0xFF00FFu) * a) >> 8) & 0xFF00FFu;
            const std::uint32_t g = (((d & 0xFF00u) * (256 - a) + (s & 0xFF00u) * a) >> 8) & 0xFF00u;
            to[x] = 0xFF000000u | rb | g;
        }
    }
}

void DibBuffer::fill(Color color) {
    // Packs the colour as alpha, red, green, blue, from the high byte down.
    const std::uint32_t pixel = std::uint32_t(color.a) << 24 | std::uint32_t(color.r) << 16 |
                                std::uint32_t(color.g) << 8 | color.b;
    for (int y = 0; y < height_; ++y) std::fill(row(y), row(y) + width_, pixel);
}

void DibBuffer::blit(Canvas& canvas, Point position) const {
    if (!bitmap_) return;
    const Selected src(bitmap_);
    // The whole buffer is copied as it is, alpha byte included, with no blending.
    ce::bit_blt(canvas.dc(), position.x, position.y, width_, height_, src.dc(), 0, 0, ce::SRCCOPY);
}

}  // namespace skinner
