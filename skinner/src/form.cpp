/*
 * Runs skinned forms: it creates each form's window through FormImpl, lays the form out from the
 * skin's properties, places it on the work area, and runs a nested message loop for modal display.
 * Process-wide state in kForms holds the current modal form, the next timer id, and a flag set
 * while place-again notices are broadcast. do_modal makes the form modal and, when it has an
 * owner, disables the other enabled live windows. It then pumps messages until close_requested_ is
 * set by the window's WM_CLOSE handling, re-enables those windows, and restores the previous modal
 * form. load_position removes the minimize and maximize boxes, goes full screen with the taskbar,
 * and sizes and moves the window according to StartPosition.
 */
#include "skinner/form.h"

#include <algorithm>

#include "ce/dialog.h"
#include "ce/process_local.h"
#include "ce/shell.h"
#include "ce/window.h"
#include "skinner/form_impl.h"
#include "utility/conversions.h"
#include "utility/log.h"

namespace skinner {
namespace {

struct Forms {
    // The innermost running modal form. Each do_modal saves and restores the one before, so nested
    // modals unwind in order.
    Form* modal = nullptr;
    // Ids start at 1 and are shared by all forms, so 0 never names a timer and kill_timer ignores
    // it.
    std::uint32_t next_timer = 1;
    // While the forms ask each other to be placed again.
    bool placing_again = false;
};
constexpr ce::ProcessLocal<Forms> kForms;

struct OwnedSearch {
    ce::HWND owner;
    ce::HWND found = 0;
};

// enum_windows callback that stops at the first enabled window whose parent is the owner;
// returning FALSE ends the enumeration.
ce::BOOL find_owned(ce::HWND window, ce::LPARAM param) {
    auto& search = *reinterpret_cast<OwnedSearch*>(param);
    if (ce::get_parent(window) != search.owner || !ce::is_window_enabled(window)) return ce::TRUE;
    search.found = window;
    return ce::FALSE;
}

// The form's window when it takes input, else the first enabled window it owns.
void bring_forward(ce::HWND window) {
    if (ce::is_window_enabled(window)) {
        ce::set_foreground_window(window);
        return;
    }
    // If no enabled owned window is found, the foreground is left as it is.
    OwnedSearch search{window};
    ce::enum_windows(&find_owned, reinterpret_cast<ce::LPARAM>(&search));
    if (search.found) ce::set_foreground_window(search.found);
}

// Halves truncate toward zero, so {5,-3} gives {2,-1}.
Point half(Point p) { return {std::int32_t(p.x * 0.5), std::int32_t(p.y * 0.5)}; }
Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

}  // namespace

// The form joins live_forms only after its impl and window exist.
Form::Form(Form* owner, Properties& properties, std::u16string_view name, Listener* delegate)
    : Container(this, properties, name, Creation::kSkin, delegate), owner_(owner), font_(properties.scale()) {
    impl_ = std::make_unique<FormImpl>(*this);
    live_forms().push_back(this);
}

Form::~Form() {
    // Unregistering first keeps later broadcasts and modal loops from reaching this form.
    std::erase(live_forms(), static_cast<SkinnedForm*>(this));
    if (kForms->modal == this) kForms->modal = nullptr;
    // The window goes while the controls can still be told, and the controls before it
    // so that none repaints through a window that is gone.
    delete_created_controls();
    impl_.reset();
}

Form* Form::modal_form() { return kForms->modal; }
ce::HWND Form::window() const { return impl_ ? impl_->window() : 0; }

void Form::layout() {
    // Picks the skin variant for this form's name, lays out the controls, and reads the background
    // and StartPosition, keeping the current position when none is given. It then resets the font,
    // places the window and repaints all of it.
    variant_ = properties().impl().find_form(name());
    Container::layout();
    background_ = properties().get_picture({kind(), name(), name(), u"Background"});
    start_position_ = properties().get_int({kind(), name(), name(), u"StartPosition"}, start_position_);
    font_ = Font(u"32 0 0 0 Tahoma", properties().scale());
    load_position();
    invalidate_rect({0, 0}, impl_->get_window_size());
}

void Form::take_workarea() {
    // A closing form is left as it is: it no longer shows.
    if (!close_requested_ && properties().impl().choose_form_again(name(), variant_) != variant_)
        layout();
    else
        load_position();
}

void Form::bring_to_front(std::u16string_view command_line) {
    (void)command_line;
    bring_forward(window());
}

// The live forms that are this framework's windows.
std::vector<Form*> Form::live_windows() {
    std::vector<Form*> forms;
    for (SkinnedForm* form : live_forms())
        if (auto* window = dynamic_cast<Form*>(form)) forms.push_back(window);
    return forms;
}

void Form::on_picture_failed_to_load(std::u16string_view name) {
    // Owned forms pass the failure up the owner chain, so only the topmost form reports and
    // closes.
    if (owner_) {
        owner_->on_picture_failed_to_load(name);
        return;
    }
    // A form closing for an earlier picture has told the user already.
    if (close_requested_) return;
    PropertiesImpl& skin = properties().impl();
    std::u16string text;
    // Without a picture name the message body stays empty and only the translated title shows.
    if (!name.empty()) {
        liba::append(text, u"name=");
        liba::append(text, name);
        liba::append(text, u"\nscale=");
        liba::append(text, skin.scale());
        liba::append(text, u"\nbase_path=");
        liba::append(text, skin.base_path());
    }
    ce::message_box(window(), text, skin.translate(u"on_picture_failed_to_load", u"Out of memory"), ce::MB_OK);
    // Only a running modal form is closed.
    if (running_) close();
}

bool Form::placing_again() { return kForms->placing_again; }

void Form::broadcast_place_again() {
    // The messages are sent synchronously, so the flag covers the whole round. A form receiving
    // kPlaceAgain while the flag is set only reloads its position (see FormImpl::handle).
    Forms& forms = kForms.get();
    forms.placing_again = true;
    for (Form* form : live_windows()) ce::send_message(form->window(), ce::WM_SETTINGCHANGE, kPlaceAgain, 0);
    forms.placing_again = false;
}

void Form::do_modal() {
    Forms& forms = kForms.get();
    Form* previous = forms.modal;
    forms.modal = this;
    running_ = true;
    close_requested_ = false;
    layout();
    // The other forms re-place themselves now that this form is modal.
    broadcast_place_again();
    set_focus(true);

    std::vector<Form*> disabled;
    // Only an owned form disables the others. The list records what was disabled here, so windows
    // that were already disabled stay disabled afterwards.
    if (owner_) {
        for (Form* form : live_windows()) {
            if (form == this || !ce::is_window_enabled(form->window())) continue;
            ce::enable_window(form->window(), ce::FALSE);
            disabled.push_back(form);
        }
    }
    run_loop();
    // Walking the live list again skips forms destroyed during the loop, so no stale pointer from
    // disabled is used.
    for (Form* form : live_windows())
        if (std::find(disabled.begin(), disabled.end(), form) != disabled.end())
            ce::enable_window(form->window(), ce::TRUE);
    if (owner_ && ce::is_window_visible(owner_->window())) bring_forward(owner_->window());

    set_focus(false);
    running_ = false;
    kForms->modal = previous;
    broadcast_place_again();
}

// Pumps messages until close_requested_ is set. On Pocket PC it also re-sends key messages as
// kPocketKeyMessage, pairing the virtual key with its character.
void Form::run_loop() {
    const bool pocket = !is_smartphone();
    ce::MSG msg;
    while (!close_requested_) {
        const ce::BOOL got = ce::get_message(&msg, 0, 0, 0);
        if (got <= 0) {
            // The quit is meant for every loop out to the program's own.
            ce::post_quit_message(int(msg.wParam));
            return;
        }
        ce::translate_message(&msg);
        ce::dispatch_message(&msg);
        if (!pocket) continue;
        // A Pocket PC key comes as one message carrying the key and its character.
        if (msg.message == ce::WM_KEYDOWN || msg.message == ce::WM_SYSKEYDOWN) {
            ce::MSG character;
            ce::LPARAM text = 0;
            // Removing the WM_CHAR queued by translate_message keeps it from being dispatched
            // again. Only a printable character (code 32 or above) is paired; otherwise the key is
            // sent with 0.
            if (ce::peek_message(&character, msg.hwnd, ce::WM_CHAR, ce::WM_CHAR, ce::PM_REMOVE) &&
                character.wParam >= 32)
                text = ce::LPARAM(character.wParam);
            ce::send_message(msg.hwnd, kPocketKeyMessage, msg.wParam, text);
        } else if (msg.message == ce::WM_CHAR) {
            // A WM_CHAR that arrives without a key-down is sent with the character as both key and
            // text.
            ce::send_message(msg.hwnd, kPocketKeyMessage, msg.wParam, msg.wParam >= 32 ? ce::LPARAM(msg.wParam) : 0);
        }
    }
}

void Form::close() {
    os::Log::instance() << u"Form WM_CLOSE sent\n";
    // Sent synchronously; the window's handler may still refuse through can_close.
    ce::send_message(window(), ce::WM_CLOSE, 0, 0);
}

std::uint32_t Form::set_timer(double seconds) {
    const std::uint32_t id = kForms->next_timer++;
    // Milliseconds are truncated, so 0.0015 seconds gives 1 ms.
    ce::set_timer(window(), id, ce::UINT(seconds * 1000), nullptr);
    return id;
}

void Form::kill_timer(std::uint32_t id) {
    if (id != 0) ce::kill_timer(window(), id);
}

void Form::set_window_visible(bool visible) {
    // Nothing happens when the window is already in the requested state.
    if (bool(ce::is_window_visible(window())) == visible) return;
    ce::show_window(window(), visible ? ce::SW_SHOW : ce::SW_HIDE);
    invalidate_rect({0, 0}, impl_->get_window_size());
    impl_->menu().show(visible);
}

void Form::set_background(const Picture& picture) {
    background_ = picture;
    if (impl_) invalidate_rect({0, 0}, impl_->get_window_size());
}

void Form::invalidate_rect(Point origin, Point size) {
    if (impl_) impl_->invalidate_rect(origin, size);
}

void Form::add_menu_item(MenuManager::Item& item) {
    // Duplicates are ignored. The stable sort keeps items with equal command ids in insertion
    // order, and the refresh happens even when nothing was added.
    if (std::find(menu_items_.begin(), menu_items_.end(), &item) == menu_items_.end()) {
        menu_items_.push_back(&item);
        std::stable_sort(menu_items_.begin(), menu_items_.end(),
                         [](const auto* a, const auto* b) { return a->get_command_id() < b->get_command_id(); });
    }
    refresh_menu();
}

void Form::remove_menu_item(MenuManager::Item& item) {
    std::erase(menu_items_, &item);
    refresh_menu();
}

void Form::refresh_menu() {
    // Only requests the refresh; FormImpl::window_proc completes it after the next handled
    // message.
    if (impl_) impl_->menu().request_refresh();
}

void Form::load_position() {
    const ce::HWND hwnd = window();
    const ce::LONG_PTR style = ce::get_window_long(hwnd, ce::GWL_STYLE);
    const ce::LONG_PTR plain = style & ~ce::LONG_PTR(ce::WS_MAXIMIZEBOX | ce::WS_MINIMIZEBOX);
    if (plain != style) {
        ce::set_window_long(hwnd, ce::GWL_STYLE, plain);
        ce::set_window_pos(hwnd, 0, 0, 0, 0, 0,
                           ce::SWP_NOMOVE | ce::SWP_NOSIZE | ce::SWP_NOZORDER | ce::SWP_NOACTIVATE |
                               ce::SWP_NOOWNERZORDER);
    }
    ce::sh_full_screen(hwnd, ce::SHFS_SHOWTASKBAR | ce::SHFS_HIDESIPBUTTON);

    const Point preferred = get_preferred_size();
    const WorkArea area = get_workarea(true);
    const Point current = impl_->get_window_size();
    // When start_position_ matches no case, the window keeps its position and is never smaller
    // than the preferred or current size.
    Point size = max_point(current, preferred);
    Point position = impl_->get_window_position();
    switch (start_position_) {
        case 0:
            size = preferred;
            // Preferred size at the skin's scaled Position, which defaults to {0,0}.
            position = properties().get_scaled_point({kind(), name(), name(), u"Position"}, {});
            break;
        case 1:
            size = preferred;
            // Never above or left of the work area: a form taller than the room above a
            // shown input panel keeps its top in view and goes over the panel.
            position = max_point(add(area.origin, half(sub(area.size, size))), area.origin);
            break;
        case 2: {
            size = preferred;
            Point origin = area.origin, span = area.size;
            // Centres on the owner window, or on the work area without an owner, and is still
            // clamped to the work area's origin.
            if (owner_) {
                origin = owner_->impl().get_window_position();
                span = owner_->impl().get_window_size();
            }
            position = max_point(add(origin, half(sub(span, size))), area.origin);
            break;
        }
        case 3:
        case 4:
        case 5:
            // Fills at least the whole work area from its origin.
            size = max_point(preferred, area.size);
            position = area.origin;
            break;
        default:
            break;
    }
    ce::move_window(hwnd, position.x, position.y, size.x, size.y, ce::TRUE);
    // The controls are laid out over the final size.
    set_rect({0, 0}, size);
}

}  // namespace skinner
