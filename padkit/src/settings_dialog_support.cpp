/*
 * Support shared by the settings dialogs. SettingsDialog's procedure sends initialisation to
 * Start, help to the tool family's help page at the dialog's anchor, and commands to Command.
 * Layout uses the narrow tables on a narrow screen, otherwise the turned places or the rows.
 * CreateRow and the placing functions build and move controls from ControlRow and Place tables.
 * The picture-list helpers fill a group of controls named by PictureListOptions, react to its
 * commands, and write it to the registry. Here the delay combo's entry i stands for i + 1 seconds.
 * A 24-bit folder picture is also built in memory.
 */
#include "settings_dialog_support.h"

#include <array>

#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/system.h"
#include "ce/window.h"
#include "file_dialog.h"
#include "padkit/toolnest_dialogs.h"
#include "utility/suite_utils.h"

namespace padkit {
namespace {

using namespace std::string_view_literals;

constexpr const char16_t* kDelayTexts[] = {u"1 second", u"2 seconds", u"3 seconds", u"4 seconds"};
// Must equal the number of kDelayTexts; entry i means i + 1 seconds.
constexpr int kDelayCount = 4;
constexpr ce::DWORD kSecond = 1000;

// The caption pictures lie below the tool family's own folder.
constexpr char16_t kPictureFolderKey[] = u"Software\\Apps\\KORU Toolnest";
// With its 0s: a view made from the bare literal would end at the first one.
constexpr std::u16string_view kPictureFilter = u"Picture files (*.bmp)\0*.bmp\0\0"sv;

// Little-endian, low byte first: 0x1234 gives 0x34 then 0x12.
void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}
// The low half goes first, matching Put16's byte order.
void Put32(std::vector<std::uint8_t>& out, unsigned value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Lets the user choose a .bmp for a caption picture, starting in the tool family's
// "Caption\<folder>"; the chosen path becomes the text of `edit_id`.
void ChooseCaptionPicture(ce::HWND dialog, ce::HINSTANCE instance, std::u16string_view folder, int edit_id) {
    // A folder longer than the value limit is not used, as for every install folder.
    const auto install = ReadRegistryText(ce::HKEY_LOCAL_MACHINE, kPictureFolderKey, u"InstallDir",
                                          kPathValueLimitBytes);
    // With no install folder, the dialog starts from an empty folder.
    const std::u16string start = install ? *install + u"\\Caption\\" + std::u16string(folder) : u"";
    std::array<char16_t, ce::MAX_PATH> file{};
    ce::DWORD size = ce::DWORD(file.size());
    FileDialogRequest request;
    request.owner = dialog;
    request.instance = instance;
    request.folder = start;
    request.filters = kPictureFilter;
    request.file = file.data();
    request.file_size = &size;
    // Only a confirmed choice changes the edit box.
    if (RunFileDialog(request, false, 0)) ce::set_window_text(ce::get_dlg_item(dialog, edit_id), file.data());
}

}  // namespace

SettingsDialog::SettingsDialog(ce::HINSTANCE instance, std::u16string_view title, std::u16string_view help_anchor)
    : DialogBase(instance, title, &Proc), help_anchor_(help_anchor), font_(MakeTahoma(400)) {}

// The base layout runs first, then the table places.
void SettingsDialog::LayoutPortrait(ce::HWND dialog) {
    DialogBase::LayoutPortrait(dialog);
    PlaceLayout(dialog, false, rows_, turned_, narrow_);
}

void SettingsDialog::LayoutLandscape(ce::HWND dialog) {
    DialogBase::LayoutLandscape(dialog);
    PlaceLayout(dialog, true, rows_, turned_, narrow_);
}

// INITDIALOG returns TRUE, and every other message gets 0. WM_COMMAND is split into control id and
// notification code.
ce::BOOL SettingsDialog::Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    DialogBase::Shared(dialog, message, wparam, lparam);
    auto* self = static_cast<SettingsDialog*>(Of(dialog));
    if (!self) return 0;
    switch (message) {
        case ce::WM_INITDIALOG:
            self->Start(dialog);
            return ce::TRUE;
        case ce::WM_HELP:
            ShowToolnestHelp(self->help_anchor_);
            return 0;
        case ce::WM_COMMAND:
            self->Command(dialog, ce::LOWORD(wparam), ce::HIWORD(wparam));
            return 0;
        default:
            return 0;
    }
}

ce::HWND CreateRow(ce::HWND parent, ce::HINSTANCE instance, const ControlRow& row, ce::DWORD extra, ce::HFONT font) {
    // STATIC controls get no tab stop, and every other class gets one.
    const bool focusable = std::u16string_view(row.window_class) != u"STATIC";
    const ce::DWORD style = row.style | ce::WS_CHILD | extra | (focusable ? ce::WS_TABSTOP : 0);
    const ce::HWND control = ce::create_window_ex(0, row.window_class, row.text ? row.text : u"", style, row.x, row.y,
                                                  row.width, row.height, parent, ce::HMENU(row.id), instance, nullptr);
    // The font is sent only when the control exists and a font was given. TRUE makes the control
    // redraw.
    if (control && font) ce::send_message(control, ce::WM_SETFONT, ce::WPARAM(font), ce::TRUE);
    return control;
}

