/*
 * Draws and handles the web link label. Create makes a static child with id kLinkId and subclasses
 * it; from then on WindowProc paints the label itself and turns a stylus press and release on it
 * into a WM_COMMAND to the parent. Paint splits the text after its first dot and draws the two
 * parts side by side in two colours, using the underlined bold Tahoma face the label owns.
 */
#include "link_static.h"

#include <string>

#include "ce/controls.h"
#include "ce/gdi.h"
#include "ce/window.h"
#include "keyloom_resources.h"
#include "utility/suite_utils.h"

namespace keyloom {
namespace {

constexpr ce::DWORD kLinkStyle = 0x5000000B;  // WS_CHILD | WS_VISIBLE | SS_SIMPLE
constexpr ce::COLORREF kFirstRun = 0xFF0000;
constexpr ce::COLORREF kSecondRun = 0x4A20A5;

}  // namespace

CLinkStatic::CLinkStatic() : font_(MakeTahoma(700, true)) {}

CLinkStatic::~CLinkStatic() {
    if (m_hWnd) ce::destroy_window(m_hWnd);
    ce::delete_object(font_);
}

bool CLinkStatic::Create(ce::HWND parent, std::u16string_view text) {
    const ce::HWND label = ce::create_window_ex(0, ce::WC_STATIC, text, kLinkStyle, 0, 0, 150, 15, parent,
                                                ce::HMENU(kLinkId), 0, nullptr);
    return label && SubclassWindow(label);
}

void CLinkStatic::Paint() {
    ce::PAINTSTRUCT ps;
    const ce::HDC dc = ce::begin_paint(m_hWnd, &ps);
    ce::RECT client{};
    ce::get_client_rect(m_hWnd, &client);
    ce::fill_rect(dc, &client, ce::HBRUSH(ce::get_stock_object(ce::WHITE_BRUSH)));
    const ce::HGDIOBJ old_font = ce::select_object(dc, font_);
    ce::set_bk_mode(dc, ce::TRANSPARENT);
    // "www." in the first colour, the rest of the address in the second.
    const std::u16string text = ce::get_window_text(m_hWnd);
    // Example: for "ab.cd" the dot is at index 2 and split is 3, so "ab." and "cd" are drawn. With
    // no dot, the whole text is the first run and the second run is empty.
    const std::size_t dot = text.find(u'.');
    const std::size_t split = dot == std::u16string::npos ? text.size() : dot + 1;
    ce::RECT run = client;
    ce::set_text_color(dc, kFirstRun);
    ce::draw_text(dc, text.c_str(), int(split), &run, 0);
    ce::SIZE first{};
    ce::get_text_extent_point32(dc, text.c_str(), int(split), &first);
    // The second run starts where the first run's measured width ends, so the two runs sit edge to
    // edge.
    run.left += first.cx;
    ce::set_text_color(dc, kSecondRun);
    ce::draw_text(dc, text.c_str() + split, int(text.size() - split), &run, 0);
    ce::select_object(dc, old_font);
    ce::end_paint(m_hWnd, &ps);
}

ce::LRESULT CLinkStatic::WindowProc(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    switch (message) {
        case ce::WM_PAINT:
            Paint();
            return 0;
        case ce::WM_LBUTTONDOWN:
            // Capture makes the matching button-up come to the label even when the stylus has
            // moved off it.
            ce::set_capture(m_hWnd);
            return 0;
        case ce::WM_LBUTTONUP: {
            // A tap starts on the label: a stylus put down elsewhere and lifted here is none.
            const bool pressed = ce::get_capture() == m_hWnd;
            if (pressed) ce::release_capture();
            ce::RECT client{};
            ce::get_client_rect(m_hWnd, &client);
            const int x = ce::GET_X_LPARAM(lparam), y = ce::GET_Y_LPARAM(lparam);
            // A release outside the label takes the tap back.
            if (pressed && x >= client.left && x < client.right && y >= client.top && y < client.bottom)
                ce::send_message(ce::get_parent(m_hWnd), ce::WM_COMMAND, ce::MAKEWPARAM(kLinkId, 0),
                                 ce::LPARAM(m_hWnd));
            return 0;
        }
        default:
            return Default();
    }
}

}  // namespace keyloom
