// keyloom-device [--root DIR] [--platform NAME] [--virtual-clock] [--one-core] (COMMAND ARGS... | --script FILE)
// Everything the host's own options and the script file can be wrong about is found
// before the device folder is touched: exit 2, one line.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "devicehost/host.h"

namespace {

struct Invocation {
    host::Options options;
    std::vector<std::string> words;
    std::string script;  // empty: none; "-": standard input
    std::ifstream file;  // the script, opened before the boot when it is a regular file
};

// Opens the script file; false, with the reason on standard error, when it cannot be read.
bool open_script(Invocation& run) {
    run.file.open(run.script);
    if (run.file) return true;
    std::cerr << "keyloom-device: script " << run.script << " cannot be read: " << std::strerror(errno) << "\n";
    return false;
}

int usage_error(const std::string& message) {
    std::cerr << "keyloom-device: " << message << " (see --help)\n";
    return 2;
}

// Reads the options, which come before the command; returns an exit code when the run
// ends here (help, version, a usage error).
std::optional<int> parse(int argc, char** argv, Invocation& run) {
    int i = 1;
    // The option's value, or nullptr when it has none.
    const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.size() < 2 || a[0] != '-') break;  // the command (or "-", no option)
        if (a == "--help" || a == "-h") {
            std::cout << host::help_text();
            return 0;
        }
        if (a == "--version") {
            std::cout << "keyloom-device " << KL_VERSION << "\n";
            return 0;
        }
        if (a == "--virtual-clock") {
            run.options.virtual_clock = true;
        } else if (a == "--one-core") {
            run.options.one_core = true;
        } else if (a == "--root" || a == "--script" || a == "--platform") {
            const char* v = value();
            if (!v || !*v) return usage_error(a + " needs a value");
            if (a == "--root") run.options.root = v;
            if (a == "--script") run.script = v;
            if (a == "--platform" && !host::find_platform(run.options.platform = v))
                return usage_error("no platform " + run.options.platform);
        } else {
            return usage_error("unknown option " + a);
        }
    }
    run.words.assign(argv + i, argv + argc);
    if (run.script.empty() && run.words.empty()) return usage_error("no command and no --script");
    if (!run.words.empty() && !host::find_command(run.words)) {
        std::cerr << "keyloom-device: " << host::unknown_command(run.words) << "\n";
        return 2;
    }
    // A regular file is opened now; a pipe only once the device runs, as it is read.
    if (run.script != "-" && !run.script.empty()) {
        std::error_code ec;
        const auto status = std::filesystem::status(run.script, ec);
        if (ec) {
            std::cerr << "keyloom-device: script " << run.script << ": " << ec.message() << "\n";
            return 2;
        }
        if (std::filesystem::is_directory(status)) {
            std::cerr << "keyloom-device: script " << run.script << " is a folder\n";
            return 2;
        }
        // Opening a pipe would wait for its writer.
        if (std::filesystem::is_regular_file(status) && !open_script(run)) return 2;
    }
    return std::nullopt;
}

// A standard stream the caller closed is opened on /dev/null, so the first files the
// device opens (its lock, its state) cannot take its number and receive its text. The
// streams below it are open by then, so open() gives the stream's own number.
void open_closed_streams() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1) static_cast<void>(::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY));
}

}  // namespace

int main(int argc, char** argv) {
    open_closed_streams();
    Invocation run;
    if (const auto ended = parse(argc, argv, run)) return *ended;
    // A reader that goes away (output piped into head) must not end the run before the
    // device has written its state.
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<host::Host> booted;
    try {
        booted = std::make_unique<host::Host>(run.options, std::cout, std::cerr);
    } catch (const ce::BootError& e) {
        std::cerr << "keyloom-device: " << e.what() << "\n";
        return 2;
    }
    host::Host& h = *booted;
    bool ok = true;
    if (run.script == "-") {
        ok = h.run_script(std::cin, "<stdin>");
    } else if (!run.script.empty()) {
        if (!run.file.is_open() && !open_script(run)) {
            h.finish();
            return 2;
        }
        ok = h.run_script(run.file, run.script);
    }
    if (!run.words.empty()) ok = h.run(run.words) && ok;
    ok = h.finish() && ok;
    return ok ? 0 : 1;
}
