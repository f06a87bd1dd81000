/*
 * RunFileDialog shows a full-screen open or save dialog and copies the chosen path into the
 * request's buffer. FileDialog holds all of the dialog's state: the current folder, the
 * name/pattern filter pairs, the listed entries and the folder tree. Run builds the template from
 * kItems and passes `this` through WM_INITDIALOG, where Proc stores it in the window's user data
 * so that later messages reach Handle. Each change of folder, whether from Up, a folder row or the
 * tree, runs ShowFolderName and then Fill. Fill inserts rows whose text and icons RowInfo supplies
 * on demand. Confirm sets chosen_ and ends the dialog with IDOK, and Run then returns that path.
 */
#include "file_dialog.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "ce/commctrl.h"
#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/window.h"
#include "dialog_template_block.h"
#include "file_dialog_folder.h"
#include "file_dialog_tree.h"
#include "padkit/dialog_base.h"
#include "padkit/owner_draw_button.h"
#include "settings_dialog_support.h"
#include "utility/suite_utils.h"

namespace padkit {
namespace {

// Ids of the template's controls. Command, Notify, ItemText and the Place tables all refer to
// them.
enum : ce::WORD {
    kNameLabel = 50000,
    kTypeLabel = 50001,
    kPathLabel = 50002,
    kList = 50004,
    kNameEdit = 50005,
    kTypeCombo = 50006,
    kPathCombo = 50007,
    kUpButton = 50008,
    kTree = 50009,
};

// Posted when the path combo takes the focus, so the tree shows once the tap that
// gave it is over.
constexpr ce::UINT kShowTree = ce::WM_APP + 1;

// The folder used when the request names none.
constexpr std::u16string_view kDefaultFolder = u"\\My Documents";
// One display name and pattern pair, used when the request gives no filters.
constexpr std::u16string_view kAllFiles[] = {u"All files(*.*)", u"*.*"};

// Templates in dialog units: left, top, right, bottom.
struct ItemRow {
    ce::WORD id;
    ce::WORD atom;
    const char16_t* class_name;
    ce::DWORD style;
    short left, top, right, bottom;
};
// Predefined class ordinals for the template's class field. An atom of 0 makes BuildTemplate use
// class_name instead.
constexpr ce::WORD kButtonAtom = 0x80, kEditAtom = 0x81, kStaticAtom = 0x82, kComboAtom = 0x85;
constexpr ce::DWORD kShown = ce::WS_CHILD | ce::WS_VISIBLE;
// Positions here are dialog units that Layout later replaces with pixel places. The tree alone
// lacks WS_VISIBLE, so it stays hidden until shown.
constexpr ItemRow kItems[] = {
    {kNameLabel, kStaticAtom, nullptr, kShown, 2, 3, 22, 14},  // our font draws "Name" 29 pixels wide
    {kTypeLabel, kStaticAtom, nullptr, kShown, 2, 17, 20, 28},
    {kPathLabel, kStaticAtom, nullptr, kShown, 2, 32, 20, 42},
    {kNameEdit, kEditAtom, nullptr, kShown | ce::WS_TABSTOP | ce::WS_BORDER | ce::ES_AUTOHSCROLL, 22, 2, 102, 13},
    {kTypeCombo, kComboAtom, nullptr, kShown | ce::WS_TABSTOP | ce::WS_VSCROLL | ce::CBS_DROPDOWNLIST, 22, 16, 102, 70},
    {kPathCombo, kComboAtom, nullptr, kShown | ce::WS_TABSTOP | ce::CBS_DROPDOWNLIST, 22, 31, 119, 42},
    {ce::IDOK, kButtonAtom, nullptr, kShown | ce::WS_TABSTOP | ce::BS_DEFPUSHBUTTON, 104, 2, 135, 13},
    {ce::IDCANCEL, kButtonAtom, nullptr, kShown | ce::WS_TABSTOP, 104, 16, 136, 27},
    {kUpButton, kButtonAtom, nullptr, kShown | ce::WS_TABSTOP | ce::BS_OWNERDRAW, 121, 31, 135, 43},
    {kList, 0, ce::WC_LISTVIEW, kShown | ce::WS_TABSTOP | ce::WS_BORDER | ce::LVS_REPORT, 0, 45, 138, 155},
    {kTree, 0, ce::WC_TREEVIEW,
     ce::WS_CHILD | ce::WS_BORDER | ce::TVS_HASBUTTONS | ce::TVS_HASLINES | ce::TVS_LINESATROOT, 22, 31, 168, 195},
};

// Pixel places for the two screens the layout knows.
constexpr Place kPortrait[] = {
    {kNameEdit, 39, 4, 140, 18}, {kTypeCombo, 39, 28, 140, 18},   {kPathCombo, 39, 54, 168, 18},
    {ce::IDOK, 182, 4, 53, 18},  {ce::IDCANCEL, 182, 28, 53, 20}, {kUpButton, 210, 54, 25, 20},
    {kList, 0, 80, 240, 190},
};
// Used through LayoutLandscape when the screen is not narrow.
constexpr Place kLandscape[] = {
    {kNameEdit, 39, 4, 215, 18}, {kTypeCombo, 39, 28, 215, 18},   {kPathCombo, 39, 54, 245, 18},
    {ce::IDOK, 262, 4, 53, 18},  {ce::IDCANCEL, 262, 28, 53, 20}, {kUpButton, 290, 54, 25, 20},
    {kList, 0, 80, 320, 109},
};
// A narrow screen's places (the layout above knows none there), upright and turned: the
// buttons and the up arrow inside it, the list down to the menu bar.
constexpr Place kNarrow[] = {
    {kNameEdit, 33, 3, 90, 16}, {kTypeCombo, 33, 24, 90, 20},    {kPathCombo, 33, 46, 112, 16},
    {ce::IDOK, 126, 3, 46, 16}, {ce::IDCANCEL, 126, 24, 46, 20}, {kUpButton, 148, 46, 25, 18},
    {kList, 0, 67, 176, 101},
};
// Used instead of kNarrow when a narrow screen is wider than it is tall.
constexpr Place kNarrowTurned[] = {
    {kNameEdit, 33, 3, 120, 16}, {kTypeCombo, 33, 24, 120, 20},   {kPathCombo, 33, 46, 145, 16},
    {ce::IDOK, 156, 3, 54, 16},  {ce::IDCANCEL, 156, 24, 54, 20}, {kUpButton, 181, 46, 25, 18},
    {kList, 0, 67, 220, 57},
};

// The list's columns as the upright list shows them; a wider list widens the names.
constexpr int kNameColumn = 116, kSizeColumn = 54, kDateColumn = 55;
// The width of the upright list, checked below to belong to the list. Layout widens the name
// column by however much the real list exceeds it.
constexpr int kPortraitListWidth = std::end(kPortrait)[-1].width;
static_assert(std::end(kPortrait)[-1].id == kList);

// The up button's arrow, one row a line, drawn in the text colour.
constexpr const char* kUpArrow[] = {
    "....#....", "...###...", "..#####..", ".#######.", "...###...", "...###...", "...###...",
};

// One open or save dialog. Its object lives on RunFileDialog's stack for the whole modal loop, and
// the dialog window reaches it through its user data.
class FileDialog {
public:
    // The request and captions are held by reference, so both must outlive the dialog.
    FileDialog(FileDialogRequest& request, bool save, ce::DWORD flags, const FileDialogCaptions& captions)
        : request_(request), save_(save), flags_(flags), captions_(captions) {
        folder_ = request.folder.empty() ? std::u16string(kDefaultFolder) : std::u16string(request.folder);
        // A folder given with its closing separator (\Docs\) is that folder, named so in the
        // path box and left by Up; the root alone becomes "".
        folder_.resize(std::min(folder_.find_last_not_of(u"\\/") + 1, folder_.size()));
        // Filters are parsed here, because Start fills the type combo from filters_.
        ReadFilters(request.filters);
    }

