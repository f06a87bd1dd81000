// Window properties: window longs (styles, procedure, user data, extra bytes,
// dialog slots), the window text, and the default window procedure.
#include "ui/window_area.h"

#include "ce/gdi.h"

namespace ce {
namespace {

// Compared in WM_SYSCOMMAND against wparam with its low four bits cleared, so every wparam that
// differs only in those bits also counts as this command.
inline constexpr WPARAM SC_CLOSE = 0xF060;
// Returned for WM_MOUSEACTIVATE, so a click on a window also activates it.
inline constexpr LRESULT MA_ACTIVATE = 1;

// The pointer-sized slot a non-negative index names: a dialog's DWL_* slots or the
// class's window extra bytes (one slot per 4-byte offset). nullptr when none.
LONG_PTR* slot(Window& w, int index) {
    // Dialog slots are checked before the extra bytes, so on a dialog window DWL_MSGRESULT and
    // DWL_USER name the dialog's fields even when that index would also fit inside the extra
    // bytes.
    if (w.dialog()) {
        if (index == DWL_MSGRESULT) return &w.dialog()->msg_result;
        if (index == DWL_USER) return &w.dialog()->user;
    }
    // The index must be non-negative and a multiple of 4, and its whole 4-byte slot must lie
    // inside cbWndExtra. With cbWndExtra 8, indices 0 and 4 pass, 8 fails because 8 + 4 > 8, and 2
    // fails the alignment test.
    if (index >= 0 && index % 4 == 0 && index + 4 <= w.cls->wc.cbWndExtra) return &w.extra[index];
    return nullptr;
}

// Follows the owner chain upward from the proposed owner and stops when a handle names no window.
// If A owns B and B is proposed as A's owner, the walk goes B then A and finds A, so it reports a
// loop. A window proposed as its own owner is caught on the first step.
bool owner_cycle(WindowArea& a, HWND hwnd, HWND owner) {
    for (Window* o = a.find(owner); o; o = a.find(o->owner))
        if (o->hwnd == hwnd) return true;
    return false;
}

}  // namespace

// Returns nullptr when there is no current context or when hwnd names no window. The lock is held
// only while the window is looked up.
WindowState* window_state(HWND hwnd) {
    auto c = current_ctx();
    if (!c) return nullptr;
    Lock lk(c->core.mu);
    Window* w = c->area.find(hwnd);
    return w ? w->state.get() : nullptr;
}

// Named GWL_* indices are tried first, then DWL_DLGPROC on dialogs, then the slot lookup. Any
// other index sets ERROR_INVALID_INDEX and returns 0, which a caller cannot tell apart from a
// stored 0.
LONG_PTR get_window_long(HWND hwnd, int index) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    Window* w = c->area.find_or_fail(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWL_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWL_STYLE:
            return LONG_PTR(w->style);
        case GWL_EXSTYLE:
            return LONG_PTR(w->ex_style);
        case GWL_USERDATA:
            return w->user_data;
        case GWL_ID:
            return w->id;
        case GWL_HWNDPARENT:
            // A child reports its parent; a top-level window reports its owner.
            return LONG_PTR(w->is_child() ? w->parent : w->owner);
        default:
            break;
    }
    // On a window without a dialog, DWL_DLGPROC is not special and falls through to the extra-byte
    // slots.
    if (w->dialog() && index == DWL_DLGPROC) return reinterpret_cast<LONG_PTR>(w->dialog()->proc);
    if (LONG_PTR* s = slot(*w, index)) return *s;
    fail(ERROR_INVALID_INDEX);
    return 0;
}

