/*
 * Creates a soft-key menu bar for the form's window, fills its left and right keys with the texts
 * that build_soft_button_ok and build_soft_button_menu give, and turns a press of either key into
 * a popup of that key's items. When a key has no items, its owner, if any, gets event 13 instead
 * of a popup. The bar is built lazily: both finish_refresh_menu and a later build_menu call retry
 * while info_.hwndMB is 0. The back key is overridden on the bar, and process_key sends it either
 * to a focused edit control or to the form as Escape.
 */
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/standins.h"
#include "ce/window.h"
#include "skinner/form.h"
#include "skinner/keys.h"
#include "skinner/menu_manager.h"
#include "utility/conversions.h"
#include "utility/log.h"

namespace skinner {
namespace {

// Command ids of the two soft keys; process_wm_command ignores every other command.
constexpr int kLeftKey = 18201, kRightKey = 18200;
constexpr ce::UINT kSoftKeyBar = 18100;
constexpr ce::WORD kBack = 0x1B;

void set_key(ce::HWND bar, int command, const std::u16string& text, ce::BYTE state) {
    // pszText needs a writable pointer, so the text is copied into a string that lives until
    // send_message returns.
    std::u16string copy = text;
    ce::TBBUTTONINFO button;
    button.dwMask = ce::TBIF_TEXT | ce::TBIF_STATE;
    button.fsState = state;
    button.pszText = copy.data();
    ce::send_message(bar, ce::TB_SETBUTTONINFO, ce::WPARAM(command), ce::LPARAM(&button));
}

bool is_edit(ce::HWND window) {
    // Only the first 10 characters are compared, lowercased, so "Edit" and "CAPEDIT" both match,
    // while a longer name such as "editcontrol" is cut to "editcontro" and does not.
    const std::u16string name = liba::to_lower(ce::get_class_name(window).substr(0, 10));
    return name == u"edit" || name == u"capedit";
}

}  // namespace

void MenuManagerImplSmartphone::build_menu() {
    auto& log = os::Log::instance();
    log << u"MenuManagerImplSmartphone::build_menu 1\n";
    // An existing bar is kept, and a form with no items gets no bar.
    if (!info_.hwndMB && has_items()) {
        log << u"MenuManagerImplSmartphone::build_menu 2\n";
        if (window_visible()) {
            log << u"MenuManagerImplSmartphone::build_menu 3\n";
            const ce::HMODULE resources = ce::load_library(u"tapres.dll");
            info_ = {};
            info_.hwndParent = form_.window();
            info_.nToolBarId = kSoftKeyBar;
            info_.hInstRes = resources;
            const ce::BOOL made = ce::sh_create_menu_bar(&info_);
            // The resource library is freed as soon as creation returns, whether or not it
            // succeeded.
            if (resources) ce::free_library(resources);
            if (!made) {
                // Keeping the handle 0 makes later calls see no bar and try again.
                info_.hwndMB = 0;
                return;
            }
            log << u"MenuManagerImplSmartphone::build_menu 4\n";
            // Both keys start empty in state 0x10 until finish_refresh_menu sets their texts.
            set_key(info_.hwndMB, kLeftKey, u"", 0x10);
            set_key(info_.hwndMB, kRightKey, u"", 0x10);
            // The same flags go in both the mask and the value, so the back key neither gets the
            // bar's default handling nor passes unnoticed: the bar notifies instead.
            ce::send_message(
                info_.hwndMB, ce::SHCMBM_OVERRIDEKEY, kBack,
                ce::MAKELPARAM(ce::SHMBOF_NODEFAULT | ce::SHMBOF_NOTIFY, ce::SHMBOF_NODEFAULT | ce::SHMBOF_NOTIFY));
        }
    }
    log << u"MenuManagerImplSmartphone::build_menu 5\n";
}

void MenuManagerImplSmartphone::finish_refresh_menu() {
    // The flag is cleared before building, so a failed build is not retried here until the flag is
    // set again.
    if (!refresh_pending_) return;
    refresh_pending_ = false;
    os::Log::instance() << u"MenuManagerImplSmartphone::finish_refresh_menu\n";
    build_menu();
    // Without a bar there are no keys to label.
    if (!info_.hwndMB) return;
    VBCollection ok, menu;
    ok.id = u"#FakeIdSoft1#";
    menu.id = u"#FakeIdSoft2#";
    build_soft_button_ok(ok);
    build_soft_button_menu(menu);
    set_key(info_.hwndMB, kLeftKey, ok.text, ce::TBSTATE_ENABLED);
    set_key(info_.hwndMB, kRightKey, menu.text, ce::TBSTATE_ENABLED);
}

void MenuManagerImplSmartphone::process_wm_command(int command) {
    // Only the two soft keys open a menu.
    if (command != kLeftKey && command != kRightKey) return;
    os::Log::instance() << u"MenuManagerImplSmartphone::process_wm_command\n";
    VBCollection record;
    record.id = u"#FakeId#";
    if (command == kLeftKey)
        build_soft_button_ok(record);
    else
        build_soft_button_menu(record);
    // A key with no items shows nothing; its owner gets event 13 with a pointer to the record's id
    // as the argument.
    if (record.children.empty()) {
        os::Log::instance() << u"menu_soft.empty()\n";
        if (record.owner) record.owner->on_event(13, *record.owner, reinterpret_cast<std::intptr_t>(&record.id), 0);
        return;
    }
    // Commands left from an earlier popup are cleared before append_to_menu adds this one's.
    reset_commands();
    const ce::HMENU popup = ce::create_popup_menu();
    append_to_menu(popup, record);
    ce::RECT client{};
    ce::get_client_rect(form_.window(), &client);
    // The anchor is the bottom corner of the client area on the key's side, one pixel below it.
    // With a client rectangle of 0,0,240,268 the right key anchors at (240,269) before conversion
    // to screen coordinates.
    ce::POINT anchor{command == kLeftKey ? client.left : client.right, client.bottom + 1};
    ce::client_to_screen(form_.window(), &anchor);
    const ce::UINT side = command == kLeftKey ? ce::TPM_LEFTALIGN : ce::TPM_RIGHTALIGN;
    // TPM_RETURNCMD makes the call return the chosen command id, rather than posting it, so it can
    // be run after the menu is destroyed.
    const int chosen = ce::track_popup_menu_ex(popup, side | ce::TPM_BOTTOMALIGN | ce::TPM_RETURNCMD, anchor.x,
                                               anchor.y, form_.window(), nullptr);
    ce::destroy_menu(popup);
    run_command(chosen);
}

bool MenuManagerImplSmartphone::process_key(ce::WPARAM wparam, ce::LPARAM lparam) {
    // Only the back key, found in the high word of lparam, is handled; false lets the caller deal
    // with any other key.
    if (ce::HIWORD(lparam) != kBack) return false;
    const ce::HWND focus = ce::get_focus();
    // In an edit control, the back key goes back to that control.
    if (focus && is_edit(focus)) {
        ce::sh_send_back_to_focus_window(ce::WM_HOTKEY, wparam, lparam);
        return true;
    }
    // A low word of 0x1000 is passed on as the Escape key going up; anything else as it going
    // down.
    if (ce::LOWORD(lparam) == 0x1000)
        form_.on_key_up(key::kEscape);
    else
        form_.on_key_down(key::kEscape);
    return true;
}

}  // namespace skinner
