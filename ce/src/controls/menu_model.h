// Menus as the device keeps them: a table of menu handles, each a list of items, owned
// by the process that made it. Guarded by the device lock.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ce/menu.h"
#include "ce/shell.h"
#include "ui/window_area.h"

namespace ce::controls {

struct MenuItem {
    UINT flags = MF_STRING;
    UINT id = 0;
    HMENU sub = 0;  // MF_POPUP
    std::u16string text;
};

struct Menu {
    DWORD pid = 0;
    std::vector<MenuItem> items;
};

class MenuArea : public DeviceArea {
public:
    explicit MenuArea(Device& device) : device(device) {}
    void on_process_end(Process& p) override;

    Device& device;
    std::map<HMENU, Menu> menus;  // device lock held
};

// A menu copied for showing: what it was when tracking began, submenus included.
struct MenuView {
    struct Item {
        UINT flags = MF_STRING;
        UINT id = 0;
        std::u16string text;
        std::shared_ptr<const MenuView> sub;
        bool separator() const { return flags & MF_SEPARATOR; }
        bool grayed() const { return flags & (MF_GRAYED | MF_DISABLED); }
        bool pickable() const { return !separator() && !grayed(); }
    };
    std::vector<Item> items;
};

// The menu's copy; nullptr for a handle that is no menu. Lock held.
std::shared_ptr<const MenuView> view_menu(MenuArea& a, HMENU menu);
// A new popup menu of the calling process holding `items`, submenus made for nested
// lists; 0 outside a process.
HMENU make_menu(const std::vector<MenuItemResource>& items);

// An item's text as a user and a script name it: up to its "\t", "&" marks taken out.
std::u16string item_name(std::u16string_view text);

}  // namespace ce::controls
