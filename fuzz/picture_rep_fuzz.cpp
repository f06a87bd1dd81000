// Skin pictures from any bytes: as the picture itself, as its 1-bit mask and as its
// alpha map beside a good picture. Loading, scaling, drawing over a small canvas and
// hit testing end without a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ce/gdi.h"
#include "skinner/canvas.h"
#include "skinner/picture_rep.h"
#include "skinwriter/zip_writer.h"
#include "testing/device_fixture.h"
#include "utility/os_file.h"

namespace {

// A 2 x 2 24-bit BMP, bottom-up.
std::string small_bmp() {
    // Fourteen bytes of file header and forty of info header, then sixteen of pixels: each row of
    // two 3-byte pixels, padded to 8 bytes.
    std::string b(14 + 40 + 16, '\0');
    // Writes v into n bytes from offset at, lowest byte first.
    const auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + std::size_t(i)] = char(v >> (8 * i));
    };
    put(0, 0x4D42, 2);
    put(2, std::uint32_t(b.size()), 4);
    // The pixels start right after both headers, at 14 + 40 = 54.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 2, 4);
    put(22, 2, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // The row padding gets the same pattern as the pixels.
    for (std::size_t i = 54; i < b.size(); ++i) b[i] = char(0x80 + i);
    return b;
}

// Draws into a 24 x 24 bitmap selected into a memory DC, and puts the old object back before the
// bitmap and the DC are deleted.
void exercise(const skinner::PictureRep& rep) {
    const ce::HDC screen = ce::get_window_dc(0);
    const ce::HDC dc = ce::create_compatible_dc(screen);
    const ce::HBITMAP bitmap = ce::create_compatible_bitmap(screen, 24, 24);
    const ce::HGDIOBJ old = ce::select_object(dc, bitmap);
    skinner::Canvas canvas(std::make_unique<skinner::CanvasImpl>(dc, skinner::Point{0, 0}, skinner::Point{24, 24}));
    // The third frame starts at negative coordinates and ends past the 24-pixel canvas.
    const skinner::Frame frames[] = {{{0, 0}, {1, 1}, {2, 2}, {3, 3}, true},
                                     {{0, 0}, {2, 2}, {1, 1}, {9, 9}, false},
                                     {{-5, -5}, {0, 0}, {40, 40}, {50, 50}, true}};
    for (const skinner::Frame& f : frames) {
        rep.draw(canvas, {1, 1}, {23, 23}, f);
        rep.draw(canvas, {0, 0}, {3, 2}, f);
        rep.is_opaque({5, 5}, f, {0, 0}, {24, 24});
    }
    ce::select_object(dc, old);
    ce::delete_object(bitmap);
    ce::delete_dc(dc);
    ce::release_dc(0, screen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the device is built once and every input reuses it.
    static kltest::HostDevice host;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string good = small_bmp();
    host.run([&] {
        // Under p.bmp the fuzzed bytes are the picture itself; under the other two names a good
        // p.bmp sits beside them.
        for (const char* as : {"p.bmp", "p_1.bmp", "p_8.bmp"}) {
            skinwriter::ZipWriter zip;
            if (std::string(as) != "p.bmp") zip.add("p.bmp", good);
            zip.add(as, bytes);
            const std::string archive = zip.bytes();
            // Each pass overwrites the same archive path before it is loaded at both scales.
            os::File(u"\\f.skin", os::File::kCreate).write(archive.data(), std::uint32_t(archive.size()));
            for (double scale : {1.0, 1.5}) exercise(skinner::PictureRep(u"p", u"\\f.skin", scale));
        }
    });
    return 0;
}
