// Several framework objects watching one window's messages without knowing of each
// other: the first hook of a window installs one shared procedure, every hook sees
// every message, and the window's own procedure is restored when the last one leaves.
#pragma once

#include "ce/window.h"

namespace skinner {

class ControlSubclass {
public:
    ControlSubclass() = default;
    virtual ~ControlSubclass();
    ControlSubclass(const ControlSubclass&) = delete;
    ControlSubclass& operator=(const ControlSubclass&) = delete;

    void attach(ce::HWND window);
    // Leaves the window; nothing when not attached.
    int detach();
    ce::HWND window() const { return window_; }

    // Clear `not_handled` to answer the message with the result.
    virtual ce::LRESULT window_proc(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam, bool& not_handled);

private:
    ce::HWND window_ = 0;
};

}  // namespace skinner
