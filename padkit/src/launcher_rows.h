// The rows of a list view that mirror a list of launcher items: row i shows item i's
// name with picture i of the launcher's icon lists, whatever is added, removed or moved.
#pragma once

#include "ce/types.h"
#include "padkit/launcher_items.h"

namespace padkit {

// Adds the item's icons to `icons` and inserts row `index` showing them.
void InsertLauncherRow(ce::HWND list, LauncherIconLists& icons, int index, const LauncherItem& item);
// Row `index` shows `item` anew: its name, and its icons in place of the old ones.
void RefillLauncherRow(ce::HWND list, LauncherIconLists& icons, int index, const LauncherItem& item);
// The first selected row; -1 when none.
int SelectedLauncherRow(ce::HWND list);
void SelectLauncherRow(ce::HWND list, int index);
// Deletes row `index` (its icons already removed); the rows after it take the pictures
// of their new places.
void DeleteLauncherRow(ce::HWND list, int index);
// Rows `index` and `index` - 1 (or + 1) exchange texts (their icons were swapped in the
// lists), and the moved row stays selected. Nothing at the ends.
void MoveLauncherRowUp(ce::HWND list, int index);
void MoveLauncherRowDown(ce::HWND list, int index);

}  // namespace padkit
