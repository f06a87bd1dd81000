#include "engine/stylus_setup.h"

#include <algorithm>
#include <iterator>

#include "builtin_actions.h"
#include "ce/controls.h"
#include "ce/dialog.h"
#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/process_local.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "engine/named_actions.h"
#include "engine/screen_orientation.h"
#include "utility/language_table.h"
#include "utility/suite_utils.h"

namespace engine {

namespace {

constexpr char16_t kDialogsModule[] = u"\\Windows\\padkit.cpl";
// The application gets a moment to settle after Start before the touch is taken.
constexpr ce::DWORD kBeforeCaptureMs = 200;
// The box follows two thirds of each pen move.
constexpr double kDragFactor = -0.6666666666666666;
// The edit box holds at most 255 characters.
constexpr int kNameChars = 256;

// One set-up at a time runs in a process; this is what its windows share.
struct SetupState {
    CaptureRecord* record = nullptr;  // the capture window's
    ce::POINT last_pen;               // the Start box's, kept between set-ups
    StylusAction* naming = nullptr;   // the action the naming dialog names
    ce::HFONT header_font = 0;        // made once, kept for the process's life
    int name_field_widths[2] = {};    // the naming dialog's hint and name box, as made
};

constexpr ce::ProcessLocal<SetupState> setup_state;

const char16_t* Text(const char16_t* key, const char16_t* built_in) {
    return LanguageTable::instance().lookup(key, built_in);
}

// The application the user assigns for: its shortcut started, or the Today screen
// brought forward; anything else starts nothing.
void BringUp(const AppIdentity& app) {
    if (!app.link.empty()) {
        ce::SHELLEXECUTEINFO info;
        info.fMask = ce::SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = u"open";
        info.lpFile = app.link.c_str();
        ce::shell_execute_ex(&info);
        if (info.hProcess) ce::close_handle(info.hProcess);
    } else if (app.name == kTodayAppName) {
        TodayAction().Execute();
    }
}

void ShowInFront(ce::HWND window) {
    if (!window) return;
    ce::show_window(window, ce::SW_SHOW);
    ce::set_foreground_window(window);
}

void ShowBars(ce::HWND window) {
    ce::sh_full_screen(window, ce::SHFS_SHOWSTARTICON);
    ce::sh_full_screen(window, ce::SHFS_SHOWTASKBAR);
    ce::sh_full_screen(window, ce::SHFS_SHOWSIPBUTTON);
}

void HideBars(ce::HWND window) {
    ce::sh_sip_preference(window, ce::SIP_FORCEDOWN);
    ce::sh_full_screen(window, ce::SHFS_HIDESTARTICON);
    ce::sh_full_screen(window, ce::SHFS_HIDETASKBAR);
    ce::sh_full_screen(window, ce::SHFS_HIDESIPBUTTON);
}

ce::POINT PenPoint(ce::LPARAM lparam) { return {ce::GET_X_LPARAM(lparam), ce::GET_Y_LPARAM(lparam)}; }

// Places the Start box at (left, top), kept whole on the screen: a box dragged or
// turned off it could not be tapped, and the set-up would wait for ever.
void PlaceStartBox(ce::HWND dialog, int left, int top) {
    const int width = kStartBox.right - kStartBox.left;
    const int height = kStartBox.bottom - kStartBox.top;
    left = std::clamp(left, 0, std::max(0, ce::get_system_metrics(ce::SM_CXSCREEN) - width));
    top = std::clamp(top, 0, std::max(0, ce::get_system_metrics(ce::SM_CYSCREEN) - height));
    ce::move_window(dialog, left, top, width, height, ce::TRUE);
}

void DragStartBox(ce::HWND dialog, ce::POINT pen) {
    ce::RECT box;
    ce::get_window_rect(dialog, &box);
    const ce::POINT& last = setup_state->last_pen;
    const int mx = int(double(pen.x - last.x) * kDragFactor);
    const int my = int(double(pen.y - last.y) * kDragFactor);
    PlaceStartBox(dialog, box.left - mx, box.top - my);
}

// The naming dialog's hint and name box keep their margin on a screen narrower than
// their template (the Smartphone's), rather than run past the dialog's edge, and take
// their template's width again on a screen wide enough. `made` records that width first.
void FitNameControls(ce::HWND dialog, bool made = false) {
    constexpr int kIds[] = {kActionNameHintId, kActionNameEditId};
    ce::RECT client;
    ce::get_client_rect(dialog, &client);
    for (std::size_t i = 0; i < std::size(kIds); ++i) {
        const ce::HWND control = ce::get_dlg_item(dialog, kIds[i]);
        if (!control) continue;
        ce::RECT place;
        ce::get_window_rect(control, &place);
        ce::POINT corners[] = {{place.left, place.top}, {place.right, place.bottom}};
        ce::map_window_points(0, dialog, corners, 2);
        int& made_width = setup_state->name_field_widths[i];
        if (made) made_width = int(corners[1].x - corners[0].x);
        const int width = std::min(made_width, int(client.right - 2 * corners[0].x));
        if (width > 0)
            ce::move_window(control, corners[0].x, corners[0].y, width, corners[1].y - corners[0].y, ce::TRUE);
    }
}

}  // namespace

bool StylusAction::Configure(const AppIdentity& app) {
    // The settings being edited are of the orientation the screen has now.
    const bool landscape = IsLandscape();
    const ce::HWND applet = ce::get_foreground_window();
    const int answer = ce::message_box(
        applet,
        Text(u"HINT_3",
             u"Press OK to run chosen application. Perform necessary actions and press Start. "
             u"Tap at desired coordinate on the application window."),
        Text(u"IDS_APP_NAME", u"Keyloom"), ce::MB_OKCANCEL | ce::MB_ICONINFORMATION);
    if (answer == ce::IDCANCEL) return false;

    const ce::HWND parent = ce::get_parent(applet);
    ce::show_window(applet, ce::SW_HIDE);
    ce::show_window(parent, ce::SW_HIDE);
    BringUp(app);

    // Without the DLL its dialogs are skipped; the set-up goes on.
    const ce::HMODULE dialogs = ce::load_library(kDialogsModule);
    if (dialogs) ce::dialog_box_param(dialogs, kStartDialogId, 0, &StartDialogProc, 0);
    ce::sleep(kBeforeCaptureMs);

    CaptureRecord capture;
    capture.done = ce::create_event(ce::FALSE, ce::FALSE, nullptr);
    if (const ce::HANDLE thread = ce::create_thread([&capture] { return TapCaptureThread(&capture); })) {
        ce::close_handle(thread);
        ce::wait_for_single_object(capture.done, ce::INFINITE);
    }
    // A capture that took no touch leaves the action as it was and names nothing. So
    // does a touch on a screen turned meanwhile: its point means another place in the
    // orientation whose settings are edited.
    capture.touched = capture.touched && IsLandscape() == landscape;
    if (capture.touched) {
        Record().x = capture.x;
        Record().y = capture.y;
        if (dialogs)
            ce::dialog_box_param(dialogs, kActionNameDialogId, 0, &ActionNameDialogProc,
                                 reinterpret_cast<ce::LPARAM>(this));
    }

    if (dialogs) ce::free_library(dialogs);
    ShowInFront(parent);
    ShowInFront(applet);
    ce::close_handle(capture.done);
    return capture.touched;
}

ce::BOOL StartDialogProc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    switch (message) {
        case ce::WM_INITDIALOG:
            ce::set_window_pos(dialog, ce::HWND_TOPMOST, kStartBox.left, kStartBox.top,
                               kStartBox.right - kStartBox.left, kStartBox.bottom - kStartBox.top, ce::SWP_SHOWWINDOW);
            ce::set_dlg_item_text(dialog, kStartButtonId, Text(u"IDS_START", u"Start"));
            return ce::TRUE;
        case ce::WM_COMMAND:
            if (ce::LOWORD(wparam) != kStartButtonId) return ce::FALSE;
            ce::end_dialog(dialog, 0);
            return ce::TRUE;
        case ce::WM_LBUTTONDOWN:
            setup_state->last_pen = PenPoint(lparam);
            return ce::TRUE;
        case ce::WM_MOUSEMOVE:
            DragStartBox(dialog, PenPoint(lparam));
            setup_state->last_pen = PenPoint(lparam);
            return ce::TRUE;
        case ce::WM_SETTINGCHANGE:
            if (wparam == ce::SETTINGCHANGE_ORIENTATION) {
                ce::RECT box;
                ce::get_window_rect(dialog, &box);
                PlaceStartBox(dialog, box.left, box.top);
            }
            return ce::FALSE;
        default:
            return ce::FALSE;
    }
}

