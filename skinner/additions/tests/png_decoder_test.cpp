/*
 * Checks the PNG decoder against libpng's own reading of files that libpng writes. The runs cover
 * every colour type with each bit depth PNG allows, both interlace settings, every filter and
 * every deflate block kind. Further tests use hand-built files that libpng would not write, cut
 * and damaged files, the conversion to a DIB section and the installed picture loader. Each test
 * builds its files as byte vectors with png_samples, decodes them with a fresh PngDecoder and
 * compares decode's result, has_pixels, complete and pixels. After the broad runs the tests expect
 * live_huffman_nodes to be back at zero.
 */
#include "skinner/additions/png_decoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <string>

#include "picture_test_support.h"
#include "png_samples.h"
#include "skinner/additions/install.h"
#include "skinner/picture_rep.h"
#include "testing/device_fixture.h"
#include "utility/os_file.h"

namespace {

using pngtest::Bytes;
using pngtest::PngShape;
using skinner::additions::PngDecoder;
using Png = kltest::DeviceTest;

// Lists the colour type and bit depth pairs the decoder is expected to read. For any other pair
// decode still returns 1 but yields no pixels. Types 4 and 6 fall to the default and pass only at
// depth 8.
bool accepted(int color_type, int depth) {
    switch (color_type) {
        case 0:
            return depth == 1 || depth == 8;
        case 2:
            return depth == 8 || depth == 16;
        case 3:
            return depth == 4 || depth == 8;
        default:
            return depth == 8;
    }
}

// Builds a label for failure messages, such as "type 3 depth 4 13x11 interlaced filter 0".
std::string describe(const PngShape& s) {
    return "type " + std::to_string(s.color_type) + " depth " + std::to_string(s.bit_depth) + " " +
           std::to_string(s.width) + "x" + std::to_string(s.height) + (s.interlaced ? " interlaced" : "") + " filter " +
           std::to_string(s.filter);
}

// The decoder's pixels equal libpng's RGBA.
void expect_as_libpng(const Bytes& file, const std::string& what) {
    // If libpng refuses the file there is nothing to compare with, so the check stops here.
    const auto reference = pngtest::libpng_rgba(file);
    ASSERT_TRUE(reference) << what;
    PngDecoder d;
    EXPECT_EQ(d.decode(file), 1) << what;
    EXPECT_TRUE(d.complete()) << what;
    EXPECT_TRUE(d.pixels() == *reference) << what;
}

TEST_F(Png, EveryKindDecodesAsLibpngReadsItOrNotAtAll) {
    run([] {
        // Each colour type is paired with every depth PNG allows for it, 15 pairs in all. With two
        // interlace settings and four sizes that makes 120 files. The 1x1 and 17x2 sizes reach
        // partial bytes and Adam7 passes that hold no pixels.
        const std::pair<int, std::vector<int>> kinds[] = {{0, {1, 2, 4, 8, 16}},
                                                          {2, {8, 16}},
                                                          {3, {1, 2, 4, 8}},
                                                          {4, {8, 16}},
                                                          {6, {8, 16}}};
        const std::pair<int, int> sizes[] = {{13, 11}, {1, 1}, {5, 3}, {17, 2}};
        // The seed grows with every file, so each file gets different samples.
        unsigned seed = 1;
        for (const auto& [type, depths] : kinds)
            for (int depth : depths)
                for (bool interlaced : {false, true})
                    for (auto [w, h] : sizes) {
                        PngShape shape = pngtest::sample_shape(w, h, type, depth, seed++);
                        shape.interlaced = interlaced;
                        const Bytes file = pngtest::write_png(shape);
                        // Pairs outside accepted must leave neither pixels nor a complete image,
                        // though decode still reports 1.
                        if (accepted(type, depth)) {
                            expect_as_libpng(file, describe(shape));
                            continue;
                        }
                        PngDecoder d;
                        EXPECT_EQ(d.decode(file), 1);
                        EXPECT_FALSE(d.has_pixels() || d.complete()) << describe(shape);
                    }
        // Once every decoder above is gone, the count from live_huffman_nodes must be back to
        // zero.
        EXPECT_EQ(skinner::additions::live_huffman_nodes(), 0);
    });
}

TEST_F(Png, TransparencyKeysAndPaletteAlphasBecomeAlpha) {
    run([] {
        struct Case {
            int type, depth;
            std::array<std::uint16_t, 3> key;
        };
        // The key is the first pixel's colour, so it shows at least there.
        const Case cases[] = {{0, 8, {}}, {0, 1, {}}, {2, 8, {}}, {2, 16, {}}, {3, 8, {}}, {3, 4, {}}};
        // Palette cases get alphas for the first six of their 13 entries. The other cases take the
        // first pixel's samples as the key, so the decoder's alpha for that pixel, byte 3 of its
        // RGBA, must be 0.
        for (const Case& c : cases)
            for (bool interlaced : {false, true}) {
                PngShape shape = pngtest::sample_shape(13, 11, c.type, c.depth, 7);
                shape.interlaced = interlaced;
                if (c.type == 3) {
                    shape.palette_alpha = {0, 40, 80, 120, 160, 200};  // more than three entries
                } else {
                    const int n = pngtest::channels(c.type);
                    // Grey holds one channel per pixel, so all three key slots take samples[0].
                    // RGB takes the first pixel's red, green and blue.
                    shape.key = std::array<std::uint16_t, 3>{shape.samples[0], shape.samples[n == 3 ? 1 : 0],
                                                             shape.samples[n == 3 ? 2 : 0]};
                    // A pixel matching only in part stays opaque.
                    if (n == 3) shape.samples[3] = shape.samples[0];
                }
                const Bytes file = pngtest::write_png(shape);
                expect_as_libpng(file, describe(shape) + " with tRNS");
                PngDecoder d;
                d.decode(file);
                if (c.type != 3) {
                    EXPECT_EQ(d.pixels()[3], 0) << describe(shape);
                }
            }
    });
}

TEST_F(Png, EveryFilterAndBlockKindAndOneByteChunks) {
    run([] {
        const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                               PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
        // The kinds span 1- and 4-bit packed pixels and 2, 3, 4 and 6 bytes per pixel, so Sub,
        // Average and Paeth reach back different distances.
        const std::pair<int, int> kinds[] = {{2, 8}, {2, 16}, {0, 1}, {3, 4}, {4, 8}, {6, 8}};
        for (int filter : filters)
            for (auto [type, depth] : kinds)
                for (bool interlaced : {false, true}) {
                    // The filter mask doubles as the seed.
                    PngShape shape = pngtest::sample_shape(19, 9, type, depth, unsigned(filter));
                    shape.filter = filter;
                    shape.interlaced = interlaced;
                    expect_as_libpng(pngtest::write_png(shape), describe(shape));
                }
        // The first block's type, in bits 1-2 after the two header bytes.
        const std::pair<pngtest::Blocks, int> blocks[] = {{pngtest::Blocks::stored, 0},
                                                          {pngtest::Blocks::fixed, 1},
                                                          {pngtest::Blocks::dynamic, 2}};
        for (auto [kind, type] : blocks) {
            PngShape shape = pngtest::sample_shape(64, 64, 2, 8, 3);
            shape.blocks = kind;
            const Bytes file = pngtest::write_png(shape);
            // Confirms the writer produced the block type asked for before the decoder is judged
            // on it.
            ASSERT_EQ(pngtest::image_data(file)[2] >> 1 & 3, type);
            expect_as_libpng(file, "block type " + std::to_string(type));
            // The same stream split into one-byte IDAT chunks makes the decoder join image data
            // across chunk boundaries.
            expect_as_libpng(pngtest::one_byte_chunks(file), "one-byte chunks, block type " + std::to_string(type));
        }
    });
}

// A PNG put together chunk by chunk, its rows deflated by zlib: for what libpng would
// not write.
struct RawPng {
    // The defaults describe a 2x2 8-bit grey image that is not interlaced.
    int width = 2, height = 2, depth = 8, type = 0, interlace = 0;
    Bytes rows;                                         // filter type first in each row
    std::vector<std::pair<std::string, Bytes>> before;  // chunks between IHDR and IDAT
    Bytes bytes() const {
        Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        const auto put = [&](const std::string& type, const Bytes& data) {
            // The length is written big-endian, ahead of the type and data.
            for (int i = 3; i >= 0; --i) out.push_back(std::uint8_t(data.size() >> (8 * i)));
            out.insert(out.end(), type.begin(), type.end());
            out.insert(out.end(), data.begin(), data.end());
            out.insert(out.end(), 4, 0);  // the CRC is not checked
        };
        Bytes header;
        for (int v : {width, height})
            for (int i = 3; i >= 0; --i) header.push_back(std::uint8_t(unsigned(v) >> (8 * i)));
        // Appends the bit depth, colour type, compression method 0, filter method 0 and interlace
        // method.
        header.insert(header.end(), {std::uint8_t(depth), std::uint8_t(type), 0, 0, std::uint8_t(interlace)});
        put("IHDR", header);
        for (const auto& [t, d] : before) put(t, d);
        // compressBound gives room for the worst case. compress then writes the real length back
        // into n, and z is cut to that length.
        Bytes z(compressBound(uLong(rows.size())));
        uLongf n = z.size();
        compress(z.data(), &n, rows.data(), uLong(rows.size()));
        z.resize(n);
        put("IDAT", z);
        put("IEND", {});
        return out;
    }
};

TEST_F(Png, FaultsDecodeNothingOrStayIncomplete) {
    run([] {
        // Holds two rows of two grey pixels, each row led by filter type 0: 10, 20 then 30, 40.
        const Bytes grey{0, 10, 20, 0, 30, 40};
        struct Case {
            const char* name;
            RawPng png;
            int result;
            bool pixels, complete;
        };
        const auto with = [&](auto change) {
            RawPng p;
            p.rows = grey;
            change(p);
            return p;
        };
        // decode returns 1 for every case except the broken palette, even when the image is
        // refused. A height of -5 written unsigned lies above 2^31, and 4097 squared is 16785409,
        // just past 2^24. rows[3] is the second row's filter byte.
        const Case cases[] = {
            {"plain", with([](RawPng&) {}), 1, true, true},
            {"width 0", with([](RawPng& p) { p.width = 0; }), 1, false, false},
            {"width 10001", with([](RawPng& p) { p.width = 10001; }), 1, false, false},
            {"height beyond 2^31", with([](RawPng& p) { p.height = -5; }), 1, false, false},
            {"more than 2^24 pixels", with([](RawPng& p) { p.width = p.height = 4097; }), 1, false, false},
            {"interlace method 2", with([](RawPng& p) { p.interlace = 2; }), 1, false, false},
            {"filter type 5", with([](RawPng& p) { p.rows[3] = 5; }), 1, true, false},
            {"a row too many", with([](RawPng& p) {
                 // Adds three extra bytes: a third row with filter 0 and two pixels, beyond the
                 // two rows the header declares.
                 p.rows.insert(p.rows.end(), {0, 1, 2});
             }),
             1, true, false},
            {"a row short", with([](RawPng& p) { p.rows.resize(4); }), 1, true, false},
            {"palette of a broken length", with([](RawPng& p) {
                 // Seven bytes are not a whole number of three-byte entries, and this is the one
                 // case where decode returns -1.
                 p.before.push_back({"PLTE", Bytes(7, 1)});
             }),
             -1, false, false},
        };
        for (const Case& c : cases) {
            PngDecoder d;
            EXPECT_EQ(d.decode(c.png.bytes()), c.result) << c.name;
            EXPECT_EQ(d.has_pixels(), c.pixels) << c.name;
            EXPECT_EQ(d.complete(), c.complete) << c.name;
        }
        PngDecoder d;
        // The signature's last byte is wrong here; read on a missing file gives -1 as well.
        EXPECT_EQ(d.decode(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, 'x'}), -1);
        EXPECT_EQ(d.read(u"\\missing.png"), -1);

        // A row cut short is left 0.
        d.decode(with([](RawPng& p) { p.rows.resize(5); }).bytes());
        // rows.resize(5) leaves the second row with its filter byte and only one of its two
        // pixels. Grey 10 and 20 become RGB with alpha 255, and the whole second row stays 0, not
        // just its missing pixel.
        EXPECT_EQ(d.pixels(), (Bytes{10, 10, 10, 255, 20, 20, 20, 255, 0, 0, 0, 0, 0, 0, 0, 0}));

        // Indexes past the palette leave their pixels 0; alphas beyond the palette's
        // count are ignored.
        RawPng palette;
        // Indexes 0 and 1 hit the two-entry palette with alphas 9 and 8. Indexes 2 and 255 fall
        // past it, and the third tRNS value, 7, has no entry to go with.
        palette.type = 3;
        palette.rows = {0, 0, 1, 0, 2, 255};
        palette.before = {{"PLTE", {1, 2, 3, 4, 5, 6}}, {"tRNS", {9, 8, 7}}};
        d.decode(palette.bytes());
        EXPECT_TRUE(d.complete());
        EXPECT_EQ(d.pixels(), (Bytes{1, 2, 3, 9, 4, 5, 6, 8, 0, 0, 0, 0, 0, 0, 0, 0}));

        // An image data chunk longer than the file gives what is there.
        const Bytes full = with([](RawPng&) {}).bytes();
        // IEND takes 12 bytes, a length, type and CRC around no data. The 4 bytes before it are
        // the IDAT's CRC, so the cut file ends right after the image data.
        Bytes cut(full.begin(), full.end() - 12 - 4);  // no IEND, no CRC
        EXPECT_EQ(d.decode(cut), 1);
        EXPECT_TRUE(d.complete());
    });
}

