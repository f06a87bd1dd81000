// The host's screenshot command: the file is the screen as a plain 8-bit RGB PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "ce/screenshot.h"
#include "devicehost/host.h"
#include "testing/device_fixture.h"

namespace {

// Header fields as png_get_IHDR reports them; interlace starts at -1, so a header that was never
// read cannot pass as PNG_INTERLACE_NONE, which is 0.
struct Png {
    int width = 0, height = 0, bit_depth = 0, color_type = 0, interlace = -1;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
};

// Reads a PNG with the library's own reader, keeping what its header says.
bool read_png(const std::filesystem::path& file, Png& out) {
    // The file is closed through fclose on every return, including the setjmp error path.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row;  // before setjmp: a read error jumps back over nothing
    // libpng reports a read error by jumping back here, where the structs are freed and the read
    // counts as failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    png_get_IHDR(png, info, &w, &h, &out.bit_depth, &out.color_type, &out.interlace, nullptr, nullptr);
    out.width = int(w);
    out.height = int(h);
    row.resize(png_get_rowbytes(png, info));
    // Rows are decoded only for 8-bit RGB, three bytes per pixel; any other format leaves pixels
    // empty but still returns true, so the test's header checks are what report it. Bytes 0x12,
    // 0x34, 0x56 pack to 0x123456.
    for (png_uint_32 y = 0; y < h && out.color_type == PNG_COLOR_TYPE_RGB && out.bit_depth == 8; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (png_uint_32 x = 0; x < w; ++x)
            out.pixels.push_back(std::uint32_t(row[3 * x]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2]);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

class ScreenshotCommandTest : public ::testing::Test {
protected:
    // host_ is built from dir_, out_ and err_, so those members are declared before it and already
    // exist when it is constructed.
    ScreenshotCommandTest() : host_({dir_.path() / "device", true}, out_, err_) {}
    std::filesystem::path file(const char* name) { return dir_.path() / name; }

    kltest::TempDir dir_;
    std::ostringstream out_, err_;
    host::Host host_;
};

TEST_F(ScreenshotCommandTest, SavesTheScreenOfTheDeviceAsAnRgbPng) {
    ASSERT_TRUE(host_.run({"start", "\\Windows\\notes.exe"}));
    ASSERT_TRUE(host_.run({"screenshot", file("notes.png").string()})) << err_.str();
    Png png;
    ASSERT_TRUE(read_png(file("notes.png"), png));
    EXPECT_EQ(png.width, 240);
    EXPECT_EQ(png.height, 320);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    const ce::ScreenCapture screen = ce::capture_screen(host_.device());
    // The saved file must match the device's own capture pixel for pixel, in the same 0x00RRGGBB
    // packing read_png produces.
    EXPECT_EQ(png.pixels, screen.pixels);
    // Index 5 * 240 + 120 is row 5, column 120; masking with 0x808080 keeps each channel's top
    // bit, so a result below 0x808080 means at least one channel is under 128.
    EXPECT_LT(png.pixels[5 * 240 + 120] & 0x808080, 0x808080u);   // the dark taskbar
    EXPECT_EQ(png.pixels[200 * 240 + 120], 0xFFFFFFu);            // Notes' page
    EXPECT_EQ(out_.str().find("screenshot"), std::string::npos);  // nothing to print
}

// A missing argument and a path whose folder does not exist must each return false with a message
// on err_, leave no file behind, and the help text must still list the command.
TEST_F(ScreenshotCommandTest, BadArgumentsAndUnwritableFilesFailWithAReason) {
    EXPECT_FALSE(host_.run({"screenshot"}));
    EXPECT_NE(err_.str().find("usage: screenshot FILE.png"), std::string::npos) << err_.str();
    const auto nowhere = file("no-such-folder") / "shot.png";
    EXPECT_FALSE(host_.run({"screenshot", nowhere.string()}));
    EXPECT_NE(err_.str().find("screenshot: cannot write " + nowhere.string()), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_NE(host::help_text().find("\n  screenshot FILE.png "), std::string::npos);
}

}  // namespace