// Picture statics are placed with width and height 0, so PlaceControls keeps the size the picture
// gave them.
void PlaceRows(ce::HWND parent, std::span<const ControlRow> rows) {
    for (const ControlRow& row : rows) {
        const bool picture = std::u16string_view(row.window_class) == u"STATIC" &&
                             (row.style & ce::SS_TYPEMASK) == ce::SS_BITMAP;
        const Place place{row.id, row.x, row.y, picture ? 0 : row.width, picture ? 0 : row.height};
        PlaceControls(parent, {&place, 1});
    }
}

void PlaceControls(ce::HWND parent, std::span<const Place> places) {
    for (const Place& place : places) {
        // Only when both are zero is the size kept. Any nonzero value sets both width and height.
        const ce::UINT keep_size = place.width || place.height ? 0 : ce::SWP_NOSIZE;
        ce::set_window_pos(ce::get_dlg_item(parent, place.id), 0, place.x, place.y, place.width, place.height,
                           ce::SWP_NOZORDER | keep_size);
    }
}

// The narrow tables win only when the one for this orientation is non-empty and the screen is
// narrow. Otherwise landscape uses `turned` and portrait uses `rows`.
void PlaceLayout(ce::HWND parent, bool landscape, std::span<const ControlRow> rows, std::span<const Place> turned,
                 NarrowPlaces narrow) {
    const std::span<const Place> narrow_places = landscape ? narrow.turned : narrow.upright;
    if (!narrow_places.empty() && DialogBase::NarrowScreen())
        PlaceControls(parent, narrow_places);
    else if (landscape)
        PlaceControls(parent, turned);
    else
        PlaceRows(parent, rows);
}

void ShowRows(ce::HWND parent, std::span<const ControlRow> rows, int command) {
    for (const ControlRow& row : rows) ce::show_window(ce::get_dlg_item(parent, row.id), command);
}

// Ored into the control's current style, so other style bits stay.
void AddTabStop(ce::HWND control) {
    ce::set_window_long(control, ce::GWL_STYLE, ce::get_window_long(control, ce::GWL_STYLE) | ce::WS_TABSTOP);
}

// Only BST_CHECKED counts, so an indeterminate box reads as unchecked.
bool IsChecked(ce::HWND dialog, int id) {
    return ce::send_message(ce::get_dlg_item(dialog, id), ce::BM_GETCHECK, 0, 0) == ce::BST_CHECKED;
}

void SetChecked(ce::HWND dialog, int id, bool checked) {
    ce::send_message(ce::get_dlg_item(dialog, id), ce::BM_SETCHECK, checked ? ce::BST_CHECKED : 0, 0);
}

void EnableItem(ce::HWND dialog, int id, bool enable) {
    ce::enable_window(ce::get_dlg_item(dialog, id), enable ? ce::TRUE : ce::FALSE);
}

void SetItemBitmap(ce::HWND dialog, int id, ce::HBITMAP bitmap) {
    ce::send_message(ce::get_dlg_item(dialog, id), ce::STM_SETIMAGE, ce::IMAGE_BITMAP, ce::LPARAM(bitmap));
}

std::u16string ItemText(ce::HWND dialog, int id) { return ce::get_window_text(ce::get_dlg_item(dialog, id)); }

void FillDelayCombo(ce::HWND combo) {
    for (const char16_t* text : kDelayTexts) ce::send_message(combo, ce::CB_ADDSTRING, 0, ce::LPARAM(text));
}

// Whole seconds, truncated. Examples: 2500 gives 2 and entry 1; 500 gives -1, and so does 5000.
int DelayEntry(ce::DWORD milliseconds) {
    const ce::DWORD seconds = milliseconds / kSecond;
    return seconds >= 1 && seconds <= kDelayCount ? int(seconds) - 1 : -1;
}

// No selection (-1) gives 0. Entry 1 gives 2000, so 2500 read in comes back out as 2000.
ce::DWORD DelayOf(int entry) { return entry < 0 ? 0 : ce::DWORD(entry + 1) * kSecond; }

// Raises the input panel when an edit gains focus and lowers it when the edit loses focus.
void FollowEditFocus(ce::HWND dialog, ce::WORD notification) {
    if (notification == ce::EN_SETFOCUS)
        ce::sh_sip_preference(dialog, ce::SIP_UP);
    else if (notification == ce::EN_KILLFOCUS)
        ce::sh_sip_preference(dialog, ce::SIP_DOWN);
}

