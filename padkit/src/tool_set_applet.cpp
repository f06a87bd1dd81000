// The tool-set page: its rows, what each check box switches, and OK.
#include "padkit/tool_set_applet.h"

#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/registry.h"
#include "ce/shell.h"
#include "ce/window.h"
#include "engine/resident_switch.h"
#include "notification.h"
#include "padkit/padkit.h"
#include "settings_dialog_support.h"
#include "toolnest_settings.h"
#include "utility/suite_utils.h"

using engine::ResidentSwitchColumn;
using engine::SoftReset;
using engine::SwitchResident;

namespace padkit {
namespace {

// Ids of the four switch check boxes.
constexpr int kButtonsCheck = 1110, kLauncherTodayCheck = 1113, kSysInfoCheck = 1115, kMinimizeCheck = 1116;
// Ids of the six Settings buttons, one for each row.
constexpr int kButtonsSettings = 1117, kLauncherSettings = 1118, kSwitcherSettings = 1119, kProgramsSettings = 1120,
              kSysInfoSettings = 1122, kMinimizeSettings = 1123;

// Passed as the product key when the resident buttons module is switched and when the minimize
// program's install path is looked up.
constexpr char16_t kProductKey[] = u"KORU Ondo. Toolnest";
// The minimize program's file name, used both to find its installed path and to name its startup
// shortcut.
constexpr char16_t kMinimizeProgram[] = u"minimize.exe";
// Today item keys whose "Enabled" value Start reads and SwitchTodayItem writes.
constexpr char16_t kLauncherTodayKey[] = u"Software\\Microsoft\\Today\\Items\\KORU Launcher";
constexpr char16_t kSysInfoTodayKey[] = u"Software\\Microsoft\\Today\\Items\\KORU System Info";
// The Today screen reloads its items when it hears this.
constexpr ce::WPARAM kTodayItemsChanged = 0xF2;

// One line of the page: its check box (if any), its Settings button and its picture.
struct Row {
    const char16_t* caption;
    int check;  // 0: the component cannot be switched here
    int settings;
    int bitmap;  // index into the applet's bitmaps
};
// The order here sets each row's height on the page and its index into pictures_ and captions_;
// the first two rows have no check box, so their Settings buttons stay enabled.
constexpr Row kRows[] = {
    {u"Task Launcher", 0, kLauncherSettings, 1},
    {u"Task Switcher", 0, kSwitcherSettings, 2},
    {u"Buttons Mapping", kButtonsCheck, kButtonsSettings, 0},
    {u"Launcher Today Plug-in", kLauncherTodayCheck, kProgramsSettings, 3},
    {u"SystemInfo Today Plug-in", kSysInfoCheck, kSysInfoSettings, 5},
    {u"Minimize Button", kMinimizeCheck, kMinimizeSettings, 6},
};
// The top of a row on a normal screen: row 0 at 35, row 5 at 35 + 23 × 5 = 150.
constexpr int RowTop(int row) { return 35 + 23 * row; }

// The hint Paint draws below the rows on screens that are not narrow.
constexpr std::u16string_view kHint =
    u"Check/uncheck appropriate components \nto enable/disable them.\nPress Settings button for additional options.";
// Asked by Confirm after the buttons switch has changed.
constexpr std::u16string_view kSoftResetQuestion =
    u"For modification it is required soft reset. \n\t\t\t\t\tReset now?";

// Reads a DWORD switch under HKEY_LOCAL_MACHINE; a missing key or value reads as 0, so "off" and
// "never set" look the same.
ce::DWORD ReadSwitch(const char16_t* key_path, const char16_t* name) {
    ce::HKEY key = 0;
    ce::DWORD value = 0, size = sizeof value;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, key_path, 0, &key) != ce::ERROR_SUCCESS) return 0;
    if (ce::reg_query_value_ex(key, name, nullptr, reinterpret_cast<ce::BYTE*>(&value), &size) != ce::ERROR_SUCCESS)
        value = 0;
    ce::reg_close_key(key);
    return value;
}

// Handed to SwitchResident on every buttons click; its callback asks the buttons module to close.
ResidentSwitchColumn ButtonsColumn() {
    // Keys opened, never created; the applet is shown before the program starts.
    return {kProductKey, false, [] { NotifyOtherModule(MODULE_BUTTONS, NOTIFY_CLOSE); }, true};
}

}  // namespace

