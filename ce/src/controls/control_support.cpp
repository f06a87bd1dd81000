// Shared behaviour of the native controls (see control_support.h).
#include "controls/control_support.h"

#include "ce/text.h"

namespace ce::controls {

bool handle_common(ControlState& s, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                   LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_GETFONT:
            result = LRESULT(s.font);
            return true;
        case WM_SETFONT:
            s.font = HFONT(wparam);
            if (LOWORD(std::uintptr_t(lparam))) invalidate_rect(hwnd, nullptr, TRUE);
            return true;
        case WM_ERASEBKGND:
            result = 1;
            return true;
        case WM_ENABLE:
            invalidate_rect(hwnd, nullptr, TRUE);
            return true;
        default:
            return false;
    }
}

HFONT font_of(const ControlState& s) { return s.font ? s.font : style::dialog_font(); }

void notify_parent(HWND control, WORD code) {
    const HWND parent = get_parent(control);
    if (!parent) return;
    const WORD id = WORD(get_dlg_ctrl_id(control));
    send_message(parent, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(control));
}

HBRUSH parent_brush(HWND control, HDC dc, UINT ctlcolor, HBRUSH fallback) {
    const HWND parent = get_parent(control);
    const LRESULT r = parent ? send_message(parent, ctlcolor, WPARAM(dc), LPARAM(control)) : 0;
    return r ? HBRUSH(r) : fallback;
}

bool inside(HWND control, LPARAM point) {
    RECT r;
    get_client_rect(control, &r);
    const int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

std::string quoted(std::u16string_view text) { return "\"" + to_utf8(text) + "\""; }

}  // namespace ce::controls