// Fills the delay combo every time, so call it once per dialog. A delay with no entry selects
// none. A nonzero view checks the icons choice.
void ShowPictureListOptions(ce::HWND dialog, const PictureListOptions& ids, bool caption, const char16_t* file,
                            bool automatic, ce::DWORD delay, ce::DWORD view) {
    FillDelayCombo(ce::get_dlg_item(dialog, ids.delay));
    SetChecked(dialog, ids.caption, caption);
    EnableItem(dialog, ids.file, caption);
    EnableItem(dialog, ids.picture, caption);
    // The box takes no more than is stored, so the user sees what OK keeps.
    ce::send_message(ce::get_dlg_item(dialog, ids.file), ce::EM_LIMITTEXT, ce::MAX_PATH - 1, 0);
    ce::set_window_text(ce::get_dlg_item(dialog, ids.file), file);
    SetChecked(dialog, ids.automatic, automatic);
    ce::send_message(ce::get_dlg_item(dialog, ids.delay), ce::CB_SETCURSEL, ce::WPARAM(DelayEntry(delay)), 0);
    EnableItem(dialog, ids.delay, automatic);
    SetChecked(dialog, view ? ids.icons : ids.list, true);
}

// Toggling the caption box enables or disables the file box and the picture with it. A click on
// the picture opens the chooser for the file box.
void PictureListCommand(ce::HWND dialog, ce::HINSTANCE instance, const PictureListOptions& ids, int id,
                        ce::WORD notification) {
    if (id == ids.caption) {
        EnableItem(dialog, ids.file, IsChecked(dialog, ids.caption));
        EnableItem(dialog, ids.picture, IsChecked(dialog, ids.caption));
    } else if (id == ids.automatic) {
        EnableItem(dialog, ids.delay, IsChecked(dialog, ids.automatic));
    } else if (id == ids.file) {
        FollowEditFocus(dialog, notification);
    } else if (id == ids.picture && notification == ce::STN_CLICKED) {
        ChooseCaptionPicture(dialog, instance, ids.picture_folder, ids.file);
    }
}

void WritePictureListOptions(ce::HKEY key, ce::HWND dialog, const PictureListOptions& ids) {
    WriteDword(key, u"caption", IsChecked(dialog, ids.caption));
    // At most 259 characters, terminated.
    const std::u16string file = ItemText(dialog, ids.file).substr(0, ce::MAX_PATH - 1);
    // The size is in bytes and counts the terminator: 10 characters give 22.
    ce::reg_set_value_ex(key, u"caption file", ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(file.c_str()),
                         ce::DWORD((file.size() + 1) * 2));
    WriteDword(key, ids.automatic_value, IsChecked(dialog, ids.automatic));
    const auto entry = ce::LONG(ce::send_message(ce::get_dlg_item(dialog, ids.delay), ce::CB_GETCURSEL, 0, 0));
    // With no delay selected, 0 milliseconds is written.
    WriteDword(key, ids.delay_value, DelayOf(entry));
    // List checked gives 0 and otherwise 1, the reverse of ShowPictureListOptions' reading of
    // view.
    WriteDword(key, u"view", IsChecked(dialog, ids.list) ? 0 : 1);
}

// Starts peghelp.exe with the topic as its command line.
void ShowHelp(std::u16string_view topic) { ce::create_process(u"peghelp.exe", topic, nullptr); }

// Example: anchor "minimize" gives "file:KoruToolnest_help.htm#minimize".
void ShowToolnestHelp(std::u16string_view anchor) { ShowHelp(u"file:KoruToolnest_help.htm#" + std::u16string(anchor)); }

// Writes the four bytes of `value` as a REG_DWORD.
void WriteDword(ce::HKEY key, const char16_t* name, ce::DWORD value) {
    ce::reg_set_value_ex(key, name, ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&value), sizeof value);
}

// BMP layout: a 14-byte file header and a 40-byte info header put the pixels at offset 54, in 768
// bytes, for 822 bytes in all. The six trailing header fields are zero except the image size.
std::vector<std::uint8_t> SettingsBitmapBytes() {
    // A 16x16 24-bit picture: a yellow folder with a darker tab on white.
    constexpr int kSize = 16;
    // 48 bytes per row, so no row padding is needed.
    constexpr unsigned kRowBytes = kSize * 3;  // already a multiple of 4
    constexpr unsigned kPixels = kRowBytes * kSize;
    std::vector<std::uint8_t> out{'B', 'M'};
    Put32(out, 54 + kPixels);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, kSize);
    Put32(out, kSize);
    Put16(out, 1);
    Put16(out, 24);
    for (int i = 0; i < 6; ++i) Put32(out, i == 1 ? kPixels : 0);
    // A positive height means bottom-up storage, so rows are written from 15 down to 0. Here row 0
    // is the picture's top, with the tab in rows 2 to 3 above the body in rows 4 to 13.
    for (int row = kSize - 1; row >= 0; --row)  // bottom-up
        for (int x = 0; x < kSize; ++x) {
            const bool tab = row >= 2 && row <= 3 && x >= 1 && x <= 6;
            const bool body = row >= 4 && row <= 13 && x >= 1 && x <= 14;
            const bool edge = body && (row == 4 || row == 13 || x == 1 || x == 14);
            // Bytes are in blue, green, red order.
            std::array<std::uint8_t, 3> bgr{0xFF, 0xFF, 0xFF};
            if (edge || tab)
                bgr = {0x00, 0x80, 0xC0};
            else if (body)
                bgr = {0x40, 0xD0, 0xF8};
            out.insert(out.end(), bgr.begin(), bgr.end());
        }
    return out;
}

}  // namespace padkit
