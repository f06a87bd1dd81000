// PNG files from any bytes: decoding and the copy into a DIB section end without a
// fault, and no Huffman tree outlives its decode.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ce/gdi.h"
#include "skinner/additions/png_decoder.h"
#include "testing/device_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kltest::HostDevice host;
    host.run([&] {
        {
            skinner::additions::PngDecoder decoder;
            decoder.decode(std::span(data, size));
            if (const ce::HBITMAP bitmap = skinner::additions::to_dib_section(decoder)) ce::delete_object(bitmap);
        }
        if (skinner::additions::live_huffman_nodes() != 0) __builtin_trap();
    });
    return 0;
}
