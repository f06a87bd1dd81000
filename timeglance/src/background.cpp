/*
 * Draws a still picture of the old screen as the form's bottom-most control. capture_screen copies
 * the screen into a bitmap before the form shows; TransparentBackground owns that bitmap, takes
 * over the form's skin background on its first paint, and composes snapshot plus background into a
 * cached bitmap that each paint copies whole. The cache is rebuilt only when the form's window
 * moves or changes size.
 */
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
    // A DC for the whole screen, released at the end whether or not a bitmap was made.
    const ce::HDC screen = ce::get_dc(0);
    const Point size = screen_size(screen);
    const ce::HBITMAP bitmap = ce::create_compatible_bitmap(screen, size.x, size.y);
    if (bitmap) {
        const ce::HDC memory = ce::create_compatible_dc(screen);
        const ce::HGDIOBJ old = ce::select_object(memory, bitmap);
        ce::bit_blt(memory, 0, 0, size.x, size.y, screen, 0, 0, ce::SRCCOPY);
        // The old object goes back before the DC is deleted, so the returned bitmap is left
        // selected in no DC.
        ce::select_object(memory, old);
        ce::delete_dc(memory);
    }
    ce::release_dc(0, screen);
    return bitmap;
}

TransparentBackground::TransparentBackground(skinner::Form& form, ce::HBITMAP snapshot)
    : Control(form, u"TransparentBackground", skinner::Creation::kNamed), form_(form), snapshot_(snapshot) {
    // The very low z order keeps this control painted beneath the others.
    set_z_order(-1000000);
    set_want_focus(false);
}

TransparentBackground::~TransparentBackground() {
    if (composed_) ce::delete_object(composed_);
    if (snapshot_) ce::delete_object(snapshot_);
}

// Ignores the rectangle asked for.
bool TransparentBackground::set_rect(Point, Point) { return Control::set_rect({0, 0}, form_.impl().get_window_size()); }

void TransparentBackground::paint(skinner::Canvas& canvas, Point clip_position, Point clip_size) {
    if (!snapshot_) {
        os::Log::instance() << u"TransparentBackground: no snapshot\n";
        return;
    }
    if (!background_taken_) {
        background_taken_ = true;
        // Moving the background here and emptying the form's means it is drawn only once, in
        // compose, over the snapshot.
        background_ = form_.background();
        form_.set_background({});
    }
    const Point at = form_.impl().get_window_position();
    // If the window moves, say from (0,0) to (0,26), the cached composition would show the wrong
    // part of the screen, so it is built again.
    if (!composed_ || at != composed_at_ || size() != composed_size_) compose(canvas.dc(), at);
    // Creating the bitmap can fail; nothing is drawn then, and the next paint tries again.
    if (!composed_) return;
    const ce::HDC memory = ce::create_compatible_dc(canvas.dc());
    const ce::HGDIOBJ old = ce::select_object(memory, composed_);
    ce::bit_blt(canvas.dc(), 0, 0, size().x, size().y, memory, 0, 0, ce::SRCCOPY);
    ce::select_object(memory, old);
    ce::delete_dc(memory);
}

// The snapshot's part under the form at `at`, with the skin's background drawn over it.
void TransparentBackground::compose(ce::HDC like, Point at) {
    if (composed_) ce::delete_object(composed_);
    composed_ = ce::create_compatible_bitmap(like, size().x, size().y);
    composed_at_ = at;
    composed_size_ = size();
    // The place and size are recorded even when creation fails, but a 0 composed_ still makes
    // paint call compose again.
    if (!composed_) return;
    const ce::HDC target = ce::create_compatible_dc(like);
    const ce::HDC source = ce::create_compatible_dc(like);
    const ce::HGDIOBJ old_target = ce::select_object(target, composed_);
    const ce::HGDIOBJ old_source = ce::select_object(source, snapshot_);
    // Copies the snapshot starting at the window's screen position, so the window shows what was
    // under it.
    ce::bit_blt(target, 0, 0, size().x, size().y, source, at.x, at.y, ce::SRCCOPY);
    {
        skinner::Canvas composition(std::make_unique<skinner::CanvasImpl>(target, Point{0, 0}, size()));
        background_.draw(composition, {0, 0}, size());
    }
    ce::select_object(source, old_source);
    ce::select_object(target, old_target);
    ce::delete_dc(source);
    ce::delete_dc(target);
}

}  // namespace timeglance