// The bitmaps are loaded in the order that Row::bitmap counts: 0 button mapping, 1 launcher, 2
// switcher, 3 launcher Today, 5 system information, 6 minimize; the unnamed pointer parameter is
// not used.
ToolSetApplet::ToolSetApplet(ce::HINSTANCE instance, void*, const ToolSetBitmapIds& bitmaps, int icon_id,
                             DialogBase& buttons)
    : AppletBase(instance, u"Toolnest", icon_id, &Proc),
      bitmaps_{ce::load_bitmap(instance, bitmaps.button_mapping), ce::load_bitmap(instance, bitmaps.task_launcher),
               ce::load_bitmap(instance, bitmaps.task_switcher),  ce::load_bitmap(instance, bitmaps.launcher_today),
               ce::load_bitmap(instance, bitmaps.unused),         ce::load_bitmap(instance, bitmaps.sysinfo_today),
               ce::load_bitmap(instance, bitmaps.minimize)},
      font_(MakeTahoma(400)),
      link_font_(MakeTahoma(700, true)),
      buttons_(buttons),
      launcher_(module_instance()),
      switcher_(module_instance()),
      programs_(module_instance()),
      sysinfo_(module_instance()),
      minimize_(module_instance()) {}

// Frees each loaded bitmap; the picture controls only borrowed them.
ToolSetApplet::~ToolSetApplet() {
    for (ce::HBITMAP bitmap : bitmaps_) ce::delete_object(bitmap);
}

// Creates each row's controls, then sets each switch and its Settings button from the stored
// state.
void ToolSetApplet::Start(ce::HWND page) {
    // Only clicks of this run ask for a soft reset.
    soft_reset_ = false;
    const ce::HINSTANCE module = instance();
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        const Row& row = kRows[i];
        const int y = RowTop(i);
        // Pictures and captions get id 0, so their handles are kept in pictures_ and captions_ for
        // Arrange, which cannot find them by id.
        if (row.check) CreateRow(page, module, {row.check, u"BUTTON", u"", kCheckBox, 8, y, 15, 15}, ce::WS_VISIBLE, 0);
        pictures_[i] = CreateRow(page, module, {0, u"STATIC", u"", ce::WS_VISIBLE | ce::SS_BITMAP, 28, y, 16, 16}, 0,
                                 0);
        // STM_SETIMAGE hands the picture control the row's bitmap.
        ce::send_message(pictures_[i], ce::STM_SETIMAGE, ce::IMAGE_BITMAP, ce::LPARAM(bitmaps_[row.bitmap]));
        captions_[i] = CreateRow(page, module, {0, u"STATIC", row.caption, ce::WS_VISIBLE, 48, y, 125, 15}, 0, font_);
        // Switchable rows start with Settings disabled; the states loop below enables the button
        // when the switch is on.
        CreateRow(page, module, {row.settings, u"BUTTON", u"Settings", ce::WS_VISIBLE, 175, y, 58, 17},
                  row.check ? ce::WS_DISABLED : 0, font_);
    }
    // Where each switch is stored: buttons and minimize under the tool family's key, the Today
    // items in the "Enabled" value of their own Today keys.
    const struct {
        const char16_t* key;
        const char16_t* value;
        int check, settings;
    } states[] = {
        {kToolnestKey, u"buttons", kButtonsCheck, kButtonsSettings},
        {kLauncherTodayKey, u"Enabled", kLauncherTodayCheck, kProgramsSettings},
        {kSysInfoTodayKey, u"Enabled", kSysInfoCheck, kSysInfoSettings},
        {kToolnestKey, u"minimize", kMinimizeCheck, kMinimizeSettings},
    };
    for (const auto& state : states) {
        const bool on = ReadSwitch(state.key, state.value) != 0;
        SetChecked(page, state.check, on);
        EnableItem(page, state.settings, on);
    }
    // Brings the page to the front once it is filled.
    ce::set_foreground_window(page);
}

// The base layout runs first, then the rows are moved on narrow screens.
void ToolSetApplet::LayoutPortrait(ce::HWND page) {
    DialogBase::LayoutPortrait(page);
    Arrange(page, false);
}

// The same as upright, with the landscape spacing.
void ToolSetApplet::LayoutLandscape(ce::HWND page) {
    DialogBase::LayoutLandscape(page);
    Arrange(page, true);
}

