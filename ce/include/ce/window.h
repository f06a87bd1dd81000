// Windows and messages of the emulated device as the suite calls them: window
// classes (per process), windows (device-wide, owned by the creating thread),
// per-thread message queues, sent and posted messages, activation, focus, capture,
// visibility and timers on the device clock.
// Dialogs and message boxes are in ce/dialog.h; input, display and drawing elsewhere.
//
// Functions that read window state (is_window, get_window_text, find_window,
// enum_windows, ...) and post_message/send_message also work from host threads
// inside a ce::HostScope; creating windows, queues and timers needs an emulated thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ce/types.h"

namespace ce {

using LONG_PTR = std::intptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using ATOM = WORD;
using HMENU = std::uint32_t;
using HICON = std::uint32_t;
using HCURSOR = std::uint32_t;
using HBRUSH = std::uint32_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT message, UINT_PTR id, DWORD tick);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// ---- word packing, as the platform's macros
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(l))); }

// ---- structures (field names as the platform's)
struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;  // window extra bytes, reached with get/set_window_long(0, 4, ...)
    HINSTANCE hInstance = 0;
    HICON hIcon = 0;
    HCURSOR hCursor = 0;
    HBRUSH hbrBackground = 0;
    const char16_t* lpszMenuName = nullptr;
    const char16_t* lpszClassName = nullptr;
};

// What WM_CREATE's lParam points to.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = 0;
    HMENU hMenu = 0;
    HWND hwndParent = 0;
    int cy = 0, cx = 0, y = 0, x = 0;
    LONG style = 0;
    const char16_t* lpszName = nullptr;
    const char16_t* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// WM_COPYDATA's lParam. The receiver gets its own copy of the data for the call.
struct COPYDATASTRUCT {
    UINT_PTR dwData = 0;
    DWORD cbData = 0;
    void* lpData = nullptr;
};

// ---- messages
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_WININICHANGE = WM_SETTINGCHANGE;
inline constexpr UINT WM_FONTCHANGE = 0x001D;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_VKEYTOITEM = 0x002E;
inline constexpr UINT WM_CHARTOITEM = 0x002F;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_COMPAREITEM = 0x0039;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_STYLECHANGING = 0x007C;
inline constexpr UINT WM_STYLECHANGED = 0x007D;
inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_DEADCHAR = 0x0103;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_SYSDEADCHAR = 0x0107;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSELAST = 0x020A;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_DEVICECHANGE = 0x0219;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_HOTKEY = 0x0312;
inline constexpr UINT WM_PRINTCLIENT = 0x0318;
inline constexpr UINT WM_HIBERNATE = 0x03FF;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// ---- class styles
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

// ---- window styles
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;

inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
inline constexpr DWORD WS_EX_NOANIMATION = 0x04000000;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
inline constexpr DWORD WS_EX_INK = 0x10000000;
inline constexpr DWORD WS_EX_ABOVESTARTUP = 0x20000000;
inline constexpr DWORD WS_EX_NODRAG = 0x40000000;
inline constexpr DWORD WS_EX_CAPTIONOKBTN = 0x80000000;

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ---- special window handles
inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = 0xFFFFFFFFu;    // (HWND)-1
inline constexpr HWND HWND_NOTOPMOST = 0xFFFFFFFEu;  // (HWND)-2
inline constexpr HWND HWND_BROADCAST = 0xFFFF;

// ---- show_window
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// ---- set_window_pos
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;

// ---- get/set_window_long
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
// Dialog windows: the dialog procedure's result, the procedure, a free slot.
inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWL_DLGPROC = 4;
inline constexpr int DWL_USER = 8;

// ---- get_window
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// ---- WM_ACTIVATE wParam (low word)
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;

// ---- WM_SIZE wParam
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// ---- peek_message
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// ---- send_message_timeout
inline constexpr UINT SMTO_NORMAL = 0x0000;
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
inline constexpr UINT SMTO_NOTIMEOUTIFNOTHUNG = 0x0008;

