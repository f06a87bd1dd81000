#include "timeglance/background.h"

#include "skinner/form.h"
#include "skinner/form_impl.h"
#include "utility/log.h"

namespace timeglance {

using skinner::Point;

namespace {

Point screen_size(ce::HDC screen) {
    return {ce::get_device_caps(screen, ce::HORZRES), ce::get_device_caps(screen, ce::VERTRES)};
}

}  // namespace

ce::HBITMAP capture_screen() {
    const ce::HDC screen = ce::get_dc(0);
    const Point size = screen_size(screen);
    const ce::HBITMAP bitmap = ce::create_compatible_bitmap(screen, size.x, size.y);
    if (bitmap) {
        const ce::HDC memory = ce::create_compatible_dc(screen);
        const ce::HGDIOBJ old = ce::select_object(memory, bitmap);
        ce::bit_blt(memory, 0, 0, size.x, size.y, screen, 0, 0, ce::SRCCOPY);
        ce::select_object(memory, old);
        ce::delete_dc(memory);
    }
    ce::release_dc(0, screen);
    return bitmap;
}

TransparentBackground::TransparentBackground(skinner::Form& form, ce::HBITMAP snapshot)
    : Control(form, u"TransparentBackground", skinner::Creation::kNamed), form_(form), snapshot_(snapshot) {
    set_z_order(-1000000);
    set_want_focus(false);
    const ce::HDC screen = ce::get_dc(0);
    screen_size_ = screen_size(screen);
    ce::release_dc(0, screen);
}

TransparentBackground::~TransparentBackground() {
    if (snapshot_) ce::delete_object(snapshot_);
}

bool TransparentBackground::set_rect(Point, Point) { return Control::set_rect({0, 0}, form_.impl().get_window_size()); }

void TransparentBackground::paint(skinner::Canvas& canvas, Point clip_position, Point clip_size) {
    if (!snapshot_) {
        os::Log::instance() << u"TransparentBackground: no snapshot\n";
        return;
    }
    const ce::HDC memory = ce::create_compatible_dc(canvas.dc());
    const ce::HGDIOBJ old = ce::select_object(memory, snapshot_);
    const Point at = form_.impl().get_window_position();
    if (first_paint_) compose_background(memory, at);
    ce::bit_blt(canvas.dc(), 0, 0, size().x, size().y, memory, at.x, at.y, ce::SRCCOPY);
    ce::select_object(memory, old);
    ce::delete_dc(memory);
}

// The skin's background goes onto the snapshot once; from then on the form has none.
void TransparentBackground::compose_background(ce::HDC snapshot_dc, Point screen_position) {
    first_paint_ = false;
    skinner::Canvas snapshot(std::make_unique<skinner::CanvasImpl>(snapshot_dc, Point{0, 0}, screen_size_));
    form_.background().draw(snapshot, screen_position, size());
    form_.set_background({});
}

}  // namespace timeglance
