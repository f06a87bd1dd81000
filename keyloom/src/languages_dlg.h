// The languages page: the .lng files beside the program, the one in use selected; the
// choice is stored when the sheet is confirmed and read by each program at its start.
#pragma once

#include "common_dlg.h"

namespace keyloom {

class CLanguagesDlg : public CCommonDlg {
public:
    CLanguagesDlg();

    ce::BOOL OnInitDialog() override;
    // Stores the selected language as "Lang", else the entry the box's typed text
    // names; nothing when neither is one or the page was never shown.
    void Save();

private:
    ce::HWND combo_ = 0;
};

}  // namespace keyloom
