// Shell services of the emulated device.
// Callable from emulated threads and from host threads inside a HostScope.
#pragma once

#include <string>
#include <string_view>

#include "ce/files.h"
#include "ce/types.h"

namespace ce {

// ---- folders and shortcuts

inline constexpr int CSIDL_PROGRAMS = 2;        // \Windows\Start Menu\Programs
inline constexpr int CSIDL_PERSONAL = 5;        // the profile's my_documents
inline constexpr int CSIDL_STARTUP = 7;         // \Windows\StartUp
inline constexpr int CSIDL_STARTMENU = 11;      // \Windows\Start Menu
inline constexpr int CSIDL_WINDOWS = 36;        // \Windows
inline constexpr int CSIDL_PROGRAM_FILES = 38;  // \Program Files

// Writes the folder's path into `path` (MAX_PATH characters). With `create` the
// folder is made when missing. FALSE for an unknown csidl.
BOOL sh_get_special_folder_path(HWND owner, char16_t* path, int csidl, BOOL create);
// The folder's path; empty for an unknown csidl.
std::u16string sh_get_special_folder_path(int csidl, BOOL create = FALSE);

// A folder as the shell names it: made by sh_get_special_folder_location, read back by
// sh_get_path_from_id_list, freed by sh_free.
struct ITEMIDLIST {
    std::u16string path;
};
// S_OK (0) with a new list in *list; E_INVALIDARG for an unknown csidl or no `list`.
std::int32_t sh_get_special_folder_location(HWND owner, int csidl, ITEMIDLIST** list);
// Writes the list's path into `path` (MAX_PATH characters); FALSE for no list, or a
// path that does not fit.
BOOL sh_get_path_from_id_list(const ITEMIDLIST* list, char16_t* path);
void sh_free(ITEMIDLIST* list);

// A shortcut is 8-bit text: "<number of characters of the target>#<target>"; the
// target is a path, possibly in double quotes and followed by arguments.
// Fails when the shortcut file exists, and for a target the 8-bit text cannot hold
// (ERROR_NO_UNICODE_TRANSLATION).
BOOL sh_create_shortcut(std::u16string_view shortcut_path, std::u16string_view target);
// Copies the target with its terminating 0 into `target` (`max` characters). A
// target that does not fit fails with ERROR_INSUFFICIENT_BUFFER and leaves "".
// A file not in the shortcut form fails with ERROR_BAD_FORMAT.
BOOL sh_get_shortcut_target(std::u16string_view shortcut_path, char16_t* target, int max);
// The target; empty on failure.
std::u16string sh_get_shortcut_target(std::u16string_view shortcut_path);

}  // namespace ce

// ---- programs, icons and shell dialogs
// Callable from emulated threads and from host threads inside a HostScope (what is
// started from a host thread is traced with process id 0).

#include "ce/window.h"

