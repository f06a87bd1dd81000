// Fuzzes the registry file reader. Whatever it keeps of any bytes (all of a whole file,
// the keys read whole of a damaged one) formats to a file that reads back whole to the
// same text, so nothing read is lost on the next save.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "registry/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ce::RegistryTree tree;
    const ce::RegistryFileRead r = ce::read_registry_file(bytes, tree);
    if (r.whole == !r.problem.empty() || (!r.understood && !tree.empty())) std::abort();
    const std::string first = ce::format_registry_file(tree, r.generation);
    ce::RegistryTree again;
    const ce::RegistryFileRead back = ce::read_registry_file(first, again);
    if (!back.whole || back.generation != r.generation) std::abort();
    if (ce::format_registry_file(again, r.generation) != first) std::abort();
    return 0;
}
