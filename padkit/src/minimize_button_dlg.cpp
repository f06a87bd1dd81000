// The minimize button's gestures, one combo of actions each.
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

// The combo index is the stored action number.
constexpr const char16_t* kActions[] = {u"<none>",          u"Close",    u"launch Switcher",
                                        u"launch Launcher", u"Minimize", u"Today"};
// A drop-down list accepts only its entries, so the selected index is always a kActions index, or
// -1.
constexpr ce::DWORD kCombo = ce::WS_VSCROLL | ce::CBS_DROPDOWNLIST;

// A label and its combo per gesture, in the order of kMinimizeGestures.
constexpr ControlRow kLabels[] = {
    {1161, u"STATIC", u"Use Tap to", 0, 8, 40, 100, 19},
    {1163, u"STATIC", u"Use Double Tap to", 0, 8, 64, 100, 19},
    {1165, u"STATIC", u"Use Tap-n-Hold to", 0, 8, 88, 100, 19},
    {1167, u"STATIC", u"Use Shift Down to", 0, 8, 112, 100, 19},
    {1169, u"STATIC", u"Use Shift Left to", 0, 8, 136, 100, 19},
};
// kCombos[i] pairs with kLabels[i], kMinimizeGestures[i] and the i-th stored value in Start, so
// these four tables must keep one order.
constexpr ControlRow kCombos[] = {
    {1162, u"COMBOBOX", nullptr, kCombo, 109, 40, 121, 120},  {1164, u"COMBOBOX", nullptr, kCombo, 109, 64, 121, 120},
    {1166, u"COMBOBOX", nullptr, kCombo, 109, 88, 121, 120},  {1168, u"COMBOBOX", nullptr, kCombo, 109, 112, 121, 120},
    {1170, u"COMBOBOX", nullptr, kCombo, 109, 136, 121, 120},
};

// A narrow screen: the labels and combos closer together and narrower upright, closer
// rows turned. Elsewhere the tables' places fit as they are.
constexpr Place kNarrow[] = {
    {1161, 4, 32, 92, 19},  {1162, 96, 30, 76, 120},  {1163, 4, 56, 92, 19},  {1164, 96, 54, 76, 120},
    {1165, 4, 80, 92, 19},  {1166, 96, 78, 76, 120},  {1167, 4, 104, 92, 19}, {1168, 96, 102, 76, 120},
    {1169, 4, 128, 92, 19}, {1170, 96, 126, 76, 120},
};
// Turned narrow places: shorter rows than upright, with wider combos.
constexpr Place kNarrowTurned[] = {
    {1161, 4, 30, 100, 17},  {1162, 106, 28, 110, 120},  {1163, 4, 49, 100, 17}, {1164, 106, 47, 110, 120},
    {1165, 4, 68, 100, 17},  {1166, 106, 66, 110, 120},  {1167, 4, 87, 100, 17}, {1168, 106, 85, 110, 120},
    {1169, 4, 106, 100, 17}, {1170, 106, 104, 110, 120},
};

}  // namespace

// Only the narrow tables are passed, and the first two layout tables are empty.
MinimizeButtonDlg::MinimizeButtonDlg(ce::HINSTANCE instance)
    : SettingsDialog(instance, u"Minimize button", u"minimize") {
    SetLayouts({}, {}, {kNarrow, kNarrowTurned});
}

void MinimizeButtonDlg::Start(ce::HWND dialog) {
    for (std::size_t i = 0; i < std::size(kCombos); ++i) {
        CreateRow(dialog, instance(), kLabels[i], ce::WS_VISIBLE, font());
        const ce::HWND combo = CreateRow(dialog, instance(), kCombos[i], ce::WS_VISIBLE, font());
        for (const char16_t* action : kActions) ce::send_message(combo, ce::CB_ADDSTRING, 0, ce::LPARAM(action));
    }
    const ce::DWORD stored[] = {GetMinimizeButtonActionUseTap(), GetMinimizeButtonActionUseDoubleTap(),
                                GetMinimizeButtonActionUseTapNhold(), GetMinimizeButtonActionUseShiftDown(),
                                GetMinimizeButtonActionUseShiftLeft()};
    for (std::size_t i = 0; i < std::size(kCombos); ++i)
        ce::send_message(ce::get_dlg_item(dialog, kCombos[i].id), ce::CB_SETCURSEL, stored[i], 0);
}

// Only OK stores anything. Other commands do nothing here.
void MinimizeButtonDlg::Command(ce::HWND dialog, int id, ce::WORD) {
    if (id == ce::IDOK) Confirm(dialog);
}

// When the key under HKEY_LOCAL_MACHINE cannot be created or opened, nothing is written, but the
// reload notice is still sent.
void MinimizeButtonDlg::Confirm(ce::HWND dialog) {
    ce::HKEY key = 0;
    if (ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, kMinimizeButtonKey, 0, &key) == ce::ERROR_SUCCESS) {
        for (std::size_t i = 0; i < std::size(kCombos); ++i) {
            const auto chosen = ce::LONG(
                ce::send_message(ce::get_dlg_item(dialog, kCombos[i].id), ce::CB_GETCURSEL, 0, 0));
            WriteDword(key, kMinimizeGestures[i].value, chosen < 0 ? 0 : ce::DWORD(chosen));
        }
        ce::reg_close_key(key);
    }
    // The minimize module is asked to reload, so it reads the values just written.
    NotifyOtherModule(MODULE_MINIMIZE, NOTIFY_RELOAD);
}

}  // namespace padkit
