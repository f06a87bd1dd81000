// The base of the program's pages: the header (picture, name, version, maker), the
// maker's web link below, its fonts, and the layout that follows the screen's turn.
// What each page adds to the header and to the layout is the page's business.
#pragma once

#include "ce/mfc.h"
#include "link_static.h"

namespace keyloom {

class CCommonDlg : public ce::CPropertyPage {
public:
    explicit CCommonDlg(ce::UINT template_id);
    ~CCommonDlg() override;

    ce::BOOL OnInitDialog() override;
    ce::BOOL OnCommand(ce::WPARAM wparam, ce::LPARAM lparam) override;
    void OnPaint() override;

    // Lays the page out for the screen as it stands (portrait when it is taller than
    // wide) and drops its scroll bars. A page not made yet is left alone.
    void Relayout();

protected:
    virtual void PaintHeader(ce::HDC dc);
    virtual void PortraitLayout();
    virtual void LandscapeLayout();

    ce::HFONT normal_font_;
    ce::HFONT bold_font_;
    CLinkStatic link_;
};

// Moves a child of a page to (x, y), keeping its size.
void MoveTo(ce::HWND control, int x, int y);
// Draws `text` in the rectangle (left, top)-(right, bottom) as DrawText format 0 does.
void DrawTextAt(ce::HDC dc, const std::u16string& text, int left, int top, int right, int bottom);

}  // namespace keyloom
