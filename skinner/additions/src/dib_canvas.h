// Drawing into a DibBuffer's pixels through a canvas, and rotated pictures on any
// canvas. A buffer that could not be made (0 x 0) takes no drawing.
#pragma once

#include "skinner/canvas.h"
#include "skinner/dib_buffer.h"

namespace skinner::additions {

// A canvas over the buffer's bitmap: fills, text and pictures drawn through it land in
// the buffer. It must not outlive the buffer.
class DibCanvas {
public:
    explicit DibCanvas(const DibBuffer& buffer);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    Canvas& canvas() { return canvas_; }

private:
    ce::HDC dc_;
    ce::HGDIOBJ replaced_ = 0;
    Canvas canvas_;
};

// The source rectangle (`source_origin`, `source_size`) turned by `angle` radians about
// `source_pivot` and drawn with that pivot at `pivot` on the canvas, within the clip
// rectangle (`clip_origin`, `clip_size`); wrap and blend as rotate_blit has them. Works
// on a copy of the canvas around the pivot, 3/2 of the rectangle's longer side each way.
void draw_rotated(Canvas& canvas, Point clip_origin, Point clip_size, Point pivot, const DibBuffer& source,
                  Point source_origin, Point source_size, Point source_pivot, double angle, bool wrap, bool blend);

}  // namespace skinner::additions
