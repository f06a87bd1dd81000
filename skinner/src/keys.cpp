/*
 * Converts platform virtual-key codes into the toolkit's own key numbers and reports whether a
 * modifier key is currently held.
 */
#include "skinner/keys.h"

#include "ce/input.h"

namespace skinner {

// Letters and digits map by offset from kA and kDigit0, e.g. 'C' gives kA + 2. Keys that are not
// listed map to 0.
int translate_key(ce::UINT vk) {
    if (vk >= 'A' && vk <= 'Z') return key::kA + int(vk - 'A');
    if (vk >= '0' && vk <= '9') return key::kDigit0 + int(vk - '0');
    switch (vk) {
        case ce::VK_SHIFT:
            return key::kShift;
        case ce::VK_CONTROL:
            return key::kControl;
        case ce::VK_MENU:
            return key::kAlt;
        case ce::VK_LEFT:
            return key::kLeft;
        case ce::VK_RIGHT:
            return key::kRight;
        case ce::VK_UP:
            return key::kUp;
        case ce::VK_DOWN:
            return key::kDown;
        case ce::VK_ESCAPE:
            return key::kEscape;
        case ce::VK_RETURN:
            return key::kEnter;
        case ce::VK_SPACE:
            return key::kSpace;
        case ce::VK_BACK:
            return key::kBackspace;
        case ce::VK_DELETE:
            return key::kDelete;
        case ce::VK_INSERT:
            return key::kInsert;
        case ce::VK_HOME:
            return key::kHome;
        case ce::VK_END:
            return key::kEnd;
        case ce::VK_NEXT:
            return key::kPageDown;
        case ce::VK_PRIOR:
            return key::kPageUp;
        case ce::VK_TAB:
            return key::kTab;
        case ce::VK_APPS:
            return key::kApplications;
        default:
            return 0;
    }
}

// Only Shift, Control and Alt can be queried; a negative key state counts as held, and any other
// key reports false.
bool is_key_held(int key) {
    switch (key) {
        case key::kShift:
            return ce::get_key_state(ce::VK_SHIFT) < 0;
        case key::kControl:
            return ce::get_key_state(ce::VK_CONTROL) < 0;
        case key::kAlt:
            return ce::get_key_state(ce::VK_MENU) < 0;
        default:
            return false;
    }
}

}  // namespace skinner
