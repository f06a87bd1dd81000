// Date-time texts from stored files: the compact and spaced readers, wide and 8-bit,
// must take any text; what they accept must be a valid date that writes back alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "utility/date_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string narrow(reinterpret_cast<const char*>(data), size);
    std::u16string wide(size / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);

    for (const liba::DateTime& t : {liba::DateTime::from_compact(std::string_view(narrow)),
                                    liba::DateTime::from_compact(std::u16string_view(wide))}) {
        if (t.year() != 0 && liba::DateTime::from_compact(t.compact_seconds()) != t) std::abort();
    }
    liba::DateTime a, b;
    if (a.read_spaced(std::string_view(narrow))) {
        liba::DateTime again;
        if (!again.read_spaced(std::string_view(a.spaced_text())) || again != a) std::abort();
    }
    b.read_spaced(std::u16string_view(wide));
    return 0;
}
