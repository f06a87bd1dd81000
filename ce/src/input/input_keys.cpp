// Key state, synthetic key presses and hardware buttons.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "ce/kernel.h"
#include "input/input_area.h"

namespace ce::input {

InputArea::InputArea(Device& d) : device(d), windows(d.area<WindowArea>()) {
    std::lock_guard lk(d.core().mu);
    windows.key_is_down = [this](int vk) { return vk >= 0 && vk < 256 && keys[vk].down; };
}

void InputArea::set_key(BYTE vk, bool down) {
    KeyState& k = keys[vk];
    if (down && !k.down) k.toggled = !k.toggled;
    k.down = down;
}

bool InputArea::post_key(Ctx& c, BYTE vk, bool down, bool extended) {
    Window* fg = windows.find(windows.foreground);
    if (!fg) return false;
    ThreadQueue& q = windows.queue_of(*fg);
    HWND target = q.focus && windows.find(q.focus) ? q.focus : fg->hwnd;
    // A window the foreground window owns may take the key first (its menu bar takes
    // the soft keys).
    for (HWND h : windows.top) {
        const Window* o = windows.find(h);
        if (o && o->owner == fg->hwnd && o->visible() &&
            std::find(o->taken_keys.begin(), o->taken_keys.end(), vk) != o->taken_keys.end()) {
            target = h;
            break;
        }
    }
    const bool alt = keys[VK_MENU].down;
    const bool sys = alt || vk == VK_MENU;
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1; bit 24 extended, 29 Alt held, 30 previously down, 31 going up.
    DWORD bits = 1;
    if (extended) bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (!down) bits |= (1u << 30) | (1u << 31);
    return post_locked(c, target, message, vk, LPARAM(bits));
}

InputArea* current_area() {
    Device* d = Device::current();
    return d ? &d->area<InputArea>() : nullptr;
}

Ctx context(InputArea& a) { return Ctx{a.windows, a.windows.core, this_thread_or_null()}; }

std::string key_text(BYTE vk) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02x", unsigned(vk));
    return buf;
}

namespace {

SHORT read_key(int vk, bool with_toggle) {
    InputArea* a = current_area();
    if (!a || vk < 0 || vk > 255) return 0;
    DeviceCore& c = a->device.core();
    SHORT v;
    {
        std::lock_guard lk(c.mu);
        const KeyState& k = a->keys[vk];
        v = k.down ? SHORT(0x8000) : SHORT(0);
        if (with_toggle && k.toggled) v = SHORT(v | 1);
        // A poll of a held key costs time, so it reaches the release or its own limit.
        if (!k.down) return v;
        if (c.config.virtual_clock) {
            c.advance_to(c.virtual_now + 1);
            return v;
        }
    }
    // On the real clock the time is spent asleep, so a busy poll does not hold a core.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return v;
}

// Runs `fn` at device time `at` (lock held), as Device::schedule does.
void schedule_locked(DeviceCore& c, std::uint64_t at, std::function<void()> fn) {
    c.scheduled.push_back({at, c.next_seq++, std::move(fn)});
    c.scheduler_cv.notify_all();
    // Nothing may be left to run: on a virtual clock time moves on to what is due.
    c.on_block_count_changed();
}

}  // namespace
}  // namespace ce::input

namespace ce {
using input::InputArea;

SHORT get_async_key_state(int vk) { return input::read_key(vk, false); }
SHORT get_key_state(int vk) { return input::read_key(vk, true); }

void keybd_event(BYTE vk, BYTE, DWORD flags, ULONG_PTR) {
    InputArea* a = input::current_area();
    if (!a) return;
    Ctx c = input::context(*a);
    std::lock_guard lk(c.core.mu);
    const bool down = !(flags & KEYEVENTF_KEYUP);
    a->set_key(vk, down);
    c.core.trace_locked(c.pid(), down ? "key-down" : "key-up", input::key_text(vk));
    a->post_key(c, vk, down, flags & KEYEVENTF_EXTENDEDKEY);
}

void set_button_handler(Device& device, HWND hwnd, UINT message, std::function<bool(BYTE)> claims) {
    auto& a = device.area<InputArea>();
    std::lock_guard lk(device.core().mu);
    a.button_window = hwnd;
    a.button_message = message;
    a.button_claims = std::move(claims);
}

namespace {

// Ends the scripted press that holds `vk` (device lock held).
void release_button(InputArea& a, BYTE vk) {
    input::KeyState& key = a.keys[vk];
    a.set_key(vk, false);
    key.press = 0;
    a.windows.core.trace_locked(0, "button-up", input::key_text(vk));
    if (key.to_focus) {
        Ctx release{a.windows, a.windows.core, nullptr};
        a.post_key(release, vk, false, false);
    }
}

}  // namespace

std::uint64_t press_button(Device& device, BYTE vk, DWORD hold_ms) {
    HostScope scope(device);
    auto& a = device.area<InputArea>();
    DeviceCore& c = device.core();
    std::function<bool(BYTE)> claims;
    {
        std::lock_guard lk(c.mu);
        claims = a.button_claims;
    }
    const bool claimed = claims && claims(vk);

    std::lock_guard lk(c.mu);
    Ctx ctx{a.windows, c, nullptr};
    input::KeyState& k = a.keys[vk];
    // A button still held from an earlier press comes up before it goes down again.
    if (k.press) release_button(a, vk);
    a.set_key(vk, true);
    const std::uint64_t press = a.next_press++;
    k.press = press;
    c.trace_locked(0, "button-down", input::key_text(vk));
    if (claimed && a.windows.find(a.button_window)) {
        post_locked(ctx, a.button_window, a.button_message, vk, 0);
        k.to_focus = false;
    } else {
        k.to_focus = a.post_key(ctx, vk, true, false);
    }
    const std::uint64_t release = c.now_locked() + hold_ms;
    input::schedule_locked(c, release, [&a, vk, press] {
        if (a.keys[vk].press == press) release_button(a, vk);  // else released already
    });
    return release;
}

}  // namespace ce
