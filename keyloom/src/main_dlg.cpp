/*
 * Runs the main page. On init it adds the switch button, reads the Buttons value under the
 * Toolnest key into on_ (writing 0 when it is absent), and labels the button. A click flips on_,
 * stores the new state, passes it with Column() to SwitchResident, repaints, and may offer a soft
 * reset. A tap inside the rectangle where PaintHeader draws "here" starts the control panel on the
 * padkit applet, so InHere and the drawing must change together.
 */
#include "main_dlg.h"

#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/window.h"
#include "engine/reg_key.h"
#include "engine/resident_switch.h"
#include "keyloom_resources.h"
#include "padkit/padkit_client.h"

using engine::RegKey;
using engine::ResidentSwitchColumn;
using engine::SoftReset;
using engine::SwitchResident;

namespace keyloom {
namespace {

constexpr char16_t kToolnestKey[] = u"SOFTWARE\\KORU\\Toolnest";
constexpr char16_t kStateValue[] = u"Buttons";
constexpr char16_t kProductKey[] = u"KORU Keyloom";
constexpr ce::COLORREF kHereColour = 0xFF0000;

ResidentSwitchColumn Column() {
    // Keys created when missing; the program starts before the applet shows.
    return {kProductKey, true, [] { padkit::Client().NotifyOtherModule(padkit::MODULE_BUTTONS, padkit::NOTIFY_CLOSE); },
            false};
}

// The edges are included: x 210 to 245 and y 120 to 140 in page coordinates, matching the
// rectangle used for "here".
bool InHere(ce::POINT p) { return p.x >= 210 && p.x <= 245 && p.y >= 120 && p.y <= 140; }

}  // namespace

CMainDlg::CMainDlg() : CCommonDlg(kMainTemplate) {}

ce::BOOL CMainDlg::OnInitDialog() {
    CCommonDlg::OnInitDialog();
    switch_ = ce::create_window_ex(0, ce::WC_BUTTON, u"", ce::WS_CHILD | ce::WS_VISIBLE, 0, 0, 150, 20, m_hWnd,
                                   ce::HMENU(kSwitchId), 0, nullptr);
    ce::send_message(switch_, ce::WM_SETFONT, ce::WPARAM(normal_font_), 0);
    RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), kToolnestKey, RegKey::kCreate);
    // If the key cannot be opened, on_ keeps its default of off.
    if (key.IsValid()) {
        ce::DWORD state = 0;
        if (!key.GetDword(kStateValue, &state)) key.SetDword(kStateValue, 0);
        on_ = state != 0;
    }
    ShowSwitchText();
    Relayout();
    return ce::TRUE;
}

void CMainDlg::ShowSwitchText() {
    const std::u16string verb = on_ ? Text(u"IDS_TURN_OFF", u"Turn off") : Text(u"IDS_TURN_ON", u"Turn on");
    ce::set_window_text(switch_, verb + u" " + AppName());
}

void CMainDlg::Switch() {
    RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), kToolnestKey, RegKey::kCreate);
    if (!key.IsValid()) return;
    ce::DWORD before = 0;
    // before is read from the registry rather than taken from on_, so a change made by another
    // program is seen; if the read fails, it stays 0.
    key.GetDword(kStateValue, &before);
    // The new state is the opposite of what this page last showed, so every click flips the button
    // whatever the stored value was.
    const bool on = !on_;
    key.SetDword(kStateValue, on ? 1 : 0);
    SwitchResident(on, Column());
    on_ = on;
    ShowSwitchText();
    // The header's state line follows the button at once.
    ce::invalidate_rect(m_hWnd, nullptr, ce::TRUE);
    // Another program may have switched meanwhile: then nothing changed for the device.
    if ((before != 0) != on &&
        ce::message_box(m_hWnd, Text(u"IDS_MSG_1", u"Settings have been changed. Soft reset is required. Reset now?"),
                        AppName(), ce::MB_YESNO) == ce::IDYES)
        SoftReset();
}

ce::BOOL CMainDlg::OnCommand(ce::WPARAM wparam, ce::LPARAM lparam) {
    if (ce::LOWORD(wparam) == kSwitchId) Switch();
    return CCommonDlg::OnCommand(wparam, lparam);
}

void CMainDlg::OnLButtonDown(ce::UINT flags, ce::POINT point) {
    if (InHere(point)) {
        ce::ProcessInformation started;
        // Both handles of the started process are closed at once; nothing waits for the process.
        if (ce::create_process(u"\\Windows\\ctlpnl.exe", u"padkit.cpl, 0, 0", &started)) {
            ce::close_handle(started.process);
            ce::close_handle(started.thread);
        }
    }
    CCommonDlg::OnLButtonDown(flags, point);
}

void CMainDlg::PaintHeader(ce::HDC dc) {
    CCommonDlg::PaintHeader(dc);
    const ce::HGDIOBJ old_font = ce::select_object(dc, normal_font_);
    const std::u16string state = on_ ? Text(u"IDS_STATE_ON", u"is turned on.")
                                     : Text(u"IDS_STATE_OFF", u"is turned off.");
    DrawTextAt(dc, AppName() + u" " + state, 14, 85, 240, 100);
    DrawTextAt(dc, Text(u"IDS_HINT_1_1", u"To create assignments for buttons, select"), 14, 105, 240, 120);
    ce::select_object(dc, bold_font_);
    DrawTextAt(dc, Text(u"IDS_HINT_1_2", u"Start > Settings > Buttons"), 14, 120, 165, 145);
    ce::select_object(dc, normal_font_);
    DrawTextAt(dc, Text(u"IDS_HINT_1_3", u", or click"), 165, 120, 208, 150);
    ce::select_object(dc, bold_font_);
    const ce::COLORREF old_colour = ce::set_text_color(dc, kHereColour);
    DrawTextAt(dc, Text(u"IDS_HINT_1_4", u"here"), 210, 120, 245, 140);
    ce::set_text_color(dc, old_colour);
    ce::select_object(dc, old_font);
}

// Only the button's left edge depends on orientation; its top stays at 50 either way.
void CMainDlg::PortraitLayout() {
    MoveTo(switch_, 45, 50);
    CCommonDlg::PortraitLayout();
}

void CMainDlg::LandscapeLayout() {
    MoveTo(switch_, 85, 50);
    CCommonDlg::LandscapeLayout();
}

}  // namespace keyloom
