/*
 * Collects the screen rectangles where a window shows. For a top-level window it also collects,
 * recursively, those of the windows it owns, and asks the device to repaint each rectangle.
 * ExposeAround records the set when built and, on destruction, repaints both the old set and the
 * current one. It takes the device lock only inside shown(), so the repaint itself runs unlocked.
 */
#include "ui/expose.h"

#include "gdi/dc_entry.h"
#include "ui/window_area.h"

namespace ce {
namespace {

// A window shows only if it and every parent up its chain of child windows is visible. The walk
// stops at the first window that is not a child.
bool shows(const WindowArea& a, const Window* w) {
    for (; w; w = w->is_child() ? a.find(w->parent) : nullptr)
        if (!w->visible()) return false;
    return true;
}

}  // namespace

std::vector<RECT> shown_rects_locked(const WindowArea& a, HWND hwnd) {
    std::vector<RECT> out;
    const Window* w = a.find(hwnd);
    if (!w) return out;
    if (shows(a, w)) out.push_back(a.screen_rect(*w));
    if (w->is_child()) return out;
    for (HWND h : a.top)
        if (const Window* o = a.find(h); o && o->owner == hwnd)
            for (const RECT& r : shown_rects_locked(a, h)) out.push_back(r);
    return out;
}

void expose_all(Device& device, const std::vector<RECT>& areas) {
    for (const RECT& r : areas) gdi::expose(device, r);
}

ExposeAround::ExposeAround(HWND hwnd) : device_(Device::current()), hwnd_(hwnd) {
    if (device_) before_ = shown();
}

std::vector<RECT> ExposeAround::shown() const {
    std::lock_guard lk(device_->core().mu);
    return shown_rects_locked(device_->area<WindowArea>(), hwnd_);
}

ExposeAround::~ExposeAround() {
    if (!device_) return;
    expose_all(*device_, before_);
    expose_all(*device_, shown());
}

}  // namespace ce
