// Boot of the stand-ins: install, fill in the registry, start the desktop shell.
#include "ce/standins.h"
#include "standins_internal.h"

namespace ce::standins {

void boot(Device& device) {
    install_coredll(device);
    install_imgdecmp(device);
    install_touch_driver(device);
    if (device.profile().platform == PlatformProfile::Platform::Smartphone) install_tapres(device);
    install_program_icons(device);
    install_stub_applications(device);
    install_desktop_shell(device);
    install_control_panel(device);
    install_platform_applets(device);
    write_default_registry(device);
    device.start(kDesktopShellPath);
    // The shell is up once it waits for its first message.
    device.wait_idle();
}

}  // namespace ce::standins
