/*
 * Owns the native window behind a Form and turns its messages into Form calls for painting,
 * closing, focus, setting changes, keys, mouse buttons, timers and menu commands. Painting goes
 * through a back-buffer bitmap that is kept between paints unless the registry Flicker value is
 * non-zero, in which case it is rebuilt on every paint. Invalidations merge into one dirty
 * rectangle until the next paint resets it. Each mouse button is tracked separately: capture is
 * taken on the first press and released once no other button is held. After each handled message,
 * window_proc lets the menu finish any refresh requested in the meantime.
 */
#include "skinner/form_impl.h"

#include "ce/gdi.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/window.h"
#include "skinner/application.h"
#include "skinner/form.h"
#include "skinner/keys.h"
#include "utility/log.h"
#include "utility/registry_path.h"

namespace skinner {
namespace {

constexpr int kIconResource = 116;
// What a setting change names besides a turned screen and the input panel shown or
// hidden (kPlaceAgain, the code the forms also ask each other with): the work area.
constexpr ce::WPARAM kWorkAreaChanged = 0x2F;
// The back buffer's first colour shows wherever no control paints.
constexpr ce::COLORREF kUnpainted = 0x00FFFF00;

// The halves are signed 16-bit values, so points left of or above the window during a captured
// drag come out negative; a low word of 0xFFF6 gives x = -10.
Point lparam_point(ce::LPARAM lparam) { return {std::int16_t(lparam & 0xFFFF), std::int16_t((lparam >> 16) & 0xFFFF)}; }

ce::HWND create_form_window(Form* owner) {
    os::Application* app = os::Application::instance();
    // Without an application, instance 0 and the fallback class name are used.
    const ce::HINSTANCE instance = app ? app->get_instance_handle() : 0;
    const std::u16string class_name = app ? app->class_name() : u"SkinnerClass_";
    ce::WNDCLASS wc;
    wc.style = ce::CS_HREDRAW | ce::CS_VREDRAW | ce::CS_DBLCLKS;
    wc.lpfnWndProc = &ce::def_window_proc;
    wc.hInstance = instance;
    wc.hIcon = ce::load_icon(instance, kIconResource);
    wc.lpszClassName = class_name.c_str();
    ce::register_class(&wc);  // again for every form: a repeat fails harmlessly
    // A topmost, visible tool window owned by the owner form's window, with zero size until
    // load_position moves it.
    const ce::HWND window = ce::create_window_ex(ce::WS_EX_TOPMOST | ce::WS_EX_TOOLWINDOW, class_name, u"",
                                                 ce::WS_VISIBLE, 0, 0, 0, 0, owner ? owner->window() : 0, 0, instance,
                                                 nullptr);
    ce::update_window(window);
    return window;
}

}  // namespace

// True only when the DWORD is read and non-zero; a missing value means off.
bool read_flicker_setting() {
    ce::DWORD value = 0;
    return os::read_registry_dword(u"HKEY_CURRENT_USER\\Software\\KORU", u"Flicker", value) && value != 0;
}

FormImpl::FormImpl(Form& form) : form_(form), flicker_(read_flicker_setting()) {
    attach(create_form_window(form.owner()));
    if (is_smartphone())
        menu_ = std::make_unique<MenuManagerImplSmartphone>(form);
    else
        menu_ = std::make_unique<MenuManagerImplPocket>(form, is_menu5_platform());
}

FormImpl::~FormImpl() {
    const ce::HWND hwnd = window();
    detach();
    ce::destroy_window(hwnd);
    drop_back_buffer();
    menu_.reset();
}

// The screen rectangle, so the size includes the non-client area.
Point FormImpl::get_window_size() const {
    ce::RECT r{};
    ce::get_window_rect(window(), &r);
    return {r.right - r.left, r.bottom - r.top};
}

Point FormImpl::get_window_position() const {
    ce::RECT r{};
    ce::get_window_rect(window(), &r);
    return {r.left, r.top};
}

// Grows the pending dirty area to the bounding box of itself and the new area, then invalidates
// that union without erasing. For example, pending {10,10} of {20,20} plus {0,25} of {5,10} gives
// {0,10} of {30,25}. An empty pending area is simply replaced.
void FormImpl::invalidate_rect(Point origin, Point size) {
    if (dirty_size_.x != 0 || dirty_size_.y != 0) {
        const Point far{std::max(dirty_origin_.x + dirty_size_.x, origin.x + size.x),
                        std::max(dirty_origin_.y + dirty_size_.y, origin.y + size.y)};
        dirty_origin_ = min_point(dirty_origin_, origin);
        dirty_size_ = {far.x - dirty_origin_.x, far.y - dirty_origin_.y};
    } else {
        dirty_origin_ = origin;
        dirty_size_ = size;
    }
    const ce::RECT r{dirty_origin_.x, dirty_origin_.y, dirty_origin_.x + dirty_size_.x,
                     dirty_origin_.y + dirty_size_.y};
    ce::invalidate_rect(window(), &r, ce::FALSE);
}

void FormImpl::drop_back_buffer() {
    if (back_buffer_) ce::delete_object(back_buffer_);
    back_buffer_ = 0;
}

ce::LRESULT FormImpl::window_proc(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam, bool& not_handled) {
    ce::LRESULT result = 0;
    // After any handled message, a menu refresh requested meanwhile is completed.
    not_handled = !handle(message, wparam, lparam, result);
    if (!not_handled) menu_->finish_refresh_menu();
    return result;
}

// Returns false for messages left to default handling; for WM_HOTKEY the menu decides.
bool FormImpl::handle(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam, ce::LRESULT& result) {
    const bool pocket = !is_smartphone();
    switch (message) {
        case ce::WM_SIZE:
            // The buffer no longer matches the client size, so it is dropped and the new client
            // area from lparam becomes wholly dirty.
            drop_back_buffer();
            dirty_origin_ = {};
            dirty_size_ = {};
            invalidate_rect({0, 0}, {ce::LOWORD(lparam), ce::HIWORD(lparam)});
            return true;
        case ce::WM_ACTIVATE:
        case ce::WM_SETFOCUS: {
            // A gained focus carries the window that lost it, if any, so only an
            // activation's low word tells gaining from losing.
            const bool gained = message == ce::WM_SETFOCUS || ce::LOWORD(wparam) != ce::WA_INACTIVE;
            // A focused control with a native window of its own takes an activation itself.
            Control* focused = form_.focused_control();
            const bool native = message == ce::WM_ACTIVATE && gained && focused && focused->take_native_focus();
            if (!native) form_.set_focus(gained);
            // Every gained focus places the window again.
            if (gained) form_.load_position();
            return true;
        }
        case ce::WM_PAINT:
            paint();
            return true;
        case ce::WM_CLOSE:
            os::Log::instance() << u"WM_CLOSE received\n";
            // can_close may veto, leaving the form open.
            if (!form_.can_close()) return true;
            form_.close_requested_ = true;
            // The flag ends run_loop once this message returns; the posted message makes a waiting
            // get_message return so the loop sees the flag.
            ce::post_message(window(), kEndLoopMessage, 0, 0);
            if (const ce::HWND parent = ce::get_parent(window())) ce::set_foreground_window(parent);
            ce::show_window(window(), ce::SW_HIDE);
            return true;
        case ce::WM_ERASEBKGND:
            // Erasing is reported as done because paint covers everything from the back buffer.
            result = 1;
            return true;
        case ce::WM_SETTINGCHANGE:
        case kWorkAreaMessage:
            if (wparam == ce::SETTINGCHANGE_ORIENTATION || wparam == kWorkAreaChanged ||
                (wparam == kPlaceAgain && !Form::placing_again())) {
                form_.on_workarea_changed();
                form_.take_workarea();
            } else if (wparam == kPlaceAgain) {
                form_.load_position();
            }
            return true;
        case ce::WM_COPYDATA: {
            const auto* data = reinterpret_cast<const ce::COPYDATASTRUCT*>(lparam);
            // Only dwData 0 is accepted.
            if (!data || data->dwData != 0) return true;
            // Nothing to read from a null buffer, whatever size it claims.
            if (!data->lpData && data->cbData > 0) return true;
            const auto* text = static_cast<const char16_t*>(data->lpData);
            // cbData counts bytes, so 11 bytes give 5 UTF-16 units.
            form_.bring_to_front(std::u16string_view(text ? text : u"", data->cbData / 2));
            result = ce::TRUE;
            return true;
        }
        case ce::WM_KEYDOWN:
        case ce::WM_SYSKEYDOWN:
            // Pocket PC gets keys through kPocketKeyMessage instead, so they are not handled
            // twice.
            if (!pocket) form_.on_key_down(translate_key(ce::UINT(wparam)));
            return true;
        case ce::WM_KEYUP:
        case ce::WM_SYSKEYUP:
            form_.on_key_up(translate_key(ce::UINT(wparam)));
            return true;
        case ce::WM_CHAR:
            // Control characters below 32 are not passed on as text.
            if (!pocket && wparam >= 32) {
                const char16_t c = char16_t(wparam);
                form_.on_char(std::u16string_view(&c, 1));
            }
            return true;
        case kPocketKeyMessage:
            if (pocket) pocket_key(wparam, char16_t(lparam));
            return true;
        case ce::WM_COMMAND:
            menu_->process_wm_command(ce::LOWORD(wparam));
            return true;
        case ce::WM_INITMENUPOPUP:
            menu_->process_wm_initmenupopup(ce::HMENU(wparam), int(ce::LOWORD(lparam)));
            return true;
        case ce::WM_HOTKEY:
            return menu_->process_key(wparam, lparam);
        case ce::WM_TIMER:
            form_.on_timer(std::uint32_t(wparam));
            return true;
        case ce::WM_MOUSEMOVE:
            form_.on_mouse_move(lparam_point(lparam));
            return true;
        case ce::WM_LBUTTONDOWN:
            on_left_down(lparam_point(lparam));
            return true;
        case ce::WM_LBUTTONUP:
            on_button_up(0, lparam_point(lparam));
            return true;
        case ce::WM_LBUTTONDBLCLK:
            on_button_down(0, lparam_point(lparam), true);
            return true;
        case ce::WM_CAPTURECHANGED:
            // Losing capture ends every press. Each is reported at last_pointer_, which is {-1,-1}
            // if no release came after the last press.
            for (int button : {0, 1, 2}) {
                if (!pressed_[button]) continue;
                pressed_[button] = false;
                form_.on_button_up(button, last_pointer_, double_click_[button]);
            }
            return true;
        default:
            return false;
    }
}

// A key with a character goes to on_char first; the key-down is sent only when the character is
// not consumed.
void FormImpl::pocket_key(ce::WPARAM virtual_key, char16_t character) {
    if (character == 0) {
        form_.on_key_down(translate_key(ce::UINT(virtual_key)));
        return;
    }
    if (!form_.on_char(std::u16string_view(&character, 1))) form_.on_key_down(translate_key(ce::UINT(virtual_key)));
}

void FormImpl::on_left_down(Point point) {
    if (form_.wants_gestures(point)) {
        ce::SHRGINFO info;
        info.hwndClient = window();
        info.ptDown = {point.x, point.y};
        info.dwFlags = ce::SHRG_RETURNCMD;
        if (ce::sh_recognize_gesture(&info) == ce::GN_CONTEXTMENU) {
            // A hold is the context button pressed and let go at once, without capture.
            form_.on_button_down(2, point, 0);
            form_.on_button_up(2, point, 0);
            return;
        }
    }
    on_button_down(0, point, false);
}

void FormImpl::on_button_down(int button, Point point, bool double_click) {
    // Capture is taken only on the first press.
    if (!pressed_[0] && !pressed_[1] && !pressed_[2]) ce::set_capture(window());
    pressed_[button] = true;
    double_click_[button] = double_click;
    last_pointer_ = {-1, -1};
    form_.on_button_down(button, point, double_click);
}

// Capture is released once no other button is held, even for a release without a matching press. A
// release of a button not pressed here is not reported.
void FormImpl::on_button_up(int button, Point point) {
    last_pointer_ = point;
    bool others = false;
    for (int b : {0, 1, 2}) others = others || (b != button && pressed_[b]);
    if (!others) ce::release_capture();
    if (!pressed_[button]) return;
    pressed_[button] = false;
    form_.on_button_up(button, point, double_click_[button]);
}

void FormImpl::paint() {
    ce::PAINTSTRUCT ps;
    const ce::HDC dc = ce::begin_paint(window(), &ps);
    ce::RECT client{};
    ce::get_client_rect(window(), &client);
    const Point size{client.right, client.bottom};
    if (flicker_) drop_back_buffer();
    // A new buffer is filled with kUnpainted over the whole client area.
    if (!back_buffer_ && size.x > 0 && size.y > 0) {
        back_buffer_ = ce::create_compatible_bitmap(dc, size.x, size.y);
        back_size_ = size;
        const ce::HDC fill = ce::create_compatible_dc(dc);
        const ce::HGDIOBJ old = ce::select_object(fill, back_buffer_);
        const ce::HBRUSH brush = ce::create_solid_brush(kUnpainted);
        ce::fill_rect(fill, &client, brush);
        ce::delete_object(brush);
        ce::select_object(fill, old);
        ce::delete_dc(fill);
    }
    if (back_buffer_) {
        const ce::HDC memory = ce::create_compatible_dc(dc);
        const ce::HGDIOBJ old = ce::select_object(memory, back_buffer_);
        const ce::RECT& r = ps.rcPaint;
        const Point origin{r.left, r.top}, extent{r.right - r.left, r.bottom - r.top};
        // The canvas spans the whole buffer, while the clip limits drawing to the area being
        // updated.
        Canvas canvas(std::make_unique<CanvasImpl>(memory, Point{0, 0}, back_size_));
        canvas.set_clip(origin, extent);
        // The skin's ground for the whole form, then the controls over it.
        form_.background().draw(canvas, {0, 0}, back_size_);
        form_.paint(canvas, origin, extent);
        // Only the updated area is copied to the screen.
        ce::bit_blt(dc, origin.x, origin.y, extent.x, extent.y, memory, origin.x, origin.y, ce::SRCCOPY);
        ce::select_object(memory, old);
        ce::delete_dc(memory);
    }
    ce::end_paint(window(), &ps);
    // What was pending has been painted; the next invalidation starts afresh.
    dirty_origin_ = {};
    dirty_size_ = {};
    // In flicker mode no buffer survives between paints.
    if (flicker_) drop_back_buffer();
    form_.on_paint_done();
}

}  // namespace skinner