// Every success returns the previous value, and failures return 0 as well. Each case only stores
// the new value; nothing is restacked, resized or redrawn here.
LONG_PTR set_window_long(HWND hwnd, int index, LONG_PTR value) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    WindowArea& a = c->area;
    Window* w = a.find_or_fail(hwnd);
    if (!w) return 0;
    LONG_PTR old = 0;
    switch (index) {
        case GWL_WNDPROC:
            // Another process's code cannot be swapped in.
            if (w->pid != c->pid()) {
                fail(ERROR_ACCESS_DENIED);
                return 0;
            }
            old = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWL_STYLE:
            old = LONG_PTR(w->style);
            // The new style is truncated to a DWORD, and only the stored bits change.
            w->style = DWORD(value);
            return old;
        case GWL_EXSTYLE:
            old = LONG_PTR(w->ex_style);
            w->ex_style = DWORD(value);
            return old;
        case GWL_USERDATA:
            old = w->user_data;
            w->user_data = value;
            return old;
        case GWL_ID:
            old = w->id;
            w->id = value;
            return old;
        case GWL_HWNDPARENT:
            // Children keep their parent and cannot be given an owner. A value that would close a
            // loop in the owner chain is refused.
            if (w->is_child() || owner_cycle(a, hwnd, HWND(value))) {
                fail(ERROR_INVALID_PARAMETER);
                return 0;
            }
            old = LONG_PTR(w->owner);
            // A value that names no window is not an error: the owner becomes 0, and the old owner
            // is still returned.
            w->owner = a.find(HWND(value)) ? HWND(value) : 0;
            return old;
        default:
            break;
    }
    if (w->dialog() && index == DWL_DLGPROC) {
        old = reinterpret_cast<LONG_PTR>(w->dialog()->proc);
        w->dialog()->proc = reinterpret_cast<DLGPROC>(value);
        return old;
    }
    // Covers the dialog's DWL_MSGRESULT and DWL_USER slots and the class's extra bytes.
    if (LONG_PTR* s = slot(*w, index)) {
        old = *s;
        *s = value;
        return old;
    }
    fail(ERROR_INVALID_INDEX);
    return 0;
}

// A null procedure answers 0 without being called.
LRESULT call_window_proc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return proc ? proc(hwnd, message, wparam, lparam) : 0;
}

LRESULT def_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto c = current_ctx();
    if (!c) return 0;
    // WM_PAINT is handled before the window lookup below, so painting does not depend on that
    // lookup.
    if (message == WM_PAINT) {  // nothing drawn, but the window counts as painted
        PAINTSTRUCT ps;
        if (begin_paint(hwnd, &ps)) end_paint(hwnd, &ps);
        return 0;
    }
    // The brush is read in its own locked scope, so the lock is already released when
    // WM_ERASEBKGND calls get_client_rect and fill_rect.
    HBRUSH background = 0;
    {
        Lock lk(c->core.mu);
        Window* w = c->area.find(hwnd);
        if (w && w->cls) background = w->cls->wc.hbrBackground;
    }
    if (message == WM_ERASEBKGND) {  // the class brush, outside the device lock
        // A class without a brush returns 0: the background is left unerased.
        if (!background) return 0;
        RECT r;
        get_client_rect(hwnd, &r);
        fill_rect(HDC(wparam), &r, background);
        return 1;
    }
    // The window is looked up again because it could have been destroyed while the lock was
    // released.
    Lock lk(c->core.mu);
    Window* w = c->area.find(hwnd);
    if (!w) return 0;
    switch (message) {
        case WM_SETTEXT:
            // A null lparam sets empty text. The taskbar is told after either kind of change.
            w->text = lparam ? reinterpret_cast<const char16_t*>(lparam) : u"";
            tell_taskbar(*c, hwnd);
            return TRUE;
        case WM_GETTEXT:
            // wparam is the buffer capacity in char16_t units, including room for the terminator.
            return copy_text(w->text, reinterpret_cast<char16_t*>(lparam), int(wparam));
        case WM_GETTEXTLENGTH:
            return LRESULT(w->text.size());
        case WM_SETFONT:
            // Only the handle value is kept; nothing is redrawn.
            w->font = LONG_PTR(wparam);
            return 0;
        case WM_GETFONT:
            return w->font;
        case WM_MOUSEACTIVATE:
            return MA_ACTIVATE;
        case WM_CLOSE:
            // A window is destroyed only by its own thread. WM_CLOSE handled on any other thread,
            // or on a thread-less context, does nothing.
            if (c->thread && w->thread == c->thread) destroy_locked(*c, lk, hwnd, true);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of wparam are masked off before the test. The close request is
            // passed to invoke as WM_CLOSE while the lock is still held.
            if ((wparam & 0xFFF0) == SC_CLOSE) invoke(*c, lk, hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_ACTIVATE:
            // A late activation (another window came to the front since it was sent)
            // takes no focus: that would pull the activation back.
            if (LOWORD(wparam) != WA_INACTIVE && c->thread && w->thread == c->thread && c->area.foreground == hwnd)
                set_focus_locked(*c, lk, hwnd);
            return 0;
        default:
            return 0;
    }
}

