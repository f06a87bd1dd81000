/*
 * Wraps a report list view of two columns, the button and its assignment. Rows are appended at the
 * end, and their assignment text goes into sub-item 1. Rows are found by their button text through
 * the list's own search. A selected row is also focused, so keyboard navigation continues from it.
 */
#include "padkit/button_assignment_list.h"

#include <string>

#include "ce/commctrl.h"
#include "utility/language_table.h"

namespace padkit {
namespace {

// SelectedButtonText reads at most 255 characters plus the terminator; a longer button text comes
// back cut to that length.
constexpr int kTextChars = 255;

void insert_column(ce::HWND list, int index, int width, const char16_t* key, const char16_t* fallback) {
    std::u16string text = LanguageTable::instance().lookup(key, fallback);
    ce::LVCOLUMN column;
    column.mask = ce::LVCF_FMT | ce::LVCF_WIDTH | ce::LVCF_TEXT;
    column.fmt = ce::LVCFMT_LEFT;
    column.cx = width;
    // The column text points into `text`, which stays alive until the send returns.
    column.pszText = text.data();
    ce::send_message(list, ce::LVM_INSERTCOLUMN, ce::WPARAM(index), ce::LPARAM(&column));
}

}  // namespace

ButtonAssignmentList::ButtonAssignmentList(ce::HWND list, ce::HIMAGELIST images) : list_(list) {
    // A list reused from an earlier application keeps up to two columns.
    ce::send_message(list_, ce::LVM_DELETECOLUMN, 0, 0);
    ce::send_message(list_, ce::LVM_DELETECOLUMN, 0, 0);
    insert_column(list_, 0, 100, u"IDS_BUTTON", u"Button");
    insert_column(list_, 1, 115, u"IDS_ASSIGNMENT", u"Assignment");
    ce::send_message(list_, ce::LVM_SETIMAGELIST, ce::LVSIL_SMALL, ce::LPARAM(images));
}

void ButtonAssignmentList::Clear() { ce::send_message(list_, ce::LVM_DELETEALLITEMS, 0, 0); }

void ButtonAssignmentList::AddRow(std::int32_t image_index, std::u16string button_text,
                                  std::u16string assignment_text) {
    ce::LVITEM item;
    item.mask = ce::LVIF_TEXT | ce::LVIF_IMAGE;
    // Inserting at the current item count appends the row after all others.
    item.iItem = int(ce::send_message(list_, ce::LVM_GETITEMCOUNT, 0, 0));
    item.pszText = button_text.data();
    item.iImage = image_index;
    const auto row = int(ce::send_message(list_, ce::LVM_INSERTITEM, 0, ce::LPARAM(&item)));
    // A failed insert answers -1; the row is then missing and no assignment text is set.
    if (row >= 0) SetColumn1(row, assignment_text);
}

void ButtonAssignmentList::SetColumn1(int row, std::u16string_view text) {
    // The list takes a writable, null-terminated buffer, which a string_view cannot give, so the
    // text is copied first.
    std::u16string copy(text);
    ce::LVITEM item;
    item.iSubItem = 1;
    item.pszText = copy.data();
    ce::send_message(list_, ce::LVM_SETITEMTEXT, ce::WPARAM(row), ce::LPARAM(&item));
}

int ButtonAssignmentList::RowOf(std::u16string_view button_text) {
    const std::u16string wanted(button_text);
    ce::LVFINDINFO find;
    find.flags = ce::LVFI_STRING;
    find.psz = wanted.c_str();
    // Starting from -1 searches the whole list. The answer is the first row whose text matches, or
    // -1 when none does.
    return int(ce::send_message(list_, ce::LVM_FINDITEM, ce::WPARAM(-1), ce::LPARAM(&find)));
}

void ButtonAssignmentList::SetAssignmentText(std::u16string_view button_text, std::u16string_view assignment_text) {
    const int row = RowOf(button_text);
    if (row >= 0) SetColumn1(row, assignment_text);
}

std::u16string ButtonAssignmentList::SelectedButtonText() {
    const auto row = int(ce::send_message(list_, ce::LVM_GETNEXTITEM, ce::WPARAM(-1), ce::LVNI_SELECTED));
    if (row < 0) return {};
    // Zero-filled, so the method returns an empty string when the list writes nothing.
    char16_t text[kTextChars + 1] = {};
    ce::LVITEM item;
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = kTextChars + 1;
    ce::send_message(list_, ce::LVM_GETITEMTEXT, ce::WPARAM(row), ce::LPARAM(&item));
    return text;
}

void ButtonAssignmentList::SelectFirstRow() { SelectRow(0); }

bool ButtonAssignmentList::SelectButton(std::u16string_view button_text) {
    const int row = RowOf(button_text);
    if (row < 0) return false;
    ce::LVITEM none;
    none.state = 0;
    none.stateMask = ce::LVIS_SELECTED | ce::LVIS_FOCUSED;
    // With -1 as the row, selection and focus are cleared from every row, so only the found row
    // ends up selected.
    ce::send_message(list_, ce::LVM_SETITEMSTATE, ce::WPARAM(-1), ce::LPARAM(&none));
    SelectRow(row);
    // FALSE asks for the whole row to be scrolled into view, not just part of it.
    ce::send_message(list_, ce::LVM_ENSUREVISIBLE, ce::WPARAM(row), ce::FALSE);
    return true;
}

void ButtonAssignmentList::SelectRow(int row) {
    // Focused too, so the arrow keys go on from it.
    ce::LVITEM item;
    item.state = ce::LVIS_SELECTED | ce::LVIS_FOCUSED;
    item.stateMask = ce::LVIS_SELECTED | ce::LVIS_FOCUSED;
    ce::send_message(list_, ce::LVM_SETITEMSTATE, ce::WPARAM(row), ce::LPARAM(&item));
}

}  // namespace padkit