ce::DWORD TapCaptureThread(CaptureRecord* record) {
    ce::WNDCLASS wc;
    wc.lpfnWndProc = &TapCaptureWndProc;
    wc.lpszClassName = kTapCaptureClass;
    const bool registered = ce::register_class(&wc) || ce::get_last_error() == ce::ERROR_CLASS_ALREADY_EXISTS;
    const ce::HWND window = registered ? ce::create_window_ex(0, kTapCaptureClass, u"", ce::WS_POPUP, 0, 0,
                                                              ce::get_system_metrics(ce::SM_CXSCREEN),
                                                              ce::get_system_metrics(ce::SM_CYSCREEN), 0, 0, 0, record)
                                       : 0;
    if (window) {
        ce::show_window(window, ce::SW_SHOW);
        ce::set_foreground_window(window);
        ce::set_capture(window);
        ce::MSG msg;
        while (ce::get_message(&msg, 0, 0, 0) > 0) {
            ce::translate_message(&msg);
            ce::dispatch_message(&msg);
        }
        // However the capture ended, the bars it hid come back and the record goes.
        ShowBars(window);
        setup_state->record = nullptr;
    }
    if (record) ce::set_event(record->done);
    return 0;
}

ce::LRESULT TapCaptureWndProc(ce::HWND window, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    SetupState& state = *setup_state;
    switch (message) {
        case ce::WM_CREATE:
            state.record = static_cast<CaptureRecord*>(reinterpret_cast<ce::CREATESTRUCT*>(lparam)->lpCreateParams);
            break;
        case ce::WM_ACTIVATE:
            if (ce::LOWORD(wparam) == ce::WA_ACTIVE) HideBars(window);
            // Another program came to the front: the capture ends without a point.
            if (ce::LOWORD(wparam) == ce::WA_INACTIVE) ce::post_quit_message(0);
            break;
        case ce::WM_LBUTTONDOWN:
        case ce::WM_LBUTTONUP:
            if (state.record) {
                state.record->x = ce::LOWORD(ce::WPARAM(lparam));
                state.record->y = ce::HIWORD(ce::WPARAM(lparam));
                state.record->touched = true;
            }
            ce::post_quit_message(0);
            break;
        default:
            break;
    }
    return 0;
}

