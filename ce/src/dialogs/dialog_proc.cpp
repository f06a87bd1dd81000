// The "Dialog" class's window procedure: calls the dialog procedure and applies its
// return convention (TRUE: handled, the result is DWL_MSGRESULT, or the returned
// value itself for the few messages that return one), otherwise the default
// dialog handling: the face erased, focus kept across activation, WM_CLOSE as
// IDCANCEL, default id.
#include "ce/controls.h"
#include "ce/gdi.h"
#include "ce/text.h"
#include "dialogs/dialog_manager.h"

namespace ce {
namespace {

// Messages whose result is the dialog procedure's return value itself.
bool returns_value(UINT m) {
    return m == WM_INITDIALOG || m == WM_COMPAREITEM || m == WM_VKEYTOITEM || m == WM_CHARTOITEM ||
           (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC);
}

// BS_PUSHBUTTON or BS_DEFPUSHBUTTON for a push button, else -1.
DWORD push_kind(const Window& w) {
    const DWORD kind = w.style & BS_TYPEMASK;
    const bool push = kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
    return push && equal_no_case(w.cls->name, WC_BUTTON) ? kind : DWORD(-1);
}

// The item that had the focus can have it back: still inside the dialog, and shown and
// enabled up to it (a page hidden meanwhile cannot).
bool can_take_focus_back(WindowArea& a, HWND dialog, HWND item) {
    if (!a.is_descendant(dialog, item)) return false;
    for (const Window* w = a.find(item); w && w->hwnd != dialog; w = a.find(w->parent))
        if (!w->visible() || !w->enabled()) return false;
    return true;
}

// Default handling; lock held.
LRESULT default_dialog(Ctx& c, Lock& lk, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    WindowArea& a = c.area;
    Window* w = a.find(hwnd);
    if (!w) return 0;
    DialogData* dp = w->dialog();
    switch (dp ? message : WM_NULL) {
        case WM_ACTIVATE:
        case WM_SETFOCUS: {
            if (!c.thread || w->thread != c.thread) return 0;
            ThreadQueue& q = a.queue(*c.thread);
            if (message == WM_ACTIVATE && LOWORD(wparam) == WA_INACTIVE) {
                if (a.is_descendant(hwnd, q.focus)) dp->saved_focus = q.focus;
                return 0;
            }
            if (message == WM_ACTIVATE && a.foreground != hwnd) return 0;  // a late one
            HWND target = can_take_focus_back(a, hwnd, dp->saved_focus) ? dp->saved_focus : first_tab_stop(a, hwnd);
            set_focus_locked(c, lk, target ? target : hwnd);
            return 0;
        }
        case WM_ERASEBKGND: {
            // A dialog has a face of its own: what lay under it does not show through.
            // The layer draws no frames outside a window: WS_BORDER is a line inside it.
            const bool border = w->style & WS_BORDER;
            lk.unlock();
            RECT r;
            get_client_rect(hwnd, &r);
            const HDC dc = HDC(wparam);
            fill_rect(dc, &r, get_sys_color_brush(COLOR_STATIC));
            if (border) {
                const HBRUSH line = get_sys_color_brush(COLOR_WINDOWFRAME);
                const RECT sides[] = {{r.left, r.top, r.right, r.top + 1},
                                      {r.left, r.bottom - 1, r.right, r.bottom},
                                      {r.left, r.top, r.left + 1, r.bottom},
                                      {r.right - 1, r.top, r.right, r.bottom}};
                for (const RECT& side : sides) fill_rect(dc, &side, line);
            }
            lk.lock();
            return 1;
        }
        case WM_NEXTDLGCTL:
            lk.unlock();
            next_dialog_control(hwnd, wparam, lparam);
            lk.lock();
            return 0;
        case WM_CLOSE: {
            Window* cancel = nullptr;
            for (HWND h : w->children)
                if (a.find(h)->id == IDCANCEL) cancel = a.find(h);
            post_locked(c, hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), LPARAM(cancel ? cancel->hwnd : 0));
            return 0;
        }
        case DM_GETDEFID: {
            // Set by DM_SETDEFID, else the template's default push button, else IDOK.
            WORD id = dp->def_id;
            for (HWND h : w->children)
                if (const Window* item = a.find(h); !id && push_kind(*item) == BS_DEFPUSHBUTTON) id = WORD(item->id);
            return MAKELONG(id ? id : WORD(IDOK), DC_HASDEFID);
        }
        case DM_SETDEFID: {
            dp->def_id = WORD(wparam);
            // The push buttons show which one is the default now.
            std::vector<std::pair<HWND, DWORD>> restyle;
            for (HWND h : w->children) {
                const Window* item = a.find(h);
                const bool chosen = item->id == LONG_PTR(wparam);
                if (push_kind(*item) == (chosen ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON))
                    restyle.emplace_back(h, chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            }
            lk.unlock();
            for (auto [h, kind] : restyle) send_message(h, BM_SETSTYLE, kind, TRUE);
            lk.lock();
            return TRUE;
        }
        default:
            break;
    }
    lk.unlock();
    LRESULT r = def_window_proc(hwnd, message, wparam, lparam);
    lk.lock();
    return r;
}

}  // namespace

HWND first_tab_stop(WindowArea& a, HWND dialog) {
    Window* d = a.find(dialog);
    if (!d) return 0;
    for (HWND h : d->children) {
        Window* w = a.find(h);
        if ((w->style & WS_TABSTOP) && w->visible() && w->enabled()) return h;
    }
    return 0;
}

LRESULT dialog_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    Window* w = c->area.find(hwnd);
    if (!w || !w->dialog()) {
        lk.unlock();
        return def_window_proc(hwnd, message, wparam, lparam);
    }
    w->dialog()->msg_result = 0;
    DLGPROC proc = w->dialog()->proc;
    BOOL handled = FALSE;
    if (proc) {
        lk.unlock();
        handled = proc(hwnd, message, wparam, lparam);
        lk.lock();
    }
    w = c->area.find(hwnd);
    if (!w || !w->dialog()) return handled;
    if (!handled && !returns_value(message)) return default_dialog(*c, lk, hwnd, message, wparam, lparam);
    return returns_value(message) ? handled : w->dialog()->msg_result;
}

LRESULT def_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    return default_dialog(*c, lk, dialog, message, wparam, lparam);
}

void register_dialog_class(WindowArea& a) {
    WNDCLASS dialog;
    dialog.lpfnWndProc = dialog_window_proc;
    dialog.cbWndExtra = 12;  // DWL_MSGRESULT, DWL_DLGPROC, DWL_USER
    dialog.lpszClassName = u"Dialog";
    register_system_class(a, dialog);
}

}  // namespace ce
