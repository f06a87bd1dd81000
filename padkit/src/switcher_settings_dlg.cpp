// The task switcher's settings.
#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/registry.h"
#include "ce/window.h"
#include "notification.h"
#include "padkit/toolnest_dialogs.h"
#include "settings_dialog_support.h"
#include "toolnest_settings.h"

namespace padkit {
namespace {

// Consecutive control ids, 1141 to 1148; they are the keys that tie each entry of kRows to its
// entries in the landscape and narrow Place tables.
constexpr int kCaption = 1141, kCaptionFile = 1142, kPicture = 1143, kAutoselect = 1144, kDelay = 1145, kList = 1146,
              kIcons = 1147, kAddons = 1148;

// The shared picture-and-list helpers get the ids of the switcher's controls here; the last two
// texts match the value names that GetSwitcherParameters reads ("autoselect", "autoselect after").
constexpr PictureListOptions kOptions{kCaption, kCaptionFile, kPicture,    kAutoselect,   kDelay,
                                      kList,    kIcons,       u"Switcher", u"autoselect", u"autoselect after"};

// The controls as made for an upright screen, each with its id, class, text, style and box; the 16
// by 16 picture sits at x 214, just right of the 200-wide file edit.
constexpr ControlRow kRows[] = {
    {kCaption, u"BUTTON", u"Enable caption picture", kCheckBox, 8, 35, 200, 15},
    {kCaptionFile, u"EDIT", u"", ce::WS_BORDER | ce::ES_AUTOHSCROLL, 8, 58, 200, 19},
    {kPicture, u"STATIC", nullptr, ce::WS_BORDER | ce::SS_NOTIFY | ce::SS_BITMAP, 214, 58, 16, 16},
    {kAutoselect, u"BUTTON", u"Enable autoselect after", kCheckBox, 8, 97, 200, 19},
    {kDelay, u"COMBOBOX", nullptr, ce::WS_VSCROLL | ce::CBS_DROPDOWNLIST, 8, 119, 224, 60},
    {kList, u"BUTTON", u"View programs as List", kRadio, 8, 157, 200, 19},
    {kIcons, u"BUTTON", u"View programs as Icon", kRadio, 8, 179, 200, 19},
    {kAddons, u"BUTTON", u"Show \"Programs\" and \"Settings\"", kCheckBox, 8, 211, 200, 19},
};

// A turned screen is too low for the upright column: the views side by side.
constexpr Place kLandscape[] = {
    {kCaption, 8, 35, 200, 15},    {kCaptionFile, 8, 53, 200, 19}, {kPicture, 214, 53, 0, 0},
    {kAutoselect, 8, 78, 200, 19}, {kDelay, 8, 98, 224, 60},       {kList, 8, 124, 150, 19},
    {kIcons, 160, 124, 155, 19},   {kAddons, 8, 148, 220, 19},
};

// A narrow screen: one column upright; turned, the file beside its box and the delay
// beside its own.
constexpr Place kNarrow[] = {
    {kCaption, 6, 29, 164, 16},    {kCaptionFile, 6, 47, 142, 19}, {kPicture, 152, 47, 0, 0},
    {kAutoselect, 6, 68, 164, 17}, {kDelay, 6, 86, 164, 60},       {kList, 6, 108, 164, 17},
    {kIcons, 6, 126, 164, 17},     {kAddons, 2, 146, 172, 17},
};
constexpr Place kNarrowTurned[] = {
    {kCaption, 6, 30, 128, 16},    {kCaptionFile, 136, 29, 56, 19}, {kPicture, 196, 29, 0, 0},
    {kAutoselect, 6, 51, 130, 17}, {kDelay, 138, 50, 76, 60},       {kList, 6, 72, 208, 17},
    {kIcons, 6, 89, 208, 17},      {kAddons, 6, 106, 208, 17},
};

}  // namespace

// Loads the caption-picture bitmap and registers the upright rows, the landscape places and the
// narrow pair, so the base dialog can move the controls when the screen turns.
SwitcherSettingsDlg::SwitcherSettingsDlg(ce::HINSTANCE instance)
    : SettingsDialog(instance, u"Switcher Settings", u"switcher"),
      bitmap_(ce::load_bitmap(instance, kSettingsBitmapId)) {
    SetLayouts(kRows, kLandscape, {kNarrow, kNarrowTurned});
}

// Builds every control, then fills them from the stored settings; the controls must exist before
// the Set calls, which look them up by id.
void SwitcherSettingsDlg::Start(ce::HWND dialog) {
    for (const ControlRow& row : kRows) {
        // The edit and the combo keep the system font.
        const bool button = std::u16string_view(row.window_class) == u"BUTTON";
        CreateRow(dialog, instance(), row, ce::WS_VISIBLE, button ? font() : 0);
    }
    SetItemBitmap(dialog, kPicture, bitmap_);
    // Zero-initialised because the reader leaves caption_file untouched when the value is missing,
    // so a missing file name shows as an empty edit.
    SwitcherParameters stored{};
    GetSwitcherParameters(&stored);
    ShowPictureListOptions(dialog, kOptions, stored.show_caption, stored.caption_file, stored.autoselect,
                           stored.autoselect_delay, stored.view);
    // The add-ons box is outside the shared options, so it is set on its own.
    SetChecked(dialog, kAddons, stored.show_addons);
}

// OK saves; any other id goes, with its notification, to the shared handler that manages the
// picture and list controls.
void SwitcherSettingsDlg::Command(ce::HWND dialog, int id, ce::WORD notification) {
    if (id == ce::IDOK)
        Confirm(dialog);
    else
        PictureListCommand(dialog, instance(), kOptions, id, notification);
}

// Writes only when the switcher key can be opened or created; on failure nothing is saved.
void SwitcherSettingsDlg::Confirm(ce::HWND dialog) {
    ce::HKEY key = 0;
    if (ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, kSwitcherKey, 0, &key) == ce::ERROR_SUCCESS) {
        WritePictureListOptions(key, dialog, kOptions);
        // The check state is stored as 1 or 0, and GetSwitcherParameters turns any non-zero value
        // into 1.
        WriteDword(key, u"show addons", IsChecked(dialog, kAddons));
        ce::reg_close_key(key);
    }
    // The switcher module is told to reload even when the write failed, so it rereads whatever is
    // stored.
    NotifyOtherModule(MODULE_SWITCHER, NOTIFY_RELOAD);
}

}  // namespace padkit