    // The chosen full path, or nothing when the user cancelled.
    std::optional<std::u16string> Run() {
        std::vector<TemplateItem> items;
        for (const ItemRow& row : kItems) {
            TemplateItem item;
            item.style = row.style;
            item.x = row.left;
            item.y = row.top;
            // Right and bottom become width and height. Example: the name edit spans 22 to 102 and
            // 2 to 13, giving cx 80 and cy 11.
            item.cx = short(row.right - row.left);
            item.cy = short(row.bottom - row.top);
            item.id = row.id;
            item.atom = row.atom;
            if (row.class_name) item.class_name = row.class_name;
            item.text = ItemText(row.id);
            items.push_back(std::move(item));
        }
        // The template asks for only 50 by 50 units, and Start makes the dialog full-screen.
        const TemplateBlock block = BuildTemplate(ce::WS_POPUP | ce::WS_BORDER, 50, 50, items);
        if (!block.block) return std::nullopt;
        // This blocks until end_dialog. `this` reaches Proc as WM_INITDIALOG's lparam.
        const ce::INT_PTR result = ce::dialog_box_indirect_param(request_.instance, block.bytes(), block.size,
                                                                 request_.owner, &Proc, ce::LPARAM(this));
        ce::local_free(block.block);
        // Any other result, such as a cancel or a failed dialog, yields nothing.
        if (result != ce::IDOK) return std::nullopt;
        return chosen_;
    }

private:
    std::u16string ItemText(ce::WORD id) const {
        switch (id) {
            case kNameLabel:
                return std::u16string(captions_.name);
            case kTypeLabel:
                return std::u16string(captions_.type);
            case kPathLabel:
                return std::u16string(captions_.path);
            case ce::IDOK:
                return std::u16string(save_ ? captions_.save : captions_.open);
            case ce::IDCANCEL:
                return std::u16string(captions_.cancel);
            default:
                // Ids with no caption, such as the list, tree, edit and Up button, get empty text.
                return {};
        }
    }

