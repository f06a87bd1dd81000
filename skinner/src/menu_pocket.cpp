/*
 * Drives the platform's menu bar for one form, either as a toolbar of menu buttons or as two soft
 * keys. Bar resource ids come from a process-wide pool: build takes one when it creates the bar,
 * and the destructor returns it. finish_refresh_menu rebuilds the buttons and records how many
 * commands they use in in_use_. process_wm_initmenupopup fills a popup only when it opens,
 * dropping commands past in_use_ so that reopening popups does not grow the command table.
 */
#include <algorithm>

#include "ce/gdi.h"
#include "ce/process_local.h"
#include "ce/system.h"
#include "ce/window.h"
#include "skinner/application.h"
#include "skinner/form.h"
#include "skinner/menu_manager.h"
#include "utility/log.h"

namespace skinner {
namespace {

// Command ids of the two soft-key buttons in the soft menu-bar resources.
constexpr int kSoftLeft = 40000, kSoftRight = 40001;

// The menu-bar resources not yet taken, shared by the program's forms.
struct BarPools {
    // Ids are taken from and returned to the back, so the pool behaves as a stack.
    std::vector<int> menu{117, 118, 119, 120, 121};
    std::vector<int> soft{1117, 1118, 1119, 1120, 1121};
};
constexpr ce::ProcessLocal<BarPools> kPools;

std::vector<int>& pool(bool soft_buttons) { return soft_buttons ? kPools->soft : kPools->menu; }

ce::HINSTANCE app_instance() {
    const os::Application* app = os::Application::instance();
    // Without an application object the resource instance is 0.
    return app ? app->get_instance_handle() : 0;
}

// Drops every '&', so "&File" becomes "File"; toolbar button text does not show mnemonics.
std::u16string without_mnemonics(std::u16string text) {
    std::erase(text, u'&');
    return text;
}

}  // namespace

MenuManagerImplPocket::MenuManagerImplPocket(Form& form, bool soft_buttons)
    : MenuManagerImpl(form), soft_buttons_(soft_buttons) {}

MenuManagerImplPocket::~MenuManagerImplPocket() {
    for (ce::HMENU popup : popups_) ce::destroy_menu(popup);
    if (resource_id_) {
        os::Log::instance() << u"~MenuManagerImplPocket() returning id " << resource_id_ << u"\n";
        pool(soft_buttons_).push_back(resource_id_);
    }
}

void MenuManagerImplPocket::build() {
    // Does nothing if a bar already exists, if the form's window is hidden, or if there are no
    // menu items, so callers may call it on every refresh.
    if (info_.hwndMB || !window_visible() || !has_items()) return;
    std::vector<int>& ids = pool(soft_buttons_);
    if (ids.empty()) os::fatal_error(u"ControlMenuMainImpl", u"Add more tolbar ids to the resource file! :)");
    info_ = {};
    info_.hwndParent = form_.window();
    info_.nToolBarId = ce::UINT(ids.back());
    info_.hInstRes = app_instance();
    os::Log::instance() << u"MenuManagerImplPocket::build() creating " << int(info_.nToolBarId) << u"\n";
    if (!ce::sh_create_menu_bar(&info_)) {
        // The id goes back at once, so failed attempts never drain the pool.
        os::Log::instance() << u"ERROR: SHCreateMenuBar failed\n";
        info_.hwndMB = 0;
        return;
    }
    // The id leaves the pool only after the bar was created, and the destructor gives it back.
    resource_id_ = ids.back();
    ids.pop_back();
    if (!soft_buttons_) {
        load_images();
        clear();
        return;
    }
    os::Log::instance() << u"MenuManagerImplPocket::build() creating softbuttons\n";
    // Both soft keys start with empty text; finish_refresh_menu later replaces the buttons with
    // real entries.
    for (int command : {kSoftLeft, kSoftRight}) {
        char16_t empty[] = u"";
        ce::TBBUTTONINFO button;
        button.dwMask = ce::TBIF_TEXT | ce::TBIF_STATE | ce::TBIF_COMMAND;
        button.idCommand = command;
        button.fsState = 0x10;
        button.pszText = empty;
        ce::send_message(info_.hwndMB, ce::TB_SETBUTTONINFO, ce::WPARAM(command), ce::LPARAM(&button));
    }
}

void MenuManagerImplPocket::load_images() {
    os::Log::instance() << u"MenuManagerImplPocket::build() loading bitmaps\n";
    const ce::HDC screen = ce::get_dc(0);
    const int density = ce::get_device_caps(screen, ce::LOGPIXELSX);
    ce::release_dc(0, screen);
    int id = 0, size = 0;
    ce::HBITMAP bitmap = 0;
    // Dense screens try the 32-pixel strip first, and anything else, or a failed load, falls back
    // to the 16-pixel strip.
    if (density >= 192) {
        id = 125;
        size = 32;
        bitmap = ce::load_bitmap(info_.hInstRes, id);
    }
    if (!bitmap) {
        id = 115;
        size = 16;
        bitmap = ce::load_bitmap(info_.hInstRes, id);
    }
    if (!bitmap) {
        os::Log::instance() << u"ERROR: LoadBitmap failed\n";
        return;
    }
    ce::BITMAP dimensions{};
    if (!ce::get_object(bitmap, sizeof dimensions, &dimensions)) {
        os::Log::instance() << u"ERROR: Toolbar image failed to load\n";
    } else {
        // A 128-pixel-wide strip of 32-pixel images gives 4 images. The toolbar loads them itself
        // from the resource id and returns the index of the first one.
        image_count_ = dimensions.bmWidth / size;
        ce::TBADDBITMAP add;
        add.hInst = info_.hInstRes;
        add.nID = ce::UINT_PTR(id);
        first_image_ = int(
            ce::send_message(info_.hwndMB, ce::TB_ADDBITMAP, ce::WPARAM(image_count_), ce::LPARAM(&add)));
    }
    // The handle served only for measuring, since the toolbar was given the resource id, so it is
    // released here.
    ce::delete_object(bitmap);
}

void MenuManagerImplPocket::clear() {
    if (!info_.hwndMB) return;
    os::Log::instance() << u"MenuManagerImplPocket::clear()\n";
    // Deletes the first button until none remain, and stops if a deletion fails so the loop cannot
    // spin forever.
    while (ce::send_message(info_.hwndMB, ce::TB_BUTTONCOUNT, 0, 0) > 0)
        if (!ce::send_message(info_.hwndMB, ce::TB_DELETEBUTTON, 0, 0)) break;
    for (ce::HMENU popup : popups_) ce::destroy_menu(popup);
    popups_.clear();
    // Button commands are rebuilt from kFirstCommand by the next refresh.
    reset_commands();
    in_use_ = kFirstCommand;
}

void MenuManagerImplPocket::add_button(const VBCollection& record, bool submenu, bool last) {
    os::Log::instance() << u"wince_bug_resource_id=" << int(record.image_index) << u" text=" << record.text << u" id="
                        << record.id << u"\n";
    ce::TBBUTTON button;
    button.iBitmap = ce::I_IMAGENONE;
    // The image index must fall within the loaded strip; other non-negative values are logged and
    // shown without an image, and negative ones mean no image.
    if (record.image_index >= 0 && record.image_index < image_count_) {
        button.iBitmap = first_image_ + record.image_index;
        os::Log::instance() << u"Using bitmap with wince_bug_resource_id=" << int(record.image_index) << u"\n";
    } else if (record.image_index >= 0) {
        os::Log::instance() << u"ERROR: invalid toolbar image requested. wince_bug_resource_id="
                            << int(record.image_index) << u"\n";
    }
    const std::u16string text = without_mnemonics(record.text);
    button.fsState = record.enabled ? ce::TBSTATE_ENABLED : 0;
    button.fsStyle = text.empty() ? 0 : ce::TBSTYLE_AUTOSIZE;
    // A submenu button gets an empty popup, filled when it opens; popups_ keeps it so clear or the
    // destructor can destroy it.
    if (submenu) {
        button.fsStyle |= ce::TBSTYLE_DROPDOWN | ce::BTNS_WHOLEDROPDOWN;
        const ce::HMENU popup = ce::create_popup_menu();
        popups_.push_back(popup);
        button.dwData = ce::DWORD_PTR(popup);
    }
    button.idCommand = add_command(record);
    button.iString = ce::INT_PTR(text.c_str());
    const ce::LRESULT count = ce::send_message(info_.hwndMB, ce::TB_BUTTONCOUNT, 0, 0);
    const ce::LRESULT result = ce::send_message(info_.hwndMB, ce::TB_INSERTBUTTON, ce::WPARAM(count),
                                                ce::LPARAM(&button));
    os::Log::instance() << u"ret_val=" << int(result) << u"\n";
    // A requested separator is added after the button unless this is the last button.
    if (!record.separator_after || last) return;
    ce::TBBUTTON separator;
    separator.fsStyle = ce::TBSTYLE_SEP;
    const ce::LRESULT at = ce::send_message(info_.hwndMB, ce::TB_BUTTONCOUNT, 0, 0);
    const ce::LRESULT separated = ce::send_message(info_.hwndMB, ce::TB_INSERTBUTTON, ce::WPARAM(at),
                                                   ce::LPARAM(&separator));
    os::Log::instance() << u"separated ret_val=" << int(separated) << u"\n";
}

void MenuManagerImplPocket::finish_refresh_menu() {
    // Does nothing unless a refresh was requested, and each request is handled once.
    if (!refresh_pending_) return;
    refresh_pending_ = false;
    build();
    if (!info_.hwndMB) return;
    clear();
    if (!soft_buttons_) {
        os::Log::instance() << u"MenuManagerImplPocket::finish_refresh_menu() using menu\n";
        const std::vector<MenuManager::Item*> items = form_.menu_items();
        for (std::size_t i = 0; i < items.size(); ++i)
            add_button(items[i]->get_menu_item(), items[i]->has_submenu(), i + 1 == items.size());
    } else {
        os::Log::instance() << u"MenuManagerImplPocket::finish_refresh_menu() using softbuttons\n";
        VBCollection ok, menu;
        ok.id = menu.id = u"#FakeId#";
        build_soft_button_ok(ok);
        build_soft_button_menu(menu);
        // The OK key and the Menu key open popups only when their gathered trees still have
        // children after collapsing.
        add_button(ok, !ok.children.empty(), false);
        add_button(menu, !menu.children.empty(), true);
    }
    // Commands up to this count belong to the buttons and survive when popups are rebuilt.
    in_use_ = int(command_count());
}

void MenuManagerImplPocket::process_wm_initmenupopup(ce::HMENU popup, int position) {
    os::Log::instance() << u"hmenuPopup=" << long(popup) << u" uPos=" << position << u"\n";
    // Only positions that match button commands are filled. Commands left by an earlier popup are
    // dropped first, and the popup's old entries are removed before new ones are appended.
    if (position < kFirstCommand || position >= in_use_) return;
    truncate_commands(std::size_t(in_use_));
    while (ce::get_menu_item_count(popup) > 0) ce::delete_menu(popup, 0, ce::MF_BYPOSITION);
    VBCollection record;
    if (!soft_buttons_) {
        os::Log::instance() << u"MenuManagerImplPocket::process_wm_initmenupopup() using menu\n";
        const auto& items = form_.menu_items();
        // The list may have changed since the bar was built.
        if (std::size_t(position - kFirstCommand) >= items.size()) return;
        record = items[std::size_t(position - kFirstCommand)]->get_menu_item();
        collect_items(items, record);
    } else {
        os::Log::instance() << u"MenuManagerImplPocket::process_wm_initmenupopup() using softbuttons\n";
        record.id = u"#FakeId#";
        // Position kFirstCommand is the OK key, and any later position is the Menu key.
        if (position == kFirstCommand)
            build_soft_button_ok(record);
        else
            build_soft_button_menu(record);
    }
    append_to_menu(popup, record);
}

void MenuManagerImplPocket::process_wm_command(int command) { run_command(command); }

void MenuManagerImplPocket::show(bool visible) {
    MenuManagerImpl::show(visible);
    // The bar follows the form's visibility once it exists.
    if (info_.hwndMB) ce::show_window(info_.hwndMB, visible ? ce::SW_SHOW : ce::SW_HIDE);
}

}  // namespace skinner
