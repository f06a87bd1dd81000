// The device host's script reader: any bytes split into words without fault, and a
// line rebuilt from its words (each quoted) splits back to the same words.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const auto words = host::split_words(line);
    std::string rebuilt;
    for (const auto& w : words) {
        if (w.find('"') != std::string::npos || w.find('\n') != std::string::npos) return 0;
        rebuilt += "\"" + w + "\" ";
    }
    if (host::split_words(rebuilt) != words) __builtin_trap();
    return 0;
}
