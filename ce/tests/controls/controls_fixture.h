// Test support for native controls: a modal dialog made from a template in a process
// of its own, whose procedure writes down what its controls tell it, driven from the
// test's thread with the user driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ce/commctrl.h"
#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/input.h"
#include "ce/inspect.h"
#include "ce/kernel.h"
#include "ce/screenshot.h"
#include "ce/text.h"
#include "driver/ui_driver.h"
#include "gdi/style.h"
#include "testing/device_fixture.h"
#include "testing/lines.h"

namespace ctltest {

using namespace ce;

// What the dialog was told, as text: "command <id> <code>" for WM_COMMAND,
// "notify <id> <code>" for WM_NOTIFY (code as a signed number; a tree view's with its
// action after it) and
// "draw <id> <itemState>" for WM_DRAWITEM.
class Notes {
public:
    void add(std::string line) { lines_.add(std::move(line)); }
    std::vector<std::string> take() { return lines_.take(); }
    HWND dialog = 0;
    UINT refuse = 0;      // a WM_NOTIFY code the dialog answers with TRUE
    int destroy_on = -1;  // a WM_COMMAND code on which the dialog destroys the control

private:
    kltest::Lines lines_;
};

inline BOOL noting_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        set_window_long(h, DWL_USER, l);
        reinterpret_cast<Notes*>(l)->dialog = h;
        return TRUE;
    }
    auto* notes = reinterpret_cast<Notes*>(get_window_long(h, DWL_USER));
    if (!notes) return FALSE;
    if (m == WM_COMMAND) {
        notes->add("command " + std::to_string(LOWORD(w)) + " " + std::to_string(HIWORD(w)));
        if (int(HIWORD(w)) == notes->destroy_on) destroy_window(HWND(l));
        if (HIWORD(w) == BN_CLICKED && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) end_dialog(h, LOWORD(w));
        return TRUE;
    }
    if (m == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(l);
        std::string line = "notify " + std::to_string(header->idFrom) + " " + std::to_string(int(header->code));
        if (header->code <= TVN_FIRST && header->code > TVN_FIRST - 100)  // a tree's: how it came
            line += " " + std::to_string(reinterpret_cast<const NMTREEVIEW*>(l)->action);
        notes->add(line);
        if (header->code != notes->refuse) return FALSE;
        set_window_long(h, DWL_MSGRESULT, TRUE);
        return TRUE;
    }
    if (m == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
        notes->add("draw " + std::to_string(item->CtlID) + " " + std::to_string(item->itemState));
        return TRUE;
    }
    return FALSE;
}

class ControlsTest : public kltest::DeviceTest {
protected:
    // Opens `t` as a modal dialog in a new process and waits until it shows;
    // `proc` (noting_proc or one that hands it what it does not handle) gets the notes.
    HWND open(const DialogTemplate& t, DLGPROC proc = noting_proc) {
        pid_ = spawn([this, t, proc] { dialog_box_indirect_param(0, &t, 0, proc, LPARAM(&notes_)); });
        device().wait_idle();
        return notes_.dialog;
    }
    // The screen once idle; KL_SCREENSHOT_DIR keeps it as `name` for a person to see.
    ScreenCapture shot(const char* name) {
        device().wait_idle();
        if (const char* dir = std::getenv("KL_SCREENSHOT_DIR")) {
            EXPECT_TRUE(save_screenshot(device(), std::filesystem::path(dir) / name));
        }
        return capture_screen(device());
    }
    // Ends the dialog's process from outside, as a fatal error or a task manager would.
    void terminate_dialog_process() {
        run([&] {
            const HANDLE process = open_process(0, FALSE, pid_);
            terminate_process(process, 3);
            close_handle(process);
        });
        device().wait_process(pid_);
    }
    HWND item(int id) { return ui_driver::find_control(device(), notes_.dialog, id); }
    LRESULT send(int id, UINT message, WPARAM w = 0, LPARAM l = 0) {
        HostScope scope(device());
        return send_message(item(id), message, w, l);
    }
    // The notes so far, only those of `kind` ("command", "notify", "draw") when given.
    std::vector<std::string> notes(const std::string& kind = "") {
        std::vector<std::string> out;
        for (auto& n : notes_.take())
            if (kind.empty() || n.rfind(kind, 0) == 0) out.push_back(n);
        return out;
    }
    // Stylus down and up at the centre of item `id`, each followed by idle; `off` moves
    // the stylus outside the item before lifting it.
    void press_and_lift(int id, bool off) {
        RECT r;
        {
            HostScope scope(device());
            get_window_rect(item(id), &r);
        }
        auto at = [](LONG v, LONG n) { return DWORD(v) * (65535 / DWORD(n)); };
        const LONG x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        HostScope scope(device());
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, at(x, 240), at(y, 320), 0, 0);
        device().wait_idle();
        const LONG lift_y = off ? r.bottom + 20 : y;
        if (off) {
            mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, at(x, 240), at(lift_y, 320), 0, 0);
            device().wait_idle();
        }
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, at(x, 240), at(lift_y, 320), 0, 0);
        device().wait_idle();
    }

    // A key pressed and released (with Shift held around it when `shift`), as the
    // keyboard sends it to the focus.
    void key(BYTE vk, bool shift = false) {
        auto event = [&](BYTE k, DWORD flags) {
            {
                HostScope scope(device());
                keybd_event(k, 0, flags, 0);
            }
            device().wait_idle();
        };
        if (shift) event(VK_SHIFT, 0);
        event(vk, 0);
        event(vk, KEYEVENTF_KEYUP);
        if (shift) event(VK_SHIFT, KEYEVENTF_KEYUP);
    }
    HWND focus() {
        HostScope scope(device());
        return keyboard_target(device());
    }
    std::string text(int id) {
        HostScope scope(device());
        return to_utf8(get_window_text(item(id)));
    }

    Notes notes_;
    DWORD pid_ = 0;
};

inline DialogItem item_of(const char16_t* cls, const char16_t* text, int id, DWORD style, int y, int cx = 80,
                          int cy = 12) {
    return DialogItem{cls, text, id, WS_CHILD | WS_VISIBLE | style, 0, 4, y, cx, cy};
}

}  // namespace ctltest
