// Fuzzes the registry file parser. A file that parses must format to a file that
// parses to the same text again, so nothing read is lost on the next save.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "registry/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ce::RegistryTree tree;
    std::string error;
    if (!ce::parse_registry_file(bytes, tree, error)) {
        if (error.empty() || !tree.empty()) std::abort();
        return 0;
    }
    const std::string first = ce::format_registry_file(tree);
    ce::RegistryTree again;
    if (!ce::parse_registry_file(first, again, error)) std::abort();
    if (ce::format_registry_file(again) != first) std::abort();
    return 0;
}