    // Entries are separated by zeros, and the list ends at an empty entry or at the view's end.
    // Example: "Text\0*.txt\0\0" gives {"Text", "*.txt"}.
    void ReadFilters(std::u16string_view list) {
        while (!list.empty() && list.front() != u'\0') {
            // When no zero is found, find returns npos and min turns it into the rest of the view.
            const std::size_t end = std::min(list.find(u'\0'), list.size());
            filters_.emplace_back(list.substr(0, end));
            // Adding 1 skips the separator. The min keeps the removal inside the view when there
            // was no separator.
            list.remove_prefix(std::min(end + 1, list.size()));
        }
        if (filters_.empty()) filters_.assign(std::begin(kAllFiles), std::end(kAllFiles));
    }

    static ce::BOOL Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
        if (message == ce::WM_INITDIALOG) {
            // Stored before Start, so every later message finds the object. Returning TRUE lets
            // the dialog set its default focus.
            ce::set_window_long(dialog, ce::GWL_USERDATA, lparam);
            reinterpret_cast<FileDialog*>(lparam)->Start(dialog);
            return ce::TRUE;
        }
        auto* self = reinterpret_cast<FileDialog*>(ce::get_window_long(dialog, ce::GWL_USERDATA));
        // Messages that come before WM_INITDIALOG find no object and go unhandled.
        return self ? self->Handle(message, wparam, lparam) : ce::FALSE;
    }

