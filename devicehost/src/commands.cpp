// Dispatch, the help text and the basic commands of the device host.
#include <charconv>
#include <cstdio>

#include "ce/input.h"
#include "ce/standins.h"
#include "ce/text.h"
#include "devicehost/host.h"
#include "engine/action_name_table.h"
#include "utility/language_table.h"

namespace host {

// Puts a blank before each word but the first one taken, so {"start", "a", "b"} from 1 gives "a
// b"; a `from` at or past the end gives an empty string.
std::string joined(const std::vector<std::string>& words, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
    return out;
}

namespace {

// The first argument is the program's path and the rest, joined with single blanks, its command
// line; a pid of 0 from start() is the failure. wait_idle runs before the result is reported, so
// what the program does at start-up (and its trace) comes before the next command.
bool start(Host& host, const std::vector<std::string>& args) {
    if (args.empty()) return host.usage();
    bool ok = host.device().start(ce::from_utf8(args[0]), ce::from_utf8(joined(args, 1))) != 0;
    host.device().wait_idle();
    return ok || host.fail("start: " + args[0] + " could not be started");
}

// Only one plain decimal number is accepted: from_chars must take the whole word, so "10ms", "-5"
// or an empty word give the usage error. fits_clock refuses the span before the clock moves, so a
// refused wait leaves the device untouched.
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

// echo is verbatim, so from a script `args` holds one string, the rest of the line as written, and
// joining it gives it back unchanged.
bool echo(Host& host, const std::vector<std::string>& args) {
    host.print(joined(args, 0));
    return true;
}

// Prints the drop count only when lines were dropped, then every kept line in order.
bool trace(Host& host, const std::vector<std::string>& args) {
    if (!args.empty()) return host.usage();
    const auto [lines, dropped] = host.trace_tail();
    if (dropped > 0) host.print("(" + std::to_string(dropped) + " earlier lines dropped)");
    for (const auto& line : lines) host.print(line);
    return true;
}

// Does nothing itself: run_script is what stops at `quit`, so outside a script it only succeeds.
bool quit(Host&, const std::vector<std::string>&) { return true; }

// This order is both the help order and the lookup order: find_command returns the first match
// across these groups, so a name repeated in a later group is never reached.
std::vector<const std::vector<Command>*> groups() {
    return {&basic_commands(),  &data_commands(),   &device_commands(), &suite_commands(),         &assign_commands(),
            &screen_commands(), &locale_commands(), &ui_commands(),     &install_hooks_commands(), &file_commands()};
}

}  // namespace

// Built once, on the first call, and returned by reference, so the Command pointers find_command
// hands out stay valid for the whole run; echo's trailing true makes it verbatim.
const std::vector<Command>& basic_commands() {
    static const std::vector<Command> commands = {
        {"start", "PATH [ARGS...]", "start a program of the device with its arguments", start},
        {"wait", "MS", "let MS device-clock milliseconds pass", wait},
        {"echo", "TEXT", "print TEXT as written (the rest of the line)", echo, true},
        {"trace", "", "print the trace lines kept (the last ones), after how many earlier ones were dropped", trace},
        {"quit", "", "end the script", quit},
    };
    return commands;
}

std::string help_text() {
    std::string text =
        "usage: keyloom-device [OPTIONS] COMMAND ARGS...\n"
        "       keyloom-device [OPTIONS] --script FILE|-\n"
        "options:\n"
        "  --root DIR         the device folder (default ./device; made and booted fresh when\n"
        "                     missing). One run owns it at a time: a second run on it ends at once.\n"
        "  --platform NAME    the kind of device, stored in the folder when it is made (later runs\n"
        "                     use it; another NAME is refused):\n";
    // One line per platform, showing only os_major as its version; snprintf cuts a line longer
    // than the 128-byte buffer.
    for (const Platform& p : platforms()) {
        char line[128];
        std::snprintf(line, sizeof line, "                       %-11s %s, version %lu, %dx%d%s\n", p.name,
                      p.type == ce::PlatformProfile::Platform::Smartphone ? "Smartphone" : "Pocket PC",
                      static_cast<unsigned long>(p.os_major), p.screen_width, p.screen_height,
                      std::string_view(p.name) == kDefaultPlatform ? " (the default)" : "");
        text += line;
    }
    text +=
        "  --virtual-clock    the device clock moves only in wait, in the hold times of press,\n"
        "                     softkey, tap and drag, and by 1 ms per read of a held key, so a\n"
        "                     script prints the same every run\n"
        "  --one-core         keep the device's threads on one processor (real clock only; faster\n"
        "                     hand-offs between its programs on an otherwise idle machine)\n"
        "  --script FILE|-    run FILE (or standard input), one command a line; \"#\" where a word\n"
        "                     would start begins a comment, and a line \"! COMMAND\" expects\n"
        "                     COMMAND to fail\n"
        "  --version, --help\n"
        "Exit status: 0 when every command did what it was asked; 1 when one failed (the script\n"
        "goes on; its errors start with FILE:LINE:); 2 for a wrong option, an unknown command\n"
        "given after the options, a script that is missing or a folder, and a device folder\n"
        "that cannot be used (or is in use).\n"
        "Each effect on the device prints a trace line as it happens:\n"
        "  <device ms> <pid> <event> <details...>   (pid 0: the device itself, its buttons and stylus)\n"
        "./run.sh runs examples/demo.kls on $DEVICE_ROOT, else on a new folder \"device\" in a fresh\n"
        "temporary folder (mktemp -d), and names that folder on standard error first. The demo\n"
        "is a new device's story: a $DEVICE_ROOT it ran on before makes some of its lines fail.\n"
        "Key codes are hexadecimal (c1 or 0xc1). Registry keys start with their root (HKLM,\n"
        "HKCU, HKCR, HKU); a VALUE of \"\" names the default value.\n"
        "hardware buttons (CODE):\n";
    // Codes are printed in lowercase hex without "0x", a form the commands accept as a key code.
    for (const auto& button : ce::standins::hardware_buttons()) {
        char code[8];
        std::snprintf(code, sizeof code, "%x", unsigned(button.code));
        text += std::string("  ") + code + "  " + ce::to_utf8(button.name) + "\n";
    }
    char soft_keys[96];
    std::snprintf(soft_keys, sizeof soft_keys, "  %x  the left soft key, %x the right one (softkey left|right)\n",
                  unsigned(ce::VK_TSOFT1), unsigned(ce::VK_TSOFT2));
    text += soft_keys;
    text += "action kinds (KIND of assign):\n";
    // Kind names come from a name table built over the built-in language table; an empty name is
    // listed as a program, which assign refuses. Kinds below 10 get three blanks and the others
    // two, so the names line up for kinds up to 99.
    const LanguageTable built_in;
    const engine::ActionNameTable names(built_in);
    for (ce::DWORD kind = 0; kind < engine::kKindCount; ++kind) {
        const std::u16string& name = names.NameOf(kind);
        text += "  " + std::to_string(kind) + (kind < 10 ? "   " : "  ") +
                (name.empty() ? std::string("(a program; not for assign)") : ce::to_utf8(name)) + "\n";
    }
    text += "commands:\n";
    for (const auto* group : groups())
        for (const Command& c : *group) {
            // Each head is padded to 36 columns; a longer head, such as "  registry set KEY VALUE
            // sz|dword|binary DATA", ends its line and the summary follows on the next one after
            // 36 blanks.
            std::string head = std::string("  ") + c.name + (*c.arguments ? " " : "") + c.arguments;
            head = head.size() < 36 ? head + std::string(36 - head.size(), ' ') : head + "\n" + std::string(36, ' ');
            text += head + " " + c.summary + "\n";
        }
    return text;
}

// The line given to dispatch is the words joined with single blanks, so a verbatim command run
// from the command line gets its text with single blanks, not as typed.
bool Host::run(const std::vector<std::string>& words) { return dispatch(words, joined(words, 0)); }

const Command* find_command(const std::vector<std::string>& words) {
    for (const auto* group : groups())
        for (const Command& c : *group) {
            // A name of two words ("registry get") takes two words of the line.
            const std::string_view name = c.name;
            // A name with a blank must match the first two words; a one-word name matches only the
            // first word, whatever follows it.
            const auto blank = name.find(' ');
            if (blank == std::string_view::npos
                    ? !words.empty() && words[0] == name
                    : words.size() >= 2 && words[0] == name.substr(0, blank) && words[1] == name.substr(blank + 1))
                return &c;
        }
    return nullptr;
}

// words.at(0) throws std::out_of_range on empty words; dispatch returns before that case. For
// ["registry", "put"] the loop gathers get, set, delete and export, giving "registry takes get,
// set, delete or export, not put (see --help)".
std::string unknown_command(const std::vector<std::string>& words) {
    // A first word of two-word names ("registry") is a command; the second word is wrong.
    std::vector<std::string_view> seconds;
    for (const auto* group : groups())
        for (const Command& c : *group) {
            const std::string_view name = c.name;
            const auto blank = name.find(' ');
            if (blank != std::string_view::npos && name.substr(0, blank) == words.at(0))
                seconds.push_back(name.substr(blank + 1));
        }
    if (seconds.empty()) return "unknown command: " + words.at(0) + " (see --help)";
    std::string text = words[0] + " takes ";
    for (std::size_t i = 0; i < seconds.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == seconds.size() ? " or " : ", ") + std::string(seconds[i]);
    if (words.size() > 1) text += ", not " + words[1];
    return text + " (see --help)";
}

// Empty words (a blank or comment line) succeed without touching the device; wait_idle lets
// programs woken by earlier commands settle before this one runs.
bool Host::dispatch(const std::vector<std::string>& words, std::string_view line) {
    if (words.empty()) return true;
    device_->wait_idle();
    const Command* c = find_command(words);
    if (!c) return fail(unknown_command(words));
    const std::string_view name = c->name;
    // Drops one or two name words from the front, as the name has one or two words.
    std::vector<std::string> args(words.begin() + (name.find(' ') == std::string_view::npos ? 1 : 2), words.end());
    // A verbatim command's argument is the line after the name's length, trimmed: "echo   hi"
    // gives "hi". std::min keeps substr in range when the line is shorter than the name.
    if (c->verbatim) args = {std::string(trimmed(line.substr(std::min(line.size(), name.size()))))};
    ce::HostScope scope(*device_);
    // usage() and fits_clock() read current_ to name the running command in their errors.
    current_ = c;
    // The command acts alone; programs it wakes run when it waits or ends.
    device_->take_turn();
    // Between take_turn and release_turn the command acts alone; programs it wakes get to run only
    // when it waits or once release_turn is called.
    const bool ok = c->run(*this, args);
    device_->release_turn();
    return ok;
}

bool Host::fits_clock(std::uint64_t ms) {
    const std::uint64_t now = device_->now_ms();
    // Subtracting `now` from the top, rather than adding `ms` to `now`, keeps a huge `ms` from
    // overflowing: with now at 1000, the largest accepted `ms` is kDeviceClockTop - 1001.
    if (ms < ce::kDeviceClockTop - now) return true;
    return fail(std::string(current_->name) + ": " + std::to_string(ms) + " ms from now (" + std::to_string(now) +
                ") would reach the end of the device clock (" + std::to_string(ce::kDeviceClockTop) + " ms)");
}

bool Host::usage() {
    // For `wait` this gives "usage: wait MS"; a command without arguments gets no trailing blank,
    // as in "usage: trace".
    return fail(std::string("usage: ") + current_->name + (*current_->arguments ? " " : "") + current_->arguments);
}

}  // namespace host
