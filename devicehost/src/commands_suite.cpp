// Commands that talk to the suite installed on the device.
#include <string>

#include "devicehost/host.h"
#include "padkit/padkit_client.h"

namespace host {
namespace {

// Base 0 lets "16", "0x10" and "020" all give 16. Trailing text makes it fail, and stoi's
// exceptions for non-numbers and out-of-range values become false.
bool parse_int(const std::string& s, int* out) {
    try {
        std::size_t used = 0;
        *out = std::stoi(s, &used, 0);
        return used == s.size();
    } catch (const std::exception&) {
        return false;
    }
}

bool notify(Host& host, const std::vector<std::string>& args) {
    int module = 0, event = 0;
    if (args.size() != 2 || !parse_int(args[0], &module) || !parse_int(args[1], &event)) return host.usage();
    // A false return is reported as a failure. After a sent notification, wait_idle lets the
    // programs react before the next command.
    if (!padkit::notify_from_helper_process(host.device(), module, event))
        return host.fail("notify: no notification was sent for " + args[0] + " " + args[1]);
    host.device().wait_idle();
    return true;
}

bool toolnest_read(Host& host, const std::vector<std::string>& args) {
    if (args.size() != 1) return host.usage();
    // An empty result prints the usage, as for a wrong argument, rather than a failure.
    const auto lines = padkit::read_toolnest_from_helper_process(host.device(), args[0]);
    if (!lines) return host.usage();
    for (const std::string& line : *lines) host.print(line);
    return true;
}

}  // namespace

const std::vector<Command>& suite_commands() {
    static const std::vector<Command> commands = {
        {"notify", "MODULE EVENT", "tell the suite's programs MODULE of EVENT (0 0: settings changed, 0 2: close)",
         notify},
        {"toolnest-read", "launcher|switcher|sysinfo|minimize|items",
         "print the tool family's settings as its companions read them from the applet DLL", toolnest_read},
    };
    return commands;
}

}  // namespace host
