// Redrawing what a window uncovers or covers: taken around a call that shows, hides,
// moves, restacks or destroys a window, it asks every window showing in the old and
// the new place to repaint there, once the device lock is free again.
#pragma once

#include "ce/device.h"
#include "ce/window.h"

namespace ce {

class ExposeAround {
public:
    explicit ExposeAround(HWND hwnd);  // call without the device lock held
    ~ExposeAround();
    ExposeAround(const ExposeAround&) = delete;
    ExposeAround& operator=(const ExposeAround&) = delete;

private:
    Device* device_;
    HWND hwnd_;
    bool had_before_ = false;
    RECT before_{};
};

}  // namespace ce
