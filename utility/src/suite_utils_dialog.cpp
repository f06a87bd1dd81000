// Fitting dialogs to the handheld's screen, and their font.
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/window.h"
#include "utility/suite_utils.h"

// Builds a Tahoma font 13 units high with the given weight and underline. The caller receives the
// new handle from create_font_indirect.
ce::HFONT MakeTahoma(int weight, bool underline) {
    ce::LOGFONT font;
    font.lfHeight = 13;
    font.lfWeight = weight;
    font.lfUnderline = underline ? 1 : 0;
    const std::u16string_view face = u"Tahoma";
    face.copy(font.lfFaceName, face.size());
    return ce::create_font_indirect(&font);
}

void InitFullScreenDialog(ce::HWND dialog) {
    ce::SHINITDLGINFO info;
    info.dwMask = ce::SHIDIM_FLAGS;
    info.hDlg = dialog;
    // Asks the shell for a Done button, a dialog sized to the screen, and the input panel lowered.
    info.dwFlags = ce::SHIDIF_DONEBUTTON | ce::SHIDIF_SIZEDLG | ce::SHIDIF_SIPDOWN;
    ce::sh_init_dialog(&info);
}

ce::HWND CreateEmptyMenuBar(ce::HWND dialog) {
    ce::SHMENUBARINFO bar;
    bar.hwndParent = dialog;
    bar.dwFlags = ce::SHCMBF_EMPTYBAR;
    ce::sh_create_menu_bar(&bar);
    return bar.hwndMB;
}

int GetScreenLayout() {
    const ce::HDC screen = ce::get_dc(0);
    const int height = ce::get_device_caps(screen, ce::VERTRES);
    ce::release_dc(0, screen);
    // Only the vertical resolution decides: 320 pixels tall is portrait, 240 is landscape, and any
    // other height is unknown.
    switch (height) {
        case 320:
            return kScreenLayoutPortrait;
        case 240:
            return kScreenLayoutLandscape;
        default:
            return kScreenLayoutUnknown;
    }
}

void RemoveScrollBars(ce::HWND window) {
    const ce::LONG_PTR style = ce::get_window_long(window, ce::GWL_STYLE);
    // Only the two scroll-bar style bits are cleared; the rest of the style is written back
    // unchanged.
    ce::set_window_long(window, ce::GWL_STYLE, style & ~ce::LONG_PTR(ce::WS_HSCROLL | ce::WS_VSCROLL));
}

void ApplyLayout(ce::HWND window, LayoutCallback portrait, LayoutCallback landscape) {
    LayoutCallback chosen = nullptr;
    switch (GetScreenLayout()) {
        case kScreenLayoutPortrait:
            chosen = portrait;
            break;
        case kScreenLayoutLandscape:
            chosen = landscape;
            break;
        default:
            break;
    }
    // An unknown layout, or a null callback for the detected one, leaves the window untouched,
    // scroll bars included.
    if (!chosen) return;
    chosen(window);
    RemoveScrollBars(window);
}
