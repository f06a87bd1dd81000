// The platform's common controls as programs use them: their initialisation and the
// WM_NOTIFY header and codes they share, and each common control's names (tab control,
// tree view, list view).
#pragma once

#include <cstdint>

#include "ce/controls.h"

namespace ce {

// Header that leads every WM_NOTIFY record: the sending control, its id and the notification code,
// so a parent can read these before casting to the fuller record.
struct NMHDR {
    HWND hwndFrom = 0;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// Notification codes count down from 0 and wrap as UINT, so NM_CLICK is 0xFFFFFFFE, which is -2
// read as a signed int.
inline constexpr UINT NM_FIRST = 0;
inline constexpr UINT NM_CLICK = NM_FIRST - 2;
inline constexpr UINT NM_DBLCLK = NM_FIRST - 3;
inline constexpr UINT NM_RETURN = NM_FIRST - 4;
inline constexpr UINT NM_RCLICK = NM_FIRST - 5;
inline constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
inline constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;

// Messages common to all common controls, as offsets from 0x2000.
inline constexpr UINT CCM_FIRST = 0x2000;
inline constexpr UINT CCM_SETVERSION = CCM_FIRST + 0x7;
inline constexpr UINT CCM_GETVERSION = CCM_FIRST + 0x8;

// Bits ORed into INITCOMMONCONTROLSEX::dwICC, one for each group of control classes.
inline constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
inline constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
inline constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
inline constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
inline constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
inline constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
inline constexpr DWORD ICC_DATE_CLASSES = 0x00000100;

struct INITCOMMONCONTROLSEX {
    // Defaults to the record's own size, so a default-constructed value already carries the size
    // field.
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};

// ---- SysTabControl32
inline constexpr char16_t WC_TABCONTROL[] = u"SysTabControl32";

// Tab control style bits, ORed into the window style.
inline constexpr DWORD TCS_BOTTOM = 0x0002;
inline constexpr DWORD TCS_FOCUSNEVER = 0x8000;

// Tab control messages, each an offset from TCM_FIRST.
inline constexpr UINT TCM_FIRST = 0x1300;
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
inline constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
inline constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
inline constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
inline constexpr UINT TCM_GETITEM = TCM_FIRST + 60;
inline constexpr UINT TCM_SETITEM = TCM_FIRST + 61;
inline constexpr UINT TCM_INSERTITEM = TCM_FIRST + 62;

// TCITEM::mask bits; each one selects a field that a get or set message reads or fills.
inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;

// The fields of one tab. mask says which of them a TCM_GETITEM, TCM_SETITEM or TCM_INSERTITEM
// uses, and pszText with cchTextMax gives the text buffer and its length in characters.
struct TCITEM {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};

// Values for TCHITTESTINFO::flags; TCHT_ONITEM (6) is the bits 2 and 4 together.
inline constexpr UINT TCHT_NOWHERE = 0x0001;
inline constexpr UINT TCHT_ONITEM = 0x0006;
struct TCHITTESTINFO {
    POINT pt;
    UINT flags = 0;
};

// 0u - 550u wraps to 2^32 - 550, and the tab codes count down from there; TCN_SELCHANGE is 2^32 -
// 551.
inline constexpr UINT TCN_FIRST = 0u - 550u;
inline constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
inline constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

// ---- SysTreeView32
inline constexpr char16_t WC_TREEVIEW[] = u"SysTreeView32";

// An incomplete type, so HTREEITEM is an opaque pointer handle that callers can only compare and
// pass back.
struct TreeNodeTag;
using HTREEITEM = TreeNodeTag*;
// Special handles made from small negative numbers: TVI_ROOT is -0x10000, and the three insert
// positions follow at -0xFFFF, -0xFFFE and -0xFFFD.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(-std::intptr_t(0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(-std::intptr_t(0xFFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(-std::intptr_t(0xFFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(-std::intptr_t(0xFFFD));

// Tree view style bits, combined with OR.
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;

inline constexpr UINT TV_FIRST = 0x1100;
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
inline constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
inline constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
inline constexpr UINT TVM_HITTEST = TV_FIRST + 17;
inline constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
inline constexpr UINT TVM_INSERTITEM = TV_FIRST + 50;
inline constexpr UINT TVM_GETITEM = TV_FIRST + 62;
inline constexpr UINT TVM_SETITEM = TV_FIRST + 63;

// Actions for TVM_EXPAND; numerically, TVE_TOGGLE is TVE_COLLAPSE | TVE_EXPAND.
inline constexpr WPARAM TVE_COLLAPSE = 0x0001;
inline constexpr WPARAM TVE_EXPAND = 0x0002;
inline constexpr WPARAM TVE_TOGGLE = 0x0003;

// Relations for TVM_GETNEXTITEM. These are plain values, not bits, so they are not combined.
inline constexpr WPARAM TVGN_ROOT = 0x0000;
inline constexpr WPARAM TVGN_NEXT = 0x0001;
inline constexpr WPARAM TVGN_PREVIOUS = 0x0002;
inline constexpr WPARAM TVGN_PARENT = 0x0003;
inline constexpr WPARAM TVGN_CHILD = 0x0004;
inline constexpr WPARAM TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr WPARAM TVGN_NEXTVISIBLE = 0x0006;
inline constexpr WPARAM TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr WPARAM TVGN_CARET = 0x0009;

inline constexpr WPARAM TVSIL_NORMAL = 0;

// TVITEM::mask bits, one for each field a get or set uses; TVIF_HANDLE marks hItem as valid.
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;

// TVITEM::state bits; stateMask picks which of them a set changes.
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;

struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;  // 1: has children to come, before they are inserted
    LPARAM lParam = 0;
};

struct TVINSERTSTRUCT {
    HTREEITEM hParent = nullptr;  // nullptr or TVI_ROOT: a top-level node
    HTREEITEM hInsertAfter = TVI_LAST;
    TVITEM item;
};

// Values for TVHITTESTINFO::flags; TVHT_ONITEM means icon or label, 2 | 4 = 6.
inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL;

struct TVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

// TVC_* values of NMTREEVIEW::action for selection changes, telling how the change was made.
inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;

// Wraps as TCN_FIRST does, so TVN_SELCHANGED is 2^32 - 451.
inline constexpr UINT TVN_FIRST = 0u - 400u;
inline constexpr UINT TVN_SELCHANGING = TVN_FIRST - 50;
inline constexpr UINT TVN_SELCHANGED = TVN_FIRST - 51;
inline constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 54;
inline constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 55;

// TVN_SELCHANGING/ED: action is TVC_*; TVN_ITEMEXPANDING/ED: action is TVE_*, the node
// is itemNew.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};

// ---- SysListView32: report and small-icon views
inline constexpr char16_t WC_LISTVIEW[] = u"SysListView32";

// The low two bits pick one of four views (LVS_TYPEMASK); the bits above them are independent
// flags.
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010;
inline constexpr DWORD LVS_SORTDESCENDING = 0x0020;
inline constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// Extended style bits form a set of their own, so their values overlap LVS_* ones:
// LVS_EX_GRIDLINES and LVS_REPORT are both 1.
inline constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
inline constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x0040;

// List view messages as offsets from LVM_FIRST.
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
inline constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
inline constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
inline constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
// The device's texts are UTF-16: the plain names are the wide messages.
inline constexpr UINT LVM_GETITEMW = LVM_FIRST + 75;
inline constexpr UINT LVM_SETITEMW = LVM_FIRST + 76;
inline constexpr UINT LVM_INSERTITEMW = LVM_FIRST + 77;
inline constexpr UINT LVM_FINDITEMW = LVM_FIRST + 83;
inline constexpr UINT LVM_GETCOLUMNW = LVM_FIRST + 95;
inline constexpr UINT LVM_SETCOLUMNW = LVM_FIRST + 96;
inline constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
inline constexpr UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;
inline constexpr UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;
inline constexpr UINT LVM_GETITEM = LVM_GETITEMW;
inline constexpr UINT LVM_SETITEM = LVM_SETITEMW;
inline constexpr UINT LVM_INSERTITEM = LVM_INSERTITEMW;
inline constexpr UINT LVM_FINDITEM = LVM_FINDITEMW;
inline constexpr UINT LVM_GETCOLUMN = LVM_GETCOLUMNW;
inline constexpr UINT LVM_SETCOLUMN = LVM_SETCOLUMNW;
inline constexpr UINT LVM_INSERTCOLUMN = LVM_INSERTCOLUMNW;
inline constexpr UINT LVM_GETITEMTEXT = LVM_GETITEMTEXTW;
inline constexpr UINT LVM_SETITEMTEXT = LVM_SETITEMTEXTW;

// Image list slots for LVM_SETIMAGELIST and LVM_GETIMAGELIST.
inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;
inline constexpr int LVSIL_STATE = 2;

inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIF_DI_SETITEM = 0x1000;

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
// The top four bits of the state hold a state-image index.
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Shifts an index into those bits: 1 gives 0x1000 and 2 gives 0x2000. Only 0 to 15 fit inside
// LVIS_STATEIMAGEMASK.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }

// A text or image the parent supplies on request (LVN_GETDISPINFO).
inline char16_t* const LPSTR_TEXTCALLBACK = reinterpret_cast<char16_t*>(std::intptr_t(-1));
inline constexpr int I_IMAGECALLBACK = -1;
// -2 marks an item with no image, distinct from the callback value -1.
inline constexpr int I_IMAGENONE = -2;

// One item or subitem: iItem is the row and iSubItem the column (0 for the item itself), and mask
// says which of the fields count.
struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
    int iIndent = 0;
};

