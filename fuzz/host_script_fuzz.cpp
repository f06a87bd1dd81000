// Scripts of the device host, run: any bytes split into words without fault, a line
// rebuilt from its words splits back to the same words, and the commands run against a
// booted device on the virtual clock without a crash or a hang. Commands that write
// host files are left out, and times are kept short so each input ends quickly.
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "devicehost/host.h"

namespace {

bool words_round_trip(const std::vector<std::string>& words) {
    std::string rebuilt;
    for (const auto& w : words) {
        if (w.find('"') != std::string::npos || w.find('\n') != std::string::npos) return true;
        rebuilt += "\"" + w + "\" ";
    }
    return host::split_words(rebuilt) == words;
}

// Lines worth running: no host files written, no number of more than ten minutes
// (the clock's own limits are checked far above that, at its top). A leading "!" (a
// command expected to fail) is looked past.
bool runnable(const std::vector<std::string>& line) {
    const std::vector<std::string> words(line.begin() + (!line.empty() && line[0] == "!"), line.end());
    if (words.empty() || words[0] == "screenshot") return false;
    if (words.size() > 1 && words[0] == "registry" && words[1] == "export") return false;
    for (const auto& w : words) {
        unsigned long long n = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), n);
        if (ec == std::errc() && end == w.data() + w.size() && n > 600'000 && n < (1ull << 42)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string script;
    int lines = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line) && lines < 16;) {
        const auto words = host::split_words(line);
        if (!words_round_trip(words)) __builtin_trap();
        if (!runnable(words)) continue;
        script += line + "\n";
        ++lines;
    }
    if (script.empty()) return 0;
    static const std::filesystem::path base = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "host-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    const std::filesystem::path root = base / "device";
    std::ostringstream out, err;
    {
        host::Host h({root, true, false}, out, err);
        std::istringstream commands(script);
        h.run_script(commands, "fuzz");
    }
    std::filesystem::remove_all(root);
    return 0;
}
