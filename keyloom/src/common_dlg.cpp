/*
 * Gives every page of the sheet a shared header and web link. On paint the page draws the logo, a
 * rule across the screen, and the program's name and maker, using the two Tahoma faces (weights
 * 400 and 700) made at construction. On init it creates the link label, whose tap comes back as a
 * kLinkId command that opens the browser on the web address. Relayout chooses portrait or
 * landscape from the current screen size and calls the virtual layout hooks, which subclasses
 * extend. The page owns both fonts and frees them in its destructor.
 */
#include "common_dlg.h"

#include <string>

#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/window.h"
#include "keyloom_resources.h"
#include "utility/suite_utils.h"

namespace keyloom {
namespace {

constexpr ce::COLORREF kNameColour = 0x4A20A5;

void OpenWebAddress() {
    ce::SHELLEXECUTEINFO info;
    // SEE_MASK_NOCLOSEPROCESS makes shell_execute_ex return the started process's handle, which is
    // closed at once below so it is not left open.
    info.fMask = ce::SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = u"open";
    info.lpFile = u"iexplore.exe";
    info.lpParameters = kWebAddress;
    info.nShow = ce::SW_SHOWNORMAL;
    // Nobody waits for the browser.
    if (ce::shell_execute_ex(&info) && info.hProcess) ce::close_handle(info.hProcess);
}

void DrawLogo(ce::HDC dc) {
    // The bitmap is loaded from the running module on each paint and deleted at the end, so
    // nothing is held between paints; if it cannot be loaded, the header is drawn without it.
    const ce::HBITMAP logo = ce::load_bitmap(ce::get_module_handle(nullptr), kLogoBitmap);
    if (!logo) return;
    const ce::HDC memory = ce::create_compatible_dc(dc);
    const ce::HGDIOBJ old = ce::select_object(memory, logo);
    ce::bit_blt(dc, 10, 5, kLogoWidth, kLogoHeight, memory, 0, 0, ce::SRCCOPY);
    // The previous selection is restored before the memory DC and the bitmap are deleted, so the
    // bitmap is no longer selected into a DC when it is freed.
    ce::select_object(memory, old);
    ce::delete_dc(memory);
    ce::delete_object(logo);
}

}  // namespace

void MoveTo(ce::HWND control, int x, int y) {
    ce::set_window_pos(control, 0, x, y, 0, 0, ce::SWP_NOSIZE | ce::SWP_NOZORDER);
}

void DrawTextAt(ce::HDC dc, const std::u16string& text, int left, int top, int right, int bottom) {
    ce::RECT rect{left, top, right, bottom};
    ce::draw_text(dc, text.c_str(), int(text.size()), &rect, 0);
}

CCommonDlg::CCommonDlg(ce::UINT template_id)
    : ce::CPropertyPage(template_id), normal_font_(MakeTahoma(400)), bold_font_(MakeTahoma(700)) {}

CCommonDlg::~CCommonDlg() {
    ce::delete_object(normal_font_);
    ce::delete_object(bold_font_);
}

ce::BOOL CCommonDlg::OnInitDialog() {
    ce::CPropertyPage::OnInitDialog();
    link_.Create(m_hWnd, Text(u"IDS_COMPANY_NAME2", u"www.koru.example"));
    return ce::TRUE;
}

ce::BOOL CCommonDlg::OnCommand(ce::WPARAM wparam, ce::LPARAM) {
    // The link label sends kLinkId itself; FALSE is returned for every command, the link included.
    if (ce::LOWORD(wparam) == kLinkId) OpenWebAddress();
    return ce::FALSE;
}

void CCommonDlg::OnPaint() {
    ce::PAINTSTRUCT ps;
    const ce::HDC dc = ce::begin_paint(m_hWnd, &ps);
    ce::set_bk_mode(dc, ce::TRANSPARENT);
    PaintHeader(dc);
    ce::end_paint(m_hWnd, &ps);
}

void CCommonDlg::PaintHeader(ce::HDC dc) {
    DrawLogo(dc);
    ce::move_to_ex(dc, 14, 45, nullptr);
    // The rule runs from 14 pixels in at the left to 14 pixels short of the current screen width,
    // so it follows the screen when it is turned.
    ce::line_to(dc, ce::get_device_caps(dc, ce::HORZRES) - 14, 45);
    // Font and colour changes are undone in reverse order, so the DC is left as it came: the name
    // is drawn bold, the maker's line normal.
    const ce::HGDIOBJ old_font = ce::select_object(dc, bold_font_);
    const ce::COLORREF old_colour = ce::set_text_color(dc, kNameColour);
    DrawTextAt(dc, AppName() + u" v 4.0", 55, 7, 240, 20);
    ce::set_text_color(dc, old_colour);
    ce::select_object(dc, normal_font_);
    DrawTextAt(dc, Text(u"IDS_COMPANY_NAME", u"KORU Software"), 54, 23, 240, 40);
    ce::select_object(dc, old_font);
}

void CCommonDlg::Relayout() {
    // The sheet calls this on every screen turn, even for pages whose window has not been created
    // yet, hence the early return.
    if (!m_hWnd) return;
    const ce::HDC screen = ce::get_dc(0);
    // Portrait means strictly taller than wide, so a square screen counts as landscape.
    const bool portrait = ce::get_device_caps(screen, ce::HORZRES) < ce::get_device_caps(screen, ce::VERTRES);
    ce::release_dc(0, screen);
    if (portrait)
        PortraitLayout();
    else
        LandscapeLayout();
    RemoveScrollBars(m_hWnd);
}

void CCommonDlg::PortraitLayout() { MoveTo(link_.m_hWnd, 45, 230); }

void CCommonDlg::LandscapeLayout() { MoveTo(link_.m_hWnd, 85, 150); }

}  // namespace keyloom
