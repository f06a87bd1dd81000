// Property sheets: a full-screen dialog of pages with the title-bar OK and a row of
// tabs along the bottom, one tab a page. Pages are child dialogs made on first show.
// Leaving a page asks it with PSN_KILLACTIVE (non-zero keeps it); the page shown gets
// PSN_SETACTIVE. OK asks the page in front with PSN_KILLACTIVE, then sends PSN_APPLY
// to every page made so far, in page order; a page answering PSNRET_INVALID or
// PSNRET_INVALID_NOCHANGEPAGE keeps the sheet open (the latter on itself). Escape and
// WM_CLOSE send PSN_RESET to every page made so far.
#pragma once

#include "ce/commctrl.h"
#include "ce/dialog.h"

namespace ce {

inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x0001;  // pResource, not pszTemplate
inline constexpr DWORD PSP_USETITLE = 0x0008;     // pszTitle, not the template's title

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    HINSTANCE hInstance = 0;
    int pszTemplate = 0;                        // an RT_DIALOG resource of hInstance
    const DialogTemplate* pResource = nullptr;  // with PSP_DLGINDIRECT
    const char16_t* pszTitle = nullptr;
    DLGPROC pfnDlgProc = nullptr;
    LPARAM lParam = 0;  // the page's WM_INITDIALOG gets this record's address
};

inline constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
inline constexpr DWORD PSH_USECALLBACK = 0x0100;

// PSCB_INITIALIZED: the sheet's window is made, before its first page.
inline constexpr UINT PSCB_INITIALIZED = 1;
using PFNPROPSHEETCALLBACK = int (*)(HWND sheet, UINT message, LPARAM lparam);

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_PROPSHEETPAGE;
    HWND hwndParent = 0;
    HINSTANCE hInstance = 0;
    const char16_t* pszCaption = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
    const PROPSHEETPAGE* ppsp = nullptr;
    PFNPROPSHEETCALLBACK pfnCallback = nullptr;  // with PSH_USECALLBACK
};

// Runs the sheet modally: 1 after OK, 0 after Escape or WM_CLOSE, -1 when it could
// not be made (no pages, a bad record, a page's template missing).
INT_PTR property_sheet(const PROPSHEETHEADER* header);

// ---- notifications to pages: WM_NOTIFY with a PSHNOTIFY from the sheet
inline constexpr UINT PSN_FIRST = 0u - 200u;
inline constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
inline constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
inline constexpr UINT PSN_APPLY = PSN_FIRST - 2;
inline constexpr UINT PSN_RESET = PSN_FIRST - 3;

inline constexpr LRESULT PSNRET_NOERROR = 0;
inline constexpr LRESULT PSNRET_INVALID = 1;
inline constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam = 0;  // PSN_APPLY, PSN_RESET: TRUE
};

// ---- messages to the sheet
inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;    // (index, 0): TRUE when shown
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;  // (PSBTN_*, 0)
inline constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
inline constexpr UINT PSM_INDEXTOHWND = WM_USER + 130;  // (index, 0): 0 until made

inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_CANCEL = 5;

}  // namespace ce
