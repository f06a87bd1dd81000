// Commands about what the device's screen shows.
#include "ce/screenshot.h"
#include "devicehost/host.h"

namespace host {
namespace {

// Takes exactly one non-empty file name. When save_screenshot gives a reason, it is appended after
// the path.
bool screenshot(Host& host, const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty()) return host.usage();
    std::string error;
    if (!ce::save_screenshot(host.device(), std::filesystem::path(args[0]), &error))
        return host.fail("screenshot: cannot write " + args[0] + (error.empty() ? "" : ": " + error));
    return true;
}

}  // namespace

const std::vector<Command>& screen_commands() {
    // Built once and shared by every call.
    static const std::vector<Command> commands = {
        {"screenshot", "FILE.png", "save what the screen shows (once the device is idle) as a PNG file", screenshot},
    };
    return commands;
}

}  // namespace host
