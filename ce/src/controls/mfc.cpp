// CWnd, CPropertyPage and CPropertySheet over subclassed windows. Which object
// subclasses which window is kept per process; the sheet being started is found by
// the sheet's callback in the same way.
#include "ce/mfc.h"

#include <map>

#include "ce/kernel.h"
#include "ce/process_local.h"

namespace ce {
namespace {

// Per-process registry: which object subclasses each window, and the sheet between DoModal's start
// and its window's creation.
struct MfcState {
    std::map<HWND, CWnd*> objects;
    CPropertySheet* starting = nullptr;  // the sheet whose DoModal runs and has no window yet
};
// ProcessLocal, so each process has its own table.
const ProcessLocal<MfcState> mfc;

}  // namespace

CWnd::~CWnd() {
    if (m_hWnd) UnsubclassWindow();
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    // Refuses when this object already has a window, the handle is no window, or another object
    // holds it: one object per window and one window per object.
    if (m_hWnd || !is_window(hwnd) || mfc->objects.contains(hwnd)) return FALSE;
    previous_ = reinterpret_cast<WNDPROC>(
        set_window_long(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&subclass_proc)));
    m_hWnd = hwnd;
    mfc->objects[hwnd] = this;
    return TRUE;
}

// The previous procedure is put back only while the window exists; the map entry and the fields
// are cleared either way. Returns the handle it had, 0 if none.
HWND CWnd::UnsubclassWindow() {
    const HWND hwnd = m_hWnd;
    if (!hwnd) return 0;
    if (is_window(hwnd)) set_window_long(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    mfc->objects.erase(hwnd);
    m_hWnd = 0;
    previous_ = nullptr;
    return hwnd;
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    auto it = mfc->objects.find(hwnd);
    return it == mfc->objects.end() ? nullptr : it->second;
}

LRESULT CWnd::WindowProc(UINT, WPARAM, LPARAM) { return Default(); }

// Forwards the message being handled to the previous procedure; it is meaningful only inside
// subclass_proc, which fills current_.
LRESULT CWnd::Default() {
    return call_window_proc(previous_, m_hWnd, current_.message, current_.wParam, current_.lParam);
}

LRESULT CWnd::subclass_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    CWnd* w = FromHandlePermanent(hwnd);
    if (!w) return def_window_proc(hwnd, message, wparam, lparam);
    // current_ is saved and restored around WindowProc, so a message sent during handling does not
    // leave Default forwarding the wrong one.
    const MSG outer = w->current_;
    w->current_ = MSG{};
    w->current_.hwnd = hwnd;
    w->current_.message = message;
    w->current_.wParam = wparam;
    w->current_.lParam = lparam;
    const LRESULT r = w->WindowProc(message, wparam, lparam);
    // If the handler let the window go, the object may already be gone, so it is not touched
    // again.
    if (FromHandlePermanent(hwnd) != w) return r;  // let go meanwhile
    w->current_ = outer;
    // The window is on its way: the object lets go of it.
    if (message == WM_DESTROY) w->UnsubclassWindow();
    return r;
}

// ---- property pages

CPropertyPage::CPropertyPage(UINT template_id) {
    m_psp.hInstance = get_module_handle(nullptr);
    m_psp.pszTemplate = int(template_id);
    m_psp.pfnDlgProc = &page_proc;
    // lParam carries the page; on WM_INITDIALOG page_proc receives the PROPSHEETPAGE and reads the
    // page back from it.
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
}

BOOL CPropertyPage::OnInitDialog() { return TRUE; }
BOOL CPropertyPage::OnCommand(WPARAM, LPARAM) { return FALSE; }
void CPropertyPage::OnPaint() { Default(); }
void CPropertyPage::OnLButtonDown(UINT, POINT) { Default(); }

LRESULT CPropertyPage::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            return OnCommand(wparam, lparam) ? 0 : Default();
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(UINT(wparam), POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
            return 0;
        default:
            return Default();
    }
}

// Only WM_INITDIALOG is handled here; once subclassed, messages reach the page through
// subclass_proc. FALSE when no page or subclassing fails.
BOOL CPropertyPage::page_proc(HWND hwnd, UINT message, WPARAM, LPARAM lparam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<const PROPSHEETPAGE*>(lparam)->lParam);
    if (!page || !page->SubclassWindow(hwnd)) return FALSE;
    return page->OnInitDialog();
}

// ---- property sheets

CPropertySheet::CPropertySheet(std::u16string caption, HWND parent, UINT select_page) : caption_(std::move(caption)) {
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    m_psh.hwndParent = parent;
    m_psh.hInstance = get_module_handle(nullptr);
    m_psh.nStartPage = select_page;
    m_psh.pfnCallback = &sheet_callback;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (page) pages_.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < int(pages_.size()) ? pages_[std::size_t(index)] : nullptr;
}

int CPropertySheet::GetPageCount() const { return int(pages_.size()); }

INT_PTR CPropertySheet::DoModal() {
    // The records are rebuilt on every call, so pages added later are included; m_psh points into
    // records_ and caption_, which must stay unchanged while property_sheet runs.
    records_.clear();
    for (CPropertyPage* p : pages_) records_.push_back(p->m_psp);
    m_psh.pszCaption = caption_.c_str();
    m_psh.nPages = UINT(records_.size());
    m_psh.ppsp = records_.data();
    // The outer sheet is kept and restored, so a DoModal nested inside another still finds its own
    // sheet.
    CPropertySheet* const outer = mfc->starting;
    mfc->starting = this;
    const INT_PTR result = property_sheet(&m_psh);
    mfc->starting = outer;
    return result;
}

LRESULT CPropertySheet::WindowProc(UINT, WPARAM, LPARAM) { return Default(); }

int CPropertySheet::sheet_callback(HWND sheet, UINT message, LPARAM) {
    // The starting sheet takes the new window once it is initialized; clearing starting stops a
    // later callback from binding it again.
    if (message == PSCB_INITIALIZED && mfc->starting) {
        mfc->starting->SubclassWindow(sheet);
        mfc->starting = nullptr;
    }
    return 0;
}

}  // namespace ce
