/*
 * Tests LanguageTable, which parses a UTF-16 LE file of key and text lines into pairs and looks
 * keys up with a fallback the caller gives. The parse tests build byte buffers with lng, pass them
 * straight to parse and check the result through expect_pairs. The device tests write .lng files
 * and go through load, the per-process instance, release and load_on_first_use. Together they pin
 * down the line format, the rejection of short or wrongly marked files, the pair limit, that a
 * load replaces the whole table, and that an armed table asks for its path once, at its first use,
 * even when threads meet there.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/text.h"
#include "testing/device_fixture.h"
#include "utility/language_table.h"
#include "utility/threads.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// A .lng file: the FF FE mark and the text in UTF-16 LE.
Bytes lng(std::u16string_view text) {
    // The mark goes in low byte first so a reader sees FF FE; each code unit then follows low
    // byte, high byte, e.g. u"K" gives FF FE 4B 00.
    Bytes out{0xFF, 0xFE};
    for (char16_t c : text) {
        out.push_back(std::uint8_t(c & 0xFF));
        out.push_back(std::uint8_t(c >> 8));
    }
    return out;
}

// The pairs a table holds, recovered through lookups of the expected keys, plus
// its size (duplicates count): enough to tell which lines produced pairs.
void expect_pairs(const LanguageTable& table, const Pairs& expected, std::size_t size = 0) {
    // A size of 0 means expected.size(). A missing key reads back as "?". The size check catches
    // pairs that no expected key names, such as the second K in the duplicates case.
    EXPECT_EQ(table.size(), size ? size : expected.size());
    for (const auto& [key, text] : expected)
        EXPECT_EQ(std::u16string(table.lookup(key.c_str(), u"?")), text) << ce::to_utf8(key);
}

// One parse case: a label for SCOPED_TRACE, the file's bytes, and the pairs expected from them.
struct ParseCase {
    const char* what;
    Bytes bytes;
    Pairs pairs;
    std::size_t size = 0;  // when duplicates make it differ from pairs.size()
};

TEST(LanguageTableParse, LinesFollowTheFormat) {
    // Per these cases, only CR LF ends a line, so a bare LF or a lone CR stays in the value. A
    // final line without CR LF still counts when long enough ("B two"), but "B c", three code
    // units, yields nothing. A NUL before the value drops the line, and a NUL inside the value
    // cuts it short.
    const std::vector<ParseCase> cases = {
        {"text then comment", lng(u"IDS_APP_NAME  Keyloom  // caption\r\n"), {{u"IDS_APP_NAME", u"Keyloom"}}},
        {"slash ends the value", lng(u"K text/comment\r\n"), {{u"K", u"text"}}},
        {"tabs are blanks", lng(u"\tK\t\tA b\t\r\n"), {{u"K", u"A b"}}},
        {"key then comment only", lng(u"K   // nothing\r\nL x\r\n"), {{u"L", u"x"}}},
        {"key alone", lng(u"KEY\r\nL x\r\n"), {{u"L", u"x"}}},
        {"blank, comment, pair", lng(u"  //K text\r\nL x\r\n"), {{u"L", u"x"}}},
        {"slash first", lng(u"/K text\r\nL x\r\n"), {{u"L", u"x"}}},
        {"slash inside the key", lng(u"a/b text\r\n"), {{u"a/b", u"text"}}},
        {"empty lines", lng(u"\r\n\r\nK v\r\n\r\n"), {{u"K", u"v"}}},
        {"first of duplicates wins", lng(u"K first\r\nK second\r\n"), {{u"K", u"first"}}, 2},
        {"last line without CR LF", lng(u"A one\r\nB two"), {{u"A", u"one"}, {u"B", u"two"}}},
        {"value in the last three", lng(u"A one\r\nB c"), {{u"A", u"one"}}},
        {"LF only is one line", lng(u"K a\nL b\nM c"), {{u"K", u"a\nL b\nM c"}}},
        {"lone CR is text", lng(u"K a\rb\r\n"), {{u"K", u"a\rb"}}},
        {"NUL ends a line's scan", lng(std::u16string(u"K\0 v\r\nL x\r\n", 11)), {{u"L", u"x"}}},
        {"NUL ends a value", lng(std::u16string(u"K ab\0cd\r\n", 9)), {{u"K", u"ab"}}},
        {"keys are case-sensitive", lng(u"key low\r\nKEY up\r\n"), {{u"key", u"low"}, {u"KEY", u"up"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh table per case, so pairs from one case cannot leak into the next.
        LanguageTable table;
        table.parse(c.bytes);
        expect_pairs(table, c.pairs, c.size);
    }
}

// Exactly sized buffers, so that the address sanitizer sees any read past the end.
TEST(LanguageTableParse, ShortAndBadFilesGiveNoPairs) {
    // Each file is too short to hold a key, a blank and a value, or it carries a mark other than
    // FF FE; the last has the right mark but a first code unit whose low byte is 0.
    const std::vector<Bytes> files = {
        {},
        {0xFF},
        {0xFF, 0xFE},
        {0xFF, 0xFE, 0x41},
        {0xFF, 0xFE, 0x41, 0x00, 0x20},
        {0xFF, 0xFE, 0x41, 0x00, 0x20, 0x00, 0x42},
        {0xFE, 0xFF, 0x00, 0x41, 0x00, 0x20, 0x00, 0x42, 0x00, 0x43},  // big-endian
        {0xEF, 0xBB, 0xBF, 'K', ' ', 'v', 'a', 'l', '\r', '\n'},       // UTF-8
        {0xFF, 0xFE, 0x00, 0x01, 0x20, 0x00, 0x42, 0x00, 0x43, 0x00},  // first low byte 0
    };
    for (const Bytes& bytes : files) {
        LanguageTable table;
        table.parse(bytes);
        EXPECT_EQ(table.size(), 0u) << bytes.size() << " bytes";
    }
}

TEST(LanguageTableParse, OddTrailingByteIsIgnored) {
    Bytes bytes = lng(u"K value\r\nL x\r\n");
    // The extra byte leaves an odd length; the half code unit is dropped and both full lines still
    // parse.
    bytes.push_back(0x41);
    LanguageTable table;
    table.parse(bytes);
    expect_pairs(table, {{u"K", u"value"}, {u"L", u"x"}});
}

TEST(LanguageTableParse, StopsAtThePairLimit) {
    std::u16string text;
    // The keys K0, K1, ... are all distinct, so only the limit stops the table growing. The
    // lookups below are written for a limit of 65535: K0 through K65534 are kept and K65535 is
    // dropped.
    for (std::size_t i = 0; i < LanguageTable::kMaxPairs + 10; ++i)
        text += u"K" + ce::from_utf8(std::to_string(i)) + u" v\r\n";
    LanguageTable table;
    table.parse(lng(text));
    EXPECT_EQ(table.size(), LanguageTable::kMaxPairs);
    EXPECT_EQ(std::u16string(table.lookup(u"K65534", u"none")), u"v");
    EXPECT_EQ(std::u16string(table.lookup(u"K65535", u"none")), u"none");
}

TEST(LanguageTableLookup, DefaultIsTheCallersOwnPointer) {
    LanguageTable table;
    const char16_t* fallback = u"Keyloom";
    // Pointer equality, not string equality: the fallback comes back as the very pointer passed
    // in.
    EXPECT_EQ(table.lookup(u"IDS_APP_NAME", fallback), fallback);  // empty table
    table.parse(lng(u"IDS_APP_NAME Other\r\n"));
    // A null key returns the fallback rather than being looked up.
    EXPECT_EQ(table.lookup(nullptr, fallback), fallback);
    EXPECT_EQ(table.lookup(u"IDS_MISSING", fallback), fallback);
    EXPECT_EQ(std::u16string(table.lookup(u"IDS_APP_NAME", fallback)), u"Other");
}

class LanguageFile : public kltest::DeviceTest {
protected:
    static void write(std::u16string_view path, const Bytes& bytes) {
        // CREATE_ALWAYS replaces any earlier file of that name, and the handle is closed before
        // returning so that load sees the whole file. An ASSERT failure here returns only from
        // write, not from the test body.
        ce::HANDLE f = ce::create_file(path, ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS, ce::FILE_ATTRIBUTE_NORMAL);
        ASSERT_NE(f, ce::INVALID_HANDLE_VALUE);
        ce::DWORD written = 0;
        ASSERT_TRUE(ce::write_file(f, bytes.data(), ce::DWORD(bytes.size()), &written));
        ce::close_handle(f);
    }
};

TEST_F(LanguageFile, LoadReplacesTheProcessTable) {
    run([] {
        LanguageTable& table = LanguageTable::instance();
        EXPECT_EQ(std::u16string(table.lookup(u"IDS_HOLD", u"HOLD")), u"HOLD");  // before any load
        write(u"\\Program Files\\English.lng", lng(u"IDS_HOLD  HALTEN\r\nIDS_APP_NAME Keyloom\r\n"));
        EXPECT_TRUE(table.load(u"\\Program Files\\English.lng"));
        EXPECT_EQ(std::u16string(table.lookup(u"IDS_HOLD", u"HOLD")), u"HALTEN");

        write(u"\\Program Files\\Other.lng", lng(u"IDS_APP_NAME Other\r\n"));
        EXPECT_TRUE(table.load(u"\\Program Files\\Other.lng"));
        EXPECT_EQ(std::u16string(table.lookup(u"IDS_HOLD", u"HOLD")), u"HOLD");  // whole table replaced

        // A failed load still empties the table, so none of Other.lng's pairs remain.
        EXPECT_FALSE(table.load(u"\\Program Files\\Missing.lng"));
        EXPECT_EQ(table.size(), 0u);

        // An empty file loads successfully and gives an empty table, unlike a missing one.
        write(u"\\Empty.lng", {});
        EXPECT_TRUE(table.load(u"\\Empty.lng"));
        EXPECT_EQ(table.size(), 0u);
    });
}

TEST_F(LanguageFile, ReleaseGivesAFreshTableAndProcessesHaveTheirOwn) {
    run([] {
        LanguageTable::instance().parse(lng(u"K mine\r\n"));
        // After release, instance hands out a new, empty table.
        LanguageTable::release();
        EXPECT_EQ(LanguageTable::instance().size(), 0u);
        LanguageTable::instance().parse(lng(u"K mine\r\n"));
    });
    // The second run starts with an empty table, although the first run's last table held K.
    run([] { EXPECT_EQ(LanguageTable::instance().size(), 0u); });
}

// A table armed to load at its first use asks for its path then, and only once; a
// release before that use drops the pending load.
TEST_F(LanguageFile, ArmedTableLoadsAtItsFirstUse) {
    run([] {
        // Static so that the capture-less path lambda can count its calls; reset to 0 at the start
        // of the body.
        static int asked;
        asked = 0;
        const auto path = []() -> std::u16string {
            ++asked;
            return u"\\Late.lng";
        };
        LanguageTable::load_on_first_use(path);
        write(u"\\Late.lng", lng(u"IDS_HOLD HALTEN\r\n"));  // written after the arming
        // Arming alone neither asks for the path nor reads the file.
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(std::u16string(LanguageTable::instance().lookup(u"IDS_HOLD", u"HOLD")), u"HALTEN");
        EXPECT_EQ(LanguageTable::instance().size(), 1u);
        EXPECT_EQ(asked, 1);

        // Arming again and then releasing before any instance call drops the pending load, so the
        // table stays empty and the path is not asked for again.
        LanguageTable::release();
        LanguageTable::load_on_first_use(path);
        LanguageTable::release();
        EXPECT_EQ(LanguageTable::instance().size(), 0u);
        EXPECT_EQ(asked, 1);
    });
}

// Threads that meet at an armed table's first use share one table, loaded once and
// whole before any of them reads it (the real clock, so they run side by side).
TEST_F(LanguageFile, ThreadsMeetingAtTheFirstUseShareOneLoad) {
    kltest::HostDevice real_clock(false);
    real_clock.run([] {
        // Atomic, since whichever reader thread comes first runs the path lambda.
        static std::atomic<int> asked;
        asked = 0;
        write(u"\\Late.lng", lng(u"IDS_HOLD HALTEN\r\n"));
        LanguageTable::load_on_first_use([]() -> std::u16string {
            ++asked;
            return u"\\Late.lng";
        });
        // Each reader waits on the shared event, then records which table instance gave it and
        // what it read. The destructor joins, so a reader never outlives the body, for example
        // after an ASSERT in the start loop returns early.
        struct Reader : os::Thread {
            os::Event* go = nullptr;
            const LanguageTable* seen = nullptr;
            std::u16string text;
            ~Reader() override { join(); }
            void run() override {
                go->wait();
                seen = &LanguageTable::instance();
                text = seen->lookup(u"IDS_HOLD", u"HOLD");
            }
        };
        os::Event go;
        Reader readers[4];
        for (Reader& r : readers) {
            r.go = &go;
            ASSERT_TRUE(r.start());
        }
        // Setting the event releases all four readers at once, so they meet at the armed table's
        // first use.
        go.set();
        for (Reader& r : readers) r.join();
        for (const Reader& r : readers) {
            // The same address for every reader means one table, not one per thread; HALTEN for
            // each shows that none read the table before the load finished.
            EXPECT_EQ(r.seen, &LanguageTable::instance());
            EXPECT_EQ(r.text, u"HALTEN");
        }
        EXPECT_EQ(asked, 1);
    });
}

}  // namespace
