// The skin's pictures, fonts and looks, and forms laid out again when the skin changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "picture_files.h"
#include "skinner/properties.h"
#include "skinwriter/skin_writer.h"
#include "testing/device_fixture.h"

namespace {

using skinner::Properties;
using skinwriter::SkinWriter;
using Looks = kltest::DeviceTest;

// Form Main with control Tile1 of kind Tile; the archive also holds the test pictures.
std::string skin_archive() {
    SkinWriter s;
    // The design size is 120 x 160, so loading for a 240 x 320 screen gives scale 2.
    s.design_sizes = {{120, 160}};
    SkinWriter::Element tile{u"Tile", u"", {}};
    tile.properties.pictures[u"Normal"] = u"0 0 0 0 4 4 4 4 s img/plain";
    tile.properties.fonts[u"Normal"] = u"12 1 0 0 Tahoma";
    tile.properties.colors[u"Normal"] = {10, 20, 30};
    // Broken names a file the archive does not hold.
    tile.properties.pictures[u"Broken"] = u"0 0 0 0 4 4 4 4 s img/missing";
    s.kinds = {tile};
    SkinWriter::Form form{{u"Main", u"", {}}, {}};
    form.properties.points[u"Size"] = {100, 100};
    form.controls.push_back({{u"Tile1", u"Tile", {}}, u"SampleTile"});
    s.forms.push_back(form);
    skinwriter::ZipWriter zip;
    zip.add("Sample.skin", s.bytes());
    zip.add("img/plain.bmp", skintest::bmp24(4, 4, std::vector<std::uint32_t>(16, 0x00FF00)));
    return zip.bytes();
}

// Registers itself in live_forms on construction and removes itself on destruction, so no form
// that is gone is ever laid out. It counts each layout call.
struct CountingForm : skinner::SkinnedForm {
    explicit CountingForm(Properties* p) : props(p) { skinner::live_forms().push_back(this); }
    ~CountingForm() {
        auto& live = skinner::live_forms();
        live.erase(std::find(live.begin(), live.end(), this));
    }
    Properties* properties_handle() const override { return props; }
    void layout() override { ++layouts; }
    Properties* props;
    int layouts = 0;
};

TEST_F(Looks, PicturesAndFontsComeAtTheSkinsScale) {
    run([] {
        skintest::write_file(u"\\s.skin", skin_archive());
        Properties p;
        p.load(u"\\s.skin", {240, 320});  // scale 2
        const skinner::PropertyPath path{u"Tile", u"Tile1", u"Main", u"Normal"};
        const skinner::Picture picture = p.get_picture(path);
        ASSERT_NE(picture.get_rep(), nullptr);
        // The 4 x 4 picture becomes 8 x 8 at scale 2, and the 12-high font becomes 24.
        EXPECT_EQ(picture.get_natural_size(), (skinner::Point{8, 8}));
        ce::BITMAP b;
        ce::get_object(picture.get_rep()->scaled_image(), sizeof b, &b);
        EXPECT_EQ(b.bmWidth, 8);
        ce::LOGFONT lf;
        ce::get_object(p.get_font(path, skinner::Font()).handle(), sizeof lf, &lf);
        EXPECT_EQ(lf.lfHeight, 24);

        skinner::ControlLook normal, pressed, broken;
        EXPECT_TRUE(normal.load(p, path, u"Normal", nullptr));
        EXPECT_EQ(normal.picture.get_rep(), picture.get_rep());
        EXPECT_EQ(normal.color, (skinner::Color{10, 20, 30, 255}));
        // Nothing is stored under Pressed, so picture, font and colour all come from the normal
        // look.
        EXPECT_TRUE(pressed.load(p, path, u"Pressed", &normal));  // all from the fallback
        EXPECT_EQ(pressed.picture.get_rep(), picture.get_rep());
        EXPECT_EQ(pressed.font.handle(), normal.font.handle());
        EXPECT_EQ(pressed.color, normal.color);
        // A picture that is named but cannot be loaded makes load fail and leaves no entry.
        EXPECT_FALSE(broken.load(p, path, u"Broken", &normal));  // named, but no file
        EXPECT_EQ(broken.picture.get_rep(), nullptr);
        skinner::ControlLook none;
        // With no fallback, a missing state still loads, with font handle 0 and an all-zero
        // colour.
        EXPECT_TRUE(none.load(p, path, u"Pressed", nullptr));
        EXPECT_EQ(none.font.handle(), 0u);
        EXPECT_EQ(none.color, (skinner::Color{0, 0, 0, 0}));
    });
}

TEST_F(Looks, ANewSkinOrLanguageLaysOutTheFormsUsingIt) {
    run([] {
        skintest::write_file(u"\\s.skin", skin_archive());
        skintest::write_file(u"\\t.lng", "form.Main.Text x\r\n");
        Properties p, other;
        CountingForm mine(&p), theirs(&other);
        p.load(u"\\s.skin", {240, 320});
        // Loading the skin lays out only the form whose handle is p. A successful language load
        // lays it out again, and a failed one does not.
        EXPECT_EQ(mine.layouts, 1);
        EXPECT_TRUE(p.load_language(u"\\t.lng"));
        EXPECT_FALSE(p.load_language(u"\\none.lng"));
        EXPECT_EQ(mine.layouts, 2);
        EXPECT_EQ(theirs.layouts, 0);
    });
}

}  // namespace
