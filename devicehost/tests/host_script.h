// Runs a host script in process on a device root, with the virtual clock, and keeps
// what it printed: for tests that read the root's files or registry afterwards.
#pragma once

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "ce/device.h"
#include "devicehost/host.h"

namespace hosttest {

struct Output {
    std::string out;
    std::string err;
    bool ok = false;
};

// `setup` runs on the booted device before the script, `after` once it ran (before
// the programs are ended).
inline Output run_host_script(const std::filesystem::path& root, const std::string& script,
                              const std::function<void(ce::Device&)>& setup = {},
                              const std::function<void(ce::Device&)>& after = {}) {
    std::ostringstream out, err;
    bool ok;
    {
        host::Host h({root, true, false}, out, err);
        if (setup) setup(h.device());
        std::istringstream in(script);
        ok = h.run_script(in, "test");
        if (after) after(h.device());
        ok = h.finish() && ok;
    }
    return {out.str(), err.str(), ok};
}

// True when `text` holds `line` as a whole line.
inline bool has_line(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace hosttest