TEST_F(Png, CutAndDamagedFilesEndCleanly) {
    run([] {
        // The four shapes mix interlaced and plain images with palette, 1-bit grey and alpha.
        for (auto [type, depth, interlaced] : {std::tuple{2, 8, true}, {3, 4, true}, {0, 1, false}, {6, 8, false}}) {
            PngShape shape = pngtest::sample_shape(40, 30, type, depth, 5);
            shape.interlaced = interlaced;
            const Bytes file = pngtest::write_png(shape);
            PngDecoder whole;
            whole.decode(file);
            // Tries prefixes every 97 bytes, starting from empty. A prefix may decode incomplete,
            // but one reported complete must match the whole file's pixels.
            for (std::size_t n = 0; n < file.size(); n += 97) {
                PngDecoder d;
                d.decode(Bytes(file.begin(), file.begin() + std::ptrdiff_t(n)));
                if (d.complete()) {
                    EXPECT_TRUE(d.pixels() == whole.pixels()) << n;
                }
            }
            // Every byte of the image data flipped in turn.
            Bytes damaged = file;
            // Offset 40 lies past the 8-byte signature and the 25-byte IHDR. Each flip is undone
            // before the next, so only one byte differs at a time, and the test asks only that
            // decode returns.
            for (std::size_t i = 40; i < damaged.size(); i += 7) {
                damaged[i] ^= 0x5A;
                PngDecoder d;
                d.decode(damaged);
                damaged[i] ^= 0x5A;
            }
        }
        // After the cut and damaged inputs as well, no Huffman nodes may remain live.
        EXPECT_EQ(skinner::additions::live_huffman_nodes(), 0);
    });
}

