// The main page: whether the resident program is on, the button that switches it, and
// the way to the Buttons applet (a tap on "here").
#pragma once

#include "common_dlg.h"

namespace keyloom {

class CMainDlg : public CCommonDlg {
public:
    CMainDlg();

    ce::BOOL OnInitDialog() override;
    ce::BOOL OnCommand(ce::WPARAM wparam, ce::LPARAM lparam) override;
    void OnLButtonDown(ce::UINT flags, ce::POINT point) override;

protected:
    void PaintHeader(ce::HDC dc) override;
    void PortraitLayout() override;
    void LandscapeLayout() override;

private:
    void Switch();
    void ShowSwitchText();

    bool on_ = false;  // the resident program's state as last read or switched
    ce::HWND switch_ = 0;
};

}  // namespace keyloom
