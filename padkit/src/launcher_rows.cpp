/*
 * Keeps the launcher list view's rows in step with the working list and the icon lists. Each row
 * shows an item's name and uses the icon at its own row index as its image. Inserting adds the
 * item's icons and uses the index the icon lists return. Deleting renumbers the images of later
 * rows so each stays equal to its row. Moves swap only the texts, since the icon lists swap their
 * pictures at the same indexes, and the moved row is selected at its new place.
 */
#include "launcher_rows.h"

#include <array>
#include <string>

#include "ce/commctrl.h"
#include "ce/window.h"

namespace padkit {
namespace {

int RowCount(ce::HWND list) { return int(ce::send_message(list, ce::LVM_GETITEMCOUNT, 0, 0)); }

// Text longer than kLauncherTextUnits - 1 units comes back cut short.
std::u16string RowText(ce::HWND list, int index) {
    std::array<char16_t, kLauncherTextUnits> text{};
    ce::LVITEM item;
    item.iSubItem = 0;
    item.pszText = text.data();
    item.cchTextMax = int(text.size());
    ce::send_message(list, ce::LVM_GETITEMTEXTW, ce::WPARAM(index), ce::LPARAM(&item));
    return std::u16string(text.data());
}

// text is taken by value so pszText can point at a modifiable copy; image is ignored unless the
// mask includes LVIF_IMAGE.
void SetRow(ce::HWND list, int index, ce::UINT mask, std::u16string text, int image) {
    ce::LVITEM item;
    item.mask = mask;
    item.iItem = index;
    item.pszText = text.data();
    item.iImage = image;
    ce::send_message(list, ce::LVM_SETITEMW, 0, ce::LPARAM(&item));
}

void Exchange(ce::HWND list, int index, int other) {
    const std::u16string text = RowText(list, index);
    SetRow(list, index, ce::LVIF_TEXT, RowText(list, other), 0);
    SetRow(list, other, ce::LVIF_TEXT, text, 0);
    SelectLauncherRow(list, other);
    // Redraws from the lower row to the higher one.
    ce::send_message(list, ce::LVM_REDRAWITEMS, ce::WPARAM(std::min(index, other)), std::max(index, other));
}

}  // namespace

void InsertLauncherRow(ce::HWND list, LauncherIconLists& icons, int index, const LauncherItem& item) {
    std::u16string name = item.name();
    ce::LVITEM row;
    row.mask = ce::LVIF_TEXT | ce::LVIF_IMAGE;
    row.iItem = index;
    row.pszText = name.data();
    // The image index is the one icons.Add returns, which equals the row index as long as rows are
    // only inserted at the end and the icon lists match the rows.
    row.iImage = icons.Add(item);
    ce::send_message(list, ce::LVM_INSERTITEMW, 0, ce::LPARAM(&row));
}

void RefillLauncherRow(ce::HWND list, LauncherIconLists& icons, int index, const LauncherItem& item) {
    icons.Replace(index, item);
    SetRow(list, index, ce::LVIF_TEXT | ce::LVIF_IMAGE, item.name(), index);
}

int SelectedLauncherRow(ce::HWND list) {
    // A start of -1 searches from the first row; -1 comes back when nothing is selected, and the
    // LONG cast keeps it negative.
    return int(ce::LONG(ce::send_message(list, ce::LVM_GETNEXTITEM, ce::WPARAM(-1), ce::LVNI_SELECTED)));
}

void SelectLauncherRow(ce::HWND list, int index) {
    ce::LVITEM state;
    state.stateMask = ce::LVIS_SELECTED | ce::LVIS_FOCUSED;
    state.state = state.stateMask;
    ce::send_message(list, ce::LVM_SETITEMSTATE, ce::WPARAM(index), ce::LPARAM(&state));
}

void DeleteLauncherRow(ce::HWND list, int index) {
    ce::send_message(list, ce::LVM_DELETEITEM, ce::WPARAM(index), 0);
    // Gives every row from index down an image equal to its new row: deleting row 1 of 4 gives the
    // former rows 2 and 3 the images 1 and 2.
    for (int row = index; row < RowCount(list); ++row) SetRow(list, row, ce::LVIF_IMAGE, u"", row);
}

void MoveLauncherRowUp(ce::HWND list, int index) {
    // Out-of-range moves do nothing, including moving the first row up or the last row down.
    if (index > 0 && index < RowCount(list)) Exchange(list, index, index - 1);
}

void MoveLauncherRowDown(ce::HWND list, int index) {
    if (index >= 0 && index < RowCount(list) - 1) Exchange(list, index, index + 1);
}

}  // namespace padkit
