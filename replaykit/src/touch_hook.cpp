/*
 * Turns each touch sample from quarter pixels into screen pixels and passes it on as stylus input.
 * The listener, if any, hears of each fresh pen-down and each pen-up.
 */
#include "touch_hook.h"

#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/process_local.h"
#include "engine/stylus_units.h"
#include "touch_state.h"

namespace {

constexpr ce::ProcessLocal<TouchState> kTouch;

// The lock-free check lets samples skip the guard when nothing records. The reload under the
// guard, which SetTouchListener also takes, keeps a listener cleared meanwhile from being called.
void tell_listener(TouchState& s, int x, int y, ce::DWORD flags) {
    if (!s.listener.load()) return;
    s.guard.enter();
    if (TouchListener* listener = s.listener.load()) listener->OnTouch(x, y, flags);
    s.guard.leave();
}

}  // namespace

TouchState& touch_state() { return *kTouch; }

void LoadTouchDriver() {
    TouchState& s = touch_state();
    if (s.driver_loaded) return;
    s.driver_loaded = true;
    s.driver = ce::load_library(u"\\Windows\\touch.dll");
}

void SetTouchListener(TouchListener* listener) {
    TouchState& s = touch_state();
    s.guard.enter();
    s.listener = listener;
    s.guard.leave();
}

ce::BOOL TouchSampleCallback(ce::DWORD flags, int x, int y) {
    TouchState& s = touch_state();
    // 482,641 becomes 120,160. Division truncates toward zero, so -3 becomes 0.
    x /= 4;
    y /= 4;
    s.last_sample = {x, y};
    // An invalid sample still updates last_sample but reaches neither the listener nor the stylus.
    if (!(flags & ce::TOUCH_SAMPLE_VALID)) return ce::TRUE;
    if (!(flags & ce::TOUCH_SAMPLE_DOWN)) {
        tell_listener(s, x, y, flags);
        engine::stylus::SendAt(ce::MOUSEEVENTF_LEFTUP, x, y);
        s.pen_down = false;
        return ce::TRUE;
    }
    // The driver repeats a held pen's point: that is no new touch. After a lift the same
    // point is a new tap.
    if (s.pen_down && x == s.last_down.x && y == s.last_down.y) return ce::TRUE;
    s.last_down = {x, y};
    if (!s.pen_down) tell_listener(s, x, y, flags);
    engine::stylus::SendAt(s.pen_down ? ce::MOUSEEVENTF_MOVE : ce::MOUSEEVENTF_LEFTDOWN, x, y);
    s.pen_down = true;
    return ce::TRUE;
}
