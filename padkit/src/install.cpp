// The DLL's image: entry and exports by name.
#include "ce/shell.h"
#include "notification.h"
#include "padkit/button_mapping_applet.h"
#include "padkit/launcher_dialogs.h"
#include "padkit/padkit.h"
#include "padkit/toolnest_dialogs.h"
#include "settings_dialog_support.h"
#include "stylus_dialogs.h"
#include "toolnest_settings.h"

namespace padkit {
namespace {

// A handheld in front view, its buttons in orange.
long buttons_pixel(int x, int y, int size) {
    // The icon is a 16 by 16 grid of cells, each `u` pixels wide: at size 32 a cell is 2 pixels,
    // so pixel (10, 5) falls in cell (5, 2). Cells outside columns 3 to 12 and rows 1 to 14 give
    // -1.
    const int u = size / 16;
    const int gx = x / u, gy = y / u;
    if (gx < 3 || gx > 12 || gy < 1 || gy > 14) return -1;
    // The outermost ring of cells in the body is the dark border.
    if (gx == 3 || gx == 12 || gy == 1 || gy == 14) return 0x303030;
    if (gx >= 5 && gx <= 10 && gy >= 3 && gy <= 8) return 0xB0D8A0;  // the screen
    // Row 11 holds two button pairs, columns 5 and 6 and columns 9 and 10; columns 7 and 8 keep
    // the body's grey.
    if (gy == 11 && gx >= 5 && gx <= 10 && gx != 7 && gx != 8) return 0xE07010;
    return 0xD0D0D0;
}

// The icon stored below under kButtonsIconId is drawn from buttons_pixel.
ce::IconResource ButtonsIcon() { return ce::draw_icon_resource(&buttons_pixel); }

}  // namespace

// Gathers the entry point, the named exports and the resources into one DllImage; each key is the
// name a caller looks the export up by.
ce::DllImage image() {
    ce::DllImage dll;
    dll.entry = &DllEntry;
    // The casts pin each export to the type its callers expect; each runs as the DLL's
    // code, whoever calls it.
    dll.exports["SetCallbackEvent"] = ce::module_export<static_cast<SetCallbackEventProc>(&SetCallbackEvent)>();
    dll.exports["SetCallbackMessage"] = ce::module_export<static_cast<SetCallbackMessageProc>(&SetCallbackMessage)>();
    dll.exports["SetCallbackProc"] = ce::module_export<static_cast<SetCallbackProcProc>(&SetCallbackProc)>();
    dll.exports["NotifyOtherModule"] = ce::module_export<static_cast<NotifyOtherModuleProc>(&NotifyOtherModule)>();
    dll.exports["UninstallPrepare"] = ce::module_export<static_cast<UninstallPrepareProc>(&UninstallPrepare)>();
    dll.exports["GetLauncherParameters"] =
        ce::module_export<static_cast<GetLauncherParametersProc>(&GetLauncherParameters)>();
    dll.exports["GetSwitcherParameters"] =
        ce::module_export<static_cast<GetSwitcherParametersProc>(&GetSwitcherParameters)>();
    dll.exports["GetSystemInfoParameters"] =
        ce::module_export<static_cast<GetSystemInfoParametersProc>(&GetSystemInfoParameters)>();
    dll.exports["GetMinimizeButtonActionUseTap"] =
        ce::module_export<static_cast<GetMinimizeActionProc>(&GetMinimizeButtonActionUseTap)>();
    // The five minimize-action exports share one function type, GetMinimizeActionProc.
    dll.exports["GetMinimizeButtonActionUseDoubleTap"] =
        ce::module_export<static_cast<GetMinimizeActionProc>(&GetMinimizeButtonActionUseDoubleTap)>();
    dll.exports["GetMinimizeButtonActionUseTapNhold"] =
        ce::module_export<static_cast<GetMinimizeActionProc>(&GetMinimizeButtonActionUseTapNhold)>();
    dll.exports["GetMinimizeButtonActionUseShiftDown"] =
        ce::module_export<static_cast<GetMinimizeActionProc>(&GetMinimizeButtonActionUseShiftDown)>();
    dll.exports["GetMinimizeButtonActionUseShiftLeft"] =
        ce::module_export<static_cast<GetMinimizeActionProc>(&GetMinimizeButtonActionUseShiftLeft)>();
    dll.exports["GetLauncherAppItemCount"] =
        ce::module_export<static_cast<GetLauncherAppItemCountProc>(&GetLauncherAppItemCount)>();
    dll.exports["LoadLauncherAppItem"] =
        ce::module_export<static_cast<LoadLauncherAppItemProc>(&LoadLauncherAppItem)>();
    dll.exports["SaveLauncherAppItem"] =
        ce::module_export<static_cast<SaveLauncherAppItemProc>(&SaveLauncherAppItem)>();
    dll.exports["ClearAllLauncherAppItem"] =
        ce::module_export<static_cast<ClearAllLauncherAppItemProc>(&ClearAllLauncherAppItem)>();
    // The stylus dialogs add their own resources to the same map.
    AddStylusDialogs(dll.resources);
    dll.exports["CPlApplet"] = ce::module_export<static_cast<ce::APPLET_PROC>(&CPlApplet)>();
    dll.resources[{ce::RT_GROUP_ICON, kButtonsIconId}] = ButtonsIcon();
    dll.exports["StartSystemInfoOptionsDlg"] =
        ce::module_export<static_cast<StartSystemInfoOptionsDlgProc>(&StartSystemInfoOptionsDlg)>();
    dll.exports["StartLauncherApplicationListDlg"] =
        ce::module_export<static_cast<StartLauncherApplicationListDlgProc>(&StartLauncherApplicationListDlg)>();
    // The settings bitmap bytes go under kSettingsBitmapId, the id LauncherAppDlg loads its picker
    // picture from.
    dll.resources[{ce::RT_BITMAP, kSettingsBitmapId}] = ce::BitmapResource{SettingsBitmapBytes()};
    return dll;
}

// The image is built afresh on each call and installed at kPadkitPath.
void install(ce::Device& device) { device.install_dll(kPadkitPath, image()); }

}  // namespace padkit
