// Redrawing what a window uncovers or covers: taken around a call that shows, hides,
// moves, restacks or destroys a window, it asks every window showing in the old and
// the new place of the window and of the windows it owns to repaint there, once the
// device lock is free again.
#pragma once

#include <vector>

#include "ce/device.h"
#include "ce/window.h"

namespace ce {

class WindowArea;

// Where a window and the windows it owns show on the screen now (device lock held).
std::vector<RECT> shown_rects_locked(const WindowArea& a, HWND hwnd);

// Has every window showing in `areas` repaint there (device lock free).
void expose_all(Device& device, const std::vector<RECT>& areas);

class ExposeAround {
public:
    explicit ExposeAround(HWND hwnd);  // call without the device lock held
    ~ExposeAround();
    ExposeAround(const ExposeAround&) = delete;
    ExposeAround& operator=(const ExposeAround&) = delete;

private:
    std::vector<RECT> shown() const;

    Device* device_;
    HWND hwnd_;
    std::vector<RECT> before_;
};

}  // namespace ce