// LVCOLUMN::mask bits. LVCFMT_* values go in fmt, with LEFT being 0 and so the default.
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;

struct LVCOLUMN {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};

// Flags for LVM_GETNEXTITEM; LVNI_ALL is 0, meaning no condition.
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr UINT LVNI_ABOVE = 0x0100;
inline constexpr UINT LVNI_BELOW = 0x0200;

// Bits of LVFINDINFO::flags for LVM_FINDITEM.
inline constexpr UINT LVFI_PARAM = 0x0001;
inline constexpr UINT LVFI_STRING = 0x0002;
inline constexpr UINT LVFI_PARTIAL = 0x0008;
inline constexpr UINT LVFI_WRAP = 0x0020;

struct LVFINDINFO {
    UINT flags = 0;
    const char16_t* psz = nullptr;
    LPARAM lParam = 0;
    POINT pt;
    UINT vkDirection = 0;
};

// Which part of an item LVM_GETITEMRECT measures.
inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_ICON = 1;
inline constexpr int LVIR_LABEL = 2;

inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMICON = 0x0002;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
// Any of the three item parts: 2 | 4 | 8 = 0xE.
inline constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;

struct LVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    // Defaults to -1, meaning no item.
    int iItem = -1;
    int iSubItem = 0;
};

// Orders two rows by their lParam values: negative, zero or positive.
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

// As with TCN_FIRST, this is 2^32 - 100, and the list view codes count down from there.
inline constexpr UINT LVN_FIRST = 0u - 100u;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
inline constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14;
inline constexpr UINT LVN_GETDISPINFOW = LVN_FIRST - 77;
inline constexpr UINT LVN_GETDISPINFO = LVN_GETDISPINFOW;

// Starts with NMHDR, like every notification record, so a parent can cast the WM_NOTIFY pointer to
// NMHDR first and then to this record by its code.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};

// Holds the same fields as NMLISTVIEW in the same order, with uKeyFlags added at the end, so the
// shared prefix reads alike in either record.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};

// The record for LVN_GETDISPINFO: the item whose callback text or image the parent is to fill in.
struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};

// The classes are the device's from its start, so these only check their argument.
void init_common_controls();
BOOL init_common_controls_ex(const INITCOMMONCONTROLSEX* init);

}  // namespace ce
