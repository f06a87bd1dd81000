#include "skinner/properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <tuple>

#include "ce/dialog.h"
#include "skinwriter/skin_writer.h"
#include "skinwriter/zip_writer.h"
#include "test_files.h"
#include "testing/device_fixture.h"

namespace {

using skinner::Point;
using skinner::Properties;
using skintest::write_file;
using skinwriter::SkinWriter;

// Main (240 × 188) and MainBig (480 × 376) with a kind chain Tile → Base.
SkinWriter sample() {
    SkinWriter s;
    s.design_sizes = {{240, 320}, {480, 640}};
    SkinWriter::Element base{u"Base", u"", {}};
    base.properties.strings[u"Text"] = u"base text";
    base.properties.ints[u"ZOrder"] = 5;
    SkinWriter::Element tile{u"Tile", u"Base", {}};
    tile.properties.ints[u"ZOrder"] = 1;
    tile.properties.colors[u"Normal"] = {0x1FF, 2, 3};
    tile.properties.fonts[u"Normal"] = u"12 1 0 0 Tahoma";
    s.kinds = {base, tile};
    for (auto [name, w, h] : {std::tuple{u"Main", 240, 188}, std::tuple{u"MainBig", 480, 376}}) {
        SkinWriter::Form form{{name, u"", {}}, {}};
        form.properties.points[u"Size"] = {w, h};
        form.properties.ints[u"StartPosition"] = 3;
        form.properties.strings[u"Caption"] = u"Sample";
        SkinWriter::Control back{{u"Back", u"", {}}, u"Frame"};
        back.properties.pictures[u"Normal"] = u"0 0 8 8 9 9 16 16 s img/frame";
        SkinWriter::Control tile1{{u"Tile1", u"Tile", {}}, u"SampleTile"};
        tile1.properties.strings[u"Text"] = u"skin text";
        tile1.properties.points[u"Position"] = {10, 10};
        SkinWriter::Control tile2{{u"Tile2", u"Tile", {}}, u"SampleTile"};
        form.controls = {back, tile1, tile2};
        s.forms.push_back(form);
    }
    return s;
}

class Skin : public kltest::DeviceTest {
protected:
    // Runs `body` in a process with the skin of `bytes` loaded for `screen`.
    void with_skin(const std::string& bytes, Point screen, const std::function<void(Properties&)>& body) {
        run([&] {
            write_file(u"\\s.skin", bytes);
            Properties p;
            p.load(u"\\s.skin", screen);
            body(p);
        });
    }
};

TEST_F(Skin, LookupPrecedenceAndDefaults) {
    with_skin(sample().bytes(), {240, 320}, [](Properties& p) {
        ASSERT_TRUE(p.is_loaded());
        EXPECT_EQ(p.scale(), 1.0);
        // The control's own value first, then its kind's chain.
        EXPECT_EQ(p.get_text({u"Tile", u"Tile1", u"Main", u"Text"}), u"skin text");
        EXPECT_EQ(p.get_text({u"Tile", u"Tile2", u"Main", u"Text"}), u"base text");
        EXPECT_EQ(p.get_int({u"Tile", u"Tile2", u"Main", u"ZOrder"}), 1);
        // Without a kind name, only the control itself.
        EXPECT_EQ(p.get_text({u"", u"Tile2", u"Main", u"Text"}, u"none"), u"none");
        // The form itself, by naming it as the control.
        EXPECT_EQ(p.get_text({u"", u"Main", u"Main", u"Caption"}), u"Sample");
        EXPECT_EQ(p.get_int({u"", u"Main", u"Main", u"Missing"}, 7), 7);
        EXPECT_EQ(p.get_color({u"Tile", u"Tile1", u"Main", u"Normal"}), (skinner::Color{0xFF, 2, 3, 255}));
        EXPECT_EQ(p.impl().get_font_text({u"Tile", u"Tile1", u"Main", u"Normal"}), u"12 1 0 0 Tahoma");
        EXPECT_EQ(p.impl().get_picture_text({u"", u"Back", u"Main", u"Normal"}), u"0 0 8 8 9 9 16 16 s img/frame");
        EXPECT_EQ(p.get_control_kind(u"Main", u"Tile1"), u"Tile");
        EXPECT_EQ(p.get_control_kind(u"Main", u"Main"), u"");
        ASSERT_EQ(p.get_control_count(u"Main"), 3);
        const auto entry = p.get_control_entry(u"Main", 1);
        EXPECT_EQ(entry.name + u"/" + entry.type + u"/" + entry.kind, u"Tile1/SampleTile/Tile");
        EXPECT_TRUE(p.get_control_entry(u"Main", 3).name.empty());
    });
}

TEST_F(Skin, ScaleAndFormChoiceFollowTheScreen) {
    struct Case {
        Point screen;
        double scale;
        Point size;
    };
    const Case cases[] = {
        {{240, 320}, 1, {240, 188}},
        // The exact (480, 640) at scale 1 wins over (240, 320) at scale 2.
        {{480, 640}, 1, {480, 376}},
        // No exact match: the least unused space, ties to the smaller scale.
        {{480, 800}, 1, {480, 376}},
        {{720, 960}, 3, {720, 564}},
    };
    for (const Case& c : cases) {
        config_.profile.screen_width = c.screen.x;
        config_.profile.screen_height = c.screen.y;
        reboot();
        with_skin(sample().bytes(), c.screen, [&](Properties& p) {
            EXPECT_EQ(p.scale(), c.scale) << c.screen.x;
            const std::uint32_t chosen = p.impl().find_form(u"Main");
            EXPECT_EQ(chosen, p.impl().find_form(u"Main"));
            EXPECT_EQ(p.impl().form_size(), c.size) << c.screen.x;
            EXPECT_EQ(p.get_scaled_point({u"", u"Tile1", u"Main", u"Position"}),
                      (Point{int(10 * c.scale), int(10 * c.scale)}));
        });
    }
}

// A skin may hold any number where a position or size belongs; read, it stays within a
// million pixels either way, so that a position and a size add up without overflow.
TEST_F(Skin, PositionsAndSizesStayWithinAMillionPixels) {
    SkinWriter s = sample();
    s.forms[0].controls[1].properties.points[u"Position"] = {INT32_MAX, INT32_MIN};
    s.forms[0].controls[1].properties.ints[u"Width"] = 1694528256;
    with_skin(s.bytes(), {240, 320}, [](Properties& p) {
        EXPECT_EQ(p.get_scaled_point({u"", u"Tile1", u"Main", u"Position"}), (Point{1000000, -1000000}));
        EXPECT_EQ(p.get_scaled_int({u"", u"Tile1", u"Main", u"Width"}), 1000000);
        EXPECT_EQ(p.get_int({u"", u"Tile1", u"Main", u"Width"}), 1694528256);
    });
}

TEST_F(Skin, DevicesAndFirstDesignSizeZero) {
    SkinWriter s = sample();
    s.forms[1].properties.strings[u"Devices"] = u"S";  // MainBig on Smartphones only
    s.design_sizes = {{0, 0}, {240, 320}};
    config_.profile.screen_width = 480;
    config_.profile.screen_height = 640;
    reboot();
    with_skin(s.bytes(), {480, 640}, [](Properties& p) {
        EXPECT_EQ(p.scale(), 1.0);
        p.impl().find_form(u"Main");
        EXPECT_EQ(p.impl().form_size(), (Point{240, 188}));
    });
}

TEST_F(Skin, OverridesFromLanguageFiles) {
    run([] {
        write_file(u"\\s.skin", sample().bytes());
        write_file(u"\\t.lng",
                   "FORM.Main.Tile1.Text Gr\xFC\xDF"
                   "e\r\n"
                   "form.Main.Caption  caption\r\n"
                   "kind.Base.Text kind text\r\n"
                   "form.Main new property\r\n"
                   "form.Main.Tile1.Missing x\r\n"
                   "other.Main.Caption x\r\n");
        Properties p;
        p.load(u"\\s.skin", {240, 320});
        ASSERT_TRUE(p.load_language(u"\\t.lng"));
        EXPECT_EQ(p.get_text({u"Tile", u"Tile1", u"Main", u"Text"}), u"Gr\u00FC\u00DFe");
        EXPECT_EQ(p.get_text({u"", u"Main", u"Main", u"Caption"}), u"caption");
        EXPECT_EQ(p.get_text({u"Tile", u"Tile2", u"Main", u"Text"}), u"kind text");
        EXPECT_EQ(p.get_text({u"", u"Tile1", u"Main", u"Missing"}, u"-"), u"-");
        // Applying again rebuilds the list; the texts stay.
        ASSERT_TRUE(p.load_language(u"\\t.lng"));
        EXPECT_EQ(p.get_text({u"Tile", u"Tile1", u"Main", u"Text"}), u"Gr\u00FC\u00DFe");
        EXPECT_FALSE(p.load_language(u"\\missing.lng"));
    });
}

TEST_F(Skin, FoundInArchivesAndBareFiles) {
    const std::string skin = sample().bytes();
    struct Case {
        const char* what;
        std::string bytes;
        bool loaded;
    };
    skinwriter::ZipWriter stored;
    stored.add("readme.txt", "x");
    stored.add("skin", "not a skin: no extension");
    stored.add("sub/Sample.SKIN", skin);
    skinwriter::ZipWriter deflated_first;
    deflated_first.add("a.txt", "aaaa", {.deflate = true});
    deflated_first.add("Sample.skin", skin);
    skinwriter::ZipWriter short_skin;
    short_skin.add("Sample.skin", skin.substr(0, 199));
    const Case cases[] = {
        {"stored entry in a folder", stored.bytes(), true},
        {"bare skin", skin, true},
        {"archive whose skin follows a deflated entry", deflated_first.bytes(), false},
        {"skin shorter than its header", short_skin.bytes(), false},
        {"bare file of 199 bytes", skin.substr(0, 199), false},
        {"name without its end", std::string(64, 'A') + skin.substr(64), false},
    };
    for (const Case& c : cases)
        with_skin(c.bytes, {240, 320}, [&](Properties& p) { EXPECT_EQ(p.is_loaded(), c.loaded) << c.what; });
}

// Damage to links and sizes reads as missing; no lookup loops or reads past the end.
TEST_F(Skin, DamagedSkinsReadAsMissing) {
    const SkinWriter s = sample();
    const auto at = s.layout();
    const std::string good = s.bytes();
    auto patched = [&](const std::string& path, std::uint32_t field, std::int32_t value) {
        std::string b = good;
        skinwriter::put_word(b, at.at(path) + field, value);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char16_t* text;  // of Tile1's Text, through kind Tile
    };
    const Case cases[] = {
        {"intact", good, u"skin text"},
        {"string length past the end", patched("form:Main/Tile1#string:Text", 72, 0x7FFFFFFF), u"base text"},
        {"override index outside the list", patched("form:Main/Tile1#string:Text", 72, -40), u""},
        {"kind chain looping on itself", patched("kind:Base", 72, std::int32_t(at.at("kind:Tile"))), u"skin text"},
        {"link past the end", patched("form:Main/Tile1", 84, std::int32_t(good.size() - 8)), u"base text"},
    };
    for (const Case& c : cases)
        with_skin(c.bytes, {240, 320}, [&](Properties& p) {
            EXPECT_EQ(p.get_text({u"Tile", u"Tile1", u"Main", u"Text"}), c.text) << c.what;
            EXPECT_EQ(p.get_text({u"Tile", u"Tile2", u"Main", u"Nothing"}, u"-"), u"-") << c.what;
        });
    // A forms tree whose links point back at its root: the walk ends.
    const std::uint32_t main = at.at("form:Main");
    std::string looped = good;
    skinwriter::put_word(looped, main + 64, std::int32_t(main));
    skinwriter::put_word(looped, main + 68, std::int32_t(main));
    skinwriter::put_word(looped, 64, std::int32_t(main));
    with_skin(looped, {240, 320}, [&](Properties& p) { EXPECT_EQ(p.impl().find_form(u"Main"), main); });
    // Every word links a little further on, so each tree and chain is as long as the
    // blob allows: a lookup shares one walk with the trees on its chain, so the form
    // choice (three lookups per form) ends at once instead of after hours.
    std::string forward(256 * 1024, '\0');
    for (std::uint32_t at = 4; at + 4 <= forward.size(); at += 4)
        skinwriter::put_word(forward, at, std::int32_t(at + 4));
    with_skin(forward, {240, 320}, [&](Properties& p) {
        const auto start = std::chrono::steady_clock::now();
        p.impl().find_form(u"");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    });
    // A control count that cannot fit makes that form unusable (and MainBig is too big).
    with_skin(patched("form:Main", 104, 0x01000000), {240, 320},
              [&](Properties& p) { EXPECT_EQ(p.impl().find_form(u"Main"), 0u); });
}

// Files made without the test writers: a skin written byte by byte and the same skin
// in an archive packed by a common zip tool.
TEST_F(Skin, ReadsHandMadeFixtures) {
    for (const char* file : {"hand.skin", "hand_zip0.skin"}) {
        std::ifstream in(std::string(KL_SKIN_FIXTURES) + "/" + file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty()) << file;
        with_skin(bytes, {240, 320}, [&](Properties& p) {
            ASSERT_TRUE(p.is_loaded()) << file;
            EXPECT_EQ(p.get_text({u"", u"Main", u"Main", u"Caption"}), u"Hand") << file;
            EXPECT_EQ(p.impl().form_size(), (Point{200, 150})) << file;
            EXPECT_EQ(p.get_control_count(u"Main"), 0) << file;
        });
    }
}

TEST_F(Skin, LookupWithoutSkinIsTheFatalReport) {
    install(u"\\Apps\\t.exe", [](std::u16string_view) {
        Properties p;
        p.get_text({u"", u"Tile1", u"Main", u"Text"});
        return 0;
    });
    ce::script_message_box_answer(device(), std::nullopt, ce::IDOK);
    EXPECT_EQ(device().wait_process(device().start(u"\\Apps\\t.exe")), 1u);
    const auto events = trace_events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::string& e) {
        return e.starts_with("message-box \"find_in_tree_with_exception2\" \"Main\"");
    }));
}

}  // namespace
