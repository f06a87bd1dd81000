// \Windows\coredll.dll: the platform's core module, for the functions programs look up
// by name at run time.
#include "ce/system.h"
#include "standins_internal.h"

namespace ce::standins {

void install_coredll(Device& device) {
    DllImage image;
    image.exports["ChangeDisplaySettingsEx"] = export_proc(&change_display_settings_ex);
    device.install_dll(u"\\Windows\\coredll.dll", std::move(image));
}

}  // namespace ce::standins