    void Start(ce::HWND dialog) {
        dialog_ = dialog;
        InitFullScreenDialog(dialog);
        ce::set_window_text(dialog, save_ ? captions_.save : captions_.open);
        regular_ = MakeTahoma(400);
        bold_ = MakeTahoma(700);
        for (int id : {kNameLabel, kTypeLabel, kPathLabel, kNameEdit, kTypeCombo, kPathCombo, kList, kTree})
            ce::send_message(Item(id), ce::WM_SETFONT, ce::WPARAM(regular_), ce::TRUE);
        // Only OK and Cancel use the bold font.
        for (int id : {ce::IDOK, ce::IDCANCEL}) ce::send_message(Item(id), ce::WM_SETFONT, ce::WPARAM(bold_), ce::TRUE);
        ce::set_window_pos(Item(ce::IDCANCEL), 0, 0, 0, 54, 20, ce::SWP_NOMOVE | ce::SWP_NOZORDER);
        ce::set_window_pos(Item(kUpButton), 0, 0, 0, 25, 20, ce::SWP_NOMOVE | ce::SWP_NOZORDER);
        // The labels are in no Place table, so the type label keeps this pixel position. The other
        // two keep their template places.
        ce::set_window_pos(Item(kTypeLabel), 0, 3, 30, 0, 0, ce::SWP_NOSIZE | ce::SWP_NOZORDER);

        ShowFolderName();
        // Only display names, the even entries, go into the combo. Combo entry i therefore pairs
        // with pattern filters_[2i+1], as Fill computes.
        for (std::size_t i = 0; i < filters_.size(); i += 2)
            ce::send_message(Item(kTypeCombo), ce::CB_ADDSTRING, 0, ce::LPARAM(filters_[i].c_str()));
        // The first filter is selected, to match the Fill(0) below.
        ce::send_message(Item(kTypeCombo), ce::CB_SETCURSEL, 0, 0);

        const int small = ce::get_system_metrics(ce::SM_CXSMICON);
        list_images_ = ce::image_list_create(small, small, ce::ILC_MASK, 0, 1);
        // The tree is built here from the tree and path-combo windows. It must exist before
        // Layout, which may call Place on it.
        tree_.emplace(Item(kTree), Item(kPathCombo));

        const ce::HWND list = Item(kList);
        // With one-click activation, a single tap on a row sends LVN_ITEMACTIVATE.
        ce::send_message(list, ce::LVM_SETEXTENDEDLISTVIEWSTYLE, 0, ce::LVS_EX_ONECLICKACTIVATE);
        ce::send_message(list, ce::LVM_SETIMAGELIST, ce::LVSIL_SMALL, ce::LPARAM(list_images_));
        const std::pair<std::u16string_view, int> columns[] = {{captions_.name, kNameColumn},
                                                               {captions_.size, kSizeColumn},
                                                               {captions_.date, kDateColumn}};
        for (int i = 0; i < 3; ++i) {
            // A mutable copy, because pszText is not const.
            std::u16string text(columns[i].first);
            ce::LVCOLUMN column;
            column.mask = ce::LVCF_FMT | ce::LVCF_WIDTH | ce::LVCF_TEXT | ce::LVCF_SUBITEM;
            column.cx = columns[i].second;
            column.pszText = text.data();
            column.iSubItem = i;
            ce::send_message(list, ce::LVM_INSERTCOLUMN, ce::WPARAM(i), ce::LPARAM(&column));
        }
        Fill(0);

        CreateEmptyMenuBar(dialog);
        Layout();
    }

    ce::HWND Item(int id) const { return ce::get_dlg_item(dialog_, id); }

