// The device host: boots a device on a root folder with the platform's stand-ins and
// runs commands from the command line or a script, printing the trace as it goes.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ce/device.h"

namespace host {

struct Options {
    std::filesystem::path root = "device";
    bool virtual_clock = false;
    bool sync_writes = true;  // see ce::DeviceConfig::sync_writes
    bool one_core = false;    // see ce::DeviceConfig::one_core
};

class Host {
public:
    // Throws ce::BootError when the device cannot boot (its root cannot be made or
    // written, a state file cannot be read). Problems the device reports (a damaged
    // file kept aside, a failed save) go to `err` as they happen.
    Host(Options options, std::ostream& out, std::ostream& err);
    ~Host();  // finish() when not yet done
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Answers boxes still open, ends the programs and shuts the device down (its state
    // written). False when a save of the device's state failed during the run.
    bool finish();
    // Runs one command given as words; false when it failed (reported on `err`).
    bool run(const std::vector<std::string>& words);
    // Runs a script, one command per line, until its end or `quit`; false when any
    // command failed.
    bool run_script(std::istream& in);
    ce::Device& device() { return *device_; }
    const Options& options() const { return options_; }

    // For the commands: a result line on standard output; an error on standard error
    // (returns false, so a command can `return host.fail(...)`).
    void print(const std::string& line);
    bool fail(const std::string& message);
    // Reports the running command's usage as its error.
    bool usage();
    // True when `ms` from now stays below the top of the device clock; else reports
    // it as the running command's error.
    bool fits_clock(std::uint64_t ms);

private:
    Options options_;
    const struct Command* current_ = nullptr;
    std::ostream& out_;
    std::ostream& err_;
    std::mutex out_mu_;  // trace lines come from device threads
    bool save_failed_ = false;  // under out_mu_
    std::unique_ptr<ce::Device> device_;
};

// Splits a command line at blanks; single or double quotes group and are removed; a
// backslash is an ordinary character; "#" outside quotes starts a comment.
std::vector<std::string> split_words(const std::string& line);
// words[from..] joined with single blanks.
std::string joined(const std::vector<std::string>& words, std::size_t from);
// The usage text of --help: every command with its arguments.
std::string help_text();

// A command: its name, its arguments for the help text, what it does, and its handler
// (given the words after the name).
struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    bool (*run)(Host& host, const std::vector<std::string>& args);
};
// The commands of each group, in help order.
const std::vector<Command>& basic_commands();
const std::vector<Command>& data_commands();
const std::vector<Command>& device_commands();
const std::vector<Command>& suite_commands();
const std::vector<Command>& assign_commands();
const std::vector<Command>& screen_commands();
const std::vector<Command>& ui_commands();
const std::vector<Command>& locale_commands();
const std::vector<Command>& install_hooks_commands();
const std::vector<Command>& file_commands();

}  // namespace host
