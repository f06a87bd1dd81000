// The tool family's switchboard: one row per component (task launcher, task switcher,
// button mapping, the launcher and system-information Today items, the minimize
// button), each with its picture, a check box that switches it on or off where it
// can be, and a Settings button that opens its dialog. Check boxes act at once; the
// tool family's switches under Software\KORU\Toolnest are written on OK. Only a host
// that constructs it runs this applet.
#pragma once

#include <array>

#include "ce/gdi.h"
#include "padkit/applet_base.h"
#include "padkit/gdi_object.h"
#include "padkit/launcher_dialogs.h"
#include "padkit/toolnest_dialogs.h"

namespace padkit {

// The creator's bitmap resources for the rows, in this order.
struct ToolSetBitmapIds {
    int button_mapping, task_launcher, task_switcher, launcher_today, unused, sysinfo_today, minimize;
};

class ToolSetApplet final : public AppletBase {
public:
    // The pictures and the icon come from `instance`; the settings dialogs are the
    // DLL's own. `buttons` is what the button mapping's Settings button runs. The
    // creator's pointer is taken for its callers' sake; the page has no use for it.
    ToolSetApplet(ce::HINSTANCE instance, void* creator, const ToolSetBitmapIds& bitmaps, int icon_id,
                  DialogBase& buttons);
    ~ToolSetApplet() override;

    std::u16string_view Name() const override { return u"Toolnest"; }
    std::u16string_view Info() const override { return u"Settings"; }
    std::u16string_view IdName() const override { return u"padkit"; }
    // Tells the Today screen to reload its items when they were switched.
    void Stop() override;
    void Paint(ce::HDC dc) override;
    void LayoutPortrait(ce::HWND page) override;
    void LayoutLandscape(ce::HWND page) override;

private:
    static ce::BOOL Proc(ce::HWND page, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    void Start(ce::HWND page);
    // On a narrow screen, moves the rows closer and their Settings buttons inside it.
    void Arrange(ce::HWND page, bool landscape);
    void Command(ce::HWND page, int id, ce::WORD notification);
    void SwitchButtons(ce::HWND page);
    void SwitchTodayItem(ce::HWND page, const char16_t* key, int check, int settings);
    void SwitchMinimize(ce::HWND page);
    void Confirm(ce::HWND page);

    std::array<ce::HBITMAP, 7> bitmaps_;
    // Each row's picture and caption (statics without an id).
    std::array<ce::HWND, 6> pictures_{};
    std::array<ce::HWND, 6> captions_{};
    GdiObject font_;
    GdiObject link_font_;
    DialogBase& buttons_;
    LauncherSettingsSheet launcher_;
    SwitcherSettingsDlg switcher_;
    LauncherProgramsSheet programs_;
    SystemInfoOptionsDlg sysinfo_;
    MinimizeButtonDlg minimize_;
    bool soft_reset_ = false;
    bool today_changed_ = false;
};

}  // namespace padkit
