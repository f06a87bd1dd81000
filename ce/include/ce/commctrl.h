// The platform's common controls as programs use them: their initialisation and the
// WM_NOTIFY header and codes they share. Each common control adds its own names here
// (list view, tree view, tab control, image lists as drawn by them).
#pragma once

#include "ce/controls.h"

namespace ce {

struct NMHDR {
    HWND hwndFrom = 0;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

inline constexpr UINT NM_FIRST = 0;
inline constexpr UINT NM_CLICK = NM_FIRST - 2;
inline constexpr UINT NM_DBLCLK = NM_FIRST - 3;
inline constexpr UINT NM_RETURN = NM_FIRST - 4;
inline constexpr UINT NM_RCLICK = NM_FIRST - 5;
inline constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
inline constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;

inline constexpr UINT CCM_FIRST = 0x2000;
inline constexpr UINT CCM_SETVERSION = CCM_FIRST + 0x7;
inline constexpr UINT CCM_GETVERSION = CCM_FIRST + 0x8;

inline constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
inline constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
inline constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
inline constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
inline constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
inline constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
inline constexpr DWORD ICC_DATE_CLASSES = 0x00000100;

struct INITCOMMONCONTROLSEX {
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};

// The classes are the device's from its start, so these only check their argument.
void init_common_controls();
BOOL init_common_controls_ex(const INITCOMMONCONTROLSEX* init);

}  // namespace ce