BOOL set_window_text(HWND hwnd, std::u16string_view text) {
    auto c = current_ctx();
    if (!c) return FALSE;
    // The view is copied first because WM_SETTEXT needs a null-terminated string, and that string
    // must stay alive until send_locked returns.
    const std::u16string copy(text);
    Lock lk(c->core.mu);
    Window* w = c->area.find_or_fail(hwnd);
    if (!w) return FALSE;
    if (!c->thread) {  // a host thread: no procedure runs for it
        w->text = copy;
        return TRUE;
    }
    LRESULT r = 0;
    // TRUE only when the send succeeded and the procedure returned nonzero; def_window_proc
    // returns TRUE for WM_SETTEXT.
    return send_locked(*c, lk, hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()), kNoDeadline, &r) && r
               ? TRUE
               : FALSE;
}

int get_window_text(HWND hwnd, char16_t* buffer, int max) {
    auto c = current_ctx();
    // When buffer is null or max is not positive, the function returns 0 and never writes to
    // buffer.
    if (!c || !buffer || max <= 0) return 0;
    Lock lk(c->core.mu);
    Window* w = c->area.find(hwnd);
    if (!w) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        buffer[0] = 0;
        return 0;
    }
    // Windows of the caller's process answer WM_GETTEXT; others give their stored text.
    if (w->pid != c->pid()) return copy_text(w->text, buffer, max);
    LRESULT r = 0;
    // The buffer is cleared first, so a procedure that ignores WM_GETTEXT leaves an empty string.
    // The count returned is whatever the procedure returns.
    buffer[0] = 0;
    send_locked(*c, lk, hwnd, WM_GETTEXT, WPARAM(max), reinterpret_cast<LPARAM>(buffer), kNoDeadline, &r);
    return int(r);
}

int get_window_text_length(HWND hwnd) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    Window* w = c->area.find_or_fail(hwnd);
    if (!w) return 0;
    // The same split as get_window_text: another process's window reports its stored length
    // without any message being sent.
    if (w->pid != c->pid()) return int(w->text.size());
    LRESULT r = 0;
    send_locked(*c, lk, hwnd, WM_GETTEXTLENGTH, 0, 0, kNoDeadline, &r);
    return int(r);
}

std::u16string get_window_text(HWND hwnd) {
    int n = get_window_text_length(hwnd);
    // One extra char16_t is made for the terminator. Length 5 gives a buffer of 6, max 6, and the
    // string is resized to the count actually copied. If the text grows between the two calls, the
    // result is cut to n characters.
    std::u16string text(std::size_t(n) + 1, u'\0');
    text.resize(std::size_t(get_window_text(hwnd, text.data(), n + 1)));
    return text;
}

BOOL is_window(HWND hwnd) {
    auto c = current_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    // The desktop handle counts as a window even though the area's lookup does not find it.
    return hwnd == c->area.desktop || c->area.find(hwnd) ? TRUE : FALSE;
}

BOOL is_child(HWND parent, HWND hwnd) {
    auto c = current_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    return c->area.is_descendant(parent, hwnd) ? TRUE : FALSE;
}

DWORD get_window_thread_process_id(HWND hwnd, DWORD* process_id) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    Window* w = c->area.find_or_fail(hwnd);
    if (!w) return 0;
    // process_id is optional. The thread id is the return value, and it is 0 on failure.
    if (process_id) *process_id = w->pid;
    return w->tid;
}

int get_dlg_ctrl_id(HWND hwnd) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    Window* w = c->area.find(hwnd);
    // Only child windows report an id. A top-level window returns 0 even if GWL_ID stored an id on
    // it.
    return w && w->is_child() ? int(w->id) : 0;
}

}  // namespace ce
