/*
 * Tests StringTranslator's reading of language files, where each line holds a key and its text.
 * The file may be UTF-16 with a byte-order mark or single-byte cp1252, and both must give the same
 * entries. A later line with the same key replaces an earlier one. A program's own .lng file is
 * read first and its language file after it.
 */
#include "skinner/string_translator.h"

#include <gtest/gtest.h>

#include "ce/text.h"
#include "test_files.h"
#include "testing/device_fixture.h"

namespace {

using liba::StringTranslator;
using skintest::write_file;
using Translator = kltest::DeviceTest;
using Map = std::map<std::u16string, std::u16string, std::less<>>;

std::string utf16_file(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

// Covers comment lines, a key with a separating '=' whose blanks are kept, a key alone that takes
// the next non-empty line trimmed, a repeated key, a lone "/" that is not a comment, and a last
// line with no break that gives empty text.
const char16_t kLines[] =
    u"// a comment line\r\n"
    u"form.Main.Caption Gr\u00FC\u00DFe / all\r\n"
    u"form.Main.Tile1.Text=  two blanks kept  \r\n"
    u"  key.x text // not a comment\n"
    u"kind.Button.Text\n"
    u"\n"
    u"   on the next line\n"
    u"form.Main.Caption replaced\n"
    u"/ slash\n"
    u"last";

TEST_F(Translator, ParsesBothEncodingsAlike) {
    const Map expected = {
        {u"form.Main.Caption", u"replaced"},        {u"form.Main.Tile1.Text", u"  two blanks kept  "},
        {u"kind.Button.Text", u"on the next line"}, {u"/", u"slash"},
        {u"key.x", u"text // not a comment"},       {u"last", u""},
    };
    run([&] {
        write_file(u"\\wide.lng", utf16_file(kLines));
        write_file(u"\\narrow.lng", ce::to_cp1252(kLines));
        StringTranslator wide(u""), narrow(u"");
        EXPECT_TRUE(wide.parse(u"\\wide.lng"));
        EXPECT_TRUE(narrow.parse(u"\\narrow.lng"));
        EXPECT_EQ(wide.entries(), expected);
        EXPECT_EQ(narrow.entries(), expected);
        // A failed parse leaves the entries already read unchanged.
        EXPECT_FALSE(wide.parse(u"\\missing.lng"));
        EXPECT_EQ(wide.entries(), expected);
        EXPECT_EQ(wide.translate(u"form.Main.Caption", u"x"), u"replaced");
        // An unknown key returns the fallback argument as given.
        EXPECT_EQ(wide.translate(u"form.Other", u"x"), u"x");
    });
}

TEST_F(Translator, LanguageFileReadAfterTheProgramsOwn) {
    Map seen;
    // The body runs as app.exe on the emulated device. "b" is in both files and ends up as "zwei",
    // so the German file is applied after app.lng.
    install(u"\\Program Files\\KORU\\app\\app.exe", [&](std::u16string_view) {
        write_file(u"\\Program Files\\KORU\\app\\app.lng", "a one\r\nb two\r\n");
        write_file(u"\\Program Files\\KORU\\app\\appGerman.lng", utf16_file(u"b zwei\r\nc drei"));
        StringTranslator t(u"German");
        seen = t.entries();
        return 0;
    });
    device().wait_process(device().start(u"\\Program Files\\KORU\\app\\app.exe"));
    EXPECT_EQ(seen, (Map{{u"a", u"one"}, {u"b", u"zwei"}, {u"c", u"drei"}}));
}

TEST_F(Translator, TextEndsAtAnyLineBreak) {
    Map seen;
    run([&] {
        StringTranslator t(u"");
        // A lone "\r" ends a line just as "\n" does, and the closing tab-only line adds no entry.
        t.parse_text(u"a x\ry\nb=\n= z\n\t\t");
        seen = t.entries();
    });
    // "y" alone on its line takes the next line; a bare "=" has no key.
    EXPECT_EQ(seen, (Map{{u"a", u"x"}, {u"y", u"b="}}));
}

}  // namespace
