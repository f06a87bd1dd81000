// Commands that act on the device as its user would: buttons, keys, the stylus, the
// screen, windows and message boxes.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "ce/device_path.h"
#include "ce/dialog.h"
#include "ce/input.h"
#include "ce/standins.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/touch.h"
#include "devicehost/host.h"

namespace host {
namespace {

// "c1" or "0xc1".
bool parse_code(const std::string& text, ce::BYTE& out) {
    // Takes a one-byte code in hexadecimal, with or without a leading 0x or 0X: "0xc1" and "c1"
    // both give 0xC1. A bare "0x" keeps its prefix, so it is parsed as "0x", stops at the x and
    // fails.
    std::string_view s = text;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    unsigned v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    // Fails if the digits do not cover the whole text, if the value is 0 or if it is past 0xFF. So
    // "0", "100", "c1z" and "-1" are all refused.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || v == 0 || v > 0xFF) return false;
    out = ce::BYTE(v);
    return true;
}

// Reads a decimal number that must fill the whole text. A sign, a blank, a hexadecimal digit or a
// value past the DWORD range makes it fail.
bool parse_number(const std::string& text, ce::DWORD& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Lets the device run until the device time `until` (what ran meanwhile, such as a busy
// poll of a held key, may have moved the clock past it). What fell due by then (a key's
// release) has run when it returns, even when the time had passed already.
void run_until(Host& host, std::uint64_t until) {
    // Pending work runs before the clock is read, because that work can move the clock. The gap is
    // computed only when the clock is still short of until, since the unsigned subtraction would
    // wrap otherwise. With until 1100, a clock at 1040 advances 60; a clock at 1120 advances 0.
    host.device().wait_idle();
    const std::uint64_t now = host.device().now_ms();
    host.device().advance(now < until ? until - now : 0);
    host.device().wait_idle();
}

// Holds a button `hold_ms` device-clock milliseconds, as the shell sees a press.
bool hold_button(Host& host, ce::BYTE vk, ce::DWORD hold_ms) {
    // Whatever fits_clock refuses returns false before the button is touched.
    if (!host.fits_clock(hold_ms)) return false;
    // press_button's result is the device time to run up to, so the command does not return before
    // the hold has played out.
    run_until(host, ce::press_button(host.device(), vk, hold_ms));
    return true;
}

// press CODE [MS]: "press c1" holds 0xC1 for 100 ms and "press c1 250" for 250 ms. Three or more
// arguments, or a bad code or number, print the usage.
bool press(Host& host, const std::vector<std::string>& args) {
    ce::BYTE vk;
    ce::DWORD ms = 100;
    if (args.empty() || args.size() > 2 || !parse_code(args[0], vk) || (args.size() == 2 && !parse_number(args[1], ms)))
        return host.usage();
    return hold_button(host, vk, ms);
}

// Only the exact words "left" (VK_TSOFT1) and "right" (VK_TSOFT2) are taken; "Left" prints the
// usage.
bool softkey(Host& host, const std::vector<std::string>& args) {
    ce::DWORD ms = 100;
    if (args.empty() || args.size() > 2 || (args[0] != "left" && args[0] != "right") ||
        (args.size() == 2 && !parse_number(args[1], ms)))
        return host.usage();
    return hold_button(host, args[0] == "left" ? ce::VK_TSOFT1 : ce::VK_TSOFT2, ms);
}

// A chord "11+43": the keys go down in order and come up in reverse.
bool key(Host& host, const std::vector<std::string>& args) {
    // Splits on '+'. For "11+43", the first piece is "11" and the second runs from 3 to the end,
    // "43"; then from is 6, past the size 5, and the loop ends. Because the loop also runs when
    // from equals the size, "11+" yields an empty last piece and an empty argument yields one
    // empty piece, and both print the usage.
    if (args.size() != 1) return host.usage();
    std::vector<ce::BYTE> chord;
    for (std::size_t from = 0; from <= args[0].size();) {
        const std::size_t plus = std::min(args[0].find('+', from), args[0].size());
        ce::BYTE vk;
        if (!parse_code(args[0].substr(from, plus - from), vk)) return host.usage();
        chord.push_back(vk);
        from = plus + 1;
    }
    // The whole chord is parsed before any key goes down, so a bad code leaves no key pressed.
    // Each event is followed by wait_idle, so the device handles it before the next one goes in.
    for (ce::BYTE vk : chord) {
        ce::keybd_event(vk, 0, 0, 0);
        host.device().wait_idle();
    }
    // For 11+43, key 43 comes up before 11. A code given twice goes down twice and comes up twice.
    for (auto it = chord.rbegin(); it != chord.rend(); ++it) {
        ce::keybd_event(*it, 0, ce::KEYEVENTF_KEYUP, 0);
        host.device().wait_idle();
    }
    return true;
}

// A screen pixel; false (with an error) when the point is off the current screen.
bool stylus_point(Host& host, const std::string& x_text, const std::string& y_text, int& x, int& y) {
    ce::DWORD dx, dy;
    // Coordinates parse as unsigned decimal, so negative text is a usage error rather than an
    // off-screen one.
    if (!parse_number(x_text, dx) || !parse_number(y_text, dy)) return host.usage();
    const ce::ScreenInfo s = ce::screen_info(host.device());
    // A screen with no size refuses every point. On a 240x320 screen, x may be 0 to 239 and y 0 to
    // 319.
    if (s.width <= 0 || s.height <= 0 || dx >= ce::DWORD(s.width) || dy >= ce::DWORD(s.height))
        return host.fail(x_text + " " + y_text + " is off the screen (" + std::to_string(s.width) + "x" +
                         std::to_string(s.height) + ")");
    // These casts cannot overflow, because each value is below a positive int width or height.
    x = int(dx);
    y = int(dy);
    return true;
}

// Through the touch panel: a program that hooked it gets the samples.
bool tap(Host& host, const std::vector<std::string>& args) {
    int x, y;
    ce::DWORD ms = 0;
    // tap X Y [MS]: the hold defaults to 0 ms.
    if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && !parse_number(args[2], ms))) return host.usage();
    // stylus_point has already reported its own error, so this returns false without printing
    // anything.
    if (!stylus_point(host, args[0], args[1], x, y) || !host.fits_clock(ms)) return false;
    // The start time is read before the stylus goes down, so MS counts from the press. With MS 0,
    // run_until still lets pending work run before the lift.
    const std::uint64_t since = host.device().now_ms();
    ce::touch_down(x, y);
    run_until(host, since + ms);
    ce::touch_up(x, y);
    host.device().wait_idle();
    return true;
}

bool drag(Host& host, const std::vector<std::string>& args) {
    int ax, ay, bx, by;
    ce::DWORD ms = 0;
    // drag X1 Y1 X2 Y2 [MS]: both points are checked before the stylus touches anything.
    if (args.size() < 4 || args.size() > 5 || (args.size() == 5 && !parse_number(args[4], ms))) return host.usage();
    if (!stylus_point(host, args[0], args[1], ax, ay) || !stylus_point(host, args[2], args[3], bx, by) ||
        !host.fits_clock(ms))
        return false;
    const std::uint64_t since = host.device().now_ms();
    ce::touch_down(ax, ay);
    // After the hold, the stylus goes straight to the end point in one move sample, then lifts
    // there.
    run_until(host, since + ms);
    ce::touch_move(bx, by);
    host.device().wait_idle();
    ce::touch_up(bx, by);
    host.device().wait_idle();
    return true;
}

bool rotate(Host& host, const std::vector<std::string>& args) {
    // Only the exact texts "0", "90", "180" and "270" are taken; "-90" or "90.0" print the usage.
    const std::pair<const char*, ce::DWORD> angles[] = {{"0", ce::DMDO_0},
                                                        {"90", ce::DMDO_90},
                                                        {"180", ce::DMDO_180},
                                                        {"270", ce::DMDO_270}};
    if (args.size() != 1) return host.usage();
    for (const auto& [text, orientation] : angles)
        if (args[0] == text) {
            ce::set_display_orientation(host.device(), orientation);
            // The orientation change is handled before the command returns, so a following tap
            // uses the turned screen's size.
            host.device().wait_idle();
            return true;
        }
    return host.usage();
}

// The enumeration callback: list carries the vector that top_windows passes in, and returning TRUE
// keeps the enumeration going.
ce::BOOL collect(ce::HWND hwnd, ce::LPARAM list) {
    reinterpret_cast<std::vector<ce::HWND>*>(list)->push_back(hwnd);
    return ce::TRUE;
}

// Top-level windows, top of the z-order first, with their process and its image.
struct TopWindow {
    ce::HWND hwnd;
    ce::DWORD pid;
    // Empty when no image was found; foreground and close-all then never match the window.
    std::u16string image;
};
std::vector<TopWindow> top_windows(Host& host) {
    // All the handles are gathered first, then each one's pid and image are looked up, keeping the
    // enumeration's order.
    std::vector<ce::HWND> handles;
    ce::enum_windows(collect, reinterpret_cast<ce::LPARAM>(&handles));
    std::vector<TopWindow> out;
    for (ce::HWND h : handles) {
        ce::DWORD pid = 0;
        ce::get_window_thread_process_id(h, &pid);
        out.push_back({h, pid, ce::process_image_path(host.device(), pid)});
    }
    return out;
}

bool foreground(Host& host, const std::vector<std::string>& args) {
    if (args.size() != 1) return host.usage();
    ce::HWND target = 0;
    // "today" is found by class and title; any other argument is a program path.
    if (args[0] == "today") {
        target = ce::find_window(ce::standins::kTodayClass, ce::standins::kTodayTitle);
    } else {
        // The program's first visible window of its own (not one it owns, such as its
        // menu bar), else its first one.
        const std::u16string key = ce::device_path_key(ce::from_utf8(args[0]));
        ce::HWND first = 0, visible = 0;
        for (const TopWindow& w : top_windows(host)) {
            if (w.image.empty() || ce::device_path_key(w.image) != key) continue;
            if (!first) first = w.hwnd;
            if (!visible && ce::is_window_visible(w.hwnd) && !ce::get_parent(w.hwnd)) visible = w.hwnd;
        }
        target = visible ? visible : first;
    }
    // Both "today" and a path can end here when nothing matched.
    if (!target) return host.fail("foreground: no window of " + args[0]);
    ce::set_foreground_window(target);
    host.device().wait_idle();
    return true;
}

// Each line reads, for example: 0x1a2 57 \Program\a.exe "Dialog" "Title" visible foreground.
bool windows(Host& host, const std::vector<std::string>& args) {
    if (!args.empty()) return host.usage();
    // The foreground window is read once, before the list, so at most one line gets "foreground".
    const ce::HWND fg = ce::get_foreground_window();
    for (const TopWindow& w : top_windows(host)) {
        // 16 bytes hold "0x", up to 8 hex digits and the terminator.
        char handle[16];
        std::snprintf(handle, sizeof handle, "0x%x", unsigned(w.hwnd));
        host.print(std::string(handle) + " " + std::to_string(w.pid) + " " + ce::to_utf8(w.image) + " \"" +
                   ce::to_utf8(ce::get_class_name(w.hwnd)) + "\" \"" + ce::to_utf8(ce::get_window_text(w.hwnd)) +
                   "\" " + (ce::is_window_visible(w.hwnd) ? "visible" : "hidden") +
                   (w.hwnd == fg ? " foreground" : ""));
    }
    return true;
}

bool close_all(Host& host, const std::vector<std::string>& args) {
    if (!args.empty()) return host.usage();
    // The window list is taken once, before any close, so windows that appear while others close
    // are not closed.
    const auto stubs = ce::standins::stub_applications();
    // One at a time, so that what each one does on closing comes in the same order every run.
    for (const TopWindow& w : top_windows(host))
        for (const auto& stub : stubs)
            if (!w.image.empty() && ce::device_path_key(stub) == ce::device_path_key(w.image)) {
                // A window is closed once for each stub entry whose key matches its image.
                ce::post_message(w.hwnd, ce::WM_CLOSE, 0, 0);
                host.device().wait_idle();
            }
    return true;
}

bool answer(Host& host, const std::vector<std::string>& args) {
    if (args.size() != 1) return host.usage();
    // A zero id means the text is not a known button name.
    const int id = ce::message_box_answer_id(ce::from_utf8(args[0]));
    if (!id) return host.fail("answer: not a message-box button: " + args[0]);
    // With no box open, the answer is stored for the next box and scripted_answer records the
    // note, and the command still succeeds. With a box open, a button it lacks is a failure.
    if (ce::open_message_boxes(host.device()).empty()) {
        ce::script_message_box_answer(host.device(), std::nullopt, id);  // for the next box
        host.scripted_answer("answer: no message box opened for " + args[0]);
    } else if (!ce::answer_open_message_box(host.device(), id)) {
        return host.fail("answer: the open message box has no button " + args[0]);
    }
    host.device().wait_idle();
    return true;
}

}  // namespace

// The table is built on the first call and the same vector is returned on every call. Each entry
// gives the name, the argument form, the help text and the handler.
const std::vector<Command>& device_commands() {
    static const std::vector<Command> commands = {
        {"press", "CODE [MS]", "hold hardware button CODE for MS ms (100), as the shell sees it", press},
        {"softkey", "left|right [MS]", "hold a soft key for MS ms (100)", softkey},
        {"key", "VK[+VK...]",
         "press virtual keys (hexadecimal) in order, sent to the focus, and release them in reverse", key},
        {"tap", "X Y [MS]", "tap the stylus at screen pixel X Y, held MS ms (0)", tap},
        {"drag", "X1 Y1 X2 Y2 [MS]", "put the stylus down at X1 Y1, after MS ms (0) move it to X2 Y2 and lift it",
         drag},
        {"rotate", "0|90|180|270", "turn the screen to that orientation", rotate},
        {"foreground", "today|PATH", "bring the Today screen, or a running program's window, to the front", foreground},
        {"answer", "TEXT", "press button TEXT (Yes, No, OK, ...) of the open message box, or of the next one", answer},
        {"windows", "",
         "list top-level windows: handle, pid, program, \"class\", \"title\", visibility, and \"foreground\" on the "
         "one in front",
         windows},
        {"close-all", "",
         "close the stand-ins of Calendar, Notes, Contacts, E-mail, Contrast and Backlight; other programs stay",
         close_all},
    };
    return commands;
}

}  // namespace host
