// What controls paint on: a device context (not owned) with the canvas's origin and
// size, clipping to a rectangle and filling with a colour. Pictures and text draw
// through the context it carries.
#pragma once

#include <memory>

#include "ce/gdi.h"
#include "skinner/properties_impl.h"

namespace skinner {

class CanvasImpl {
public:
    // Clips the context to the canvas at once.
    CanvasImpl(ce::HDC dc, Point origin, Point size);
    virtual ~CanvasImpl() = default;

    // Replaces any clip with the rectangle from `position` to `position + size`.
    void set_clip(Point position, Point size);
    void reset_clip() { set_clip(origin_, size_); }
    void fill_rect(Point position, Point size, Color color);

    ce::HDC dc() const { return dc_; }
    Point origin() const { return origin_; }
    Point size() const { return size_; }

private:
    ce::HDC dc_;
    Point origin_;
    Point size_;
};

// The handle controls are given; its implementation can be replaced.
class Canvas {
public:
    explicit Canvas(std::unique_ptr<CanvasImpl> impl) : impl_(std::move(impl)) {}
    void set_impl(std::unique_ptr<CanvasImpl> impl) { impl_ = std::move(impl); }
    CanvasImpl& impl() { return *impl_; }

    void set_clip(Point position, Point size) { impl_->set_clip(position, size); }
    void reset_clip() { impl_->reset_clip(); }
    void fill_rect(Point position, Point size, Color color) { impl_->fill_rect(position, size, color); }
    ce::HDC dc() const { return impl_->dc(); }

private:
    std::unique_ptr<CanvasImpl> impl_;
};

}  // namespace skinner
