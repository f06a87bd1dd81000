// The page base of the launcher's sheets and the launcher's general options.
#include "ce/commctrl.h"
#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/registry.h"
#include "ce/window.h"
#include "notification.h"
#include "padkit/launcher_dialogs.h"
#include "settings_dialog_support.h"
#include "toolnest_settings.h"

namespace padkit {
namespace {

// Control ids shared by kRows, the layout tables and kOptions; the same id must appear in each of
// them.
constexpr int kCaption = 1126, kCaptionFile = 1127, kPicture = 1128, kAutorun = 1129, kDelay = 1130, kList = 1131,
              kIcons = 1132;

// Hands the seven ids and three texts to the shared picture-list helpers, which create, fill,
// react to and write these controls.
constexpr PictureListOptions kOptions{kCaption, kCaptionFile, kPicture,    kAutorun,   kDelay,
                                      kList,    kIcons,       u"Launcher", u"autorun", u"autorun after"};

// Made hidden and disabled where the table says; shown with the page.
constexpr ControlRow kRows[] = {
    {kCaption, u"BUTTON", u"Enable caption picture", kCheckBox, 8, 35, 200, 15},
    {kCaptionFile, u"EDIT", u"", ce::WS_BORDER | ce::ES_AUTOHSCROLL | ce::WS_DISABLED, 8, 58, 200, 19},
    // Given a size, unlike a bitmap static that takes its picture's, so it can be tapped.
    {kPicture, u"STATIC", nullptr, ce::WS_BORDER | ce::SS_NOTIFY | ce::SS_BITMAP | ce::WS_DISABLED, 212, 58, 16, 16},
    {kAutorun, u"BUTTON", u"Enable autorun after", kCheckBox, 8, 97, 200, 15},
    {kDelay, u"COMBOBOX", nullptr, ce::WS_VSCROLL | ce::CBS_DROPDOWNLIST | ce::WS_DISABLED, 8, 119, 224, 60},
    {kList, u"BUTTON", u"View programs as List", kRadio, 8, 157, 180, 15},
    {kIcons, u"BUTTON", u"View programs as Icons", kRadio, 8, 179, 180, 15},
};

// On a turned screen, above the tab strip: the rows closer, the views side by side.
constexpr Place kLandscape[] = {
    {kCaption, 8, 35, 200, 15}, {kCaptionFile, 8, 53, 200, 19}, {kPicture, 212, 53, 0, 0},   {kAutorun, 8, 78, 200, 15},
    {kDelay, 8, 96, 224, 60},   {kList, 8, 122, 150, 15},       {kIcons, 160, 122, 155, 15},
};

// A narrow screen: one column upright; turned, the file beside its box and the delay
// beside its own, above the tab strip.
constexpr Place kNarrow[] = {
    {kCaption, 6, 29, 164, 15}, {kCaptionFile, 6, 46, 142, 19}, {kPicture, 152, 46, 0, 0}, {kAutorun, 6, 67, 164, 15},
    {kDelay, 6, 84, 164, 60},   {kList, 6, 107, 164, 15},       {kIcons, 6, 124, 164, 15},
};
// Picture entries in every table have width and height 0, while kRows gives the picture a 16 by 16
// size.
constexpr Place kNarrowTurned[] = {
    {kCaption, 6, 30, 128, 15}, {kCaptionFile, 136, 29, 56, 19}, {kPicture, 196, 29, 0, 0}, {kAutorun, 6, 51, 118, 15},
    {kDelay, 126, 50, 88, 60},  {kList, 6, 71, 208, 15},         {kIcons, 6, 87, 208, 15},
};

}  // namespace

// Keeps a reference to the sheet, so the sheet must outlive the page. The font made here is given
// to the page's button rows.
PropertyPageBase::PropertyPageBase(DialogBase& sheet, int index, std::u16string_view tab_text,
                                   std::u16string_view title)
    : sheet_(sheet), index_(index), tab_text_(tab_text), title_(title), font_(MakeTahoma(400)) {}

// Show sets the sheet's title for parent_ to this page's title, and Hide clears it; parent_ is set
// by Create, so Create must come first.
void PropertyPageBase::Show() { sheet_.SetTitle(title_, parent_); }

void PropertyPageBase::Hide() { sheet_.SetTitle(u"", parent_); }

// The parent is recorded before the tab check, so a page created without a tab strip still has it
// for Show, Hide and its controls.
void PropertyPageBase::Create(ce::HWND parent, ce::HWND tabs) {
    parent_ = parent;
    if (!tabs) return;
    ce::TCITEM tab;
    // Only the text mask is set, so the tab control reads no other field of the otherwise unset
    // TCITEM.
    tab.mask = ce::TCIF_TEXT;
    tab.pszText = tab_text_.data();
    ce::send_message(tabs, ce::TCM_INSERTITEM, ce::WPARAM(index_), ce::LPARAM(&tab));
}

LauncherGeneralPage::LauncherGeneralPage(DialogBase& sheet, int index, ce::HINSTANCE instance)
    : PropertyPageBase(sheet, index, u"General", u"Launcher Settings :: General"),
      bitmap_(ce::load_bitmap(instance, kSettingsBitmapId)) {}

// Builds every row from kRows, giving the page font to buttons only; the others get 0. It then
// sets the picture and fills the controls from the stored launcher parameters.
void LauncherGeneralPage::Create(ce::HWND parent, ce::HWND tabs) {
    PropertyPageBase::Create(parent, tabs);
    for (const ControlRow& row : kRows) {
        const bool button = std::u16string_view(row.window_class) == u"BUTTON";
        CreateRow(parent, instance(), row, 0, button ? font() : 0);
    }
    SetItemBitmap(parent, kPicture, bitmap_);
    // Zero-initialised, so any field that GetLauncherParameters leaves unset is shown as zero.
    LauncherParameters stored{};
    GetLauncherParameters(&stored);
    ShowPictureListOptions(parent, kOptions, stored.show_caption, stored.caption_file, stored.autorun,
                           stored.autorun_delay, stored.view);
}

void LauncherGeneralPage::Show() {
    PropertyPageBase::Show();
    // Only the controls in kRows are shown or hidden; the base class handles the title.
    ShowRows(parent(), kRows, ce::SW_SHOW);
}

void LauncherGeneralPage::Hide() {
    PropertyPageBase::Hide();
    ShowRows(parent(), kRows, ce::SW_HIDE);
}

// Chooses among the upright rows, the turned places and the narrow pair; the choice is made inside
// PlaceLayout.
void LauncherGeneralPage::Layout(bool landscape) {
    PlaceLayout(parent(), landscape, kRows, kLandscape, {kNarrow, kNarrowTurned});
}

// Only WM_COMMAND is acted on. OK writes the options, and every other command goes to the shared
// helper with the control id and notification code. The method returns false in every case.
bool LauncherGeneralPage::Handle(ce::HWND window, ce::UINT message, ce::WPARAM wparam, ce::LPARAM) {
    if (message != ce::WM_COMMAND) return false;
    if (ce::LOWORD(wparam) == ce::IDOK)
        Confirm();
    else
        PictureListCommand(window, instance(), kOptions, ce::LOWORD(wparam), ce::HIWORD(wparam));
    return false;
}

// Creates the launcher key if it is missing before writing the options. The reload notice is sent
// even when the key could not be created.
void LauncherGeneralPage::Confirm() {
    const ce::HWND window = parent();
    ce::HKEY key = 0;
    if (ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, kLauncherKey, 0, &key) == ce::ERROR_SUCCESS) {
        WritePictureListOptions(key, window, kOptions);
        ce::reg_close_key(key);
    }
    NotifyOtherModule(MODULE_LAUNCHER_TODAY, NOTIFY_RELOAD);
}

}  // namespace padkit
