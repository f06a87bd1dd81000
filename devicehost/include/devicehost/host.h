// The device host: boots a device on a root folder with the platform's stand-ins and
// runs commands from the command line or a script, printing the trace as it goes.
#pragma once

#include <deque>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ce/device.h"
#include "devicehost/device_folder.h"

namespace host {

struct Options {
    std::filesystem::path root = "device";
    bool virtual_clock = false;
    bool sync_writes = true;    // see ce::DeviceConfig::sync_writes
    bool one_core = false;      // see ce::DeviceConfig::one_core
    std::string platform = "";  // a name of platforms(); empty: the folder's own, else pocketpc5
};

// The kinds of device the host boots: the name of --platform and what ce reports.
struct Platform {
    const char* name;
    ce::PlatformProfile::Platform type;
    ce::DWORD os_major, os_minor, os_build;
    int screen_width, screen_height;  // portrait
};
std::span<const Platform> platforms();
const Platform* find_platform(std::string_view name);
inline constexpr char kDefaultPlatform[] = "pocketpc5";

// The last trace lines the host keeps for `trace`: older ones are only counted, so a
// long run's memory stays flat (every line is printed as it happens anyway).
inline constexpr std::size_t kTraceTail = 4096;

// The longest script line the host reads (a binary registry value of 8 MB in hex): a
// longer one, such as a device of endless bytes given as the script, ends the script.
inline constexpr std::size_t kScriptLineLimit = 16u << 20;

class Host {
public:
    // Throws ce::BootError when the device cannot boot (its root cannot be made or
    // written, another process holds it, it was made for another platform, a state file
    // cannot be read). Problems the device reports (a damaged file kept aside, a failed
    // save) go to `err` as they happen.
    Host(Options options, std::ostream& out, std::ostream& err);
    ~Host();  // finish() when not yet done
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Reports what was asked and never happened (an answer or a menu pick for a box or
    // menu that never opened), answers
    // boxes still open, ends the programs and shuts the device down (its state
    // written). False when it reported any of these, or a save of the device's state
    // or a write to `out` (but to a reader that went away) failed during the run.
    bool finish();
    // Runs one command given as words; false when it failed (reported on `err`).
    bool run(const std::vector<std::string>& words);
    // Runs a script, one command per line, until its end or `quit`; false when any
    // command failed. Errors start with "NAME:LINE: ". A line "! COMMAND" expects the
    // command to fail: it succeeds when the command fails and fails when it succeeds.
    bool run_script(std::istream& in, const std::string& name);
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
    // The running command scripted an answer for the next box or menu to open:
    // finish() reports `unused_message` when none took it.
    void scripted_answer(const std::string& unused_message);
    // The kept tail of the trace, and how many lines before it were dropped.
    std::pair<std::vector<std::string>, std::uint64_t> trace_tail();
    // The platform the device runs as.
    const Platform& platform() const { return folder_.platform(); }

private:
    bool dispatch(const std::vector<std::string>& words, std::string_view line);
    void keep_trace_line(const std::string& line);
    void write_out(const std::string& line);  // under out_mu_

    Options options_;
    const struct Command* current_ = nullptr;
    std::string where_;  // "NAME:LINE: " while a script line runs
    std::ostream& out_;
    std::ostream& err_;
    std::mutex out_mu_;                   // trace lines come from device threads
    bool save_failed_ = false;            // under out_mu_
    std::deque<std::string> trace_tail_;  // under out_mu_
    std::uint64_t trace_dropped_ = 0;     // under out_mu_
    int out_error_ = 0;                   // under out_mu_: the first failed write to out_
    std::vector<std::string> scripted_answers_;
    DeviceFolder folder_;  // held for as long as the device runs
    std::unique_ptr<ce::Device> device_;
};

// Splits a command line at blanks; single or double quotes group and are removed; a
// backslash is an ordinary character; "#" where a word would start begins a comment
// (inside a word it is a character). `unclosed`, when given, tells whether the line
// ended inside a quote.
std::vector<std::string> split_words(const std::string& line, bool* unclosed = nullptr);
// `text` without the blanks (spaces, tabs, carriage returns) at its ends.
std::string_view trimmed(std::string_view text);
// words[from..] joined with single blanks.
std::string joined(const std::vector<std::string>& words, std::size_t from);
// The usage text of --help: every command with its arguments.
std::string help_text();

// The text of a device error code in words ("access denied"); "error N" for the rare ones.
std::string error_words(ce::DWORD code);

// A command: its name, its arguments for the help text, what it does, and its handler
// (given the words after the name; a `verbatim` command gets the rest of a script line
// as written, as its one argument).
struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    bool (*run)(Host& host, const std::vector<std::string>& args);
    bool verbatim = false;
};
// The command `words` start with (its name takes one or two words), or nullptr.
const Command* find_command(const std::vector<std::string>& words);
// The error for words that start with no command.
std::string unknown_command(const std::vector<std::string>& words);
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