// Moves the rows to the narrow screen's places; each control keeps its id or saved handle, so only
// its position and size change.
void ToolSetApplet::Arrange(ce::HWND page, bool landscape) {
    // Elsewhere the rows stay where they were made.
    if (!NarrowScreen()) return;
    // Upright a long caption shows the words that fit its line ("Launcher Today").
    const int step = landscape ? 16 : 23;
    // Captions are narrower upright because the Settings button starts at x 128 instead of 168.
    const int caption_width = landscape ? 126 : 88;
    const int button_x = landscape ? 168 : 128, button_width = landscape ? 48 : 44, button_height = landscape ? 15 : 17;
    constexpr ce::UINT kMove = ce::SWP_NOZORDER | ce::SWP_NOSIZE;
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        // Rows start at 28: upright, row 2 is at 28 + 23 × 2 = 74; turned, at 28 + 16 × 2 = 60.
        const int y = 28 + step * i;
        // SWP_NOSIZE keeps the box and picture sizes; only the captions and buttons are resized.
        if (kRows[i].check) ce::set_window_pos(ce::get_dlg_item(page, kRows[i].check), 0, 4, y, 0, 0, kMove);
        ce::set_window_pos(pictures_[i], 0, 21, y, 0, 0, kMove);
        ce::set_window_pos(captions_[i], 0, 39, y, caption_width, 15, ce::SWP_NOZORDER);
        ce::set_window_pos(ce::get_dlg_item(page, kRows[i].settings), 0, button_x, y, button_width, button_height,
                           ce::SWP_NOZORDER);
    }
}

// Draws the "About" text and the hint over the page after the base painting.
void ToolSetApplet::Paint(ce::HDC dc) {
    DialogBase::Paint(dc);
    // A narrow screen has no room below the rows for the hint and "About".
    if (NarrowScreen()) return;
    // COLORREF stores blue in its high byte, so 0xFF0000 draws the text in blue.
    const ce::COLORREF old_color = ce::set_text_color(dc, 0xFF0000);
    const int old_mode = ce::set_bk_mode(dc, ce::TRANSPARENT);
    // "About" is only drawn: a tap on it does nothing.
    ce::HGDIOBJ old_font = ce::select_object(dc, link_font_);
    ce::RECT about{180, 250, 230, 265};
    ce::draw_text(dc, u"About", -1, &about, ce::DT_CENTER);
    // The hint uses the normal font and "About" the link font.
    ce::select_object(dc, font_);
    ce::RECT hint{9, 180, 232, 250};
    // draw_text with a length of -1 needs a terminated string, which a string_view does not
    // promise, hence the copy.
    ce::draw_text(dc, std::u16string(kHint).c_str(), -1, &hint, 0);
    // Restores the font, background mode and colour so the DC is left as it was given.
    ce::select_object(dc, old_font);
    ce::set_bk_mode(dc, old_mode);
    ce::set_text_color(dc, old_color);
}

// Applies the buttons switch at once by installing or removing the resident module.
void ToolSetApplet::SwitchButtons(ce::HWND page) {
    // Bit 0 of BM_GETSTATE is the checked state.
    const bool on = (ce::send_message(ce::get_dlg_item(page, kButtonsCheck), ce::BM_GETSTATE, 0, 0) & 1) != 0;
    EnableItem(page, kButtonsSettings, on);
    SwitchResident(on, ButtonsColumn());
    // Each click flips the flag, so switching on and then off again leaves no reset to ask for.
    soft_reset_ = !soft_reset_;
}

// Writes the Today item's "Enabled" value at once; the key is only opened, so an uninstalled
// item's key is not created, but its Settings button still follows the box.
void ToolSetApplet::SwitchTodayItem(ce::HWND page, const char16_t* key_path, int check, int settings) {
    const bool on = IsChecked(page, check);
    ce::HKEY key = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, key_path, 0, &key) == ce::ERROR_SUCCESS) {
        WriteDword(key, u"Enabled", on ? 1 : 0);
        ce::reg_close_key(key);
    }
    EnableItem(page, settings, on);
}

// Starts or stops the minimize program and its startup shortcut to match the box.
void ToolSetApplet::SwitchMinimize(ce::HWND page) {
    const bool on = IsChecked(page, kMinimizeCheck);
    EnableItem(page, kMinimizeSettings, on);
    if (!on) {
        // Turning off removes the startup shortcut and closes the running program.
        DeleteStartupShortcut(kMinimizeProgram);
        NotifyOtherModule(MODULE_MINIMIZE, NOTIFY_CLOSE);
        return;
    }
    // Without the tool family's folder there is nothing to start or to point at.
    const std::u16string path = GetInstalledProgramPath(kProductKey, kMinimizeProgram);
    // An empty path leaves the Settings button enabled while nothing is started.
    if (path.empty()) return;
    ShellOpen(path);
    // The path is quoted so a folder name with spaces stays one argument.
    ce::sh_create_shortcut(GetStartupShortcutPath(kMinimizeProgram), u"\"" + path + u"\"");
}

