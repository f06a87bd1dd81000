// Device-wide input state: which virtual keys are down, scripted releases of hardware
// buttons, the shell's claim on buttons, the last stylus click (for double clicks)
// and the cursors. Guarded by the device lock; the stylus position itself is the
// window area's `cursor`, which stamps queued messages.
#pragma once

#include <array>
#include <functional>
#include <map>

#include "ce/input.h"
#include "ui/window_area.h"

namespace ce::input {

inline constexpr std::uint64_t kDoubleClickMs = 500;

struct KeyState {
    bool down = false;
    bool toggled = false;
    std::uint64_t press = 0;  // which hardware press holds it (0: none)
    bool to_focus = false;    // the press went to the focus: its release does too
};

class InputArea : public DeviceArea {
public:
    explicit InputArea(Device& device);

    Device& device;
    WindowArea& windows;
    // ---- device lock held
    std::array<KeyState, 256> keys{};
    std::uint64_t next_press = 1;
    HWND button_window = 0;
    UINT button_message = 0;
    std::function<bool(BYTE)> button_claims;
    bool left_down = false;
    bool touch_taken = false;  // a hold took the touch: its moves and lift go nowhere
    HWND last_click = 0;
    std::uint64_t last_click_ms = 0;
    POINT last_click_at;
    std::map<int, HCURSOR> system_cursors;
    HCURSOR cursor = 0;

    // Sets the key's state; a key-down flips its toggle. Lock held.
    void set_key(BYTE vk, bool down);
    // Posts the key message to the focus of the foreground thread; false when there
    // is no foreground window. Lock held.
    bool post_key(Ctx& c, BYTE vk, bool down, bool extended);
};

// The input area of the calling thread's device, nullptr outside any device.
InputArea* current_area();
// The calling thread's window context (host threads too).
Ctx context(InputArea& a);
// Key codes in traces: two lower-case hex digits.
std::string key_text(BYTE vk);

}  // namespace ce::input
