/*
 * Registers menu-bar and bitmap resources and implements the platform-independent half of the menu
 * manager. MenuManagerImpl keeps two parallel vectors, ids_ and owners_, indexed by command
 * number; numbers below kFirstCommand are placeholders, so real commands start there.
 * append_to_menu turns a VBCollection tree into popup menus and registers each leaf as a command.
 * run_command later sends the chosen command's id to its owning control. The soft-button builders
 * gather the form's items by category into one tree and then collapse trivial results.
 */
#include "skinner/menu_manager.h"

#include "ce/gdi.h"
#include "ce/window.h"
#include "skinner/control.h"
#include "skinner/form.h"
#include "utility/log.h"

namespace skinner {
namespace {

// A 24-bit BMP file of `count` square images of `size` pixels, each a shade of grey.
std::vector<std::uint8_t> strip(int size, int count) {
    // Each pixel row is padded to a multiple of 4 bytes: for 16-pixel images and 4 of them, the
    // width is 64, and 192 bytes are already aligned. The pixels follow a 54-byte header.
    const int width = size * count, row = (width * 3 + 3) & ~3;
    const std::uint32_t pixels = std::uint32_t(row * size), file = 54 + pixels;
    std::vector<std::uint8_t> b(file, 0);
    auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, file, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(width), 4);
    put(22, std::uint32_t(size), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) b[54 + std::size_t(y * row + x * 3 + c)] = std::uint8_t(64 * (x / size));
    return b;
}

}  // namespace

void add_menu_resources(ce::ResourceTable& resources) {
    // Five empty menu-bar resources serve plain menus, and five more, each with two auto-sized
    // buttons (40000 and 40001), serve soft keys. These ids match the pools the pocket menu
    // manager draws from.
    for (int id = 117; id <= 121; ++id) resources[{ce::RT_RCDATA, id}] = ce::MenuBarResource{};
    ce::MenuBarResource soft;
    soft.buttons = {{ce::I_IMAGENONE, 40000, ce::TBSTATE_ENABLED, ce::TBSTYLE_AUTOSIZE, u"", {}},
                    {ce::I_IMAGENONE, 40001, ce::TBSTATE_ENABLED, ce::TBSTYLE_AUTOSIZE, u"", {}}};
    for (int id = 1117; id <= 1121; ++id) resources[{ce::RT_RCDATA, id}] = soft;
    // Bitmap 115 holds four 16-pixel images, and bitmap 125 holds four 32-pixel images for dense
    // screens.
    resources[{ce::RT_BITMAP, 115}] = ce::BitmapResource{strip(16, 4)};
    resources[{ce::RT_BITMAP, 125}] = ce::BitmapResource{strip(32, 4)};
}

MenuManagerImpl::MenuManagerImpl(Form& form) : form_(form) { reset_commands(); }

MenuManagerImpl::~MenuManagerImpl() {
    // The bar window is destroyed only if it still exists.
    if (info_.hwndMB && ce::is_window(info_.hwndMB)) ce::destroy_window(info_.hwndMB);
}

void MenuManagerImpl::reset_commands() {
    // Fills the numbers below kFirstCommand with empty ids and null owners, so the first real
    // command gets number kFirstCommand.
    ids_.assign(kFirstCommand, {});
    owners_.assign(kFirstCommand, nullptr);
}

// Returns the new entry's command number, which is its index in both vectors.
int MenuManagerImpl::add_command(const VBCollection& record) {
    ids_.push_back(record.id);
    owners_.push_back(record.owner);
    return int(ids_.size()) - 1;
}

std::u16string MenuManagerImpl::command_id(int command) const {
    // Unknown numbers give an empty id rather than failing.
    return command >= 0 && std::size_t(command) < ids_.size() ? ids_[std::size_t(command)] : std::u16string();
}

void MenuManagerImpl::run_command(int command) const {
    // Placeholders below kFirstCommand and numbers past the end are ignored.
    if (command < kFirstCommand || std::size_t(command) >= ids_.size()) return;
    Control* owner = owners_[std::size_t(command)];
    // An entry without a control (a soft key with nothing behind it) does nothing.
    if (!owner) return;
    // The id is copied to a local so the event can receive a pointer that stays valid even if the
    // handler changes the command table.
    const std::u16string id = ids_[std::size_t(command)];
    owner->on_event(13, *owner, reinterpret_cast<std::intptr_t>(&id), 0);
}

