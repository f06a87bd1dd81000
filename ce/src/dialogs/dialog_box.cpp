// Dialogs from templates: creation (an item of an unregistered class fails it),
// WM_INITDIALOG, the modal loop with its disabled owner, and
// end_dialog, which takes effect once the running handler has returned.
#include <algorithm>
#include <any>
#include <exception>
#include <utility>
#include <vector>

#include "dialogs/dialog_manager.h"
#include "ui/expose.h"

namespace ce {
namespace {

// Dialog units to pixels with the fixed base units (6 x 12 pixels).
int dlu_x(int v) { return v * 6 / 4; }
// A horizontal dialog unit is a quarter of the 6-pixel base and a vertical unit an eighth of the
// 12-pixel base, so 100 units become 150 pixels either way. Integer division truncates, so 3
// horizontal units become 4 pixels.
int dlu_y(int v) { return v * 12 / 8; }

// Shows the dialog and has what it now covers drawn, itself and its items included.
void show_dialog(Ctx& c, Lock& lk, HWND dialog) {
    show_locked(c, lk, dialog, SW_SHOW);
    Window* w = c.area.find(dialog);
    if (!w || !w->visible()) return;
    std::vector<RECT> shown{c.area.screen_rect(*w)};
    // Exchanging the list empties it, so a later show does not show these windows again. Windows
    // destroyed in the meantime are skipped.
    for (HWND h : std::exchange(w->dialog()->shown_with, {})) {
        if (!c.area.find(h)) continue;
        show_locked(c, lk, h, SW_SHOWNA);
        if (const Window* o = c.area.find(h); o && o->visible()) shown.push_back(c.area.screen_rect(*o));
    }
    // expose_all runs with the lock released. The lock is taken again before returning, because
    // callers still hold it.
    lk.unlock();
    expose_all(c.core.device, shown);
    lk.lock();
}

const DialogTemplate* template_resource(HINSTANCE instance, int id) {
    const std::any* res = find_resource(instance, RT_DIALOG, id);
    // The pointer form of any_cast gives null when the resource holds something other than a
    // DialogTemplate, and that fails the same way as a missing resource.
    const DialogTemplate* t = res ? std::any_cast<DialogTemplate>(res) : nullptr;
    if (!t) fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    return t;
}

}  // namespace

HWND create_dialog_locked(Ctx& c, Lock& lk, HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                          LPARAM param, bool modal) {
    WindowArea& a = c.area;
    // A desktop owner is treated as no owner, so the position is not shifted and no owner is
    // disabled later.
    if (owner == a.desktop) owner = 0;
    Window* o = owner ? a.find(owner) : nullptr;
    if (owner && !o) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Process* p = c.thread->process;
    // A template with no class name uses the registered Dialog class.
    auto cls = a.find_class(p, t.class_name.empty() ? u"Dialog" : t.class_name);
    if (!cls) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int x = dlu_x(t.x), y = dlu_y(t.y);
    // Sizes below zero become zero; positions are not clamped.
    const int cx = std::max(dlu_x(t.cx), 0), cy = std::max(dlu_y(t.cy), 0);
    // DS_CENTER ignores the template's position: a 300-pixel-wide dialog on a 640-pixel screen
    // gets x = 170.
    if (t.style & DS_CENTER) {
        const RECT s = a.screen();
        x = (s.right - cx) / 2;
        y = (s.bottom - cy) / 2;
    } else if (o && !(t.style & WS_CHILD) && !(t.style & DS_ABSALIGN)) {
        // Relative to the owner's client area.
        const RECT r = a.screen_rect(*o);
        x += r.left;
        y += r.top;
    }
    auto data = std::make_unique<DialogData>();
    data->modal = modal;
    // Created without WS_VISIBLE, so the items and WM_INITDIALOG are done before anything is
    // drawn. Modeless dialogs are shown at the end; modal ones are shown in run_modal.
    const HWND h = create_locked(c, lk, t.ex_style, cls, t.title, t.style & ~WS_VISIBLE, x, y, cx, cy, owner, 0,
                                 instance, nullptr, std::move(data));
    if (!h) return 0;
    for (const DialogItem& item : t.items) {
        auto item_class = a.find_class(p, item.class_name);
        if (!item_class) {
            // As on the platform: an item of an unknown class fails the whole dialog.
            if (a.find(h)) destroy_locked(c, lk, h, true);
            fail(ERROR_CANNOT_FIND_WND_CLASS);
            return 0;
        }
        // Item coordinates are relative to the dialog. WS_CHILD is forced on, and the id travels
        // as the menu handle.
        HWND ih = create_locked(c, lk, item.ex_style, std::move(item_class), item.text, item.style | WS_CHILD,
                                dlu_x(item.x), dlu_y(item.y), dlu_x(item.cx), dlu_y(item.cy), h, HMENU(item.id),
                                instance, nullptr, nullptr);
        // The dialog is looked up again because creating an item can leave it destroyed. This path
        // sets no error code of its own.
        if (!ih || !a.find(h)) {
            if (a.find(h)) destroy_locked(c, lk, h, true);
            return 0;
        }
    }
    // The dialog procedure comes in now: it sees WM_INITDIALOG first.
    Window* w = a.find(h);
    if (!w) return 0;
    w->dialog()->proc = proc;
    w->dialog()->initializing = true;
    const HWND first = first_tab_stop(a, h);
    // wParam carries the first tab stop. A nonzero result asks for the focus to go there.
    const LRESULT focus = invoke(c, lk, h, WM_INITDIALOG, first, param);
    // The procedure may have destroyed the dialog, so the earlier pointer cannot be used.
    if (!(w = a.find(h))) return 0;
    w->dialog()->initializing = false;
    if (focus && first && a.is_descendant(h, first)) {
        w->dialog()->saved_focus = first;
        // The focus is saved for the dialog's activation, and set now only if the dialog is
        // already in the foreground.
        if (a.foreground == h) set_focus_locked(c, lk, first);
    } else if (const HWND chosen = a.queue(*c.thread).focus; a.is_descendant(h, chosen)) {
        // The procedure set the focus itself: the dialog keeps it when it activates.
        w->dialog()->saved_focus = chosen;
    }
    // A modeless dialog is shown only if its template asks for WS_VISIBLE and WM_INITDIALOG
    // neither hid it nor ended it.
    if (!modal && (w = a.find(h)) && (t.style & WS_VISIBLE) && !w->dialog()->hid_itself && !w->dialog()->ended)
        show_dialog(c, lk, h);
    return a.find(h) ? h : 0;
}

// The owner argument is unused; the owner is read from the window itself. The lock is released
// around every call that can run procedures.
INT_PTR run_modal(Ctx& c, Lock& lk, HWND dialog, HWND) {
    WindowArea& a = c.area;
    Window* w = a.find(dialog);
    if (!w) return 0;
    // The owner stays disabled for the length of the loop.
    HWND disabled = 0;
    // If end_dialog was already called during WM_INITDIALOG, the owner is left alone and the
    // dialog is never shown.
    if (!w->dialog()->ended) {
        if (Window* o = a.find(w->owner); o && o->enabled()) {
            disabled = o->hwnd;
            lk.unlock();
            enable_window(disabled, FALSE);
            lk.lock();
        }
        w = a.find(dialog);
        if (w && !w->dialog()->ended && !w->dialog()->hid_itself) show_dialog(c, lk, dialog);
    }
    // The destructor re-enables the owner when the loop's block ends, whether normally or by
    // exception. The lock is left in the state it found it in.
    struct Reenable {
        Ctx& c;
        Lock& lk;
        HWND owner;
        ~Reenable() {
            if (!owner) return;
            const bool relock = lk.owns_lock();
            if (std::uncaught_exceptions()) {
                // The thread is unwinding (its process ends): no procedure may run now.
                if (!relock) lk.lock();
                // Clearing the style bit directly changes the owner without sending it any
                // message.
                if (Window* o = c.area.find(owner)) o->style &= ~WS_DISABLED;
                if (!relock) lk.unlock();
                return;
            }
            if (relock) lk.unlock();
            enable_window(owner, TRUE);
            if (relock) lk.lock();
        }
    };
    INT_PTR result = 0;
    {
        Reenable reenable{c, lk, disabled};
        for (;;) {
            w = a.find(dialog);
            if (!w || w->dialog()->ended) break;
            lk.unlock();
            MSG msg;
            BOOL got = get_message(&msg, 0, 0, 0);
            // Zero means WM_QUIT. It is posted again for the outer loop, and the modal loop then
            // ends.
            if (got == 0)
                post_quit_message(int(msg.wParam));  // for the loop outside
            else if (got > 0 && !is_dialog_message(dialog, &msg)) {
                translate_message(&msg);
                dispatch_message(&msg);
            }
            lk.lock();
            // Ends on WM_QUIT or on an error from get_message, with the lock held.
            if (got <= 0) break;
        }
        w = a.find(dialog);
        // The result is read before the dialog is destroyed below.
        if (w) result = w->dialog()->result;
    }
    // The owner is enabled again before the dialog goes, so it can take the activation.
    if (a.find(dialog)) {
        // The covered rects are taken before destruction, so the area left behind can be redrawn.
        const std::vector<RECT> gone = shown_rects_locked(a, dialog);
        destroy_locked(c, lk, dialog, true);
        lk.unlock();
        expose_all(c.core.device, gone);
        lk.lock();
    }
    return result;
}

INT_PTR dialog_box_indirect_param(HINSTANCE instance, const DialogTemplate* dialog_template, HWND owner, DLGPROC proc,
                                  LPARAM init_param) {
    // Without a thread context, -1 is returned and no error code is set.
    auto c = thread_ctx();
    if (!c) return -1;
    if (!dialog_template) {
        fail(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Lock lk(c->core.mu);
    HWND h = create_dialog_locked(*c, lk, instance, *dialog_template, owner, proc, init_param, true);
    return h ? run_modal(*c, lk, h, owner) : -1;
}

INT_PTR dialog_box_indirect_param(HINSTANCE instance, const DLGTEMPLATE* dialog_template, std::size_t size, HWND owner,
                                  DLGPROC proc, LPARAM init_param) {
    // Parses the raw template; a template that cannot be read fails with ERROR_BAD_FORMAT.
    auto t = read_dialog_template(dialog_template, size);
    if (!t) {
        fail(ERROR_BAD_FORMAT);
        return -1;
    }
    return dialog_box_indirect_param(instance, &*t, owner, proc, init_param);
}

INT_PTR dialog_box_param(HINSTANCE instance, int id, HWND owner, DLGPROC proc, LPARAM init_param) {
    const DialogTemplate* t = template_resource(instance, id);
    return t ? dialog_box_indirect_param(instance, t, owner, proc, init_param) : -1;
}

HWND create_dialog_indirect_param(HINSTANCE instance, const DialogTemplate* dialog_template, HWND owner, DLGPROC proc,
                                  LPARAM init_param) {
    auto c = thread_ctx();
    if (!c) return 0;
    if (!dialog_template) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lk(c->core.mu);
    return create_dialog_locked(*c, lk, instance, *dialog_template, owner, proc, init_param, false);
}

HWND create_dialog_indirect_param(HINSTANCE instance, const DLGTEMPLATE* dialog_template, std::size_t size, HWND owner,
                                  DLGPROC proc, LPARAM init_param) {
    auto t = read_dialog_template(dialog_template, size);
    if (!t) {
        fail(ERROR_BAD_FORMAT);
        return 0;
    }
    return create_dialog_indirect_param(instance, &*t, owner, proc, init_param);
}

HWND create_dialog_param(HINSTANCE instance, int id, HWND owner, DLGPROC proc, LPARAM init_param) {
    const DialogTemplate* t = template_resource(instance, id);
    return t ? create_dialog_indirect_param(instance, t, owner, proc, init_param) : 0;
}

// Only marks the dialog ended. A modal dialog is destroyed later by run_modal, once its loop sees
// the mark.
BOOL end_dialog(HWND dialog, INT_PTR result) {
    auto c = current_ctx();
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    Window* w = c->area.find(dialog);
    if (!w || !w->dialog()) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->dialog()->ended = true;
    w->dialog()->result = result;
    // A modeless dialog is hidden at once and what it covered is redrawn; it is not destroyed
    // here.
    if (!w->dialog()->modal) {
        const std::vector<RECT> gone = shown_rects_locked(c->area, dialog);
        show_locked(*c, lk, dialog, SW_HIDE);
        lk.unlock();
        expose_all(c->core.device, gone);
        return TRUE;
    }
    // Wakes the modal loop if it waits for a message.
    post_locked(*c, dialog, WM_NULL, 0, 0);
    return TRUE;
}

// The window is ignored, because the base units are fixed.
BOOL map_dialog_rect(HWND, RECT* rect) {
    if (!rect) return FALSE;
    *rect = RECT{dlu_x(rect->left), dlu_y(rect->top), dlu_x(rect->right), dlu_y(rect->bottom)};
    return TRUE;
}

// Low word 6 is the horizontal base, high word 12 the vertical.
LONG get_dialog_base_units() { return LONG(MAKELONG(6, 12)); }

bool show_with_dialog(HWND dialog, HWND window) {
    auto c = current_ctx();
    if (!c) return false;
    Lock lk(c->core.mu);
    Window* w = c->area.find(dialog);
    // Accepted only while WM_INITDIALOG runs. show_dialog then shows the listed windows with
    // SW_SHOWNA together with the dialog.
    if (!w || !w->dialog() || !w->dialog()->initializing) return false;
    w->dialog()->shown_with.push_back(window);
    return true;
}

}  // namespace ce
