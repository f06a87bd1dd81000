// \Windows\touch.dll: the touch panel's driver calls, for programs that hook the panel.
#include "ce/touch.h"
#include "standins_internal.h"

namespace ce::standins {

void install_touch_driver(Device& device) {
    DllImage image;
    image.exports["TouchPanelEnable"] = export_proc(&touch_panel_enable);
    image.exports["TouchPanelSetCalibration"] = export_proc(&touch_panel_set_calibration);
    device.install_dll(u"\\Windows\\touch.dll", std::move(image));
}

}  // namespace ce::standins
