// Dialogs and message boxes of the emulated device: dialog templates built in code or
// held as module resources, modal and modeless dialogs, dialog items, and message
// boxes answered by the device's message-box responder (scripted by tests and the
// device host). Native control classes are in ce/controls.h; a dialog item of a class
// nobody registered fails the dialog's creation (ERROR_CANNOT_FIND_WND_CLASS).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ce/window.h"

namespace ce {

class Device;

using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

// ---- dialog styles
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;

// WM_GETDLGCODE results: what a dialog item handles itself.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// ---- command ids
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;

// ---- message box styles
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

// ---- templates
// Positions and sizes are in dialog units. The layer converts them with fixed base
// units of 6 x 12 pixels: x pixels = x units * 6 / 4, y pixels = y units * 12 / 8
// (1.5 pixels a unit both ways), whatever the font.
struct DialogItem {
    std::u16string class_name;  // e.g. u"BUTTON", u"STATIC", u"EDIT"
    std::u16string text;
    int id = 0;
    DWORD style = WS_CHILD | WS_VISIBLE;  // WS_CHILD is always added
    DWORD ex_style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    DWORD style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    DWORD ex_style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::u16string title;
    std::u16string font_name;
    int font_size = 0;
    std::u16string class_name;  // empty: the "Dialog" class
    std::vector<DialogItem> items;
};

// The platform's template bytes begin with a DLGTEMPLATE; then the menu, the class
// and the title (each a word 0 for none, 0xFFFF and an ordinal, or a terminated
// string; a class ordinal is a predefined atom 0x80-0x85), with DS_SETFONT a point
// size word and a face string, and one DLGITEMTEMPLATE per item, each starting on a
// 4-byte boundary and followed by its class, its text and a word counting the
// creation-data bytes that follow.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x, y, cx, cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x, y, cx, cy;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);

// Dialog units to pixels, in place (the rectangle's dialog is not needed: the base
// units are fixed).
BOOL map_dialog_rect(HWND dialog, RECT* rect);
LONG get_dialog_base_units();  // MAKELONG(6, 12)

// ---- modal dialogs
// Runs the dialog until end_dialog; returns end_dialog's result, or -1 when the
// dialog could not be made (bad template or owner). The owner is disabled during
// the run; the loop dispatches every message of the calling thread. The dialog
// procedure returns TRUE for a handled message; the message's result is then its
// DWL_MSGRESULT (for WM_INITDIALOG, WM_CTLCOLOR* and a few others the return value
// itself). WM_INITDIALOG returning TRUE gives the focus to the first item with
// WS_TABSTOP; the dialog is shown after it unless it hid itself or ended.
INT_PTR dialog_box_indirect_param(HINSTANCE instance, const DialogTemplate* dialog_template, HWND owner, DLGPROC proc,
                                  LPARAM init_param);
// The same from template bytes: `size` bytes at `dialog_template`. A template that
// runs past them (or names an unknown predefined class, or is of the extended form)
// fails with ERROR_BAD_FORMAT.
INT_PTR dialog_box_indirect_param(HINSTANCE instance, const DLGTEMPLATE* dialog_template, std::size_t size, HWND owner,
                                  DLGPROC proc, LPARAM init_param);
// The template is the RT_DIALOG resource `id` of `instance` (0: the program), whose
// payload is a ce::DialogTemplate.
INT_PTR dialog_box_param(HINSTANCE instance, int id, HWND owner, DLGPROC proc, LPARAM init_param);
// Effective when the current message handler returns.
BOOL end_dialog(HWND dialog, INT_PTR result);

// ---- modeless dialogs: created and shown, run by the caller's message loop
HWND create_dialog_indirect_param(HINSTANCE instance, const DialogTemplate* dialog_template, HWND owner, DLGPROC proc,
                                  LPARAM init_param);
HWND create_dialog_indirect_param(HINSTANCE instance, const DLGTEMPLATE* dialog_template, std::size_t size, HWND owner,
                                  DLGPROC proc, LPARAM init_param);
HWND create_dialog_param(HINSTANCE instance, int id, HWND owner, DLGPROC proc, LPARAM init_param);
// Handles a message meant for a dialog or one of its items (TRUE) or leaves it
// (FALSE). The dialog's keys, as modal loops use them too: Tab and Shift+Tab move over
// WS_TABSTOP items, arrows within a WS_GROUP run (an automatic radio button reached is
// clicked), Enter sends the focused push button's id, else the default id, else IDOK,
// and Escape sends IDCANCEL, unless the focused item claims the key in its
// WM_GETDLGCODE answer. Other messages are translated and dispatched.
BOOL is_dialog_message(HWND dialog, MSG* msg);
LRESULT def_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// ---- items
HWND get_dlg_item(HWND dialog, int id);
UINT get_dlg_item_text(HWND dialog, int id, char16_t* buffer, int max);
std::u16string get_dlg_item_text(HWND dialog, int id);
BOOL set_dlg_item_text(HWND dialog, int id, std::u16string_view text);
// Leading and trailing blanks are skipped; *translated (when given) tells whether the
// whole text was a number in range.
UINT get_dlg_item_int(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL set_dlg_item_int(HWND dialog, int id, UINT value, BOOL is_signed);
LRESULT send_dlg_item_message(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
// The next (previous) visible, enabled item of `control`'s group (from an item with
// WS_GROUP up to the next one), wrapping within the group; `control` when it is alone.
HWND get_next_dlg_group_item(HWND dialog, HWND control, BOOL previous);
// The next (previous) visible, enabled item with WS_TABSTOP, wrapping; 0 when none.
HWND get_next_dlg_tab_item(HWND dialog, HWND control, BOOL previous);

// ---- message boxes
// A modal dialog of class "Dialog" (top-level, visible, its owner disabled) that
// stays open until the device's responder answers it. Returns the button's id, 0 on
// failure.
int message_box(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style);

// The responder answers everything that waits for a user — message boxes now, popup
// menus too — by the word of one of its choices (a button's word, a menu item's text),
// compared without case. Callable from host threads (no HostScope needed) and
// emulated threads. Every answer is traced by what it answers.
//
// Scripts `word` for the next one that opens (caption nullopt; answers queue in order),
// or for every one with that caption (kept until replaced; compared exactly). A caption
// answer wins over a queued one; one that is not among the choices is dropped.
void script_answer(Device& device, std::optional<std::u16string> caption, std::u16string word);
// Answers the newest open one (the one in front of any it opened over). False when none
// is open or `word` is not one of its choices.
bool answer_open(Device& device, std::u16string_view word);

struct OpenMessageBox {
    HWND hwnd = 0;
    DWORD pid = 0;
    std::u16string caption;
    std::u16string text;
    UINT style = 0;
};
// script_answer and answer_open with the word of button `id`.
void script_message_box_answer(Device& device, std::optional<std::u16string> caption, int id);
bool answer_open_message_box(Device& device, int id);
// Forgets every scripted answer.
void clear_message_box_answers(Device& device);
// How many answers scripted for the next ones to open have found none yet: the last
// ones scripted (the queue is taken from its front).
std::size_t unused_answers(Device& device);
std::vector<OpenMessageBox> open_message_boxes(Device& device);
// Answers everything open with its first choice; returns how many.
int answer_all_message_boxes(Device& device);
// The buttons of a style, in order (MB_YESNO: IDYES, IDNO).
std::vector<int> message_box_buttons(UINT style);
// "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No" (and "Close", "Help")
// <-> ids, words compared without case; 0 / "" when unknown.
int message_box_answer_id(std::u16string_view word);
std::string message_box_answer_word(int id);

}  // namespace ce
