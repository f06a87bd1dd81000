// The dialog manager's keys, for modal loops and is_dialog_message: Tab and Shift+Tab
// move the focus over WS_TABSTOP items, arrows within a WS_GROUP run (an automatic
// radio button reached so is clicked), Enter sends the focused push button's id or
// else the default id, else IDOK, and Escape sends IDCANCEL. An item keeps a key its
// WM_GETDLGCODE claims; Space reaches the focused button, which clicks itself.
#include "ce/controls.h"
#include "ce/input.h"
#include "dialogs/dialog_manager.h"

namespace ce {
namespace {

LRESULT dialog_code(HWND item, const MSG* msg) {
    return item ? send_message(item, WM_GETDLGCODE, msg ? msg->wParam : 0, LPARAM(msg)) : 0;
}

// Gives `item` the focus; an edit gets its whole text selected, as Tab does.
void move_focus(HWND item) {
    if (!item) return;
    set_focus(item);
    if (dialog_code(item, nullptr) & DLGC_HASSETSEL) send_message(item, EM_SETSEL, 0, -1);
}

int enter_id(HWND dialog, HWND focus, LRESULT focus_code) {
    if (focus_code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) return get_dlg_ctrl_id(focus);
    const LRESULT def = send_message(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(std::uintptr_t(def)) == DC_HASDEFID ? LOWORD(std::uintptr_t(def)) : IDOK;
}

void command(HWND dialog, int id) {
    send_message(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), LPARAM(get_dlg_item(dialog, id)));
}

// True when the key was the dialog's.
bool dialog_key(HWND dialog, const MSG* msg) {
    const HWND focus = msg->hwnd == dialog ? 0 : msg->hwnd;
    const LRESULT code = dialog_code(focus, msg);
    if (code & DLGC_WANTALLKEYS) return false;
    const bool back = get_key_state(VK_SHIFT) & 0x8000;
    switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) return false;
            move_focus(get_next_dlg_tab_item(dialog, focus, back));
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if ((code & DLGC_WANTARROWS) || !focus) return false;
            const bool previous = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            const HWND next = get_next_dlg_group_item(dialog, focus, previous);
            if (!next || next == focus) return true;
            move_focus(next);
            if (dialog_code(next, nullptr) & DLGC_RADIOBUTTON) send_message(next, BM_CLICK, 0, 0);
            return true;
        }
        case VK_RETURN:
            command(dialog, enter_id(dialog, focus, code));
            return true;
        case VK_ESCAPE:
            command(dialog, IDCANCEL);
            return true;
        default:
            return false;
    }
}

}  // namespace

void next_dialog_control(HWND dialog, WPARAM wparam, LPARAM lparam) {
    if (LOWORD(std::uintptr_t(lparam))) {
        if (is_child(dialog, HWND(wparam))) move_focus(HWND(wparam));
        return;
    }
    const HWND focus = get_focus();
    move_focus(get_next_dlg_tab_item(dialog, is_child(dialog, focus) ? focus : 0, wparam != 0));
}

BOOL is_dialog_message(HWND dialog, MSG* msg) {
    auto c = thread_ctx();
    if (!c || !msg) return FALSE;
    {
        Lock lk(c->core.mu);
        if (!c->area.find(dialog) || (msg->hwnd != dialog && !c->area.is_descendant(dialog, msg->hwnd))) return FALSE;
    }
    if (msg->message == WM_KEYDOWN && dialog_key(dialog, msg)) return TRUE;
    translate_message(msg);
    dispatch_message(msg);
    return TRUE;
}

}  // namespace ce
