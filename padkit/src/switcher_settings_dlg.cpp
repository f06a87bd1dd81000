// The task switcher's settings.
#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/registry.h"
#include "ce/window.h"
#include "padkit/notification.h"
#include "padkit/toolnest_dialogs.h"
#include "padkit/toolnest_settings.h"
#include "settings_dialog_support.h"

namespace padkit {
namespace {

constexpr int kCaption = 1141, kCaptionFile = 1142, kPicture = 1143, kAutoselect = 1144, kDelay = 1145,
              kList = 1146, kIcons = 1147, kAddons = 1148;
constexpr ce::DWORD kCheckBox = ce::BS_AUTOCHECKBOX | ce::BS_NOTIFY;
constexpr ce::DWORD kRadio = ce::BS_AUTORADIOBUTTON | ce::BS_NOTIFY;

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

}  // namespace

SwitcherSettingsDlg::SwitcherSettingsDlg(ce::HINSTANCE instance)
    : DialogBase(instance, u"Switcher Settings", &Proc),
      instance_(instance),
      font_(MakeTahoma(400)),
      bitmap_(ce::load_bitmap(instance, kSettingsBitmapId)) {}

SwitcherSettingsDlg::~SwitcherSettingsDlg() {
    ce::delete_object(font_);
    ce::delete_object(bitmap_);
}

void SwitcherSettingsDlg::Start(ce::HWND dialog) {
    for (const ControlRow& row : kRows) {
        // The edit and the combo keep the system font.
        const bool button = std::u16string_view(row.window_class) == u"BUTTON";
        CreateRow(dialog, instance_, row, ce::WS_VISIBLE, button ? font_ : 0);
    }
    SetItemBitmap(dialog, kPicture, bitmap_);
    FillDelayCombo(ce::get_dlg_item(dialog, kDelay));

    SwitcherParameters stored{};
    GetSwitcherParameters(&stored);
    SetChecked(dialog, kCaption, stored.show_caption);
    EnableItem(dialog, kCaptionFile, stored.show_caption);
    EnableItem(dialog, kPicture, stored.show_caption);
    ce::set_window_text(ce::get_dlg_item(dialog, kCaptionFile), stored.caption_file);
    ce::send_message(ce::get_dlg_item(dialog, kDelay), ce::CB_SETCURSEL, ce::WPARAM(DelayEntry(stored.autoselect_delay)), 0);
    SetChecked(dialog, kAutoselect, stored.autoselect);
    EnableItem(dialog, kDelay, stored.autoselect);
    SetChecked(dialog, stored.view ? kIcons : kList, true);
    SetChecked(dialog, kAddons, stored.show_addons);
}

void SwitcherSettingsDlg::Command(ce::HWND dialog, int id, ce::WORD notification) {
    switch (id) {
        case kCaption:
            EnableItem(dialog, kCaptionFile, IsChecked(dialog, kCaption));
            EnableItem(dialog, kPicture, IsChecked(dialog, kCaption));
            break;
        case kAutoselect:
            EnableItem(dialog, kDelay, IsChecked(dialog, kAutoselect));
            break;
        case kCaptionFile:
            FollowEditFocus(dialog, notification);
            break;
        case kPicture:
            if (notification == ce::STN_CLICKED) ChooseCaptionPicture(dialog, instance_, u"Switcher", kCaptionFile);
            break;
        case ce::IDOK:
            Confirm(dialog);
            break;
        default:
            break;
    }
}

void SwitcherSettingsDlg::Confirm(ce::HWND dialog) {
    ce::HKEY key = 0;
    if (ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, kSwitcherKey, 0, &key) == ce::ERROR_SUCCESS) {
        WriteDword(key, u"caption", IsChecked(dialog, kCaption));
        WriteCaptionFile(key, ItemText(dialog, kCaptionFile));
        WriteDword(key, u"autoselect", IsChecked(dialog, kAutoselect));
        const auto entry = ce::LONG(ce::send_message(ce::get_dlg_item(dialog, kDelay), ce::CB_GETCURSEL, 0, 0));
        WriteDword(key, u"autoselect after", DelayOf(entry));
        WriteDword(key, u"view", IsChecked(dialog, kList) ? 0 : 1);
        WriteDword(key, u"show addons", IsChecked(dialog, kAddons));
        ce::reg_close_key(key);
    }
    NotifyOtherModule(MODULE_SWITCHER, NOTIFY_RELOAD);
}

ce::BOOL SwitcherSettingsDlg::Proc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    DialogBase::Shared(dialog, message, wparam, lparam);
    auto* self = static_cast<SwitcherSettingsDlg*>(Of(dialog));
    if (!self) return 0;
    switch (message) {
        case ce::WM_INITDIALOG:
            self->Start(dialog);
            return ce::TRUE;
        case ce::WM_HELP:
            ShowToolnestHelp(u"switcher");
            return 0;
        case ce::WM_COMMAND:
            self->Command(dialog, ce::LOWORD(wparam), ce::HIWORD(wparam));
            return 0;
        default:
            return 0;
    }
}

}  // namespace padkit
