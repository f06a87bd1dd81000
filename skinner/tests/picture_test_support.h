// A 32-bit memory surface of a given colour with a canvas over it, for reading back
// what pictures draw. Inside an emulated process.
#pragma once

#include <memory>

#include "ce/gdi.h"
#include "skinner/canvas.h"

namespace skintest {

class Surface {
public:
    Surface(int width, int height, ce::COLORREF color) : screen_(ce::get_window_dc(0)) {
        dc_ = ce::create_compatible_dc(screen_);
        bitmap_ = ce::create_compatible_bitmap(screen_, width, height);
        old_ = ce::select_object(dc_, bitmap_);
        const ce::HBRUSH brush = ce::create_solid_brush(color);
        const ce::RECT all{0, 0, width, height};
        ce::fill_rect(dc_, &all, brush);
        ce::delete_object(brush);
        canvas_ = std::make_unique<skinner::Canvas>(
            std::make_unique<skinner::CanvasImpl>(dc_, skinner::Point{0, 0}, skinner::Point{width, height}));
    }
    ~Surface() {
        ce::select_object(dc_, old_);
        ce::delete_object(bitmap_);
        ce::delete_dc(dc_);
        ce::release_dc(0, screen_);
    }
    skinner::Canvas& canvas() { return *canvas_; }
    ce::COLORREF at(int x, int y) const { return ce::get_pixel(dc_, x, y); }

private:
    ce::HDC screen_, dc_;
    ce::HBITMAP bitmap_;
    ce::HGDIOBJ old_;
    std::unique_ptr<skinner::Canvas> canvas_;
};

}  // namespace skintest
