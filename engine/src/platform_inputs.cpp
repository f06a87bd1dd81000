// The platform readings the engine needs: the OEM text, the OS version and the
// screen's shape. Nothing else in the engine asks the platform for them.
#include "ce/system.h"
#include "engine/device_profile.h"
#include "engine/screen_orientation.h"

namespace engine {

std::u16string ReadOemInfo() {
    char16_t text[200] = {};
    if (!ce::system_parameters_info(ce::SPI_GETOEMINFO, sizeof text, text, 0)) return {};
    return std::u16string(text, std::char_traits<char16_t>::length(text));
}

OsVersion ReadOsVersion() {
    ce::OSVERSIONINFO info;
    if (!ce::get_version_ex(&info)) return {};
    return {true, info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

bool IsLandscape() {
    const ce::HDC screen = ce::get_dc(0);
    const bool landscape = ce::get_device_caps(screen, ce::VERTRES) < ce::get_device_caps(screen, ce::HORZRES);
    ce::release_dc(0, screen);
    return landscape;
}

}  // namespace engine
