// The resident recorder's rounds and one recording: the prompt, the touch hook and
// the stop square, a small red square whose tap ends the recording.
#include "ce/dialog.h"
#include "ce/errors.h"
#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/window.h"
#include "engine/macro_recorder.h"
#include "macro_session.h"
#include "replaykit_texts.h"
#include "touch_hook.h"

using engine::kRecorderEndEvent;
using engine::kRecorderMutex;
using engine::kRecorderRunEvent;
using engine::kRecorderStopEvent;

namespace {

void MoveToStopSquare(ce::HWND dialog, const MacroSession& session) {
    const ce::POINT square = session.StopSquare();
    ce::move_window(dialog, square.x, square.y, kStopSquareSide, kStopSquareSide, ce::TRUE);
}

ce::BOOL StopSquareProc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    switch (message) {
        case ce::WM_INITDIALOG:
            ce::set_window_long(dialog, ce::GWL_USERDATA, lparam);
            MoveToStopSquare(dialog, *reinterpret_cast<const MacroSession*>(lparam));
            return ce::TRUE;
        case ce::WM_SETTINGCHANGE:
            // A turned screen has its middle elsewhere: the square goes there, and taps
            // where it stood are recorded again.
            if (wparam == ce::SETTINGCHANGE_ORIENTATION) {
                auto& session = *reinterpret_cast<MacroSession*>(ce::get_window_long(dialog, ce::GWL_USERDATA));
                session.PlaceStopSquare();
                MoveToStopSquare(dialog, session);
            }
            return ce::FALSE;
        case ce::WM_PAINT: {
            ce::PAINTSTRUCT ps;
            const ce::HDC dc = ce::begin_paint(dialog, &ps);
            ce::RECT client;
            ce::get_client_rect(dialog, &client);
            const ce::HBRUSH red = ce::create_solid_brush(ce::RGB(255, 0, 0));
            ce::fill_rect(dc, &client, red);
            ce::delete_object(red);
            ce::end_paint(dialog, &ps);
            return ce::TRUE;
        }
        case ce::WM_LBUTTONDOWN:
            ce::end_dialog(dialog, 0);
            return ce::TRUE;
    }
    return ce::FALSE;
}

// Shows the stop square until it is tapped; false when it could not be shown.
bool RunStopSquare(MacroSession& session) {
    ce::DialogTemplate square;
    square.style = ce::WS_VISIBLE | ce::WS_BORDER;
    square.ex_style = ce::WS_EX_TOPMOST;
    return ce::dialog_box_indirect_param(0, &square, 0, StopSquareProc, reinterpret_cast<ce::LPARAM>(&session)) != -1;
}

struct RoundEvents {
    ce::HANDLE run = 0;
    ce::HANDLE end = 0;
    ce::HANDLE stop = 0;
};

// A round that saved nothing still ends: the name is empty, and whoever waits hears.
void EndEmptyRound(MacroSession& session, ce::HANDLE end) {
    session.Report(u"");
    if (end) ce::set_event(end);
}

}  // namespace

bool RecordMacro(MacroSession& session) {
    if (ce::message_box(0, kPromptText, kCaption, ce::MB_OKCANCEL | ce::MB_SETFOREGROUND | ce::MB_TOPMOST) != ce::IDOK)
        return false;
    if (!InstallTouchHook(&TouchSampleCallback)) return false;
    session.Clear();
    session.CaptureTarget();
    session.PlaceStopSquare();
    SetTouchListener(&session);
    const bool shown = RunStopSquare(session);
    // From here on no sample reaches the session, so its events are the saver's alone.
    SetTouchListener(nullptr);
    return shown && SaveMacro(session);
}

void RunResidentRecorder() {
    MacroSession session;
    RoundEvents events{ce::create_event(ce::FALSE, ce::FALSE, kRecorderRunEvent),
                       ce::create_event(ce::FALSE, ce::FALSE, kRecorderEndEvent),
                       ce::create_event(ce::FALSE, ce::FALSE, kRecorderStopEvent)};
    if (!events.run || !events.end || !events.stop) return EndEmptyRound(session, events.end);
    const ce::HANDLE mutex = ce::create_mutex(ce::TRUE, kRecorderMutex);
    if (!mutex) return EndEmptyRound(session, events.end);
    if (ce::get_last_error() == ce::ERROR_ALREADY_EXISTS) {
        // The resident copy records; its round reports the name.
        ce::set_event(events.run);
        return;
    }
    for (;;) {
        if (!RecordMacro(session)) return EndEmptyRound(session, events.end);
        ce::set_event(events.end);
        const ce::HANDLE wake[] = {events.run, events.stop};
        if (ce::wait_for_multiple_objects(2, wake, ce::FALSE, ce::INFINITE) != ce::WAIT_OBJECT_0) return;
        ce::reset_event(events.end);
    }
}