    static void LayoutPortrait(ce::HWND dialog) { PlaceControls(dialog, kPortrait); }
    static void LayoutLandscape(ce::HWND dialog) { PlaceControls(dialog, kLandscape); }
    void Layout() {
        if (DialogBase::NarrowScreen()) {
            // Example: a narrow screen 220 by 176 counts as turned.
            const bool turned = ce::get_system_metrics(ce::SM_CXSCREEN) > ce::get_system_metrics(ce::SM_CYSCREEN);
            PlaceControls(dialog_, turned ? kNarrowTurned : kNarrow);
            RemoveScrollBars(dialog_);
        } else {
            ApplyLayout(dialog_, &LayoutPortrait, &LayoutLandscape);
        }
        // The names take the room a wider list gives, so a turn shows more of each.
        ce::RECT list{};
        ce::get_window_rect(Item(kList), &list);
        // Example: a list 320 pixels wide gives 320 - 240 + 116 = 196. A 176-pixel list gives 52,
        // so max keeps 116.
        const int name = std::max(kNameColumn, int(list.right - list.left) - kPortraitListWidth + kNameColumn);
        ce::send_message(Item(kList), ce::LVM_SETCOLUMNWIDTH, 0, name);
        // A tree left open over a turn fits the turned screen.
        if (ce::is_window_visible(Item(kTree))) tree_->Place();
    }

    ce::BOOL Handle(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
        switch (message) {
            case ce::WM_COMMAND:
                Command(ce::LOWORD(wparam), ce::HIWORD(wparam));
                return ce::TRUE;
            case ce::WM_NOTIFY:
                return Notify(*reinterpret_cast<ce::NMHDR*>(lparam));
            // Posted from Command when the path combo takes the focus.
            case kShowTree:
                tree_->Show(folder_);
                return ce::TRUE;
            case ce::WM_LBUTTONDOWN:
                // A tap on the dialog's own surface, outside any control, closes the tree.
                tree_->Hide();
                return ce::TRUE;
            case ce::WM_DRAWITEM:
                // Only the Up button is drawn here. Any other owner-drawn item is left to the
                // default handling.
                if (wparam != kUpButton) return ce::FALSE;
                DrawUpButton(*reinterpret_cast<const ce::DRAWITEMSTRUCT*>(lparam));
                return ce::TRUE;
            case ce::WM_SETTINGCHANGE:
                if (wparam == ce::SETTINGCHANGE_ORIENTATION) {
                    // The turned screen's work area, above an input panel the user keeps up
                    // to type a name.
                    ce::SHINITDLGINFO fit{ce::SHIDIM_FLAGS, dialog_, ce::SHIDIF_SIZEDLG};
                    ce::sh_init_dialog(&fit);
                    Layout();
                }
                return ce::FALSE;
            case ce::WM_DESTROY:
                // Cleared first, so any message after destruction finds no object once Run's
                // caller has dropped it.
                ce::set_window_long(dialog_, ce::GWL_USERDATA, 0);
                // The list destroys its own image list.
                ce::delete_object(regular_);
                ce::delete_object(bold_);
                return ce::FALSE;
            default:
                return ce::FALSE;
        }
    }

    void Command(ce::WORD id, ce::WORD code) {
        switch (id) {
            case ce::IDOK:
                // Enter takes what the keyboard chose: the open tree's folder, the list's row.
                if (const ce::HWND focus = ce::get_focus(); focus && focus == Item(kTree)) {
                    if (const ce::HTREEITEM node = tree_->Selected()) EnterFromTree(node);
                    ce::set_focus(Item(kList));
                    return;
                } else if (focus && focus == Item(kList)) {
                    const auto row = ce::LONG(
                        ce::send_message(focus, ce::LVM_GETNEXTITEM, ce::WPARAM(-1), ce::LVNI_SELECTED));
                    // A selected row is handled like a tap on it. With no selection, the code
                    // falls through to Confirm.
                    if (row >= 0) return Activate(row);
                } else if (focus && focus == Item(kUpButton)) {
                    return GoUp();
                }
                Confirm();
                return;
            case ce::IDCANCEL:
                // Escape closes the open folder tree first, as it closes any drop-down;
                // the focus goes on to the list (the path box would open the tree again).
                if (ce::is_window_visible(Item(kTree))) {
                    tree_->Hide();
                    ce::set_focus(Item(kList));
                    return;
                }
                ce::end_dialog(dialog_, ce::IDCANCEL);
                return;
            case kTypeCombo:
                // The list is reloaded with the newly chosen pattern.
                if (code == ce::CBN_SELCHANGE) Fill(SelectedFilter());
                return;
            case kPathCombo:
                if (code == ce::CBN_SETFOCUS) ce::post_message(dialog_, kShowTree, 0, 0);
                return;
            case kUpButton:
                if (code == ce::BN_CLICKED) GoUp();
                return;
            default:
                return;
        }
    }

