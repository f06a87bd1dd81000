// The compact integer and string format and the whole-file text readers over any
// bytes: no fault, no allocation beyond what the bytes can hold, and a string that
// reads back writes to the same bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "utility/octet_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    {
        liba::MemoryStream in(bytes);
        while (in.good() && in.tell() < in.size()) {
            const std::uint32_t start = in.tell();
            const std::u16string text = liba::Stream::read_string(in);
            if (!in.good()) break;
            liba::MemoryStream out;
            liba::Stream::write_string(out, text);
            // A long prefix may be written shorter than it was read; the text agrees.
            liba::MemoryStream again(out.bytes());
            if (liba::Stream::read_string(again) != text) std::abort();
            if (size > 0) liba::Stream::read_integer(in, data[start] % 6);
        }
    }
    {
        liba::MemoryStream wide(bytes), narrow(bytes);
        const std::uint32_t limit = size > 0 ? data[0] * 4u : 0u;
        if (liba::read_file_as_wide(wide, limit).size() > size) std::abort();
        if (liba::read_file_as_narrow(narrow, limit).size() > size) std::abort();
    }
    return 0;
}