// ---- queue status, msg_wait_for_multiple_objects wake masks
inline constexpr DWORD QS_KEY = 0x0001;
inline constexpr DWORD QS_MOUSEMOVE = 0x0002;
inline constexpr DWORD QS_MOUSEBUTTON = 0x0004;
inline constexpr DWORD QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
inline constexpr DWORD QS_POSTMESSAGE = 0x0008;
inline constexpr DWORD QS_TIMER = 0x0010;
inline constexpr DWORD QS_PAINT = 0x0020;
inline constexpr DWORD QS_SENDMESSAGE = 0x0040;
inline constexpr DWORD QS_HOTKEY = 0x0080;
inline constexpr DWORD QS_INPUT = QS_MOUSE | QS_KEY;
inline constexpr DWORD QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
inline constexpr DWORD QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;

// ---- classes
// Registers a class for the calling process. 0 on failure: ERROR_CLASS_ALREADY_EXISTS
// when the process has one of that name (names compare without case).
ATOM register_class(const WNDCLASS* wc);
BOOL unregister_class(const char16_t* class_name, HINSTANCE instance);
BOOL get_class_info(HINSTANCE instance, const char16_t* class_name, WNDCLASS* wc);
// Copies the class name with its 0 into `buffer`; returns the characters copied.
int get_class_name(HWND hwnd, char16_t* buffer, int max);
std::u16string get_class_name(HWND hwnd);