namespace ce {

using DWORD_PTR = std::uintptr_t;

inline constexpr DWORD SEE_MASK_NOCLOSEPROCESS = 0x00000040;
inline constexpr DWORD SEE_MASK_FLAG_NO_UI = 0x00000400;
// hInstApp after shell_execute_ex: greater than 32 on success.
inline constexpr HINSTANCE SE_ERR_FNF = 2;
inline constexpr HINSTANCE SE_ERR_NOASSOC = 31;

struct SHELLEXECUTEINFO {
    DWORD cbSize = sizeof(SHELLEXECUTEINFO);
    DWORD fMask = 0;
    HWND hwnd = 0;
    const char16_t* lpVerb = nullptr;
    const char16_t* lpFile = nullptr;
    const char16_t* lpParameters = nullptr;
    const char16_t* lpDirectory = nullptr;
    int nShow = 0;
    HINSTANCE hInstApp = 0;
    void* lpIDList = nullptr;
    const char16_t* lpClass = nullptr;
    HKEY hkeyClass = 0;
    DWORD dwHotKey = 0;
    HANDLE hIcon = 0;
    HANDLE hProcess = 0;
};

// Opens lpFile with the verb "open" (or none): an installed program, by path or by a
// bare name found in \Windows (".exe" added when the name has none), started with
// lpParameters; a shortcut (.lnk) is followed to its target, whose own arguments come
// before lpParameters. Anything else fails with a "start-failed" trace line. Does not
// wait for the program. With SEE_MASK_NOCLOSEPROCESS hProcess is the new process's
// handle (the caller closes it). Other verbs fail with ERROR_NO_ASSOCIATION.
BOOL shell_execute_ex(SHELLEXECUTEINFO* info);

// ---- full-screen dialogs
inline constexpr DWORD SHIDIM_FLAGS = 0x0001;
inline constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
inline constexpr DWORD SHIDIF_SIZEDLG = 0x0002;
inline constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
inline constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
inline constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;
inline constexpr DWORD SHIDIF_EMPTYMENU = 0x0020;
inline constexpr DWORD SHIDIF_WANTSCROLLBAR = 0x0040;

struct SHINITDLGINFO {
    DWORD dwMask = SHIDIM_FLAGS;
    HWND hDlg = 0;
    DWORD dwFlags = 0;
};
// SHIDIF_SIPDOWN puts the input panel down; SHIDIF_SIZEDLG sizes the dialog to the work
// area above the input panel, SHIDIF_SIZEDLGFULLSCREEN to the work area as if the panel
// were down, SHIDIF_FULLSCREENNOMENUBAR to the whole screen below the taskbar;
// SHIDIF_DONEBUTTON gives it the title-bar OK button (WS_EX_CAPTIONOKBTN), which the
// taskbar answers with WM_COMMAND IDOK. FALSE for a bad window or mask.
BOOL sh_init_dialog(SHINITDLGINFO* info);

// ---- icons (handles; their pixels come with drawing)
inline constexpr int IDI_APPLICATION = 32512;
inline constexpr int IDI_HAND = 32513;
inline constexpr int IDI_QUESTION = 32514;
inline constexpr int IDI_EXCLAMATION = 32515;
inline constexpr int IDI_ASTERISK = 32516;

// With instance 0 one of the IDI_* icons (one handle each per device, which
// destroy_icon leaves alone); otherwise the module's RT_GROUP_ICON resource `id`, as a
// new handle. 0 with ERROR_RESOURCE_NAME_NOT_FOUND (1814) when there is none.
HICON load_icon(HINSTANCE instance, int id);
BOOL destroy_icon(HICON icon);
// For tests looking for leaks: the icon handles process `pid` made and has not yet
// destroyed (the shared IDI_* icons not counted). From any thread.
DWORD live_icon_count(Device& device, DWORD pid);
// The icons of a file: a program or DLL has one per RT_GROUP_ICON resource (at least
// one), any other existing file one. index >= 0 counts them, a negative index names a
// resource id. Fills up to `count` large and/or small handles from `index` on and
// returns how many; with index -1 and no arrays, returns how many the file has.
// 0 for a missing file.
// Module icons whose resource is an IconResource (ce/gdi.h) draw with its pixels at the
// system's large (SM_CXICON) or small (SM_CXSMICON) size; one none of whose sizes
// decodes gives 0 (load_icon: ERROR_BAD_FORMAT) and is not counted. Other resources,
// and files that are no module, draw as a placeholder of their file type.
UINT extract_icon_ex(std::u16string_view file, int index, HICON* large, HICON* small, UINT count);

inline constexpr UINT SHGFI_LARGEICON = 0x0000;
inline constexpr UINT SHGFI_SMALLICON = 0x0001;
inline constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x0010;
inline constexpr UINT SHGFI_ICON = 0x0100;
inline constexpr UINT SHGFI_DISPLAYNAME = 0x0200;
inline constexpr UINT SHGFI_TYPENAME = 0x0400;
inline constexpr UINT SHGFI_ATTRIBUTES = 0x0800;
inline constexpr UINT SHGFI_SYSICONINDEX = 0x4000;

struct SHFILEINFO {
    HICON hIcon = 0;
    int iIcon = 0;
    DWORD dwAttributes = 0;
    char16_t szDisplayName[MAX_PATH] = {};
    char16_t szTypeName[80] = {};
};
// Fills what `flags` ask for: SHGFI_ICON a new icon handle (small with SHGFI_SMALLICON),
// SHGFI_SYSICONINDEX the file's index in the system image list (one per program, one per
// other kind of file), SHGFI_DISPLAYNAME the file name (".lnk" left out), SHGFI_TYPENAME
// "Application", "Shortcut", "File Folder" or "<EXT> File", SHGFI_ATTRIBUTES the file's
// attributes. With SHGFI_USEFILEATTRIBUTES the file need not exist and `attributes`
// stand for its own. Returns the system image list's handle for SHGFI_SYSICONINDEX,
// otherwise nonzero on success; 0 for a missing file or a record smaller than SHFILEINFO.
DWORD_PTR sh_get_file_info(std::u16string_view path, DWORD attributes, SHFILEINFO* info, UINT info_size, UINT flags);

// ---- control-panel applets
// An applet module (.cpl) exports "CPlApplet"; the control-panel host
// (\Windows\ctlpnl.exe FILE,INDEX[,PAGE]) calls it with these messages.
inline constexpr UINT CPL_INIT = 1;      // nonzero: go on
inline constexpr UINT CPL_GETCOUNT = 2;  // how many applets
inline constexpr UINT CPL_INQUIRE = 3;
inline constexpr UINT CPL_SELECT = 4;
inline constexpr UINT CPL_DBLCLK = 5;  // (index, lData): run it
inline constexpr UINT CPL_STOP = 6;    // (index, lData)
inline constexpr UINT CPL_EXIT = 7;
inline constexpr UINT CPL_NEWINQUIRE = 8;  // (index, NEWCPLINFO*): 0 when filled
inline constexpr UINT CPL_IDNAME = 100;    // (index, text buffer)

using APPLET_PROC = LONG (*)(HWND host, UINT message, LPARAM first, LPARAM second);

struct NEWCPLINFO {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHelpContext;
    LONG lData;
    HICON hIcon;
    char16_t szName[32];
    char16_t szInfo[64];
    char16_t szHelpFile[128];
};
static_assert(sizeof(NEWCPLINFO) == 468);

}  // namespace ce

