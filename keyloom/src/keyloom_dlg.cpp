/*
 * Builds the sheet from the two pages it owns as members and watches its own messages. A screen
 * turn lays out both pages again, and OK saves the language before the default handling runs.
 */
#include "keyloom_dlg.h"

#include "ce/dialog.h"
#include "ce/window.h"

namespace keyloom {

CKeyloomDlg::CKeyloomDlg(std::u16string caption) : ce::CPropertySheet(std::move(caption), 0, 0) {
    AddPage(&main_);
    AddPage(&languages_);
}

ce::LRESULT CKeyloomDlg::WindowProc(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    if (message == ce::WM_SETTINGCHANGE && wparam == ce::SETTINGCHANGE_ORIENTATION) {
        main_.Relayout();
        languages_.Relayout();
    }
    if (message == ce::WM_COMMAND && ce::LOWORD(wparam) == ce::IDOK) languages_.Save();
    return Default();
}

}  // namespace keyloom
