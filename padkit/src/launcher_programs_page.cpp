// The launcher's program list: rows that mirror the working list, editing buttons,
// and OK that stores the list in the launcher database.
#include "ce/commctrl.h"
#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/shell.h"
#include "ce/text.h"
#include "ce/window.h"
#include "launcher_rows.h"
#include "notification.h"
#include "padkit/launcher_dialogs.h"
#include "settings_dialog_support.h"

namespace padkit {
namespace {

// Control ids of the list, its five buttons and the two flat buttons.
constexpr int kList = 1133, kAdd = 1134, kEdit = 1135, kDelete = 1136, kUp = 1137, kDown = 1138, kAddAll = 1139,
              kDeleteAll = 1140;

// The list shares the module's icon lists, so it must not destroy them with itself.
constexpr ce::DWORD kListStyle = ce::WS_BORDER | ce::LVS_SMALLICON | ce::LVS_SINGLESEL | ce::LVS_SHOWSELALWAYS |
                                 ce::LVS_SHAREIMAGELISTS;

// The two flat buttons are separate objects, not rows, so ShowRows and PlaceLayout never reach
// them. Show, Hide and Layout move them by hand.
constexpr ControlRow kRows[] = {
    {kList, u"SysListView32", u"", kListStyle, 5, 32, 171, 186},
    {kAdd, u"BUTTON", u"Add", 0, 182, 32, 53, 18},
    {kEdit, u"BUTTON", u"Edit", 0, 182, 55, 53, 18},
    {kDelete, u"BUTTON", u"Delete", 0, 182, 78, 53, 18},
    {kUp, u"BUTTON", u"Up", 0, 182, 177, 53, 18},
    {kDown, u"BUTTON", u"Down", 0, 182, 200, 53, 18},
};

// On a turned screen, above the tab strip: a wider, lower list with the buttons beside
// it and the two flat buttons under it.
constexpr Place kLandscape[] = {
    {kList, 5, 32, 251, 108},   {kAdd, 262, 32, 53, 18}, {kEdit, 262, 55, 53, 18},
    {kDelete, 262, 78, 53, 18}, {kUp, 262, 101, 53, 18}, {kDown, 262, 124, 53, 18},
};
// The constructor places the flat buttons from kFlatPortrait; Layout later picks one of the four
// flat tables.
constexpr Place kFlatPortrait[] = {{kAddAll, 5, 224, 111, 18}, {kDeleteAll, 124, 224, 111, 18}};
constexpr Place kFlatLandscape[] = {{kAddAll, 5, 146, 111, 18}, {kDeleteAll, 124, 146, 111, 18}};
// A narrow screen: the list narrower with the buttons beside it upright; turned, the
// buttons two by two beside a lower list.
constexpr Place kNarrow[] = {
    {kList, 5, 30, 116, 96},    {kAdd, 124, 30, 48, 18}, {kEdit, 124, 51, 48, 18},
    {kDelete, 124, 72, 48, 18}, {kUp, 124, 93, 48, 18},  {kDown, 124, 114, 48, 18},
};
constexpr Place kNarrowTurned[] = {
    {kList, 5, 28, 110, 55},    {kAdd, 118, 28, 48, 17}, {kEdit, 168, 28, 48, 17},
    {kDelete, 118, 47, 48, 17}, {kUp, 118, 66, 48, 17},  {kDown, 168, 66, 48, 17},
};
constexpr Place kNarrowFlatPortrait[] = {{kAddAll, 2, 129, 116, 18}, {kDeleteAll, 120, 129, 54, 18}};
constexpr Place kNarrowFlatLandscape[] = {{kAddAll, 5, 86, 111, 18}, {kDeleteAll, 120, 86, 96, 18}};

// Shortcuts of this name are folders' pictures, not programs.
constexpr std::u16string_view kFolderIcon = u"icon.lnk";

// Creates an empty in-memory list when the shared handle is empty, for example after Confirm has
// reset it. Save on that list writes nothing.
LauncherItemList& Working() { return *TheWorkingLauncherList(); }

}  // namespace

LauncherProgramsPage::LauncherProgramsPage(DialogBase& sheet, int index, ce::HINSTANCE instance)
    : PropertyPageBase(sheet, index, u"Programs", u"Launcher settings :: Programs"),
      add_all_(instance, kAddAll, u"Add all from Programs", kFlatPortrait[0].x, kFlatPortrait[0].y,
               kFlatPortrait[0].width, kFlatPortrait[0].height),
      delete_all_(instance, kDeleteAll, u"Delete all", kFlatPortrait[1].x, kFlatPortrait[1].y, kFlatPortrait[1].width,
                  kFlatPortrait[1].height),
      add_dialog_(instance),
      edit_dialog_(instance) {}

// The controls are made first, then the flat buttons and their tab stops, and only then the list
// is filled. The list handle must be read before the rows are inserted.
void LauncherProgramsPage::Create(ce::HWND parent, ce::HWND tabs) {
    PropertyPageBase::Create(parent, tabs);
    for (const ControlRow& row : kRows) {
        const bool button = std::u16string_view(row.window_class) == u"BUTTON";
        CreateRow(parent, instance(), row, 0, button ? font() : 0);
    }
    add_all_.Create(parent, false);
    delete_all_.Create(parent, false);
    AddTabStop(add_all_.window());
    AddTabStop(delete_all_.window());
    list_ = ce::get_dlg_item(parent, kList);

    // Every page starts from what is stored: an earlier page closed without OK leaves
    // no items or icons behind.
    LauncherIconLists& icons = TheLauncherIconLists();
    // The icons are cleared before loading, so the icon at index i, row i and item i stay aligned.
    icons.RemoveAll();
    // Replaces any earlier working list with a fresh load from the registry.
    TheWorkingLauncherList() = std::make_shared<LauncherDatabase>();
    for (int i = 0; i < Working().Count(); ++i) InsertLauncherRow(list_, icons, i, *Working().At(i));
    // The small image list is attached after the rows are inserted; the shared-lists style keeps
    // the list view from destroying it.
    ce::send_message(list_, ce::LVM_SETIMAGELIST, ce::LVSIL_SMALL, ce::LPARAM(icons.Small()));
    SelectLauncherRow(list_, 0);
    UpdateUpDown();
}

void LauncherProgramsPage::Show() {
    PropertyPageBase::Show();
    ShowRows(parent(), kRows, ce::SW_SHOW);
    add_all_.Show();
    delete_all_.Show();
}

void LauncherProgramsPage::Hide() {
    PropertyPageBase::Hide();
    ShowRows(parent(), kRows, ce::SW_HIDE);
    add_all_.Hide();
    delete_all_.Hide();
}

void LauncherProgramsPage::Layout(bool landscape) {
    PlaceLayout(parent(), landscape, kRows, kLandscape, {kNarrow, kNarrowTurned});
    const Place* flat = DialogBase::NarrowScreen() ? (landscape ? kNarrowFlatLandscape : kNarrowFlatPortrait)
                        : landscape                ? kFlatLandscape
                                                   : kFlatPortrait;
    add_all_.Move(flat[0].x, flat[0].y, flat[0].width, flat[0].height);
    delete_all_.Move(flat[1].x, flat[1].y, flat[1].width, flat[1].height);
}

// Both buttons are disabled first and stay disabled with fewer than two rows or no selection. With
// 3 rows and row 2 selected, Up is enabled and Down is not.
void LauncherProgramsPage::UpdateUpDown() {
    const ce::HWND window = parent();
    EnableItem(window, kUp, false);
    EnableItem(window, kDown, false);
    const int rows = Working().Count();
    const int selected = SelectedLauncherRow(list_);
    if (rows < 2 || selected < 0) return;
    EnableItem(window, kUp, selected > 0);
    EnableItem(window, kDown, selected < rows - 1);
}

// A row is inserted only when the list accepted the item, at the index Add returned, which is the
// new last row.
void LauncherProgramsPage::Append(const LauncherItemHandle& item, bool reject_duplicates) {
    const int index = Working().Add(item, reject_duplicates);
    if (index >= 0) InsertLauncherRow(list_, TheLauncherIconLists(), index, *item);
}

// folder must end with a backslash, since names are appended to it directly. Directories are
// searched recursively, and items already listed by file are skipped.
void LauncherProgramsPage::AddAllBelow(const std::u16string& folder) {
    ce::WIN32_FIND_DATA found;
    const ce::HANDLE search = ce::find_first_file(folder + u"*", &found);
    if (search == ce::INVALID_HANDLE_VALUE) return;
    do {
        const std::u16string name(found.cFileName);
        if (found.dwFileAttributes & ce::FILE_ATTRIBUTE_DIRECTORY) {
            AddAllBelow(folder + name + u"\\");
        } else if (!ce::equal_no_case(name, kFolderIcon)) {
            const std::u16string path = folder + name;
            // A path the launcher's fields cannot hold whole is left out.
            if (path.size() < kLauncherTextUnits) Append(TheLauncherItemFactory().FromPath(path), true);
        }
    } while (ce::find_next_file(search, &found));
    ce::find_close(search);
}

// The selection is read once before the switch. Each case changes the working list, the icon lists
// and the rows at the same index, and every handled case except OK ends by updating the Up and
// Down buttons.
void LauncherProgramsPage::Command(int id) {
    LauncherIconLists& icons = TheLauncherIconLists();
    const int selected = SelectedLauncherRow(list_);
    switch (id) {
        case kAdd:
            // Only a non-empty result is added, duplicates allowed, and it is selected as the last
            // row.
            add_dialog_.DoModal(parent(), nullptr);
            if (const LauncherItemHandle item = add_dialog_.Result()) {
                Append(item, false);
                SelectLauncherRow(list_, Working().Count() - 1);
            }
            break;
        case kEdit:
            if (selected < 0) break;
            edit_dialog_.SetItem(Working().At(selected));
            edit_dialog_.DoModal(parent(), nullptr);
            // The dialog's item is cleared once the dialog closes, so the dialog does not keep
            // holding the list's item.
            edit_dialog_.SetItem({});
            if (const LauncherItemHandle item = edit_dialog_.Result()) {
                Working().Replace(selected, item);
                RefillLauncherRow(list_, icons, selected, *item);
            }
            break;
        case kDelete:
            if (selected < 0) break;
            Working().RemoveAt(selected);
            // The icon is removed before the row, so when DeleteLauncherRow renumbers the later
            // rows' images they match the shifted icon list.
            icons.RemoveAt(selected);
            DeleteLauncherRow(list_, selected);
            break;
        case kUp:
            if (selected <= 0) break;
            Working().MoveUp(selected);
            icons.MoveUp(selected);
            MoveLauncherRowUp(list_, selected);
            break;
        case kDown:
            if (selected < 0 || selected >= Working().Count() - 1) break;
            Working().MoveDown(selected);
            icons.MoveDown(selected);
            MoveLauncherRowDown(list_, selected);
            break;
        case kAddAll:
            // The programs folder gets a trailing backslash, as AddAllBelow requires.
            AddAllBelow(ce::sh_get_special_folder_path(ce::CSIDL_PROGRAMS) + u"\\");
            SelectLauncherRow(list_, 0);
            break;
        case kDeleteAll:
            Working().RemoveAll();
            icons.RemoveAll();
            ce::send_message(list_, ce::LVM_DELETEALLITEMS, 0, 0);
            break;
        case ce::IDOK:
            Confirm();
            // Returns without updating the buttons because Confirm has detached the icons and
            // dropped the working list.
            return;
        default:
            return;
    }
    UpdateUpDown();
}

// Save writes the registry when the working list is the loaded database. The image list is
// detached before its icons are cleared, and the handle is reset so the next Create loads afresh.
void LauncherProgramsPage::Confirm() {
    Working().Save();
    ce::send_message(list_, ce::LVM_SETIMAGELIST, ce::LVSIL_SMALL, 0);
    TheLauncherIconLists().RemoveAll();
    TheWorkingLauncherList().reset();
    NotifyOtherModule(MODULE_LAUNCHER_TODAY, NOTIFY_RELOAD);
    NotifyOtherModule(MODULE_TASK_LAUNCHER, NOTIFY_RELOAD);
}

// The flat buttons see each message first; if either consumes it, the page returns true. Otherwise
// a list item change updates Up and Down, and commands go to Command by id.
bool LauncherProgramsPage::Handle(ce::HWND window, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    if (add_all_.MessageHook(window, message, wparam, lparam) ||
        delete_all_.MessageHook(window, message, wparam, lparam))
        return true;
    if (message == ce::WM_NOTIFY) {
        const auto* header = reinterpret_cast<const ce::NMHDR*>(lparam);
        if (header->idFrom == kList && header->code == ce::LVN_ITEMCHANGED) UpdateUpDown();
        return false;
    }
    if (message == ce::WM_COMMAND) Command(ce::LOWORD(wparam));
    return false;
}

}  // namespace padkit
