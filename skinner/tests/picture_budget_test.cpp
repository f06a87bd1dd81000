#include "skinner/picture_budget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_files.h"
#include "skinner/picture.h"
#include "testing/device_fixture.h"
#include "utility/octet_stream.h"

namespace {

using skinner::Point;
using Bytes = std::vector<std::uint8_t>;

std::optional<Point> header_size(const Bytes& bytes) {
    liba::MemoryStream stream(bytes);
    stream.seek(0);
    const auto size = skinner::picture_header_size(stream);
    EXPECT_EQ(stream.tell(), 0u);  // back where it was
    return size;
}

Bytes png(int w, int h) {
    return skintest::samples::png_file(
        {.width = w, .height = h, .color_type = 0, .samples = std::vector<std::uint16_t>(std::size_t(w) * h, 128)});
}

// A JPEG's start: an application segment, then a baseline frame header.
Bytes jpeg(int w, int h) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F', 0xFF, 0xFF, 0xC0, 0x00, 0x0B, 8};
    for (int v : {h, w}) {
        b.push_back(std::uint8_t(v >> 8));
        b.push_back(std::uint8_t(v));
    }
    b.insert(b.end(), {1, 1, 0x11, 0});
    return b;
}

TEST(PictureHeaders, GiveTheSizeOfEachFormat) {
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0x20, 0x01, 0x10, 0x00};
    const Bytes core = skintest::samples::bmp_file({.info_size = 12, .width = 7, .height = 5, .bpp = 24}, Bytes(120));
    struct Case {
        Bytes bytes;
        std::optional<Point> size;
    } cases[] = {
        {png(300, 20), Point{300, 20}},
        {skintest::samples::bmp_file({.width = 3, .height = 2, .bpp = 24}, Bytes(24)), Point{3, 2}},
        {skintest::samples::bmp_file({.width = 3, .height = -2, .bpp = 24}, Bytes(24)), Point{3, 2}},
        {core, Point{7, 5}},
        {gif, Point{288, 16}},
        {jpeg(640, 480), Point{640, 480}},
        {jpeg(0, 480), std::nullopt},
        {png(1, 1), Point{1, 1}},
        {Bytes{0x89, 'P', 'N', 'G'}, std::nullopt},  // cut
        {Bytes{'h', 'e', 'l', 'l', 'o'}, std::nullopt},
        {Bytes{}, std::nullopt},
        {Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40}, std::nullopt},  // the segment runs past the end
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(header_size(cases[i].bytes), cases[i].size) << i;
    // Past what the decoders take: 10 000 a side, 2^24 pixels.
    Bytes big = png(1, 1);
    for (auto [w, h] : {std::pair{10001u, 1u}, std::pair{5000u, 5000u}}) {
        for (int i = 0; i < 4; ++i) {
            big[16 + i] = std::uint8_t(w >> (24 - 8 * i));
            big[20 + i] = std::uint8_t(h >> (24 - 8 * i));
        }
        EXPECT_EQ(header_size(big), std::nullopt) << w;
    }
}

class PictureBudget : public kltest::DeviceTest {};

// A picture of 1024 x 1024 takes 12 MiB while it decodes and is scaled, and keeps 4 MiB:
// the 64 MiB budget holds thirteen of them; the fourteenth loads once one has gone.
// A picture whose mask has no room fails as well, rather than show without it.
TEST_F(PictureBudget, APicturePastTheBudgetDoesNotLoad) {
    run([] {
        skinwriter::ZipWriter zip;
        const std::string big = skintest::as_text(png(1024, 1024));
        for (int i = 0; i < 14; ++i) zip.add("img/p" + std::to_string(i) + ".bmp", big);
        // A small picture whose mask is large.
        zip.add("img/p14.bmp", skintest::as_text(png(4, 4)));
        zip.add("img/p14_1.bmp",
                skintest::as_text(skintest::samples::bmp_file(
                    {.width = 2048, .height = 2048, .bpp = 1, .palette = {0, 0xFFFFFF}}, Bytes(2048 / 8 * 2048))));
        ce::create_directory(u"\\skins");
        skintest::write_file(u"\\skins\\big.skin", zip.bytes());
        const auto picture = [](int i) {
            skinner::Picture p;
            const std::string d = "0 0 0 0 1024 1024 1024 1024 s img/p" + std::to_string(i);
            p.set_from_description(std::u16string(d.begin(), d.end()), u"\\skins\\big.skin", 1.0);
            return p;
        };
        {
            std::vector<skinner::Picture> kept;
            for (int i = 0; i < 13; ++i) {
                kept.push_back(picture(i));
                EXPECT_NE(kept.back().get_rep(), nullptr) << i;
            }
            EXPECT_EQ(skinner::picture_bytes_held(), 52u << 20);
            EXPECT_EQ(picture(13).get_rep(), nullptr);
            // Without the room to decode its mask, a picture does not load either.
            EXPECT_EQ(picture(14).get_rep(), nullptr);
            EXPECT_EQ(skinner::picture_bytes_held(), 52u << 20);
            kept.pop_back();
            EXPECT_NE(picture(13).get_rep(), nullptr);
        }
        EXPECT_EQ(skinner::picture_bytes_held(), 0u);
    });
}

}  // namespace
