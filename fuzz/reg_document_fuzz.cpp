// The .reg exchange file as a user might hand it over: any bytes read into a tree
// without fault, and the tree written and read again is the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "engine/reg_document.h"

using engine::RegDocument;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr char16_t kRoot[] = u"HKEY_LOCAL_MACHINE";
    constexpr char16_t kSubKey[] = u"SOFTWARE\\Koru\\Keyloom";
    RegDocument first(kRoot, kSubKey);
    first.Parse(std::span<const unsigned char>(data, size));
    const std::string written = first.Bytes();
    RegDocument second(kRoot, kSubKey);
    second.Parse(
        std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(written.data()), written.size()));
    if (!(first == second) || second.Bytes() != written) {
        std::fprintf(stderr, "the tree read back differs (%zu bytes written)\n", written.size());
        __builtin_trap();
    }
    return 0;
}
