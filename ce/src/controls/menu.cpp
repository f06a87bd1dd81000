// Menu handles: made, filled, read and destroyed by their process; dropped when it ends.
#include <algorithm>

#include "ce/kernel.h"
#include "controls/menu_model.h"
#include "kernel/core.h"

namespace ce {
namespace controls {
namespace {

// Null when there is no current Device, and each caller then returns its failure value (0, FALSE
// or -1) before taking the core mutex.
MenuArea* current_menus() {
    Device* d = Device::current();
    return d ? &d->area<MenuArea>() : nullptr;
}

// Every caller holds the core mutex while it uses the returned pointer, which points into the map
// entry itself.
Menu* find_menu(MenuArea& a, HMENU menu) {
    auto it = a.menus.find(menu);
    return it == a.menus.end() ? nullptr : &it->second;
}

// Must be called with the core mutex held. Submenu handles are collected before the erase because
// erasing removes the items being read. The recursion then takes down the whole tree. A handle not
// in the map is ignored, so a submenu reached twice is destroyed only once.
void destroy_locked(MenuArea& a, HMENU menu) {
    auto it = a.menus.find(menu);
    if (it == a.menus.end()) return;
    std::vector<HMENU> subs;
    for (const MenuItem& i : it->second.items)
        if (i.sub) subs.push_back(i.sub);
    a.menus.erase(it);
    for (HMENU s : subs) destroy_locked(a, s);
}

// Removes the item with command `id` from `menu` or its submenus; true when found.
bool delete_command(MenuArea& a, HMENU menu, UINT id) {
    Menu* m = find_menu(a, menu);
    if (!m) return false;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem item = m->items[i];
        // Popups and separators never match, even when their id field equals `id`.
        if (!item.sub && !(item.flags & MF_SEPARATOR) && item.id == id) {
            m->items.erase(m->items.begin() + std::ptrdiff_t(i));
            return true;
        }
        // The search is depth-first: a submenu is searched before the items after it, and only the
        // first match in that order is removed.
        if (item.sub && delete_command(a, item.sub, id)) return true;
    }
    return false;
}

std::shared_ptr<const MenuView> view_of(MenuArea& a, HMENU menu, int depth) {
    const Menu* m = find_menu(a, menu);
    // The depth cap bounds the recursion even if menus refer to each other in a loop. A null
    // result makes the parent drop that item below.
    if (!m || depth > 16) return nullptr;
    auto v = std::make_shared<MenuView>();
    for (const MenuItem& i : m->items) {
        MenuView::Item item{i.flags, i.id, i.text, nullptr};
        if (i.sub) item.sub = view_of(a, i.sub, depth + 1);
        if (i.sub && !item.sub) continue;  // a submenu destroyed under it
        v->items.push_back(std::move(item));
    }
    return v;
}

}  // namespace

void MenuArea::on_process_end(Process& p) {
    std::lock_guard lk(device.core().mu);
    // Only menus created by the ended process go. Items in other processes' menus that point at
    // them stay, and view_of skips them.
    std::erase_if(menus, [&](const auto& m) { return m.second.pid == p.pid; });
}

std::shared_ptr<const MenuView> view_menu(MenuArea& a, HMENU menu) { return view_of(a, menu, 0); }

// Children are built first, so the popup handle already exists when the parent item is appended.
// MF_SEPARATOR is cleared on a popup item because append_menu stores no text for separators. For
// example, {"File", items:[Open]} yields a popup holding Open, appended as "File" with MF_POPUP.
HMENU make_menu(const std::vector<MenuItemResource>& items) {
    const HMENU menu = create_popup_menu();
    for (const MenuItemResource& i : items) {
        if (i.items.empty()) {
            append_menu(menu, i.flags, i.id, i.text.c_str());
        } else {
            append_menu(menu, (i.flags & ~MF_SEPARATOR) | MF_POPUP, make_menu(i.items), i.text.c_str());
        }
    }
    return menu;
}

// Cuts the text at the first tab and drops each '&' marker, keeping the character after it.
// u"&Open\tCtrl+O" gives "Open", "&&x" gives "&x", and a trailing lone '&' is kept.
std::u16string item_name(std::u16string_view text) {
    text = text.substr(0, text.find(u'\t'));
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace controls

using controls::MenuArea;

HMENU create_popup_menu() {
    MenuArea* a = controls::current_menus();
    Thread* t = this_thread_or_null();
    if (!a || !t) return 0;
    std::lock_guard lk(a->device.core().mu);
    // The menu is tagged with the creating process's pid so on_process_end can drop it.
    const HMENU h = a->device.core().new_handle_value();
    a->menus[h].pid = t->process->pid;
    return h;
}

BOOL append_menu(HMENU menu, UINT flags, UINT_PTR id_or_popup, const char16_t* text) {
    MenuArea* a = controls::current_menus();
    if (!a) return FALSE;
    std::lock_guard lk(a->device.core().mu);
    controls::Menu* m = controls::find_menu(*a, menu);
    const bool popup = flags & MF_POPUP;
    // A popup item must name another menu that exists, and a menu cannot be appended into itself.
    if (!m || (popup && (HMENU(id_or_popup) == menu || !controls::find_menu(*a, HMENU(id_or_popup))))) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    controls::MenuItem item;
    item.flags = flags;
    if (popup)
        item.sub = HMENU(id_or_popup);
    else
        item.id = UINT(id_or_popup);
    if (!(flags & MF_SEPARATOR) && text) item.text = text;
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL delete_menu(HMENU menu, UINT item, UINT flags) {
    MenuArea* a = controls::current_menus();
    if (!a) return FALSE;
    std::lock_guard lk(a->device.core().mu);
    controls::Menu* m = controls::find_menu(*a, menu);
    // By position, the item's submenu tree is destroyed too. By command, delete_command only ever
    // removes non-popup items, so no tree is destroyed.
    if (m && (flags & MF_BYPOSITION) && item < m->items.size()) {
        const HMENU sub = m->items[item].sub;
        m->items.erase(m->items.begin() + std::ptrdiff_t(item));
        controls::destroy_locked(*a, sub);
        return TRUE;
    }
    if (m && !(flags & MF_BYPOSITION) && controls::delete_command(*a, menu, item)) return TRUE;
    set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
}

int get_menu_item_count(HMENU menu) {
    MenuArea* a = controls::current_menus();
    if (!a) return -1;
    std::lock_guard lk(a->device.core().mu);
    const controls::Menu* m = controls::find_menu(*a, menu);
    return m ? int(m->items.size()) : -1;
}

HMENU get_sub_menu(HMENU menu, int position) {
    MenuArea* a = controls::current_menus();
    if (!a) return 0;
    std::lock_guard lk(a->device.core().mu);
    const controls::Menu* m = controls::find_menu(*a, menu);
    // A negative or too large position returns 0.
    if (!m || position < 0 || std::size_t(position) >= m->items.size()) return 0;
    return m->items[std::size_t(position)].sub;
}

BOOL destroy_menu(HMENU menu) {
    MenuArea* a = controls::current_menus();
    if (!a) return FALSE;
    std::lock_guard lk(a->device.core().mu);
    // Parents that still list this menu keep their items, and view_of leaves them out.
    if (!controls::find_menu(*a, menu)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    controls::destroy_locked(*a, menu);
    return TRUE;
}

}  // namespace ce
