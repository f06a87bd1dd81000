/*
 * Answers questions about the device: whether it is a Smartphone, whether it counts as a menu-5
 * platform, how big the screen is, and what work area is left between the top and bottom bars.
 * Each of the two platform answers is worked out on its first call and cached in its own
 * per-process flag. is_menu5_platform builds on is_smartphone. get_workarea picks its bar height
 * by whether the input-panel query succeeds.
 */
#include "skinner/platform.h"

#include <algorithm>

#include "ce/process_local.h"
#include "ce/system.h"
#include "utility/log.h"

namespace skinner {
namespace {

// A cached answer: `value` means something only once `known` is set.
struct PlatformFlag {
    bool known = false;
    bool value = false;
};
constexpr ce::ProcessLocal<PlatformFlag> kSmartphone;
constexpr ce::ProcessLocal<PlatformFlag> kMenu5;

// Bar heights of a Smartphone by screen width.
int smartphone_top(int width) {
    switch (width) {
        case 176:
            return 20;
        case 240:
            return 27;
        case 352:
            return 40;
        case 480:
            return 54;
        default:
            return 0;
    }
}

}  // namespace

bool is_smartphone() {
    PlatformFlag& flag = kSmartphone.get();
    if (!flag.known) {
        // The buffer starts zeroed, so if the query writes nothing the name is empty and the
        // answer is false.
        char16_t text[200] = {};
        ce::system_parameters_info(ce::SPI_GETPLATFORMTYPE, 200, text, 0);
        const std::u16string_view name(text);
        os::Log::instance() << u"static_capability_is_smartphone=" << name << u"\n";
        flag.value = liba::to_lower(name) == u"smartphone";
        flag.known = true;
    }
    return flag.value;
}

bool is_menu5_platform() {
    PlatformFlag& flag = kMenu5.get();
    if (!flag.known) {
        ce::OSVERSIONINFO version;
        // Through short-circuiting, the version is queried only off a Smartphone, and a failed
        // query counts as false.
        flag.value = is_smartphone() || (ce::get_version_ex(&version) && version.dwMajorVersion >= 5);
        flag.known = true;
    }
    return flag.value;
}

Point screen_size() { return {ce::get_system_metrics(ce::SM_CXSCREEN), ce::get_system_metrics(ce::SM_CYSCREEN)}; }

WorkArea get_workarea(bool with_input_panel) {
    const Point screen = screen_size();
    ce::SIPINFO sip;
    int top;
    if (ce::system_parameters_info(ce::SPI_GETSIPINFO, sizeof sip, &sip, 0)) {
        // Wide screens get bars twice as high, e.g. 52 on a 480-wide screen and 26 on a 240-wide
        // one.
        top = screen.x == 480 || screen.x == 640 ? 52 : 26;
        if ((sip.fdwFlags & ce::SIPF_ON) && with_input_panel)
            return {{0, top}, {sip.rcVisibleDesktop.right, sip.rcVisibleDesktop.bottom - top}};
    } else {
        // The bars are as high when the screen is turned: its shorter side says which.
        top = smartphone_top(std::min(screen.x, screen.y));
    }
    // Both bars are taken off the height, e.g. a 240×320 Smartphone with no input-panel info gives
    // {0, 27} and {240, 266}.
    return {{0, top}, {screen.x, screen.y - 2 * top}};
}

}  // namespace skinner