// Settings buttons and OK are acted on whatever the notification; the check boxes only on a click.
void ToolSetApplet::Command(ce::HWND page, int id, ce::WORD notification) {
    switch (id) {
        case kButtonsSettings:
            buttons_.DoModal(page, nullptr);
            return;
        case kLauncherSettings:
            launcher_.DoModal(page, nullptr);
            return;
        case kSwitcherSettings:
            switcher_.DoModal(page, nullptr);
            return;
        case kProgramsSettings:
            programs_.DoModal(page, nullptr);
            return;
        case kSysInfoSettings:
            sysinfo_.DoModal(page, nullptr);
            return;
        case kMinimizeSettings:
            minimize_.DoModal(page, nullptr);
            return;
        case ce::IDOK:
            Confirm(page);
            return;
        default:
            break;
    }
    // The boxes tell of focus changes too; only a click switches.
    if (notification != ce::BN_CLICKED) return;
    // Each switch takes effect as it is clicked; OK then records the state.
    switch (id) {
        case kButtonsCheck:
            SwitchButtons(page);
            break;
        case kLauncherTodayCheck:
            SwitchTodayItem(page, kLauncherTodayKey, kLauncherTodayCheck, kProgramsSettings);
            break;
        case kSysInfoCheck:
            SwitchTodayItem(page, kSysInfoTodayKey, kSysInfoCheck, kSysInfoSettings);
            break;
        case kMinimizeCheck:
            SwitchMinimize(page);
            break;
        default:
            break;
    }
}

// Saves every switch under the tool family's key, flags changed Today items for Stop, and offers a
// soft reset when the buttons switch changed.
void ToolSetApplet::Confirm(ce::HWND page) {
    ce::HKEY key = 0;
    if (ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, kToolnestKey, 0, &key) == ce::ERROR_SUCCESS) {
        // Buttons and minimize are written every time; only the Today switches are compared first.
        WriteDword(key, u"buttons", IsChecked(page, kButtonsCheck));
        for (const auto& [name, check] :
             {std::pair{u"launcher today", kLauncherTodayCheck}, std::pair{u"sysinfo today", kSysInfoCheck}}) {
            const ce::DWORD now = IsChecked(page, check);
            // An unchanged Today switch is skipped, so Stop broadcasts only after a real change; a
            // missing value reads as 0 and so matches an unchecked box.
            if (ReadSwitch(kToolnestKey, name) == now) continue;
            today_changed_ = true;
            WriteDword(key, name, now);
        }
        WriteDword(key, u"minimize", IsChecked(page, kMinimizeCheck));
        ce::reg_close_key(key);
    }
    // Asked only after an odd number of clicks on the buttons box during this run; "No" keeps the
    // new setting without resetting.
    if (soft_reset_ && ce::message_box(page, std::u16string(kSoftResetQuestion), u"Buttons", ce::MB_YESNO) == ce::IDYES)
        SoftReset();
}

// Broadcasts at most once per change: the flag is cleared before posting, so a second Stop does
// nothing.
void ToolSetApplet::Stop() {
    if (!today_changed_) return;
    today_changed_ = false;
    ce::post_message(ce::HWND_BROADCAST, ce::WM_SETTINGCHANGE, kTodayItemsChanged, 0);
}

// The page's window procedure: the shared handling runs first for every message, then the applet's
// own handlers.
ce::BOOL ToolSetApplet::Proc(ce::HWND page, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    DialogBase::Shared(page, message, wparam, lparam);
    auto* self = static_cast<ToolSetApplet*>(Of(page));
    // Until an applet is attached to the page there is nothing to dispatch to.
    if (!self) return 0;
    switch (message) {
        case ce::WM_INITDIALOG:
            self->Start(page);
            // Returning TRUE from WM_INITDIALOG lets the system give focus to the first control.
            return ce::TRUE;
        case ce::WM_HELP:
            ShowToolnestHelp(u"overview");
            return 0;
        case ce::WM_COMMAND:
            // The low word of wparam is the control id, the high word its notification code.
            self->Command(page, ce::LOWORD(wparam), ce::HIWORD(wparam));
            return 0;
        default:
            return 0;
    }
}

}  // namespace padkit
