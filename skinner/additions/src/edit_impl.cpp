/*
 * Wraps a native edit window as the platform side of a ControlEdit. The constructor creates the
 * window as a child of the form's window and hooks both windows, and each setter forwards to the
 * native window only when one exists. The hooks feed messages back: the form's
 * WM_COMMAND/EN_CHANGE notifications carry typed text to the owner, key messages are translated
 * and passed to the owner's container, and focus messages are only logged. A process-local flag
 * records smartphone mode. Destruction removes the native window before either hook is detached.
 */
#include "skinner/additions/edit_impl.h"

#include <cstdio>
#include <cstring>

#include "ce/controls.h"
#include "ce/process_local.h"
#include "skinner/additions/edit.h"
#include "skinner/application.h"
#include "skinner/container.h"
#include "skinner/form.h"
#include "skinner/keys.h"
#include "utility/log.h"

namespace skinner::additions {

namespace {

// Read by smartphone_mode and written by force_smartphone_mode, so it holds one value per process
// rather than per control.
constexpr ce::ProcessLocal<bool> kSmartphoneMode;

// A child with a thin border, shown once placed.
constexpr ce::DWORD kNativeStyle = ce::WS_CHILD | ce::WS_BORDER;
constexpr ce::UINT kPlaceFlags = 0x214;  // keep z-order, do not activate, keep owner z-order

// Formats a handle as "0x" and eight hex digits for the log, widening the ASCII text one char at a
// time; for example, handle 0x1A2B gives "0x00001a2b", which fits the 16-byte buffer with room to
// spare.
std::u16string hex(ce::HWND window) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", unsigned(window));
    return std::u16string(text, text + std::strlen(text));
}

}  // namespace

bool smartphone_mode() { return kSmartphoneMode.get(); }

// Writes through the reference that get returns, so every later smartphone_mode call in this
// process sees the new value.
void force_smartphone_mode(bool on) { kSmartphoneMode.get() = on; }

// draws_itself_ starts false and turns true only when window creation fails. The form's window is
// hooked so that on_form_message can receive the edit's notifications. With no form, the edit is
// created without a parent. The 100 by 30 size is only a start until set_rect places it.
ControlEditNativeImpl::ControlEditNativeImpl(ControlEdit& owner) : owner_(owner) {
    draws_itself_ = false;
    const Form* form = owner.get_form();
    const ce::HWND parent = form ? form->window() : 0;
    if (parent) form_hook_.attach(parent);
    const os::Application* app = os::Application::instance();
    const ce::HWND window = ce::create_window_ex(0, u"edit", u"", kNativeStyle, 0, 0, 100, 30, parent, 0,
                                                 app ? app->get_instance_handle() : 0, nullptr);
    if (window) window_hook_.attach(window);
    os::Log::instance() << u"ControlEditNativeImpl::ControlEditNativeImpl hwnd=" << hex(window) << u" form_hwnd="
                        << hex(parent) << u"\n";
    // Without its window the control had better draw itself than show nothing.
    if (!window) draws_itself_ = true;
}

// The native window is destroyed while both hooks are still attached, and the hooks are detached
// afterwards.
ControlEditNativeImpl::~ControlEditNativeImpl() {
    if (const ce::HWND own = window()) ce::destroy_window(own);
    form_hook_.detach();
    window_hook_.detach();
}

void ControlEditNativeImpl::set_text(std::u16string_view text) {
    if (window()) ce::set_window_text(window(), text);
}

// Reports success even when there is no native window and nothing was focused.
bool ControlEditNativeImpl::take_focus() {
    if (window()) ce::set_focus(window());
    return true;
}

// The anchor and caret go as the wParam and lParam of EM_SETSEL.
void ControlEditNativeImpl::set_selection(std::int32_t anchor, std::int32_t caret) {
    if (window()) ce::send_message(window(), ce::EM_SETSEL, ce::WPARAM(anchor), ce::LPARAM(caret));
}

void ControlEditNativeImpl::set_readonly(bool readonly) {
    if (window()) ce::send_message(window(), ce::EM_SETREADONLY, readonly ? 1 : 0, 0);
}

void ControlEditNativeImpl::set_visible(bool visible) {
    if (window()) ce::show_window(window(), visible ? ce::SW_SHOW : ce::SW_HIDE);
}

// Selects from 0 to the owner's text length, which is the whole text; for example, with text "abc"
// it selects 0 to 3.
void ControlEditNativeImpl::on_focus_gained() {
    if (!window()) return;
    ce::set_focus(window());
    ce::send_message(window(), ce::EM_SETSEL, 0, ce::LPARAM(owner_.get_text().size()));
}

void ControlEditNativeImpl::set_rect(Point position, Point size) {
    if (window()) ce::set_window_pos(window(), 0, position.x, position.y, size.x, size.y, kPlaceFlags);
}

// The native text is compared with the owner's first. A change the owner already holds is then
// neither sent back through set_text_from_native nor logged.
void ControlEditNativeImpl::on_en_change() {
    const std::u16string text = ce::get_window_text(window());
    if (text == owner_.get_text()) return;
    owner_.set_text_from_native(text);
    os::Log::instance() << u"ControlEditNativeImpl::on_en_change text=" << text << u"\n";
}

// `other` is the window focus came from (WM_SETFOCUS) or went to (WM_KILLFOCUS). It counts as ours
// when it is the form's window or a direct child of it; for example, a sibling control whose
// parent is the form window is ours.
void ControlEditNativeImpl::log_focus_move(const char16_t* what, const char16_t* other_name, ce::HWND other) {
    const ce::HWND parent = other ? ce::get_parent(other) : 0;
    auto& log = os::Log::instance();
    log << u"ControlEditNativeImpl::" << what << u" hwnd=" << hex(window()) << u" " << other_name << u"=" << hex(other)
        << u" par=" << hex(parent) << u"\n";
    const bool ours = form_window() && (other == form_window() || parent == form_window());
    const bool gained = std::u16string_view(what) == u"WM_SETFOCUS";
    log << u"ControlEditNativeImpl::" << what
        << (gained ? (ours ? u" from us\n" : u" from another app\n") : (ours ? u" to us\n" : u" to another app\n"));
}

void ControlEditNativeImpl::on_window_message(ce::UINT message, ce::WPARAM wparam, ce::LPARAM) {
    switch (message) {
        case ce::WM_SETFOCUS:
            log_focus_move(u"WM_SETFOCUS", u"old_hwnd", ce::HWND(wparam));
            break;
        case ce::WM_KILLFOCUS:
            log_focus_move(u"WM_KILLFOCUS", u"new_hwnd", ce::HWND(wparam));
            break;
        case ce::WM_KEYDOWN:
        case ce::WM_KEYUP: {
            // The container's focus keys see what is typed into the native window.
            const int key = translate_key(ce::UINT(wparam));
            // Keys that translate_key maps to 0 are not passed to the container.
            if (key == 0) break;
            Container& container = owner_.get_container();
            if (message == ce::WM_KEYDOWN)
                container.on_key_down(key);
            else
                container.on_key_up(key);
            break;
        }
        default:
            break;
    }
}

// The high word of wParam holds the notification code and lParam the sending control's handle.
// Only EN_CHANGE from this object's own edit reaches on_en_change.
void ControlEditNativeImpl::on_form_message(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    if (message == ce::WM_COMMAND && (wparam >> 16 & 0xFFFF) == ce::EN_CHANGE && window() &&
        ce::HWND(lparam) == window())
        on_en_change();
}

}  // namespace skinner::additions
