#include "ui/expose.h"

#include "gdi/dc_entry.h"

namespace ce {
namespace {
bool shown_rect(HWND hwnd, RECT* r) { return is_window_visible(hwnd) && get_window_rect(hwnd, r); }
}  // namespace

ExposeAround::ExposeAround(HWND hwnd) : device_(Device::current()), hwnd_(hwnd) {
    if (device_) had_before_ = shown_rect(hwnd, &before_);
}

ExposeAround::~ExposeAround() {
    if (!device_) return;
    if (had_before_) gdi::expose(*device_, before_);
    RECT after;
    if (shown_rect(hwnd_, &after)) gdi::expose(*device_, after);
}

}  // namespace ce
