// The program's sheet: the main page first, then the languages page. OK stores the
// language; a turn of the screen lays out every page made so far.
#pragma once

#include "ce/mfc.h"
#include "languages_dlg.h"
#include "main_dlg.h"

namespace keyloom {

class CKeyloomDlg : public ce::CPropertySheet {
public:
    explicit CKeyloomDlg(std::u16string caption);

protected:
    ce::LRESULT WindowProc(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) override;

private:
    CMainDlg main_;
    CLanguagesDlg languages_;
};

}  // namespace keyloom
