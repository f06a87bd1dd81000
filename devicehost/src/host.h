// The device host: boots a device on a root folder, installs what is installable and
// runs commands from the command line or a script, printing the trace as it goes.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "ce/device.h"

namespace host {

struct Options {
    std::filesystem::path root = "device";
    bool virtual_clock = false;
};

class Host {
public:
    Host(Options options, std::ostream& out, std::ostream& err);
    ~Host();
    // Runs one command given as words; false when it failed.
    bool run(const std::vector<std::string>& words);
    // Runs a script, one command per line; false when any command failed.
    bool run_script(std::istream& in);
    ce::Device& device() { return *device_; }

private:
    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<ce::Device> device_;
};

// Splits a command line at blanks; single or double quotes group and are removed.
std::vector<std::string> split_words(const std::string& line);
// The usage text of --help.
std::string help_text();

}  // namespace host
