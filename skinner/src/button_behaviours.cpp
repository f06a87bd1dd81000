/*
 * Defines the platform roles a skinned button can take, and the factory that picks one. Each role
 * reaches the form window through the button's form, which may be absent, then acts on it: setting
 * its caption, posting WM_CLOSE, showing the title bar's OK and hooking its command, or adding and
 * removing a menu entry as the button's visibility changes. create_button_impl switches on the
 * action, then on whether the platform is a Smartphone or a menu5 one.
 */
#include "button_behaviours.h"

#include "ce/dialog.h"
#include "ce/shell.h"
#include "ce/window.h"
#include "skinner/form.h"
#include "skinner/platform.h"
#include "utility/log.h"

namespace skinner {
namespace {

// Gives 0 when the button has no form, so later window calls get a null handle.
ce::HWND form_window(const ControlButton& button) {
    const Form* form = button.get_form();
    return form ? form->window() : 0;
}

void post_close(const ControlButton& button, std::u16string_view log) {
    os::Log::instance() << log << u"\n";
    // Posting rather than sending lets the click return before the form handles the close.
    ce::post_message(form_window(button), ce::WM_CLOSE, 0, 0);
}

}  // namespace

ControlButtonImplCaptionPocket::ControlButtonImplCaptionPocket(ControlButton& button)
    : ControlButtonImpl(button, true, true) {
    // Copies the text once on creation, since on_text_change runs only on later changes.
    on_text_change();
}

void ControlButtonImplCaptionPocket::on_text_change() { ce::set_window_text(form_window(button()), button().text()); }

void ControlButtonImplClosePocket::on_click(const ClickRecord&) {
    post_close(button(), u"ControlButtonImplClosePocket WM_CLOSE sent");
}

// Without a form window, neither the hook nor the OK button is set up.
TitleBarOk::TitleBarOk(ControlButton& button) : button_(button) {
    const ce::HWND window = form_window(button);
    if (!window) return;
    attach(window);
    ce::sh_done_button(window, ce::SHDB_SHOW);
}

// The OK button is hidden only if there is a window to hide it on.
TitleBarOk::~TitleBarOk() {
    if (const ce::HWND hwnd = window()) ce::sh_done_button(hwnd, ce::SHDB_HIDE);
}

ce::LRESULT TitleBarOk::window_proc(ce::UINT message, ce::WPARAM wparam, ce::LPARAM, bool&) {
    // The message goes on to the form whatever the click did: nothing here is touched
    // after it, as the click's listener may have removed this hook.
    if (message == ce::WM_COMMAND && ce::LOWORD(wparam) == ce::IDOK) button_.click_from_keyboard();
    return 0;
}

ControlButtonImplMenu5Pocket::ControlButtonImplMenu5Pocket(ControlButton& button, std::u16string category, bool drawn,
                                                           bool focusable)
    : ControlButtonImpl(button, drawn, focusable), category_(std::move(category)) {
    // A button that is already visible gets its entry here, as no visibility change will come to
    // add it.
    if (button.is_visible()) on_visibility_change(true);
}

ControlButtonImplMenu5Pocket::~ControlButtonImplMenu5Pocket() {
    // Removing the entry on destruction keeps the form's menu from holding an item that is gone.
    if (Form* form = button().get_form()) form->remove_menu_item(*this);
}

void ControlButtonImplMenu5Pocket::on_visibility_change(bool visible) {
    Form* form = button().get_form();
    if (!form) return;
    if (visible)
        form->add_menu_item(*this);
    else
        form->remove_menu_item(*this);
}

void ControlButtonImplMenu5Pocket::refresh_menu() {
    if (Form* form = button().get_form()) form->refresh_menu();
}

// The entry takes its id from the button's name, its text and state from the button, and points
// back at it as owner.
VBCollection ControlButtonImplMenu5Pocket::get_menu_item() const {
    VBCollection record;
    record.id = button().name();
    record.text = button().text();
    record.enabled = button().is_enabled();
    record.owner = &button();
    return record;
}

// Offsets the button's id by 1000000, so id 5 gives command 1000005.
std::int32_t ControlButtonImplMenu5Pocket::get_command_id() const { return button().id() + 1000000; }

void ControlButtonImplMenuSmartphone::on_visibility_change(bool visible) {
    os::Log::instance() << u"ControlButtonImplMenuSmartphone::on_visibility_change id=" << button().name() << u" value="
                        << (visible ? u"true" : u"false") << u"\n";
    ControlButtonImplMenu5Pocket::on_visibility_change(visible);
}

void ControlButtonCloseSmartphone::on_click(const ClickRecord&) {
    post_close(button(), u"ControlButtonCloseSmartphone WM_CLOSE sent");
}

// Border and corner actions give a behaviour that is neither drawn nor focusable. Minimize and
// maximize are drawn and focusable only off Smartphone, and BUTTON_SYSMENU gets no behaviour at
// all, which ControlButton checks for before each use. On Smartphone, OK and Cancel become
// soft-key entries; on menu5 platforms they become menu entries; elsewhere OK gets the title bar's
// OK and Cancel a plain button.
std::unique_ptr<ControlButtonImpl> ControlButton::create_button_impl(ControlButton& button) {
    auto plain = [&](bool drawn, bool focusable) {
        return std::make_unique<ControlButtonImpl>(button, drawn, focusable);
    };
    auto log = [](std::u16string_view text) {
        os::Log::instance() << u"ControlButton::create_button_impl() " << text << u"\n";
    };
    const bool smartphone = is_smartphone();
    const bool menu5 = is_menu5_platform();
    const std::int32_t action = button.action();
    switch (action) {
        case CAPTION:
            return std::make_unique<ControlButtonImplCaptionPocket>(button);
        case BORDER_LEFT:
        case BORDER_RIGHT:
        case BORDER_BOTTOM:
        case BORDER_TOP:
        case CORNER_BOTTOM_LEFT:
        case CORNER_BOTTOM_RIGHT:
        case CORNER_TOP_LEFT:
        case CORNER_TOP_RIGHT:
            return plain(false, false);
        case BUTTON_CLOSE:
            if (smartphone) return std::make_unique<ControlButtonCloseSmartphone>(button);
            return std::make_unique<ControlButtonImplClosePocket>(button);
        case BUTTON_MINIMIZE:
        case BUTTON_MAXIMIZE:
            return plain(!smartphone, !smartphone);
        case BUTTON_SYSMENU:
            return nullptr;
        case BUTTON_OK:
            if (smartphone) return std::make_unique<ControlButtonImplMenuSmartphone>(button, category::kOk);
            if (menu5) {
                log(u"OK ControlButtonImplMenu5PocketOK");
                return std::make_unique<ControlButtonImplMenu5PocketOK>(button);
            }
            log(u"OK ControlButtonImplOKPocket");
            return std::make_unique<ControlButtonImplOKPocket>(button);
        case BUTTON_CANCEL:
            if (smartphone) return std::make_unique<ControlButtonImplMenuSmartphone>(button, category::kMenu);
            if (menu5) {
                log(u"Cancel ControlButtonImplMenu5Pocket");
                return std::make_unique<ControlButtonImplMenu5Pocket>(button, category::kMenu);
            }
            log(u"Cancel ControlButtonImpl");
            return plain(true, true);
        // Off Smartphone any other action is a plain button. On Smartphone it becomes a soft-key
        // entry with an empty category if it wants focus, and otherwise a drawn button that can't
        // take focus.
        default:
            if (!smartphone) return plain(true, true);
            if (button.want_focus()) return std::make_unique<ControlButtonImplMenuSmartphone>(button, u"");
            return plain(true, false);
    }
}

}  // namespace skinner
