// Dispatch, the help text and the basic commands of the device host.
#include <charconv>

#include "ce/text.h"
#include "devicehost/host.h"

namespace host {

std::string joined(const std::vector<std::string>& words, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
    return out;
}

namespace {

bool start(Host& host, const std::vector<std::string>& args) {
    if (args.empty()) return host.usage();
    bool ok = host.device().start(ce::from_utf8(args[0]), ce::from_utf8(joined(args, 1))) != 0;
    host.device().wait_idle();
    return ok || host.fail("start: " + args[0] + " could not be started");
}

bool wait(Host& host, const std::vector<std::string>& args) {
    unsigned long long ms = 0;
    if (args.size() != 1) return host.usage();
    auto [end, ec] = std::from_chars(args[0].data(), args[0].data() + args[0].size(), ms);
    if (ec != std::errc() || end != args[0].data() + args[0].size()) return host.usage();
    if (!host.fits_clock(ms)) return false;
    host.device().advance(ms);
    host.device().wait_idle();
    return true;
}

bool echo(Host& host, const std::vector<std::string>& args) {
    host.print(joined(args, 0));
    return true;
}

bool trace(Host& host, const std::vector<std::string>& args) {
    if (!args.empty()) return host.usage();
    for (const auto& line : host.device().trace_lines()) host.print(line);
    return true;
}

bool quit(Host&, const std::vector<std::string>&) { return true; }

std::vector<const std::vector<Command>*> groups() {
    return {&basic_commands(),  &data_commands(),   &device_commands(), &suite_commands(),
            &assign_commands(), &screen_commands(), &locale_commands(), &ui_commands(),
            &install_hooks_commands(), &file_commands()};
}

}  // namespace

const std::vector<Command>& basic_commands() {
    static const std::vector<Command> commands = {
        {"start", "PATH [ARGS...]", "start a program of the device with its arguments", start},
        {"wait", "MS", "let MS device-clock milliseconds pass", wait},
        {"echo", "TEXT", "print TEXT", echo},
        {"trace", "", "print the whole trace so far", trace},
        {"quit", "", "end the script", quit},
    };
    return commands;
}

std::string help_text() {
    std::string text =
        "usage: keyloom-device [--root DIR] [--virtual-clock] [--one-core] COMMAND ARGS...\n"
        "       keyloom-device [--root DIR] [--virtual-clock] [--one-core] --script FILE|-\n"
        "The device lives in DIR (default ./device; made and booted fresh when missing).\n"
        "With --virtual-clock the device clock moves only in wait, in press, softkey and\n"
        "tap hold times, and by 1 ms per read of a held key, so a script prints the same\n"
        "every run. --one-core keeps the device's threads on one processor (real clock\n"
        "only; faster hand-offs between its programs on an otherwise idle machine).\n"
        "Key codes are hexadecimal (c1 or 0xc1). Registry keys start with\n"
        "their root (HKLM, HKCU, HKCR, HKU); a VALUE of \"\" names the default value.\n"
        "commands:\n";
    for (const auto* group : groups())
        for (const Command& c : *group) {
            std::string head = std::string("  ") + c.name + (*c.arguments ? " " : "") + c.arguments;
            head = head.size() < 36 ? head + std::string(36 - head.size(), ' ')
                                    : head + "\n" + std::string(36, ' ');
            text += head + " " + c.summary + "\n";
        }
    return text;
}

bool Host::run(const std::vector<std::string>& words) {
    if (words.empty()) return true;
    device_->wait_idle();
    for (const auto* group : groups())
        for (const Command& c : *group) {
            // A name of two words ("registry get") takes two words of the line.
            const std::string name = c.name;
            const auto blank = name.find(' ');
            const std::size_t taken = blank == std::string::npos ? 1 : 2;
            if (words.size() < taken || words[0] != name.substr(0, blank) ||
                (taken == 2 && words[1] != name.substr(blank + 1)))
                continue;
            std::vector<std::string> args(words.begin() + taken, words.end());
            ce::HostScope scope(*device_);
            current_ = &c;
            // The command acts alone; programs it wakes run when it waits or ends.
            device_->take_turn();
            const bool ok = c.run(*this, args);
            device_->release_turn();
            return ok;
        }
    return fail("unknown command: " + words[0] + " (see --help)");
}

bool Host::fits_clock(std::uint64_t ms) {
    const std::uint64_t now = device_->now_ms();
    if (ms < ce::kDeviceClockTop - now) return true;
    return fail(std::string(current_->name) + ": " + std::to_string(ms) + " ms from now (" +
                std::to_string(now) + ") would reach the end of the device clock (" +
                std::to_string(ce::kDeviceClockTop) + " ms)");
}

bool Host::usage() {
    return fail(std::string("usage: ") + current_->name + (*current_->arguments ? " " : "") +
                current_->arguments);
}

}  // namespace host
