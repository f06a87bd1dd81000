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

// Asked on every press by the settings lookup: the screen's size as the system gives
// it, the same the screen's device context reports, without making one.
bool IsLandscape() { return ce::get_system_metrics(ce::SM_CYSCREEN) < ce::get_system_metrics(ce::SM_CXSCREEN); }

}  // namespace engine
