// What controls contribute to a form's menu: a tree of menu records and the interface
// of a contributor. The form keeps its contributors in command-id order; the menu
// manager of its window turns them into the platform's menu bar or soft keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skinner {

class Control;

// One menu entry and the entries under it.
struct VBCollection {
    std::vector<VBCollection> children;
    std::u16string id;  // what the owner receives (event 13) when the entry is chosen
    Control* owner = nullptr;
    std::u16string text;  // "&" marks a mnemonic
    std::u16string shortcut_text;
    bool enabled = true;
    bool separator_after = false;
    bool checked = false;
    std::int32_t image_index = -1;

    // A position outside the children is a programming error: the fatal report.
    const VBCollection& operator[](std::int32_t position) const;
};

namespace category {
inline constexpr char16_t kOk[] = u"#smartphone_ok#";
inline constexpr char16_t kMenu[] = u"#smartphone_menu#";
inline constexpr char16_t kTab[] = u"#smartphone_tab#";
}  // namespace category

class MenuManager {
public:
    class Item {
    public:
        virtual ~Item() = default;
        virtual VBCollection get_menu_item() const = 0;
        virtual bool has_submenu() const = 0;
        virtual std::u16string get_category() const = 0;
        // Orders a form's items: the contributing control's id + 1000000.
        virtual std::int32_t get_command_id() const = 0;
    };
};

}  // namespace skinner