    void GoUp() {
        // The folder is cut at its last separator. Example: "\My Documents\Work" becomes "\My
        // Documents", and "\My Documents" becomes "". At "" no separator is found, so the folder
        // stays "".
        folder_.resize(std::min(folder_.find_last_of(u"\\/"), folder_.size()));
        ShowFolderName();
        Fill(SelectedFilter());
        // The name box is cleared, since it named a file in the folder just left.
        ce::set_dlg_item_text(dialog_, kNameEdit, u"");
    }

    // Ends the dialog with the name box's file, when the flags allow its name.
    void Confirm() {
        const std::u16string name = ce::get_dlg_item_text(dialog_, kNameEdit);
        // With flags 0, an empty name does nothing. With any other flags, only an empty name goes
        // on, choosing the folder path joined with nothing.
        if (flags_ == 0 ? name.empty() : !name.empty()) return;
        // A full path typed into the box is taken as it stands.
        const bool full = !name.empty() && (name.front() == u'\\' || name.front() == u'/');
        // A relative name is joined to the current folder through WithSeparator.
        chosen_ = full ? name : WithSeparator(folder_) + name;
        ce::end_dialog(dialog_, ce::IDOK);
    }

    ce::BOOL Notify(const ce::NMHDR& header) {
        if (header.idFrom == kList && header.code == ce::LVN_GETDISPINFO) {
            // The cast lets RowInfo write pszText and iImage back into the notification.
            auto& info = const_cast<ce::NMLVDISPINFO&>(reinterpret_cast<const ce::NMLVDISPINFO&>(header));
            RowInfo(info.item);
        } else if (header.idFrom == kList && header.code == ce::LVN_ITEMACTIVATE) {
            Activate(reinterpret_cast<const ce::NMITEMACTIVATE&>(header).iItem);
        } else if (header.idFrom == kTree && header.code == ce::TVN_ITEMEXPANDING) {
            const auto& change = reinterpret_cast<const ce::NMTREEVIEW&>(header);
            // Only an expansion, not a collapse, asks the tree to load children.
            if (change.action & ce::TVE_EXPAND) tree_->Expand(change.itemNew.hItem);
        } else if (header.idFrom == kTree && header.code == ce::TVN_SELCHANGED) {
            const auto& change = reinterpret_cast<const ce::NMTREEVIEW&>(header);
            // Only a mouse selection enters the folder. A keyboard move waits for Enter, which the
            // IDOK branch handles.
            if (change.action == ce::TVC_BYMOUSE) EnterFromTree(change.itemNew.hItem);
        }
        return ce::FALSE;
    }

    // Returns -1 when nothing is selected, and Fill then returns -1.
    int SelectedFilter() const { return int(ce::send_message(Item(kTypeCombo), ce::CB_GETCURSEL, 0, 0)); }

    void ShowFolderName() {
        const ce::HWND combo = Item(kPathCombo);
        ce::send_message(combo, ce::CB_RESETCONTENT, 0, 0);
        const std::u16string text = FolderDisplayText(folder_);
        ce::send_message(combo, ce::CB_ADDSTRING, 0, ce::LPARAM(text.c_str()));
        ce::send_message(combo, ce::CB_SETCURSEL, 0, 0);
    }