// ---- menu bar, soft keys and the title bar
// Callable from emulated threads.

#include "ce/commctrl.h"
#include "ce/menu.h"

namespace ce {

// A menu-bar resource: a module's RT_RCDATA payload with the bar's id.
struct MenuItemResource {
    std::u16string text;
    UINT id = 0;
    UINT flags = MF_STRING;               // MF_GRAYED, MF_CHECKED, MF_SEPARATOR
    std::vector<MenuItemResource> items;  // not empty: a submenu
};
struct MenuBarButtonResource {
    int image = -2;  // index in the bar's images; -2: none
    int command = 0;
    BYTE state = 0x04;  // TBSTATE_ENABLED
    BYTE style = 0;     // TBSTYLE_* / BTNS_*
    std::u16string text;
    std::vector<MenuItemResource> popup;  // a drop-down button's menu
};
struct MenuBarResource {
    std::vector<MenuBarButtonResource> buttons;
};

inline constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
inline constexpr DWORD SHCMBF_HIDDEN = 0x0002;
inline constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;

struct SHMENUBARINFO {
    DWORD cbSize = sizeof(SHMENUBARINFO);
    HWND hwndParent = 0;
    DWORD dwFlags = 0;
    UINT nToolBarId = 0;
    HINSTANCE hInstRes = 0;
    int nBmpId = 0;
    int cBmpImages = 0;
    HWND hwndMB = 0;  // out: the bar
    DWORD clrBk = 0;
};
static_assert(sizeof(SHMENUBARINFO) == 36);

// The bar's window class.
inline constexpr char16_t kMenuBarClass[] = u"MenuBar";

// Makes the bar of `hwndParent`: a window across the bottom of the screen, owned by
// the parent and shown when the parent is (unless SHCMBF_HIDDEN); a dialog that makes
// it in WM_INITDIALOG shows it as the dialog shows. With
// SHCMBF_EMPTYBAR it starts without buttons; otherwise its buttons come from the
// MenuBarResource `nToolBarId` of `hInstRes` (a drop-down button's popup becomes a
// menu handle in its dwData), and `nBmpId` adds `cBmpImages` images. A Pocket PC bar
// holds the input-panel button in its middle, which shows and hides the panel.
// FALSE with ERROR_INVALID_PARAMETER for a bad record or parent, with
// ERROR_RESOURCE_NAME_NOT_FOUND for a missing resource.
BOOL sh_create_menu_bar(SHMENUBARINFO* info);

// The bar's messages, sent to hwndMB.
inline constexpr BYTE TBSTATE_CHECKED = 0x01;
inline constexpr BYTE TBSTATE_PRESSED = 0x02;
inline constexpr BYTE TBSTATE_ENABLED = 0x04;
inline constexpr BYTE TBSTATE_HIDDEN = 0x08;
inline constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
inline constexpr BYTE TBSTYLE_BUTTON = 0x00;
inline constexpr BYTE TBSTYLE_SEP = 0x01;
inline constexpr BYTE TBSTYLE_DROPDOWN = 0x08;
inline constexpr BYTE TBSTYLE_AUTOSIZE = 0x10;
inline constexpr BYTE BTNS_WHOLEDROPDOWN = 0x80;

struct TBADDBITMAP {
    HINSTANCE hInst = 0;
    UINT_PTR nID = 0;  // a bitmap resource of hInst
};
struct TBBUTTON {
    int iBitmap = I_IMAGENONE;
    int idCommand = 0;
    BYTE fsState = TBSTATE_ENABLED;
    BYTE fsStyle = TBSTYLE_BUTTON;
    BYTE bReserved[2] = {};
    DWORD_PTR dwData = 0;  // a drop-down button's popup menu
    INT_PTR iString = 0;   // the text (const char16_t*), or 0
};
inline constexpr DWORD TBIF_IMAGE = 0x00000001;
inline constexpr DWORD TBIF_TEXT = 0x00000002;
inline constexpr DWORD TBIF_STATE = 0x00000004;
inline constexpr DWORD TBIF_STYLE = 0x00000008;
inline constexpr DWORD TBIF_LPARAM = 0x00000010;
inline constexpr DWORD TBIF_COMMAND = 0x00000020;
inline constexpr DWORD TBIF_BYINDEX = 0x80000000;
struct TBBUTTONINFO {
    UINT cbSize = sizeof(TBBUTTONINFO);
    DWORD dwMask = 0;
    int idCommand = 0;
    int iImage = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    WORD cx = 0;
    DWORD_PTR lParam = 0;
    char16_t* pszText = nullptr;
    int cchText = 0;
};

// wParam: the number of images; lParam: TBADDBITMAP*. The bitmap is cut into
// squares of the bar's image size (16); returns the first new index, -1 on failure.
inline constexpr UINT TB_ADDBITMAP = WM_USER + 19;
// wParam: the position; TRUE when it was there.
inline constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
inline constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
// wParam: the command (or the position with TBIF_BYINDEX); lParam: TBBUTTONINFO*.
// Get returns the position, -1 when there is none; set returns TRUE.
inline constexpr UINT TB_GETBUTTONINFO = WM_USER + 63;
inline constexpr UINT TB_SETBUTTONINFO = WM_USER + 64;
// wParam: the position (past the end appends); lParam: TBBUTTON*.
inline constexpr UINT TB_INSERTBUTTON = WM_USER + 67;

// Has the bar pass key `wParam` (VK_ESCAPE, the Back key) to its owner: lParam
// MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, the same) sends each press to the owner
// as WM_HOTKEY with MAKELPARAM(0, vk), and each release with MAKELPARAM(0x1000, vk).
inline constexpr UINT SHCMBM_OVERRIDEKEY = WM_USER + 403;
inline constexpr WORD SHMBOF_NODEFAULT = 0x0001;
inline constexpr WORD SHMBOF_NOTIFY = 0x0002;
// Hands a Back press the owner got as WM_HOTKEY to the calling thread's focus window
// as a VK_BACK key press (a release for 0x1000); FALSE when there is no focus.
BOOL sh_send_back_to_focus_window(UINT message, WPARAM wparam, LPARAM lparam);

// The title bar (the taskbar shows the foreground window's title): SHDB_SHOW gives the
// window the OK button (WS_EX_CAPTIONOKBTN), SHDB_HIDE takes it away; without it the
// taskbar shows a close button that sends the window to the back.
inline constexpr DWORD SHDB_SHOW = 0x0001;
inline constexpr DWORD SHDB_HIDE = 0x0002;
BOOL sh_done_button(HWND hwnd, DWORD state);
// Replaces the title the taskbar shows for the window (its window text).
BOOL sh_set_nav_bar_text(HWND hwnd, std::u16string_view text);

// Hides or shows the taskbar (neither drawn nor tapped while hidden), its Start icon and
// the input-panel button (hidden only from the bars of the windows that hid it).
// Traced "full-screen 0x<flags>".
inline constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
inline constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
inline constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
inline constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
inline constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
inline constexpr DWORD SHFS_HIDESTARTICON = 0x0020;
BOOL sh_full_screen(HWND hwnd, DWORD flags);
// What sh_full_screen hides now (host side too).
struct FullScreenState {
    bool taskbar_hidden = false;
    bool start_icon_hidden = false;
    bool sip_button_hidden = false;
};
FullScreenState full_screen_state(Device& device);

// Tap and hold, asked at WM_LBUTTONDOWN: follows the stylus on the device clock.
// A release or a move of more than 5 pixels gives 0 and the window gets the rest of
// the touch; a 500 ms hold draws the ring of dots and gives GN_CONTEXTMENU, and the
// rest of the touch goes nowhere. Without SHRG_RETURNCMD the window also gets
// WM_CONTEXTMENU at the point.
inline constexpr DWORD SHRG_RETURNCMD = 0x00000001;
inline constexpr DWORD GN_CONTEXTMENU = 1000;
struct SHRGINFO {
    DWORD cbSize = sizeof(SHRGINFO);
    HWND hwndClient = 0;
    POINT ptDown;  // client coordinates of the touch
    DWORD dwFlags = 0;
};
static_assert(sizeof(SHRGINFO) == 20);
DWORD sh_recognize_gesture(SHRGINFO* info);

}  // namespace ce

namespace ce {
// ---- device side: the taskbar
// The taskbar window hears `message` whenever the foreground window, its title, its
// title-bar OK or the full-screen state changes. Call from the taskbar's thread.
void set_taskbar_window(HWND taskbar, UINT message);
}  // namespace ce
