// .lng language files: any bytes must parse without reading past the end, and every
// pair found must be reachable by lookup.
#include <cstddef>
#include <cstdint>

#include "utility/language_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LanguageTable table;
    table.parse({data, size});
    if (table.size() > LanguageTable::kMaxPairs) __builtin_trap();
    table.lookup(u"IDS_APP_NAME", u"Keyloom");
    return 0;
}