ce::BOOL ActionNameDialogProc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    PaintDialogHeader(dialog, message, wparam, lparam, Text(u"IDS_ACTION_NAME", u"Action Name"));
    SetupState& state = *setup_state;
    switch (message) {
        case ce::WM_INITDIALOG:
            state.naming = reinterpret_cast<StylusAction*>(lparam);
            if (state.naming) ce::set_dlg_item_text(dialog, kActionNameEditId, state.naming->Name());
            ce::set_dlg_item_text(dialog, kActionNameHintId,
                                  Text(u"IDS_HINT_2", u"Enter name for current action (one word recomended)"));
            FitNameControls(dialog, true);
            return ce::TRUE;
        case ce::WM_SETTINGCHANGE:
            // After the header has fitted the dialog to the turned screen.
            if (wparam == ce::SETTINGCHANGE_ORIENTATION) FitNameControls(dialog);
            return ce::FALSE;
        case ce::WM_COMMAND:
            if (ce::LOWORD(wparam) == ce::IDOK) {
                if (state.naming) {
                    char16_t name[kNameChars] = {};
                    ce::get_dlg_item_text(dialog, kActionNameEditId, name, kNameChars);
                    state.naming->SetName(name);
                    state.naming = nullptr;
                }
                ce::end_dialog(dialog, 0);
                return ce::TRUE;
            }
            if (ce::LOWORD(wparam) != kActionNameEditId) return ce::FALSE;
            if (ce::HIWORD(wparam) == ce::EN_SETFOCUS) ce::sh_sip_preference(dialog, ce::SIP_UP);
            if (ce::HIWORD(wparam) == ce::EN_KILLFOCUS) ce::sh_sip_preference(dialog, ce::SIP_DOWN);
            return ce::TRUE;
        default:
            return ce::FALSE;
    }
}

void PaintDialogHeader(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM, const char16_t* title) {
    SetupState& state = *setup_state;
    if (!state.header_font) {
        ce::LOGFONT font;
        font.lfHeight = 13;
        font.lfWeight = ce::FW_BOLD;
        state.header_font = ce::create_font_indirect(&font);
    }
    if (message == ce::WM_PAINT) {
        ce::PAINTSTRUCT ps;
        const ce::HDC dc = ce::begin_paint(dialog, &ps);
        ce::RECT client;
        ce::get_client_rect(dialog, &client);
        const ce::POINT rule[] = {{0, 26}, {client.right, 26}};
        ce::polyline(dc, rule, 2);
        ce::set_text_color(dc, ce::RGB(0, 0, 128));
        const ce::HGDIOBJ old = ce::select_object(dc, state.header_font);
        ce::RECT area{5, 5, 220, 20};
        ce::draw_text(dc, title, -1, &area, 0);
        ce::select_object(dc, old);
        ce::end_paint(dialog, &ps);
    } else if (message == ce::WM_INITDIALOG) {
        ce::SHINITDLGINFO init;
        init.hDlg = dialog;
        init.dwFlags = ce::SHIDIF_DONEBUTTON | ce::SHIDIF_SIZEDLGFULLSCREEN | ce::SHIDIF_SIPDOWN;
        ce::sh_init_dialog(&init);
        CreateEmptyMenuBar(dialog);
        ce::set_window_text(dialog, Text(u"IDS_APP_NAME", u"Keyloom"));
        ce::set_foreground_window(dialog);
    } else if (message == ce::WM_SETTINGCHANGE && wparam == ce::SETTINGCHANGE_ORIENTATION) {
        // A turned screen has another work area: the dialog fills it again.
        ce::SHINITDLGINFO fit{ce::SHIDIM_FLAGS, dialog, ce::SHIDIF_SIZEDLGFULLSCREEN};
        ce::sh_init_dialog(&fit);
    }
}

}  // namespace engine
