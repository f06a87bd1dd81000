// What the combo box and its drop-down list share: the combo's state and the steps
// both take. The combo (combo.cpp) keeps the entries and the selection; the list
// (combo_list.cpp) is a topmost window shown under it while dropped.
#pragma once

#include <string>
#include <vector>

#include "controls/control_support.h"

namespace ce::controls {

struct ComboEntry {
    std::u16string text;
    LPARAM data = 0;
};

struct ComboState : ControlState {
    std::vector<ComboEntry> entries;
    int selected = -1;
    int list_height = 0;  // the drop-down's height, from the height the combo was made with
    HWND edit = 0;        // the editable kinds' text field
    HWND list = 0;        // the drop-down while it shows
    int hot = -1;         // the entry marked in the drop-down
    int top = 0;          // the first entry the drop-down shows
    int fit = 0;          // the rows the screen has room for where it dropped (0: any)
    bool focus = false;   // the combo or its text field has the focus
    bool quiet = false;   // the combo itself sets the field's text: no user's edit
};

inline constexpr int kComboRow = style::kTextHeight + 4;
inline constexpr int kComboButton = 15;  // the arrow's width

// Entries the drop-down shows at once.
int rows_shown(const ComboState& s);
// Makes `index` one of the entries the drop-down shows.
void scroll_to(ComboState& s, int index);
// Opens the drop-down (CBN_DROPDOWN first) or closes it: CBN_SELENDCANCEL, then
// CBN_CLOSEUP. Closing with an entry picks it: the selection is set, then CBN_SELENDOK,
// CBN_CLOSEUP and CBN_SELCHANGE are sent.
void drop(HWND combo);
void close_up(HWND combo, int pick);

// Shows the drop-down for `combo` (in screen coordinates `at`); 0 when it cannot.
HWND open_list(HWND combo, const RECT& at);

}  // namespace ce::controls
