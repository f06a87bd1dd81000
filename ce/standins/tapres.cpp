// \Windows\tapres.dll of a Smartphone: the shell's resources, among them the menu bar
// whose two buttons are the soft keys, and the small pictures of its programs.
#include "ce/shell.h"
#include "ce/standins.h"
#include "standins_internal.h"

namespace ce::standins {

void install_tapres(Device& device) {
    MenuBarResource bar;
    bar.buttons = {
        {I_IMAGENONE, kSmartphoneLeftKey, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, u"OK", {}},
        {I_IMAGENONE, kSmartphoneRightKey, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, u"Menu", {}},
    };
    DllImage image;
    image.resources[{RT_RCDATA, kSmartphoneSoftKeyBar}] = std::move(bar);
    add_tapres_icons(image);
    device.install_dll(u"\\Windows\\tapres.dll", std::move(image));
}

}  // namespace ce::standins
