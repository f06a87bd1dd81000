// Execute steps of the kinds that open a settings screen: memory, power and backlight.
// Which applet or program holds the screen depends on the handheld model.
#include "builtin_actions.h"
#include "engine/device_profile.h"
#include "execute_steps.h"

namespace engine {

template <>
void MemorySettingAction::Execute() {
    execute::StartApplet(u"cplmain.cpl", 4, 0);
}

template <>
void PowerSettingAction::Execute() {
    if (DeviceProfile::Get().model == 4)
        execute::StartApplet(u"mycpl.cpl", 5, 0);
    else
        execute::StartApplet(u"cplmain.cpl", 3, 0);
}

template <>
void BacklightSettingAction::Execute() {
    switch (DeviceProfile::Get().model) {
        case 1:
            execute::StartProgram(u"\\windows\\contrast.exe");
            break;
        case 2:
            execute::StartProgram(u"\\windows\\backlight.exe");
            break;
        case 3:
        case 4:
            execute::StartApplet(u"mycpl.cpl", 2, 0);
            break;
        case 8:
            execute::StartApplet(u"contrast.cpl", 0, 0);
            break;
        default:
            execute::StartApplet(u"cplmain.cpl", 6, 0);
            break;
    }
}

}  // namespace engine
