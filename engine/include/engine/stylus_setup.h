// The interactive set-up of a stylus action (StylusAction::Configure): a prompt, the
// chosen application brought up under a small draggable Start box, a full-screen
// window that takes the next touch, and a dialog that names the action. It runs in the
// applet's process; the dialogs are the applet DLL's resources.
#pragma once

#include <cstdint>

#include "ce/types.h"
#include "ce/window.h"

namespace engine {

// The dialogs and their controls, as the applet DLL's resources number them.
inline constexpr int kStartDialogId = 111;
inline constexpr int kStartButtonId = 1189;
inline constexpr int kActionNameDialogId = 114;
inline constexpr int kActionNameHintId = 1193;
inline constexpr int kActionNameEditId = 1194;

// The Start box's place and size on the screen, in pixels.
inline constexpr ce::RECT kStartBox{93, 142, 93 + 54, 142 + 36};

// The class of the window that takes the touch.
inline constexpr char16_t kTapCaptureClass[] = u"8FE7982F-6CBD-41f9-99F5-86F59F3F9965";

// One capture: the point touched and whether a touch came at all, then the event
// the capture thread sets when it is done.
struct CaptureRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool touched = false;
    ce::HANDLE done = 0;
};

// The Start box (dialog 111): ends at a tap on Start; the box follows the pen by two
// thirds of each move measured in its own client coordinates.
ce::BOOL StartDialogProc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
// The naming dialog (dialog 114), its parameter the StylusAction being named: the
// title-bar OK takes the edit box's text as the name.
ce::BOOL ActionNameDialogProc(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
// The full-screen header of the naming dialog, run first for every message: the
// dialog's set-up at WM_INITDIALOG, the title and its rule across the dialog at
// WM_PAINT, and the dialog fitted to the work area again when the screen turns.
void PaintDialogHeader(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam, const char16_t* title);
// Makes the capture window and runs its loop until a touch or a loss of activation
// ends it; sets the record's event last.
ce::DWORD TapCaptureThread(CaptureRecord* record);
// Covers the screen without drawing; the first touch is the point.
ce::LRESULT TapCaptureWndProc(ce::HWND window, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);

}  // namespace engine
