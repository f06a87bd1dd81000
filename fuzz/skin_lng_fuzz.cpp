// The skinned programs' .lng reader over any text, read as UTF-16 and as 8-bit: no
// fault, and every stored key and text is a piece of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ce/text.h"
#include "skinner/string_translator.h"
#include "testing/device_fixture.h"

namespace {

void check(const std::uint8_t* data, std::size_t size) {
    std::u16string wide(size / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    const std::u16string narrow = ce::from_cp1252({reinterpret_cast<const char*>(data), size});
    for (const std::u16string& text : {wide, narrow}) {
        liba::StringTranslator translator(u"");
        translator.parse_text(text);
        for (const auto& [key, value] : translator.entries()) {
            if (key.empty() || text.find(key) == std::u16string::npos || text.find(value) == std::u16string::npos)
                std::abort();
            if (translator.translate(key, u"-") != value) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kltest::HostDevice host;
    host.run([&] { check(data, size); });
    return 0;
}