// ---- windows
// WM_CREATE carries a CREATESTRUCT whose lpCreateParams is `param`; a WM_CREATE
// result of -1 destroys the window and fails the call. For a child, `menu` is its id.
HWND create_window_ex(DWORD ex_style, std::u16string_view class_name, std::u16string_view title, DWORD style, int x,
                      int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Destroys the window, its children and the windows it owns (WM_DESTROY to each).
BOOL destroy_window(HWND hwnd);
BOOL is_window(HWND hwnd);
BOOL is_window_visible(HWND hwnd);  // the window and every ancestor visible
BOOL is_window_enabled(HWND hwnd);
BOOL is_child(HWND parent, HWND hwnd);

LRESULT def_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT call_window_proc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// GWL_* indexes, DWL_* on dialogs, or a byte offset (multiple of 4) into the class's
// window extra bytes. Each slot holds a pointer-sized value. 0 with
// ERROR_INVALID_INDEX (1413) for a bad index.
LONG_PTR get_window_long(HWND hwnd, int index);
LONG_PTR set_window_long(HWND hwnd, int index, LONG_PTR value);  // returns the old value

BOOL set_window_text(HWND hwnd, std::u16string_view text);
int get_window_text(HWND hwnd, char16_t* buffer, int max);
std::u16string get_window_text(HWND hwnd);
int get_window_text_length(HWND hwnd);

// ---- geometry (screen coordinates; a child's position is relative to its parent's
// client area, which is the whole window: the layer draws no frames)
BOOL get_window_rect(HWND hwnd, RECT* rect);
BOOL get_client_rect(HWND hwnd, RECT* rect);
BOOL move_window(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Without SWP_NOACTIVATE a visible top-level window is also activated. HWND_BOTTOM
// takes a window out of the topmost band.
BOOL set_window_pos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL bring_window_to_top(HWND hwnd);
BOOL client_to_screen(HWND hwnd, POINT* point);
BOOL screen_to_client(HWND hwnd, POINT* point);
int map_window_points(HWND from, HWND to, POINT* points, UINT count);
// The visible, top-most window (top-level or deepest enabled child) under a screen
// point; a disabled top-level window itself; 0 for none.
HWND window_from_point(POINT point);
// The visible child of `parent` under a point in parent's client coordinates;
// `parent` itself when on it and no child is there; 0 when outside.
HWND child_window_from_point(HWND parent, POINT point);

// ---- relations and lookup
HWND get_parent(HWND hwnd);  // the parent of a child, the owner of a top-level window
HWND set_parent(HWND child, HWND new_parent);
HWND get_window(HWND hwnd, UINT command);
HWND get_desktop_window();
// First top-level window (z-order) matching the class and/or title (nullptr: any),
// hidden ones too.
HWND find_window(const char16_t* class_name, const char16_t* title);
// Top-level windows, top of the z-order first, hidden ones too; stops on FALSE.
BOOL enum_windows(WNDENUMPROC proc, LPARAM lparam);
BOOL enum_child_windows(HWND parent, WNDENUMPROC proc, LPARAM lparam);
// The creating thread's id; its process id into *process_id when given. 0 for a bad window.
DWORD get_window_thread_process_id(HWND hwnd, DWORD* process_id);
int get_dlg_ctrl_id(HWND hwnd);

// ---- visibility, activation, focus, capture
// One foreground window on the device; each thread has its own active and focus
// window. Activation sends WM_ACTIVATE (WA_INACTIVE to the old window, lParam the
// other one) and WM_KILLFOCUS/WM_SETFOCUS; messages for other threads' windows are
// queued to them (the caller does not wait). Every change of the foreground window
// is traced as "foreground <hwnd 0x..> <image path>" ("foreground 0x0" for none).
// When the foreground window is hidden or destroyed, its owner or else the first
// visible, enabled top-level window in z-order without WS_EX_NOACTIVATE takes over.
//
// Showing a top-level window activates it, except with SW_SHOWNA, SW_SHOWNOACTIVATE
// or WS_EX_NOACTIVATE. Minimizing sends it to the bottom and passes the activation on.
BOOL show_window(HWND hwnd, int command);  // the previous visibility
BOOL update_window(HWND hwnd);
BOOL enable_window(HWND hwnd, BOOL enable);  // TRUE when it was disabled before
BOOL set_foreground_window(HWND hwnd);
HWND get_foreground_window();
HWND set_active_window(HWND hwnd);  // the previously active window
HWND get_active_window();
HWND set_focus(HWND hwnd);  // the previous focus
HWND get_focus();
HWND set_capture(HWND hwnd);
HWND get_capture();
BOOL release_capture();

// ---- messages
// HWND_BROADCAST posts or sends to every top-level window (hidden ones too) and is
// traced as "broadcast <message> <wparam> <lparam>" in hex. A broadcast send waits
// for each receiver in turn. WM_COPYDATA cannot be posted (error 1159).
BOOL post_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT send_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Nonzero on success with the result in *result; 0 on timeout (ERROR_TIMEOUT) or a bad
// window. A result that arrives after the timeout is dropped.
LRESULT send_message_timeout(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT flags, UINT timeout_ms,
                             DWORD* result);
// Queued like a sent message but the caller does not wait for the result.
BOOL send_notify_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
BOOL post_thread_message(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
// Waits for a message; FALSE for WM_QUIT, -1 for a bad window filter.
BOOL get_message(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL peek_message(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
// Queues WM_CHAR (WM_SYSCHAR) after a WM_KEYDOWN (WM_SYSKEYDOWN) of a character key.
BOOL translate_message(const MSG* msg);
LRESULT dispatch_message(const MSG* msg);
void post_quit_message(int exit_code);
BOOL wait_message();
// WAIT_OBJECT_0 + i for a signalled object, WAIT_OBJECT_0 + count when input of
// `wake_mask` is in the queue, WAIT_TIMEOUT, WAIT_FAILED.
DWORD msg_wait_for_multiple_objects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD timeout_ms,
                                    DWORD wake_mask);
// High word: QS_* kinds in the queue now; low word: kinds added since the last call.
DWORD get_queue_status(UINT flags);
BOOL in_send_message();
DWORD get_message_pos();
LONG get_message_time();
// A message number unique on the device for `name` (compared without case), 0xC000-0xFFFF.
UINT register_window_message(std::u16string_view name);

// ---- timers (device clock; WM_TIMER, or the callback when given)
// With a window: id as given (an existing timer of that window and id is reset).
// Without a window: a new id is returned and WM_TIMER carries hwnd 0.
UINT_PTR set_timer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
BOOL kill_timer(HWND hwnd, UINT_PTR id);

}  // namespace ce
