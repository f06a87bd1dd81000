// Feeds outside bytes to the text decoders: they must never read past the input,
// and well-formed output must survive the way back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ce/device_path.h"
#include "ce/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::u16string wide = ce::from_utf8(bytes);
    // Decoded text is well formed, so it must encode and decode to itself.
    if (ce::from_utf8(ce::to_utf8(wide)) != wide) std::abort();
    if (ce::to_cp1252(ce::from_cp1252(bytes)) != bytes) std::abort();
    // Raw units, paired or not, as a path and through the case tables.
    std::u16string_view units(reinterpret_cast<const char16_t*>(data), size / 2);
    std::u16string path = ce::normalize_device_path(units);
    if (path.empty() || path[0] != u'\\' || ce::normalize_device_path(path) != path) std::abort();
    ce::device_path_key(units);
    ce::compare_no_case(units, wide);
    ce::to_utf8(units);
    return 0;
}
