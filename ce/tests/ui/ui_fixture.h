// Test support for windows and messages: a window class whose procedure records
// every message it gets into a Recorder (given as the creation parameter) and lets
// a test answer chosen messages itself.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ce/dialog.h"
#include "ce/kernel.h"
#include "ce/window.h"
#include "testing/device_fixture.h"

namespace uitest {

using namespace ce;

struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wparam;
    LPARAM lparam;
};

class Recorder {
public:
    // Returns a result to answer the message; nullopt passes it to def_window_proc.
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;

    void add(const Seen& s) {
        std::lock_guard lk(mu_);
        seen_.push_back(s);
    }
    std::vector<Seen> seen() {
        std::lock_guard lk(mu_);
        return seen_;
    }
    // The recorded messages among `only`, in order, as (hwnd, msg) pairs.
    std::vector<Seen> of(std::initializer_list<UINT> only) {
        std::vector<Seen> out;
        for (const Seen& s : seen())
            for (UINT m : only)
                if (s.msg == m) out.push_back(s);
        return out;
    }
    int count(UINT msg) { return int(of({msg}).size()); }
    void clear() {
        std::lock_guard lk(mu_);
        seen_.clear();
    }

private:
    std::mutex mu_;
    std::vector<Seen> seen_;
};

inline LRESULT recording_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE)
        set_window_long(h, GWL_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(l)->lpCreateParams));
    auto* rec = reinterpret_cast<Recorder*>(get_window_long(h, GWL_USERDATA));
    if (rec) {
        rec->add({h, m, w, l});
        if (rec->handler)
            if (auto r = rec->handler(h, m, w, l)) return *r;
    }
    return def_window_proc(h, m, w, l);
}

inline constexpr const char16_t* kClass = u"UiTestWindow";

// Registers the recording class in the calling process (once).
inline void register_recorder() {
    WNDCLASS wc;
    wc.lpfnWndProc = recording_proc;
    wc.lpszClassName = kClass;
    wc.cbWndExtra = 8;
    register_class(&wc);
}

inline HWND make_window(Recorder* rec, DWORD style = WS_VISIBLE, HWND parent = 0, std::u16string_view title = u"",
                        RECT r = {0, 0, 100, 100}, DWORD ex_style = 0, int id = 0) {
    register_recorder();
    return create_window_ex(ex_style, kClass, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                            HMENU(id), 0, rec);
}

// Runs the calling thread's message loop until WM_QUIT.
inline void pump() {
    MSG msg;
    while (get_message(&msg, 0, 0, 0) > 0) {
        translate_message(&msg);
        dispatch_message(&msg);
    }
}

// Dispatches what is queued now without waiting.
inline void drain() {
    MSG msg;
    while (peek_message(&msg, 0, 0, 0, PM_REMOVE)) dispatch_message(&msg);
}

// A dialog procedure driven by a test: the init parameter is a DialogScript, kept
// in DWL_USER; every message is recorded, and `on` answers (FALSE when unset).
struct DialogScript {
    Recorder rec;
    std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> on;
};

inline BOOL scripted_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) set_window_long(h, DWL_USER, l);
    auto* s = reinterpret_cast<DialogScript*>(get_window_long(h, DWL_USER));
    if (!s) return FALSE;
    s->rec.add({h, m, w, l});
    return s->on ? s->on(h, m, w, l) : FALSE;
}

inline INT_PTR run_dialog(const DialogTemplate& t, HWND owner, DialogScript& script) {
    return dialog_box_indirect_param(0, &t, owner, scripted_proc, reinterpret_cast<LPARAM>(&script));
}

using UiTest = kltest::DeviceTest;

}  // namespace uitest