    // Lists the folder for filter `index`: -1 when there is no such filter or a row
    // could not be added, else the number of rows.
    int Fill(int index) {
        const ce::HWND list = Item(kList);
        // Everything is cleared before the index is checked, so a bad index leaves an empty list.
        entries_.clear();
        ce::send_message(list, ce::LVM_DELETEALLITEMS, 0, 0);
        ce::image_list_remove(list_images_, -1);
        list_icons_.clear();
        // Filter 0 uses pattern entry 1, and filter 2 uses entry 5.
        const std::size_t pattern = 2 * std::size_t(index) + 1;
        if (index < 0 || pattern >= filters_.size()) return -1;
        entries_ = ListFolder(folder_, filters_[pattern]);
        if (entries_.empty()) return 0;
        // The list stays hidden while rows are inserted, then is shown again on every way out.
        ce::show_window(list, ce::SW_HIDE);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            ce::LVITEM row;
            row.mask = ce::LVIF_TEXT | ce::LVIF_IMAGE | ce::LVIF_PARAM;
            row.iItem = int(i);
            // Text and image are callbacks that RowInfo answers. lParam keeps the entries_ index,
            // because sorting moves rows.
            row.pszText = ce::LPSTR_TEXTCALLBACK;
            row.iImage = ce::I_IMAGECALLBACK;
            row.lParam = ce::LPARAM(i);
            const auto at = ce::send_message(list, ce::LVM_INSERTITEM, 0, ce::LPARAM(&row));
            if (at < 0) {
                ce::message_box(dialog_, u"Can't insert item", u"DDD", ce::MB_OK);
                ce::show_window(list, ce::SW_SHOW);
                return -1;
            }
            ce::LVITEM cell;
            cell.pszText = ce::LPSTR_TEXTCALLBACK;
            // Sub-items 1 and 2, size and date, are callbacks as well.
            for (cell.iSubItem = 1; cell.iSubItem <= 2; ++cell.iSubItem)
                ce::send_message(list, ce::LVM_SETITEMTEXT, ce::WPARAM(at), ce::LPARAM(&cell));
        }
        // CompareRows receives two rows' lParams and `this`, and orders them by their entries.
        ce::send_message(list, ce::LVM_SORTITEMS, ce::WPARAM(this), ce::LPARAM(&CompareRows));
        ce::show_window(list, ce::SW_SHOW);
        return int(entries_.size());
    }

    static int CompareRows(ce::LPARAM a, ce::LPARAM b, ce::LPARAM self) {
        const auto& entries = reinterpret_cast<FileDialog*>(self)->entries_;
        return CompareEntries(entries[std::size_t(a)], entries[std::size_t(b)]);
    }

    void RowInfo(ce::LVITEM& item) {
        // An lParam outside entries_ gets no answer.
        if (item.lParam < 0 || std::size_t(item.lParam) >= entries_.size()) return;
        FolderEntry& entry = entries_[std::size_t(item.lParam)];
        if (item.mask & ce::LVIF_TEXT) {
            // Sub-item 0 is the name, 1 the size, and any other the date.
            const std::u16string& text = item.iSubItem == 0 ? entry.name : item.iSubItem == 1 ? entry.size : entry.date;
            item.pszText = const_cast<char16_t*>(text.c_str());
        }
        if (item.mask & ce::LVIF_IMAGE) {
            // Each entry's icon is fetched once, on first request. list_icons_ lets entries that
            // share a shell icon share one image.
            if (entry.image < 0)
                entry.image = ShellIcon(WithSeparator(folder_) + entry.name, list_images_, list_icons_);
            item.iImage = entry.image;
        }
    }

    void Activate(int row) {
        ce::LVITEM item;
        item.mask = ce::LVIF_PARAM;
        item.iItem = row;
        // The row's entry is found through lParam, because sorting changed the row order.
        if (!ce::send_message(Item(kList), ce::LVM_GETITEM, 0, ce::LPARAM(&item)) || item.lParam < 0 ||
            std::size_t(item.lParam) >= entries_.size())
            return;
        // A copy, because Fill below clears entries_.
        const FolderEntry entry = entries_[std::size_t(item.lParam)];
        if (entry.folder) {
            folder_ = WithSeparator(folder_) + entry.name;
            ShowFolderName();
            Fill(SelectedFilter());
        } else {
            ce::set_dlg_item_text(dialog_, kNameEdit, entry.name);
        }
        // Both branches end in Confirm. A file row whose name the flags allow ends the dialog at
        // once.
        Confirm();
    }