TEST_F(Png, TheDibSectionIsBottomUpBlueGreenRedAlpha) {
    run([] {
        RawPng png;
        png.type = 6;
        png.width = 2;
        // Two RGBA rows, each led by filter 0: pixels 1-4 and 5-8 on top, then 9-12 and 13-16
        // below.
        png.rows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 11, 12, 13, 14, 15, 16};
        PngDecoder d;
        d.decode(png.bytes());
        const ce::HBITMAP bitmap = skinner::additions::to_dib_section(d);
        ASSERT_NE(bitmap, 0u);
        ce::BITMAP b;
        ce::get_object(bitmap, sizeof b, &b);
        EXPECT_EQ(b.bmWidth, 2);
        EXPECT_EQ(b.bmHeight, 2);
        EXPECT_EQ(b.bmBitsPixel, 32);
        const auto* bits = static_cast<const std::uint8_t*>(b.bmBits);
        // The bottom row comes first, and within each pixel red and blue swap, so 9, 10, 11, 12
        // becomes 11, 10, 9, 12.
        EXPECT_EQ(Bytes(bits, bits + 16), (Bytes{11, 10, 9, 12, 15, 14, 13, 16, 3, 2, 1, 4, 7, 6, 5, 8}));
        ce::delete_object(bitmap);

        // Dropping the last byte leaves the image incomplete, and to_dib_section then gives 0.
        png.rows.pop_back();
        d.decode(png.bytes());
        EXPECT_EQ(skinner::additions::to_dib_section(d), 0u);
    });
}

