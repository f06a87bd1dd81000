// The inflater against zlib on any bytes: what zlib inflates (the check value aside)
// the inflater inflates to the same bytes, and it inflates nothing zlib refuses.
#include <cstddef>
#include <cstdint>
#include <span>

#include "png_samples.h"
#include "skinner/additions/inflater.h"
#include "testing/device_fixture.h"

namespace {

struct Collect final : skinner::additions::InflateSink {
    pngtest::Bytes out;
    bool consume(const std::uint8_t* bytes, std::size_t count) override {
        out.insert(out.end(), bytes, bytes + count);
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kltest::HostDevice host;
    const std::span<const std::uint8_t> stream(data, size);
    const auto reference = pngtest::zlib_inflate(stream);
    host.run([&] {
        Collect own;
        const bool inflated = skinner::additions::inflate(stream, own);
        if (inflated != reference.has_value() || (inflated && own.out != *reference)) __builtin_trap();
        if (skinner::additions::live_huffman_nodes() != 0) __builtin_trap();
    });
    return 0;
}
