// The platform's MFC as far as the configuration program uses it: a window object over
// a subclassed window, property pages made from a dialog resource and the property
// sheet that runs them.
#pragma once

#include <vector>

#include "ce/propsheet.h"

namespace ce {

// A window object. After SubclassWindow the window's messages go to WindowProc;
// Default hands the message being handled to the window's own procedure.
class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = 0;
    // False when the window is gone or already has an object.
    BOOL SubclassWindow(HWND hwnd);
    HWND UnsubclassWindow();
    // The object subclassing `hwnd` in this process, or nullptr.
    static CWnd* FromHandlePermanent(HWND hwnd);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Default();

private:
    static LRESULT subclass_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    WNDPROC previous_ = nullptr;
    MSG current_{};
};

// A page of a CPropertySheet from the program's RT_DIALOG resource `template_id`.
class CPropertyPage : public CWnd {
public:
    explicit CPropertyPage(UINT template_id);
    PROPSHEETPAGE m_psp;

    // The page's start: TRUE gives the focus to its first tab stop.
    virtual BOOL OnInitDialog();
    // WM_COMMAND: TRUE when handled; otherwise the page's own handling follows.
    virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
    virtual void OnPaint();
    virtual void OnLButtonDown(UINT flags, POINT point);

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    static BOOL page_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
};

// A modal property sheet of the pages added, in order.
class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(std::u16string caption, HWND parent = 0, UINT select_page = 0);
    void AddPage(CPropertyPage* page);
    CPropertyPage* GetPage(int index) const;
    int GetPageCount() const;
    // 1 (IDOK) after OK, 0 after Escape or close, -1 when the sheet could not be made.
    // The sheet's window is subclassed before its first page is made.
    INT_PTR DoModal();

    PROPSHEETHEADER m_psh;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    static int sheet_callback(HWND sheet, UINT message, LPARAM lparam);
    std::u16string caption_;
    std::vector<CPropertyPage*> pages_;
    std::vector<PROPSHEETPAGE> records_;
};

}  // namespace ce
