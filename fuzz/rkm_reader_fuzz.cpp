// Macro files: any bytes must read or be refused without reading past the end or
// allocating from the event count; what reads must write back to the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "replaykit/macro_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto recording = ReadMacroFile(bytes);
    if (!recording) return 0;
    const auto written = WriteMacroFile(*recording);
    if (!written || written->size() > size) std::abort();
    // The padding after the target is not kept, so compare everything but it.
    const std::size_t text = recording->target.size() * 2;
    for (std::size_t i = 0; i < written->size(); ++i) {
        const bool padding = i >= 4 + text && i < 4 + 2 * text;
        if (!padding && (*written)[i] != data[i]) std::abort();
    }
    return 0;
}
