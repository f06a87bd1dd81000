// The device's attribute store: any bytes must parse, every entry kept must carry a
// normalized folded path and only the bits the layer keeps, and what parses must
// survive being written and read back unchanged and sound (nothing is lost on the next
// save).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ce/device_path.h"
#include "files/attribute_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string problem;
    ce::files::MetaMap entries = ce::files::parse_attribute_store(bytes, &problem);
    for (const auto& [key, meta] : entries) {
        if (ce::device_path_key(key) != key) std::abort();
        if (meta.attributes & ~0x127u) std::abort();
    }
    // The store the device writes back is sound: it is never taken for damage and set aside.
    if (ce::files::parse_attribute_store(ce::files::format_attribute_store(entries), &problem) != entries ||
        !problem.empty())
        std::abort();
    return 0;
}
