/*
 * Generates every file the sample installs: the skin archive, the two language files and the PNG.
 * install then writes them into the program folder. sample_skin builds Main, MainBig and MainSmall
 * from one Layout table, then appends the Widgets and Additions forms and kinds. skin_archive
 * packs pictures computed pixel by pixel. Each X_1.bmp is the 1-bit mask of X.bmp, and properties
 * name the pictures by their path without extension.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "additions_skin.h"
#include "ce/files.h"
#include "skinsample/skinsample.h"
#include "skinwriter/picture_samples.h"
#include "skinwriter/skin_writer.h"
#include "skinwriter/zip_writer.h"
#include "widgets_skin.h"

namespace skinsample {
namespace {

namespace samples = ce::gfx::samples;
using skinwriter::SkinWriter;

std::string as_text(const samples::Bytes& b) { return std::string(b.begin(), b.end()); }

std::string bmp24(int w, int h, const std::vector<std::uint32_t>& rgb) {
    return as_text(samples::bmp_file({.width = w, .height = h, .bpp = 24}, samples::bmp_rows(rgb, w, 24)));
}

// 1 keeps a pixel, 0 lets what lies below show.
std::string mask_bmp(int w, int h, const std::vector<std::uint32_t>& bits) {
    return as_text(samples::bmp_file({.width = w, .height = h, .bpp = 1, .palette = {0x000000, 0xFFFFFF}},
                                     samples::bmp_rows(bits, w, 1)));
}

// The distance of a pixel of a 16 x 16 picture from its nearest edge.
int ring(int x, int y) { return std::min(std::min(x, 15 - x), std::min(y, 15 - y)); }

// Calls colour_at for each (x, y) of a 16 x 16 picture and stores the result at y * 16 + x.
std::vector<std::uint32_t> pixels(auto&& colour_at) {
    std::vector<std::uint32_t> p(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p[std::size_t(y * 16 + x)] = colour_at(x, y);
    return p;
}

// A button look of 13 x 13 pixels: `colour` inside a dark edge.
std::vector<std::uint32_t> widget_pixels(std::uint32_t colour) {
    // The outermost ring gets 0x404060: (0, 5) is edge, and (1, 5) takes colour.
    std::vector<std::uint32_t> p(169);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            p[std::size_t(y * 13 + x)] = x == 0 || y == 0 || x == 12 || y == 12 ? 0x404060 : colour;
    return p;
}

// The 3 x 3 corners see-through.
std::vector<std::uint32_t> widget_mask() {
    // Clears a 3 x 3 block in each corner, 36 pixels in all: (2, 11) is see-through, while (3, 11)
    // is kept.
    std::vector<std::uint32_t> m(169, 1);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            if ((x < 3 || x >= 10) && (y < 3 || y >= 10)) m[std::size_t(y * 13 + x)] = 0;
    return m;
}

// Type "SampleTile" is what makes SampleForm create a SampleTile for the control, and u"Tile"
// matches the element built in sample_skin.
SkinWriter::Control tile(std::u16string name, std::pair<int, int> position, std::pair<int, int> size) {
    SkinWriter::Control c{{std::move(name), u"Tile", {}}, u"SampleTile"};
    c.properties.points[u"Position"] = position;
    c.properties.points[u"Size"] = size;
    return c;
}

SkinWriter sample_skin() {
    SkinWriter s;
    s.design_sizes = {{240, 320}, {480, 640}};
    SkinWriter::Element kind{u"Tile", u"", {}};
    kind.properties.ints[u"ZOrder"] = 1;
    kind.properties.fonts[u"Normal"] = u"12 1 0 0 Tahoma";
    kind.properties.colors[u"Normal"] = {0x20, 0x20, 0x20};
    kind.properties.pictures[u"Focus"] = u"0 0 4 4 12 12 16 16 s img/focus";
    s.kinds.push_back(kind);

    // Back's type is also "SampleTile", so SampleForm makes a tile for it too. Back has ZOrder 0
    // against the kind's 1, and WantFocus 0.
    SkinWriter::Control back{{u"Back", u"", {}}, u"SampleTile"};
    back.properties.points[u"Position"] = {0, 0};
    back.properties.points[u"Size"] = {240, 188};
    back.properties.strings[u"AnchorX"] = u"BOTH_SIDE";
    back.properties.strings[u"AnchorY"] = u"BOTH_SIDE";
    back.properties.ints[u"ZOrder"] = 0;
    back.properties.ints[u"WantFocus"] = 0;
    back.properties.pictures[u"Normal"] = u"0 0 8 8 9 9 16 16 s img/frame";

    // The tiles of each form: two side by side, the third below them. A Smartphone's
    // work area (176 x 136 at the least) takes the small form.
    struct Layout {
        const char16_t* name;
        int width, height;
        std::array<int, 4> tiles[3];
    };
    // MainBig keeps Main's tile rects though its form is twice as large.
    constexpr Layout kLayouts[] = {
        {u"Main", 240, 188, {{10, 10, 100, 60}, {130, 10, 100, 60}, {10, 120, 220, 58}}},
        {u"MainBig", 480, 376, {{10, 10, 100, 60}, {130, 10, 100, 60}, {10, 120, 220, 58}}},
        {u"MainSmall", 176, 124, {{6, 6, 78, 44}, {92, 6, 78, 44}, {6, 60, 164, 58}}},
    };
    for (const Layout& l : kLayouts) {
        const auto place = [&l](std::u16string name, int i) {
            return tile(std::move(name), {l.tiles[i][0], l.tiles[i][1]}, {l.tiles[i][2], l.tiles[i][3]});
        };
        SkinWriter::Control tile1 = place(u"Tile1", 0);
        tile1.properties.ints[u"Gestures"] = 1;
        tile1.properties.pictures[u"Normal"] = u"0 0 4 4 12 12 16 16 t img/check";
        tile1.properties.strings[u"Text"] = u"Tile one";
        SkinWriter::Control tile2 = place(u"Tile2", 1);
        tile2.properties.strings[u"AnchorX"] = u"MAX_SIDE";
        tile2.properties.pictures[u"Normal"] = u"0 0 0 0 16 16 16 16 s img/glow";
        SkinWriter::Control tile3 = place(u"Tile3", 2);
        tile3.properties.strings[u"AnchorX"] = u"BOTH_SIDE";
        tile3.properties.strings[u"AnchorY"] = u"MAX_SIDE";
        tile3.properties.strings[u"Text"] = u"Tile three";

        SkinWriter::Form form{{l.name, u"", {}}, {}};
        form.properties.points[u"Size"] = {l.width, l.height};
        form.properties.ints[u"StartPosition"] = 3;
        // The one back control is reused: its Size is set to this layout's size before it is
        // copied into form.controls, so MainSmall gets a 176 x 124 backdrop.
        back.properties.points[u"Size"] = {l.width, l.height};
        form.controls = {back, tile1, tile2, tile3};
        s.forms.push_back(form);
    }
    // The Widgets and Additions forms follow Main's variants. Kinds are added with the additions'
    // first.
    for (auto& form : widgets_forms()) s.forms.push_back(std::move(form));
    for (auto& form : additions_forms()) s.forms.push_back(std::move(form));
    for (auto& kind : additions_kinds()) s.kinds.push_back(std::move(kind));
    for (auto& kind : widgets_kinds()) s.kinds.push_back(std::move(kind));
    return s;
}

// The language files: English.lng in UTF-16, Test.lng in 8-bit text. Each names the
// tile of every variant of Main, so the text shows on every screen.
constexpr const char* kMainVariants[] = {"Main", "MainBig", "MainSmall"};

// After the FF FE mark, each character is followed by a zero byte, so 'H' becomes 48 00. That is
// UTF-16 for this ASCII text. Each line keys a text by form, control and property.
std::string english_language() {
    std::string bytes = "\xFF\xFE";
    for (const char* form : kMainVariants)
        for (const char c : "form." + std::string(form) + ".Tile1.Text Hello\r\n") {
            bytes.push_back(c);
            bytes.push_back(0);
        }
    return bytes;
}

// No FF FE mark here, so the translator reads this file as 8-bit text in the device's code page.
std::string test_language() {
    std::string text;
    for (const char* form : kMainVariants)
        text += "FORM." + std::string(form) +
                ".Tile1.Text Gr\xFC\xDF"
                "e\r\n";
    return text;
}

}  // namespace

// Pictures go in first and Sample.skin last. green changes only img/frame.bmp.
std::string skin_archive(bool green) {
    skinwriter::ZipWriter zip;
    // 16 x 16 white with its centre blue (or green); see-through 2 x 2 corners.
    zip.add("img/frame.bmp", bmp24(16, 16, pixels([&](int x, int y) -> std::uint32_t {
                                       // Only the centre pixel (8, 8) is coloured; every other
                                       // pixel is white.
                                       return x == 8 && y == 8 ? (green ? 0x00FF00 : 0x0000FF) : 0xFFFFFF;
                                   })));
    zip.add("img/frame_1.bmp", mask_bmp(16, 16, pixels([](int x, int y) -> std::uint32_t {
                                            return (x < 2 || x >= 14) && (y < 2 || y >= 14) ? 0 : 1;
                                        })));
    // Red, fading out over its outer four pixels.
    zip.add("img/glow.bmp", bmp24(16, 16, std::vector<std::uint32_t>(256, 0xFF0000)));
    // Ring 0 and 1 give 0, ring 2 and 3 give 128, and deeper rings give 255. v is repeated into
    // all three bytes, so (3, 10), at ring 3, becomes 0x808080.
    zip.add("img/glow_8.bmp", bmp24(16, 16, pixels([](int x, int y) -> std::uint32_t {
                                        const std::uint32_t v = ring(x, y) < 2 ? 0 : ring(x, y) < 4 ? 128 : 255;
                                        return v << 16 | v << 8 | v;
                                    })));
    // A checker of 4-pixel squares, repeated over a tile's middle.
    zip.add("img/check.bmp", bmp24(16, 16, pixels([](int x, int y) -> std::uint32_t {
                                       // (5, 2) gives 1 + 0 = 1, which is odd, so 0xC0E0FF; (5, 5)
                                       // gives 2, which is even, so white.
                                       return (x / 4 + y / 4) % 2 ? 0xC0E0FF : 0xFFFFFF;
                                   })));
    // A yellow ring of 2 pixels.
    zip.add("img/focus.bmp", bmp24(16, 16, std::vector<std::uint32_t>(256, 0xFFC000)));
    // The mask keeps only the outer two rings, leaving a 2-pixel yellow border.
    zip.add("img/focus_1.bmp", mask_bmp(16, 16, pixels([](int x, int y) -> std::uint32_t { return ring(x, y) < 2; })));
    // Each look gives img/btn_<stem>.bmp and its mask img/btn_<stem>_1.bmp with the corners cut.
    for (const WidgetLook& look : widget_looks()) {
        const std::string stem = std::string("img/btn_") + look.stem;
        zip.add(stem + ".bmp", bmp24(13, 13, widget_pixels(look.colour)));
        zip.add(stem + "_1.bmp", mask_bmp(13, 13, widget_mask()));
    }
    // The list's rows and the parts of its bar.
    zip.add("img/row.bmp", bmp24(4, 4, std::vector<std::uint32_t>(16, 0xFFFFFF)));
    zip.add("img/row_selected.bmp", bmp24(4, 4, std::vector<std::uint32_t>(16, 0x0000FF)));
    for (auto [file, fill] :
         {std::pair{"img/scroll_button.bmp", 0xA0A0C0u}, std::pair{"img/scroll_space.bmp", 0xE8E8E8u},
          std::pair{"img/scroll_track.bmp", 0x8080A0u}})
        zip.add(file, bmp24(16, 16, pixels([fill = fill](int x, int y) -> std::uint32_t {
                                return x == 0 || y == 0 || x == 15 || y == 15 ? 0x404060 : fill;
                            })));
    // The additions' BMPs share this archive with the main pictures.
    for (const auto& [file, bytes] : additions_pictures()) zip.add(file, bytes);
    zip.add("Sample.skin", sample_skin().bytes());
    return zip.bytes();
}

void install(ce::Device& device) {
    device.install_program(kProgramPath, image());
    const std::u16string folder(kFolder);
    ce::install_file(device, folder + u"\\skinsample.skin", skin_archive());
    ce::install_file(device, folder + u"\\English.lng", english_language());
    ce::install_file(device, folder + u"\\Test.lng", test_language());
    // The additions read this picture from its PNG file only.
    ce::install_file(device, folder + u"\\img\\pic.png", additions_png());
    // Not looked for where it lies: copied to skin\alternative.skin, it takes over.
    ce::install_file(device, folder + u"\\alternative.skin", skin_archive(true));
}

}  // namespace skinsample
