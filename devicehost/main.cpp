// keyloom-device [--root DIR] [--virtual-clock] (COMMAND ARGS... | --script FILE)
#include <fstream>
#include <iostream>

#include "host.h"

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
    host::Host h(options, std::cout, std::cerr);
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
    return ok ? 0 : 1;
}
