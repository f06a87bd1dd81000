// The dialog that picks one program for the launcher and names it.
#include <array>

#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/process_local.h"
#include "ce/window.h"
#include "file_dialog.h"
#include "padkit/launcher_dialogs.h"
#include "settings_dialog_support.h"

namespace padkit {
namespace {

using namespace std::string_view_literals;

constexpr int kPath = 1180, kPicture = 1181, kName = 1183, kCancel = 1184;
// A push button with its text centred both ways, telling its focus too.
constexpr ce::DWORD kCentredButton = 0x4F00;
// With its 0s: a view made from the bare literal would end at the first one.
constexpr std::u16string_view kProgramFilter = u"Executable files (*.exe,*.lnk)\0*.exe;*.lnk\0\0"sv;

constexpr ControlRow kRows[] = {
    {1179, u"STATIC", u"Executable file path:", 0, 8, 35, 200, 15},
    {kPath, u"EDIT", u"\\", ce::WS_BORDER | ce::ES_AUTOHSCROLL, 8, 53, 200, 19},
    {kPicture, u"STATIC", nullptr, ce::WS_BORDER | ce::SS_NOTIFY | ce::SS_BITMAP, 214, 53, 16, 16},
    {1182, u"STATIC", u"Application name:", 0, 8, 84, 200, 19},
    {kName, u"EDIT", u"", ce::WS_BORDER | ce::ES_AUTOHSCROLL, 8, 103, 200, 19},
    {kCancel, u"BUTTON", u"Cancel", kCentredButton, 175, 140, 58, 17},
};

// A narrow screen: narrower boxes with the picker and Cancel inside it, the rows
// closer; elsewhere the table's places fit as they are.
constexpr Place kNarrow[] = {
    {1179, 6, 30, 164, 15}, {kPath, 6, 47, 142, 19}, {kPicture, 152, 47, 0, 0},
    {1182, 6, 72, 164, 15}, {kName, 6, 89, 164, 19}, {kCancel, 112, 116, 58, 17},
};
constexpr Place kNarrowTurned[] = {
    {1179, 6, 29, 208, 15}, {kPath, 6, 45, 186, 19}, {kPicture, 196, 45, 0, 0},
    {1182, 6, 68, 208, 15}, {kName, 6, 84, 208, 19}, {kCancel, 156, 106, 58, 17},
};

// The folder the user last chose a program in, shown at every start.
constexpr ce::ModuleLocal<std::u16string> last_folder;

}  // namespace

LauncherAppDlg::LauncherAppDlg(ce::HINSTANCE instance)
    : SettingsDialog(instance, u"Application", u"launcher"), bitmap_(ce::load_bitmap(instance, kSettingsBitmapId)) {
    SetLayouts({}, {}, {kNarrow, kNarrowTurned});
}

void LauncherAppDlg::SetItem(LauncherItemHandle item) { given_ = std::move(item); }

void LauncherAppDlg::Start(ce::HWND dialog) {
    confirmed_ = false;
    item_ = given_ ? LauncherItemFactory::Make(given_->kind(), given_->file(), given_->name()) : LauncherItemHandle();
    for (const ControlRow& row : kRows) CreateRow(dialog, instance(), row, ce::WS_VISIBLE, font());
    SetItemBitmap(dialog, kPicture, bitmap_);
    ce::set_window_text(ce::get_dlg_item(dialog, kPath), item_ ? item_->file() : *last_folder);
    if (item_) ce::set_window_text(ce::get_dlg_item(dialog, kName), item_->name());
}

void LauncherAppDlg::Choose(ce::HWND dialog) {
    std::array<char16_t, ce::MAX_PATH> file{};
    ce::DWORD size = ce::DWORD(file.size());
    FileDialogRequest request;
    request.owner = dialog;
    request.instance = instance();
    request.folder = *last_folder;
    request.filters = kProgramFilter;
    request.file = file.data();
    request.file_size = &size;
    if (!RunFileDialog(request, false, 0)) return;
    const std::u16string path(file.data());
    ce::set_window_text(ce::get_dlg_item(dialog, kPath), path);
    item_ = TheLauncherItemFactory().FromPath(path);
    if (item_ && !item_->name().empty()) ce::set_window_text(ce::get_dlg_item(dialog, kName), item_->name());
    if (const auto slash = path.find_last_of(u'\\'); slash != std::u16string::npos)
        *last_folder = path.substr(0, slash + 1);
}

void LauncherAppDlg::TakeTypedPath(ce::HWND dialog) {
    // The path box takes typing as well as the picker's choice. A folder alone names no
    // program, and a path the launcher's fields cannot hold whole is left out.
    const std::u16string path = ItemText(dialog, kPath);
    if ((item_ && path == item_->file()) || path.empty() || path.back() == u'\\' || path.back() == u'/' ||
        path.size() >= kLauncherTextUnits)
        return;
    item_ = TheLauncherItemFactory().FromPath(path);
    if (item_ && ItemText(dialog, kName).empty()) ce::set_window_text(ce::get_dlg_item(dialog, kName), item_->name());
}

void LauncherAppDlg::Command(ce::HWND dialog, int id, ce::WORD notification) {
    switch (id) {
        case ce::IDOK:
            confirmed_ = true;
            TakeTypedPath(dialog);
            // The name as the user left it; one cleared away is the file's, so that no
            // row of the launcher is nameless.
            if (item_) {
                const std::u16string name = ItemText(dialog, kName);
                item_->SetName(name.empty() ? LauncherNameOf(item_->file()) : name);
            }
            break;
        case kCancel:
            if (notification == ce::BN_CLICKED) ce::end_dialog(dialog, 0);
            break;
        case kPicture:
            if (notification == ce::STN_CLICKED) Choose(dialog);
            break;
        case kPath:
        case kName:
            FollowEditFocus(dialog, notification);
            break;
        default:
            break;
    }
}

}  // namespace padkit
