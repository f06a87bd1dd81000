// A form window's menu: the Pocket PC menu bar (one button per menu entry, or two soft
// buttons) and the Smartphone's two soft keys, built from the form's menu entries,
// filled when a popup opens, turning a chosen command into event 13 of the entry's
// control.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ce/module.h"
#include "ce/shell.h"
#include "skinner/menu_item.h"

namespace skinner {

class Form;

// The program's resources the Pocket PC bars come from: menu bars 117-121 (menu mode),
// 1117-1121 (two soft buttons) and the image strips 115 (16 pixels) and 125 (32).
void add_menu_resources(ce::ResourceTable& resources);

class MenuManagerImpl {
public:
    explicit MenuManagerImpl(Form& form);
    virtual ~MenuManagerImpl();
    MenuManagerImpl(const MenuManagerImpl&) = delete;
    MenuManagerImpl& operator=(const MenuManagerImpl&) = delete;

    virtual void process_wm_command(int command) = 0;
    virtual void process_wm_initmenupopup(ce::HMENU popup, int position) {}
    // WM_HOTKEY; true when taken.
    virtual bool process_key(ce::WPARAM wparam, ce::LPARAM lparam) { return false; }
    void request_refresh() { refresh_pending_ = true; }
    // Rebuilds the bar when a refresh waits.
    virtual void finish_refresh_menu() = 0;
    virtual void show(bool visible) { refresh_pending_ = true; }

    ce::HWND bar() const { return info_.hwndMB; }
    // The command number's id; empty past the table.
    std::u16string command_id(int command) const;

    // Event 21 with `opened` to each item's control whose entry has the same id.
    static void collect_items(const std::vector<MenuManager::Item*>& items, VBCollection& opened);
    // The entries of the left soft key (category "#smartphone_ok#") and of the right
    // one (other categories, then "#smartphone_menu#", then "#smartphone_tab#" between
    // separators), collapsed: one entry stands for the key; none, or several, give the
    // key the skin's text when it has none.
    void build_soft_button_ok(VBCollection& target) const;
    void build_soft_button_menu(VBCollection& target) const;

protected:
    static constexpr int kFirstCommand = 100;

    // Empties the command table; numbers below 100 are never given.
    void reset_commands();
    int add_command(const VBCollection& record);
    std::size_t command_count() const { return ids_.size(); }
    void truncate_commands(std::size_t count) {
        ids_.resize(std::min(ids_.size(), count));
        owners_.resize(ids_.size());
    }
    // Event 13 to the command's control; nothing for a command of no control.
    void run_command(int command) const;
    // The children as popup entries; each gets a command number unless it opens a submenu.
    void append_to_menu(ce::HMENU menu, const VBCollection& record);
    bool has_items() const;
    bool window_visible() const;

    Form& form_;
    ce::SHMENUBARINFO info_;
    bool refresh_pending_ = false;

private:
    void add_entries(VBCollection& target, const MenuManager::Item& item) const;
    void collapse(VBCollection& target, std::u16string_view control, std::u16string_view property) const;

    std::vector<std::u16string> ids_;
    std::vector<Control*> owners_;
};

class MenuManagerImplPocket : public MenuManagerImpl {
public:
    // `soft_buttons`: two soft buttons instead of a button for each entry.
    MenuManagerImplPocket(Form& form, bool soft_buttons);
    ~MenuManagerImplPocket() override;

    void process_wm_command(int command) override;
    void process_wm_initmenupopup(ce::HMENU popup, int position) override;
    void finish_refresh_menu() override;
    void show(bool visible) override;

    int commands_in_use() const { return in_use_; }

private:
    void build();
    void load_images();
    void clear();
    void add_button(const VBCollection& record, bool submenu, bool last);

    bool soft_buttons_;
    int resource_id_ = 0;
    int in_use_ = kFirstCommand;
    int first_image_ = 0;
    int image_count_ = 0;
    std::vector<ce::HMENU> popups_;  // the drop-downs' menus, made here
};

class MenuManagerImplSmartphone : public MenuManagerImpl {
public:
    explicit MenuManagerImplSmartphone(Form& form) : MenuManagerImpl(form) {}

    void process_wm_command(int command) override;
    bool process_key(ce::WPARAM wparam, ce::LPARAM lparam) override;
    void finish_refresh_menu() override;

private:
    void build_menu();
};

}  // namespace skinner
