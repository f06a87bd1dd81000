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
DWORD_PTR sh_get_file_info(std::u16string_view path, DWORD attributes, SHFILEINFO* info,
                           UINT info_size, UINT flags);

}  // namespace ce