    void EnterFromTree(ce::HTREEITEM node) {
        // PathOf gives the node's full folder path.
        folder_ = tree_->PathOf(node);
        tree_->Hide();
        ShowFolderName();
        Fill(SelectedFilter());
    }

    void DrawUpButton(const ce::DRAWITEMSTRUCT& draw) {
        // A pressed button is filled with the shadow colour, and an unpressed one with the face
        // colour.
        const bool pressed = draw.itemState & ce::ODS_SELECTED;
        ce::fill_rect(draw.hDC, &draw.rcItem,
                      ce::get_sys_color_brush(pressed ? ce::COLOR_BTNSHADOW : ce::COLOR_BTNFACE));
        const ce::HGDIOBJ old_pen = ce::select_object(draw.hDC, ce::get_stock_object(ce::BLACK_PEN));
        const ce::HGDIOBJ old_brush = ce::select_object(draw.hDC, ce::get_stock_object(ce::NULL_BRUSH));
        ce::rectangle(draw.hDC, draw.rcItem.left, draw.rcItem.top, draw.rcItem.right, draw.rcItem.bottom);
        ce::select_object(draw.hDC, old_brush);
        ce::select_object(draw.hDC, old_pen);
        // The focus frame is drawn only when the button is not pressed.
        if ((draw.itemState & ce::ODS_FOCUS) && !pressed) DrawFocusFrame(draw.hDC, draw.rcItem);
        const int rows = int(std::size(kUpArrow)), columns = 9;
        // Centred: a button 25 wide gives (0 + 25 - 9) / 2 = 8, and one 20 high gives (0 + 20 - 7)
        // / 2 = 6.
        const int left = (draw.rcItem.left + draw.rcItem.right - columns) / 2;
        const int top = (draw.rcItem.top + draw.rcItem.bottom - rows) / 2;
        const ce::COLORREF color = ce::get_sys_color(ce::COLOR_BTNTEXT);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                if (kUpArrow[y][x] == '#') ce::set_pixel(draw.hDC, left + x, top + y, color);
    }

    FileDialogRequest& request_;
    const bool save_;
    const ce::DWORD flags_;
    const FileDialogCaptions& captions_;
    std::u16string folder_;
    std::vector<std::u16string> filters_;  // display name, pattern, display name, ...
    std::vector<FolderEntry> entries_;
    ce::HWND dialog_ = 0;
    ce::HFONT regular_ = 0, bold_ = 0;
    ce::HIMAGELIST list_images_ = 0;
    std::map<int, int> list_icons_;  // shell icon index -> image index
    // Optional, because the tree needs window handles that exist only once Start runs.
    std::optional<FolderTree> tree_;
    // Set only by Confirm.
    std::u16string chosen_;
};

}  // namespace

bool RunFileDialog(FileDialogRequest& request, bool save, ce::DWORD flags, const FileDialogCaptions& captions) {
    FileDialog dialog(request, save, flags, captions);
    const std::optional<std::u16string> path = dialog.Run();
    // Without a size pointer nothing can be reported, so the result is false even after a choice.
    if (!path || !request.file_size) return false;
    const ce::DWORD needed = ce::DWORD(path->size() + 1);
    // needed counts the terminator, so "\a.txt" needs 7. With no buffer or one too small, the
    // needed size is stored and the result is false.
    if (!request.file || needed > *request.file_size) {
        *request.file_size = needed;
        return false;
    }
    // Copies the path with its terminator.
    std::copy(path->c_str(), path->c_str() + needed, request.file);
    return true;
}

}  // namespace padkit
