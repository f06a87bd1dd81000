// A 32-bit top-down DIB section whose 0xAARRGGBB pixels (alpha 255 opaque) the program
// addresses directly: a copy of a canvas rectangle, or a picture composed with its
// transparency as alpha, changed in memory and copied back to a canvas. When the
// section cannot be made the buffer is 0 x 0 and every operation does nothing.
#pragma once

#include <cstdint>

#include "ce/gdi.h"
#include "skinner/canvas.h"
#include "skinner/nine_part.h"
#include "skinner/pixel_view.h"

namespace skinner {

class Picture;
class PictureRep;

class DibBuffer {
public:
    // What the platform gives a new section.
    explicit DibBuffer(Point size);
    // The canvas's rectangle at `origin`, every pixel opaque.
    DibBuffer(Canvas& canvas, Point origin, Point size);
    // The picture drawn at `size`; with `power_of_two`, each side rounded up to a power
    // of two, the padding transparent.
    DibBuffer(const Picture& picture, Point size, bool power_of_two);
    // The same at the picture's natural size.
    DibBuffer(const Picture& picture, bool power_of_two);
    ~DibBuffer();
    DibBuffer(const DibBuffer&) = delete;
    DibBuffer& operator=(const DibBuffer&) = delete;

    // Replaces the section with a new one; the bits, or nullptr (and a 0 x 0 buffer).
    std::uint32_t* create(int width, int height);
    // The picture drawn at (0, 0) with `size`, its transparency as alpha; the rest of
    // the buffer transparent.
    void compose_transparent(const Picture& picture, Point size);
    void compose(const PictureRep& rep, const Frame& frame, Point size);
    // `top` over this buffer by its alpha, both from (0, 0).
    void blend(const DibBuffer& top);
    // Every pixel the colour, its fourth byte as the alpha.
    void fill(Color color);
    void blit(Canvas& canvas, Point position) const;

    int width() const { return width_; }
    int height() const { return height_; }
    // Row 0 at the top.
    std::uint32_t* row(int y) const { return pixel_row(view_, y); }
    const PixelView& view() const { return view_; }
    ce::HBITMAP bitmap() const { return bitmap_; }

private:
    void release();
    // Alpha 255 in the rectangle from (0, 0); `size` lies within the buffer.
    void make_opaque(Point size);

    ce::HBITMAP bitmap_ = 0;
    std::uint32_t* bits_ = nullptr;
    PixelView view_;
    int width_ = 0, height_ = 0;
};

}  // namespace skinner
