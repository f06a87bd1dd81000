/*
 * Editors for one list cell that pick an item by a number identifier, either from a combo box or
 * from a list view. Each combo entry carries its identifier as item data. An entry that passes the
 * editor's filter is marked by a leading '*'. Changing a mark deletes the entry and adds it again,
 * then selects the same identifier as before. The two filter functions answer through a
 * module-local catalogue and settings-database pair set by SetHasSettingsFilterContext, and answer
 * false until both are set. RefreshRemembered brings the mark of the last remembered identifier up
 * to date and then remembers the current one.
 */
#include "padkit/list_cell_editor.h"

#include <vector>

#include "ce/commctrl.h"
#include "ce/controls.h"
#include "ce/process_local.h"
#include "engine/app_catalogue.h"
#include "engine/button_settings_db.h"

using engine::AppCatalogue;
using engine::ButtonSettingsDb;

namespace padkit {
namespace {

// Both pointers are borrowed and stay null until SetHasSettingsFilterContext sets them.
struct FilterContext {
    const AppCatalogue* catalogue = nullptr;
    const ButtonSettingsDb* db = nullptr;
};

constexpr ce::ModuleLocal<FilterContext> filter_context;

// The longest entry text the editors read back.
constexpr int kTextChars = 255;

}  // namespace

// True when the database holds an application entry for the catalogue item with this identifier.
bool HasSettingsFilter(std::int32_t id) {
    const FilterContext& context = filter_context.get();
    if (!context.catalogue || !context.db) return false;
    return context.db->HasApplication(context.catalogue->GetById(id));
}

// Looks the item up by name, asking FindByName once with each value of its flag. Either hit
// counts.
bool HasAnySettingsFilter(std::int32_t id) {
    const FilterContext& context = filter_context.get();
    if (!context.catalogue || !context.db) return false;
    const std::u16string name = context.catalogue->GetById(id).name;
    return context.db->FindByName(name, true) || context.db->FindByName(name, false);
}

// Until this is called, both filters answer false. The pointed-to objects must outlive every later
// filter call.
void SetHasSettingsFilterContext(const AppCatalogue* catalogue, const ButtonSettingsDb* db) {
    filter_context.get() = {catalogue, db};
}

// The filter judges the identifier remembered earlier, not the current one, and the current one is
// taken only after that. Example: 7 remembered, the user picks 9. Then 7 is marked or unmarked by
// the filter, and 9 becomes the remembered identifier. With no filter, no mark changes, but the
// remembered identifier still does.
void ListCellEditor::RefreshRemembered() {
    if (filter_) {
        if (filter_(remembered_))
            Mark(remembered_);
        else
            Unmark(remembered_);
    }
    remembered_ = CurrentId();
}

std::int32_t ComboCellEditor::CurrentId() {
    const auto index = ce::send_message(combo_, ce::CB_GETCURSEL, 0, 0);
    // No entry selected gives -1.
    if (index == ce::CB_ERR) return -1;
    return std::int32_t(ce::send_message(combo_, ce::CB_GETITEMDATA, ce::WPARAM(index), 0));
}

void ComboCellEditor::SelectByText(std::u16string_view text) {
    const std::u16string whole(text);
    // Start index -1 searches the whole list from its first entry.
    const auto index = ce::send_message(combo_, ce::CB_FINDSTRINGEXACT, ce::WPARAM(-1), ce::LPARAM(whole.c_str()));
    if (index != ce::CB_ERR) {
        ce::send_message(combo_, ce::CB_SETCURSEL, ce::WPARAM(index), 0);
        return;
    }
    // A text no entry has: none selected, so no earlier entry stands for it, and the
    // field shows the text itself.
    ce::send_message(combo_, ce::CB_SETCURSEL, ce::WPARAM(-1), 0);
    ce::set_window_text(combo_, whole);
}

// A linear search that returns the first entry carrying `id`, or -1 when none does.
int ComboCellEditor::IndexOf(std::int32_t id) const {
    const auto count = int(ce::send_message(combo_, ce::CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (std::int32_t(ce::send_message(combo_, ce::CB_GETITEMDATA, ce::WPARAM(i), 0)) == id) return i;
    return -1;
}

void ComboCellEditor::SelectById(std::int32_t id) {
    const int index = IndexOf(id);
    // An identifier not in the list leaves the selection unchanged.
    if (index >= 0) ce::send_message(combo_, ce::CB_SETCURSEL, ce::WPARAM(index), 0);
}

void ComboCellEditor::Insert(std::int32_t id, std::u16string_view text) {
    const std::u16string entry(text);
    const auto index = ce::send_message(combo_, ce::CB_ADDSTRING, 0, ce::LPARAM(entry.c_str()));
    // The identifier is attached at the index the add reports, which is where the entry landed. A
    // failed add (negative index) gets no data.
    if (index >= 0) ce::send_message(combo_, ce::CB_SETITEMDATA, ce::WPARAM(index), ce::LPARAM(id));
}

void ComboCellEditor::AddEntry(std::int32_t id, std::u16string_view name) {
    // A marked identifier's text gains a leading '*', so "Mail" is added as "*Mail".
    Insert(id, Marked(id) ? u"*" + std::u16string(name) : std::u16string(name));
}

void ComboCellEditor::RefreshAllMarks() {
    // By identifier: a rewritten entry moves in the sorted list.
    std::vector<std::int32_t> ids;
    const auto count = int(ce::send_message(combo_, ce::CB_GETCOUNT, 0, 0));
    // Identifiers are gathered before any rewrite, because each rewrite changes the entries'
    // indexes.
    for (int i = 0; i < count; ++i)
        ids.push_back(std::int32_t(ce::send_message(combo_, ce::CB_GETITEMDATA, ce::WPARAM(i), 0)));
    for (std::int32_t id : ids) Rewrite(id, Marked(id));
}

void ComboCellEditor::Mark(std::int32_t id) { Rewrite(id, true); }

void ComboCellEditor::Unmark(std::int32_t id) { Rewrite(id, false); }

// The selected identifier is read first, since deleting and re-adding shifts indexes. Example:
// unmarking "*Mail" deletes that entry, adds "Mail", and reselects whatever was selected before.
// Texts longer than kTextChars, or a failed length query, leave the entry as it is.
void ComboCellEditor::Rewrite(std::int32_t id, bool mark) {
    const std::int32_t selected = CurrentId();
    const int index = IndexOf(id);
    if (index < 0) return;
    const auto length = ce::send_message(combo_, ce::CB_GETLBTEXTLEN, ce::WPARAM(index), 0);
    if (length < 0 || length > kTextChars) return;
    // One extra character makes room for the terminator that CB_GETLBTEXT writes, and the resize
    // then drops it.
    std::u16string text(std::size_t(length) + 1, u'\0');
    ce::send_message(combo_, ce::CB_GETLBTEXT, ce::WPARAM(index), ce::LPARAM(text.data()));
    text.resize(std::size_t(length));
    const bool marked = text.starts_with(u'*');
    // Already in the wanted state, so no entry is moved and the selection is not touched.
    if (mark == marked) return;
    ce::send_message(combo_, ce::CB_DELETESTRING, ce::WPARAM(index), 0);
    Insert(id, mark ? u"*" + text : text.substr(1));
    if (selected >= 0) SelectById(selected);
}

// The list view gets one left-aligned column, 214 wide, which its entry texts need in order to
// show.
ListViewCellEditor::ListViewCellEditor(CellFilter filter, ce::HWND list) : ListCellEditor(filter), list_(list) {
    ce::LVCOLUMN column;
    column.mask = ce::LVCF_FMT | ce::LVCF_WIDTH;
    column.fmt = ce::LVCFMT_LEFT;
    column.cx = 214;
    ce::send_message(list_, ce::LVM_INSERTCOLUMN, 0, ce::LPARAM(&column));
}

void ListViewCellEditor::AddEntry(std::int32_t id, std::u16string_view name) {
    // Identifiers that are not Listed are skipped. The others are appended after the last row.
    if (!Listed(id)) return;
    std::u16string text(name);
    ce::LVITEM item;
    item.mask = ce::LVIF_TEXT;
    item.iItem = int(ce::send_message(list_, ce::LVM_GETITEMCOUNT, 0, 0));
    item.pszText = text.data();
    ce::send_message(list_, ce::LVM_INSERTITEM, 0, ce::LPARAM(&item));
}

}  // namespace padkit
