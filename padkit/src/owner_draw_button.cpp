/*
 * A button drawn by its owner. Create makes a BS_OWNERDRAW button window and swaps in a procedure
 * that lets Enter press it. The parent must pass WM_DRAWITEM and WM_MEASUREITEM on to MessageHook,
 * which answers only for this button's id and paints through Draw. Draw picks face brush and text
 * colour by pressed state, and adds a focus frame only when the button is focused and not pressed.
 * Place and size are kept in fields that both Create and Move set.
 */
#include "padkit/owner_draw_button.h"

#include "ce/controls.h"
#include "padkit/dialog_base.h"

namespace padkit {
namespace {

// Created without WS_VISIBLE, so Create adds it only on request.
constexpr ce::DWORD kStyle = ce::WS_CHILD | ce::WS_BORDER | ce::BS_OWNERDRAW;
constexpr ce::COLORREF kPressedFace = 0x000000;
constexpr ce::COLORREF kFace = 0xC6C2C6;
constexpr ce::COLORREF kPressedText = 0xFFC8C8;
constexpr ce::COLORREF kText = 0xFF0000;

// The button's own procedure, with Enter pressing the button when it has the focus as
// it presses a plain push button: a device without a stylus has no other key for it.
// The window's user data holds the procedure replaced.
ce::LRESULT PushButtonProc(ce::HWND button, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    // The user data holds the procedure Create replaced. When it is zero, the default procedure
    // answers instead.
    const auto own = reinterpret_cast<ce::WNDPROC>(ce::get_window_long(button, ce::GWL_USERDATA));
    const ce::LRESULT result = own ? ce::call_window_proc(own, button, message, wparam, lparam)
                                   : ce::def_window_proc(button, message, wparam, lparam);
    // Ors DLGC_UNDEFPUSHBUTTON into whatever the button itself answers, so the dialog treats it as
    // a push button.
    return message == ce::WM_GETDLGCODE ? result | ce::DLGC_UNDEFPUSHBUTTON : result;
}

}  // namespace

OwnerDrawButton::OwnerDrawButton(ce::HINSTANCE instance, int id, const char16_t* text, int x, int y, int width,
                                 int height)
    : instance_(instance),
      id_(id),
      text_(text),
      font_(MakeTahoma(400)),
      pressed_brush_(ce::create_solid_brush(kPressedFace)),
      face_brush_(ce::create_solid_brush(kFace)),
      x_(x),
      y_(y),
      width_(width),
      height_(height) {}

// A one-pixel pen in the button-shadow colour, with a null brush so the inside stays unfilled. The
// frame is inset 3 pixels on every side. The old objects are selected back before `pen` goes out
// of scope.
void DrawFocusFrame(ce::HDC dc, const ce::RECT& rect) {
    const GdiObject pen(ce::create_pen(ce::PS_SOLID, 1, ce::get_sys_color(ce::COLOR_BTNSHADOW)));
    const ce::HGDIOBJ old_pen = ce::select_object(dc, pen);
    const ce::HGDIOBJ old_brush = ce::select_object(dc, ce::get_stock_object(ce::NULL_BRUSH));
    ce::rectangle(dc, rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3);
    ce::select_object(dc, old_brush);
    ce::select_object(dc, old_pen);
}

void OwnerDrawButton::Show() { ce::show_window(window_, ce::SW_SHOW); }

void OwnerDrawButton::Hide() { ce::show_window(window_, ce::SW_HIDE); }

// A failed create leaves window_ null and the procedure unchanged.
void OwnerDrawButton::Create(ce::HWND parent, bool visible) {
    parent_ = parent;
    window_ = ce::create_window_ex(0, ce::WC_BUTTON, text_ ? text_ : u"", kStyle | (visible ? ce::WS_VISIBLE : 0), x_,
                                   y_, width_, height_, parent, ce::HMENU(id_), instance_, nullptr);
    if (!window_) return;
    // The old procedure is saved before the new one is installed, because PushButtonProc reads it
    // on its first message.
    ce::set_window_long(window_, ce::GWL_USERDATA, ce::get_window_long(window_, ce::GWL_WNDPROC));
    ce::set_window_long(window_, ce::GWL_WNDPROC, reinterpret_cast<ce::LONG_PTR>(&PushButtonProc));
}

// The fields are updated too, so a later Create uses the new place. SWP_NOZORDER keeps the
// stacking order.
void OwnerDrawButton::Move(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    ce::set_window_pos(window_, 0, x, y, width, height, ce::SWP_NOZORDER);
}

ce::BOOL OwnerDrawButton::MessageHook(ce::HWND, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    // For both messages wparam is the control id, so other controls' messages get 0.
    if (int(wparam) != id_) return 0;
    if (message == ce::WM_DRAWITEM) {
        Draw(*reinterpret_cast<const ce::DRAWITEMSTRUCT*>(lparam));
        return 1;
    }
    // 1 tells the caller the message was handled.
    return message == ce::WM_MEASUREITEM ? 1 : 0;
}

void OwnerDrawButton::Draw(const ce::DRAWITEMSTRUCT& item) const {
    ce::RECT rect;
    ce::get_client_rect(item.hwndItem, &rect);
    const bool pressed = item.itemState & ce::ODS_SELECTED;
    ce::fill_rect(item.hDC, &rect, pressed ? pressed_brush_ : face_brush_);
    if ((item.itemState & ce::ODS_FOCUS) && !pressed) DrawFocusFrame(item.hDC, rect);
    const ce::HGDIOBJ old_font = ce::select_object(item.hDC, font_);
    const int old_mode = ce::set_bk_mode(item.hDC, ce::TRANSPARENT);
    const ce::COLORREF old_color = ce::set_text_color(item.hDC, pressed ? kPressedText : kText);
    // Inset 1 at left and top and 2 at right and bottom. Example: an 80 x 24 client gives (1, 1,
    // 78, 22).
    ce::RECT text_rect{rect.left + 1, rect.top + 1, rect.right - 2, rect.bottom - 2};
    ce::draw_text(item.hDC, text_ ? text_ : u"", -1, &text_rect, ce::DT_CENTER);
    // Colour, mode and font are restored in the reverse order of setting, so the DC is left as it
    // came.
    ce::set_text_color(item.hDC, old_color);
    ce::set_bk_mode(item.hDC, old_mode);
    ce::select_object(item.hDC, old_font);
}

}  // namespace padkit
