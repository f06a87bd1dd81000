// keyloom-device [--root DIR] [--virtual-clock] [--one-core] (COMMAND ARGS... | --script FILE)
#include <csignal>
#include <fstream>
#include <iostream>

#include "devicehost/host.h"

int main(int argc, char** argv) {
    host::Options options;
    std::vector<std::string> words;
    std::string script;
    bool has_script = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (words.empty() && a == "--root" && i + 1 < argc) {
            options.root = argv[++i];
        } else if (words.empty() && a == "--virtual-clock") {
            options.virtual_clock = true;
        } else if (words.empty() && a == "--one-core") {
            options.one_core = true;
        } else if (words.empty() && a == "--script" && i + 1 < argc) {
            script = argv[++i];
            has_script = true;
        } else if (words.empty() && (a == "--help" || a == "-h")) {
            std::cout << host::help_text();
            return 0;
        } else {
            words.push_back(a);
        }
    }
    if (!has_script && words.empty()) {
        std::cerr << host::help_text();
        return 2;
    }
    // A reader that goes away (output piped into head) must not end the run before the
    // device has written its state.
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<host::Host> booted;
    try {
        booted = std::make_unique<host::Host>(options, std::cout, std::cerr);
    } catch (const ce::BootError& e) {
        std::cerr << "keyloom-device: " << e.what() << "\n";
        return 2;
    }
    host::Host& h = *booted;
    bool ok = true;
    if (has_script) {
        if (script == "-") {
            ok = h.run_script(std::cin);
        } else {
            std::ifstream in(script);
            if (!in) {
                std::cerr << "cannot open script " << script << "\n";
                return 2;
            }
            ok = h.run_script(in);
        }
    }
    if (!words.empty()) ok = h.run(words) && ok;
    ok = h.finish() && ok;
    return ok ? 0 : 1;
}