TEST_F(Png, InstalledPicturesComeFromPngFilesFirst) {
    run([] {
        ce::create_directory(u"\\skins");
        ce::create_directory(u"\\skins\\img");
        PngShape shape;
        shape.width = 20;
        shape.height = 10;
        // 200 red pixels fill the 20x10 shape, which the defaults make RGB at 8 bits.
        for (int i = 0; i < 200; ++i) shape.samples.insert(shape.samples.end(), {255, 0, 0});
        const Bytes file = pngtest::write_png(shape);
        os::File(u"\\skins\\img\\pic.png", os::File::kCreate).write(file.data(), std::uint32_t(file.size()));
        // Before install the picture does not load. Afterwards img/pic, named from the skin file
        // in \skins, loads from \skins\img\pic.png.
        EXPECT_FALSE(skinner::PictureRep(u"img/pic", u"\\skins\\s.skin", 1.0).is_loaded());

        skinner::additions::install();
        const skinner::PictureRep rep(u"img/pic", u"\\skins\\s.skin", 1.0);
        ASSERT_TRUE(rep.is_loaded());
        EXPECT_EQ(rep.width(), 20);
        EXPECT_EQ(rep.height(), 10);
        // The surface starts blue, so red at both corners shows the picture covering it.
        skintest::Surface s(20, 10, ce::RGB(0, 0, 255));
        rep.draw(s.canvas(), {0, 0}, {20, 10}, {{0, 0}, {0, 0}, {20, 10}, {20, 10}, true});
        EXPECT_EQ(s.at(19, 9), ce::RGB(255, 0, 0));
        EXPECT_EQ(s.at(0, 0), ce::RGB(255, 0, 0));
    });
}

}  // namespace