void MenuManagerImpl::append_to_menu(ce::HMENU menu, const VBCollection& record) {
    // Entries with children become nested popups, and leaves become commands. A separator follows
    // an entry that asks for one, except after the last entry.
    for (std::size_t i = 0; i < record.children.size(); ++i) {
        const VBCollection& child = record.children[i];
        ce::UINT flags = ce::MF_STRING;
        if (!child.enabled) flags |= ce::MF_GRAYED;
        if (child.checked) flags |= ce::MF_CHECKED;
        std::u16string caption = child.text;
        // Shortcut text goes after a tab, so the menu aligns it to the right.
        if (!child.shortcut_text.empty()) caption += u"\t" + child.shortcut_text;
        if (!child.children.empty()) {
            const ce::HMENU sub = ce::create_popup_menu();
            append_to_menu(sub, child);
            ce::append_menu(menu, flags | ce::MF_POPUP, ce::UINT_PTR(sub), caption.c_str());
        } else {
            ce::append_menu(menu, flags, ce::UINT_PTR(add_command(child)), caption.c_str());
        }
        if (child.separator_after && i + 1 < record.children.size())
            ce::append_menu(menu, ce::MF_SEPARATOR, 0, nullptr);
    }
}

bool MenuManagerImpl::has_items() const { return !form_.menu_items().empty(); }
bool MenuManagerImpl::window_visible() const { return ce::is_window_visible(form_.window()); }

void MenuManagerImpl::collect_items(const std::vector<MenuManager::Item*>& items, VBCollection& opened) {
    // Iterates a copy, so the loop is not disturbed if a handler changes the original list.
    for (MenuManager::Item* item : std::vector<MenuManager::Item*>(items)) {
        const VBCollection record = item->get_menu_item();
        if (record.id != opened.id || !record.owner) continue;
        record.owner->on_event(21, *record.owner, reinterpret_cast<std::intptr_t>(&opened), 0);
        // Every matching item's owner gets event 21 to fill the record, and the last such owner
        // becomes the record's owner.
        opened.owner = record.owner;
    }
}

void MenuManagerImpl::add_entries(VBCollection& target, const MenuManager::Item& item) const {
    os::Log::instance() << u"Category=" << item.get_category() << u"\n";
    VBCollection record = item.get_menu_item();
    // An item without a submenu is added as one entry. For a submenu, the owner first fills it
    // through event 21; its children are then spliced into target, and the first submenu's text
    // becomes target's text when target has none.
    if (!item.has_submenu()) {
        target.children.push_back(std::move(record));
        return;
    }
    if (record.owner) record.owner->on_event(21, *record.owner, reinterpret_cast<std::intptr_t>(&record), 0);
    for (auto& child : record.children) target.children.push_back(std::move(child));
    if (target.text.empty()) target.text = record.text;
}

void MenuManagerImpl::collapse(VBCollection& target, std::u16string_view control, std::u16string_view property) const {
    // A single entry replaces the whole group, so the key acts on it directly instead of opening a
    // one-item popup.
    if (target.children.size() == 1) {
        VBCollection only = std::move(target.children.front());
        target = std::move(only);
        return;
    }
    if (!target.text.empty()) return;
    // A skin without the entry leaves the key without text rather than ending the program.
    Properties& skin = form_.properties();
    for (std::int32_t i = 0, n = skin.get_control_count(form_.name()); i < n; ++i) {
        if (skin.get_control_entry(form_.name(), i).name != control) continue;
        target.text = skin.get_text({skin.get_control_kind(form_.name(), control), control, form_.name(), property});
        return;
    }
}

void MenuManagerImpl::build_soft_button_ok(VBCollection& target) const {
    for (const MenuManager::Item* item : form_.menu_items())
        if (item->get_category() == category::kOk) add_entries(target, *item);
    collapse(target, u"menuSoftButtonOk", u"Action");
}

// Order matters: uncategorised entries come first, then Menu entries, then each Tab item's entries
// set off by separators before and after.
void MenuManagerImpl::build_soft_button_menu(VBCollection& target) const {
    const auto& items = form_.menu_items();
    for (const MenuManager::Item* item : items) {
        const std::u16string c = item->get_category();
        if (c != category::kOk && c != category::kMenu && c != category::kTab) add_entries(target, *item);
    }
    for (const MenuManager::Item* item : items)
        if (item->get_category() == category::kMenu) add_entries(target, *item);
    for (const MenuManager::Item* item : items) {
        if (item->get_category() != category::kTab) continue;
        if (!target.children.empty()) target.children.back().separator_after = true;
        add_entries(target, *item);
        if (!target.children.empty()) target.children.back().separator_after = true;
    }
    collapse(target, u"menuSoftButtonMenu", u"Menu");
}

}  // namespace skinner
