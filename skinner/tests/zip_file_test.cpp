/*
 * Tests ZipFile against archives built by ZipWriter and written into the emulated device. It walks
 * entry names with next_entry and finds entries with case folded and either separator. It reads
 * and seeks within the found entry. An index is kept between opens of an unchanged file. A walk
 * stops at deflated entries, descriptor-sized entries, damaged headers or data that is not a ZIP
 * archive.
 */
#include "skinner/zip_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ce/text.h"
#include "skinwriter/zip_writer.h"
#include "test_files.h"
#include "testing/device_fixture.h"

namespace {

using liba::ZipFile;
using skintest::write_file;
using Zip = kltest::DeviceTest;

// Sizes the buffer to what is left of the current entry, then shrinks it to the count read
// actually returned.
std::string read_rest(ZipFile& zip) {
    std::string out(zip.size() - zip.position(), '\0');
    out.resize(zip.read(out.data(), std::uint32_t(out.size())));
    return out;
}

// Collects names until next_entry returns empty, which marks both the end of the archive and a
// stop at an unreadable entry.
std::vector<std::u16string> walk(std::u16string_view path) {
    ZipFile zip(path);
    std::vector<std::u16string> names;
    for (auto name = zip.next_entry(); !name.empty(); name = zip.next_entry()) names.emplace_back(name);
    return names;
}

TEST_F(Zip, WalksStoredEntriesAndReadsThem) {
    run([] {
        skinwriter::ZipWriter w;
        w.add("readme.txt", "hello");
        w.add("skin/Sample.skin", "0123456789");
        w.add("\xC4rger.txt", "");
        w.add("Dir\xC9/", "d");
        write_file(u"\\a.zip", w.bytes());
        EXPECT_EQ(walk(u"\\a.zip"),
                  (std::vector<std::u16string>{u"readme.txt", u"skin/Sample.skin", u"\u00C4rger.txt", u"Dir\u00C9/"}));

        ZipFile zip(u"\\a.zip");
        // Upper case, backslashes and a trailing separator still match "skin/Sample.skin".
        ASSERT_TRUE(zip.find_entry(u"SKIN\\sample.skin\\"));
        EXPECT_EQ(zip.size(), 10u);
        char buffer[4];
        EXPECT_EQ(zip.read(buffer, 4), 4u);
        EXPECT_EQ(std::string(buffer, 4), "0123");
        EXPECT_EQ(zip.position(), 4u);
        EXPECT_EQ(read_rest(zip), "456789");  // a long read takes only what is left
        EXPECT_EQ(zip.read(buffer, 4), 0u);
        // Seeking to 8 of 10 bytes leaves "89".
        EXPECT_TRUE(zip.seek(8));
        EXPECT_EQ(read_rest(zip), "89");
        EXPECT_FALSE(zip.seek(11));  // never past the entry
        // The failed seek leaves the position where the last read ended.
        EXPECT_EQ(zip.position(), 10u);
        ASSERT_TRUE(zip.find_entry(u"readme.txt"));  // finding starts again from the top
        EXPECT_EQ(read_rest(zip), "hello");
        EXPECT_FALSE(zip.find_entry(u"missing"));
        // After a failed find there is no current entry, so the size reads as 0.
        EXPECT_EQ(zip.size(), 0u);
        // Letters past ASCII fold too; a trailing separator is no part of a name.
        EXPECT_TRUE(zip.find_entry(u"\u00E4RGER.TXT"));
        ASSERT_TRUE(zip.find_entry(u"dir\u00E9"));
        EXPECT_EQ(read_rest(zip), "d");
    });
}

TEST_F(Zip, WalkEndsAtCompressedOrForeignEntries) {
    run([] {
        skinwriter::ZipWriter deflated_first;
        deflated_first.add("a.txt", std::string(100, 'a'), {.deflate = true});
        deflated_first.add("b.skin", "stored");
        write_file(u"\\deflated.zip", deflated_first.bytes());
        // The walk stops at the deflated first entry instead of skipping it, so the stored b.skin
        // after it is never listed.
        EXPECT_TRUE(walk(u"\\deflated.zip").empty());

        skinwriter::ZipWriter descriptor;
        descriptor.add("a.txt", "abc", {.data_descriptor = true});
        write_file(u"\\descriptor.zip", descriptor.bytes());
        // The header's sizes are 0: an empty entry, then the data is no header.
        EXPECT_EQ(walk(u"\\descriptor.zip"), std::vector<std::u16string>{u"a.txt"});

        write_file(u"\\bare.skin", std::string(300, 'x'));
        // With 300 bytes and no local header, no entry is found.
        EXPECT_TRUE(walk(u"\\bare.skin").empty());
        ZipFile missing(u"\\missing.zip");
        // A missing file reports not good, and its walk is empty.
        EXPECT_FALSE(missing.good());
        EXPECT_TRUE(missing.next_entry().empty());
    });
}

// Enough entries that headers and names straddle the walk's blocks; a name repeated
// with another case finds its first entry.
TEST_F(Zip, IndexFindsEveryEntryAcrossBlocks) {
    skinwriter::ZipWriter w;
    std::vector<std::string> names;
    // Entry i holds i % 97 copies of letter i % 26, so its contents identify it across 3000
    // entries.
    for (int i = 0; i < 3000; ++i) {
        names.push_back("pics/p" + std::to_string(i) + ".bmp");
        w.add(names.back(), std::string(std::size_t(i % 97), char('a' + i % 26)));
    }
    // The same name as entry 7 once case is folded, added last.
    w.add("PICS/P7.BMP", "second");
    run([&] {
        write_file(u"\\many.zip", w.bytes());
        // The walk counts 3001 entries, so the duplicate is listed too.
        EXPECT_EQ(walk(u"\\many.zip").size(), names.size() + 1);
        ZipFile zip(u"\\many.zip");
        // Every seventh entry is looked up in upper case with backslashes.
        for (int i = 0; i < 3000; i += 7) {
            ASSERT_TRUE(zip.find_entry(u"PICS\\P" + ce::from_cp1252(std::to_string(i)) + u".bmp")) << i;
            EXPECT_EQ(read_rest(zip), std::string(std::size_t(i % 97), char('a' + i % 26))) << i;
        }
        ASSERT_TRUE(zip.find_entry(u"pics/p7.bmp"));
        // Size 7 is entry 7's contents, not the 6 bytes of "second".
        EXPECT_EQ(zip.size(), 7u);
        EXPECT_EQ(zip.next_entry(), u"pics/p8.bmp");  // the walk goes on after the found entry
    });
}

// A kept index serves later opens of the same file; a changed file is walked afresh.
TEST_F(Zip, SharedIndexFollowsTheFile) {
    skinwriter::ZipWriter before, after;
    before.add("a.bmp", "old");
    after.add("b.bmp", "a new one");
    run([&] {
        write_file(u"\\s.zip", before.bytes());
        // The index taken from a temporary ZipFile is held after that ZipFile is gone.
        const auto kept = ZipFile(u"\\s.zip").share_index();
        {
            ZipFile same(u"\\s.zip");
            ASSERT_TRUE(same.find_entry(u"a.bmp"));
            EXPECT_EQ(read_rest(same), "old");
        }
        write_file(u"\\s.zip", after.bytes());
        ZipFile changed(u"\\s.zip");
        // The open after the rewrite sees only the new archive's entry.
        EXPECT_FALSE(changed.find_entry(u"a.bmp"));
        ASSERT_TRUE(changed.find_entry(u"b.bmp"));
        EXPECT_EQ(read_rest(changed), "a new one");
    });
}

// Damaged headers: each case patches the archive of two stored entries.
TEST_F(Zip, DamagedHeadersEndTheWalk) {
    skinwriter::ZipWriter w;
    w.add("a.skin", "AAAA");
    w.add("b.skin", "BBBB");
    const std::string good = w.bytes();
    // Writes `value` little-endian over `bytes` bytes at `at` in a copy of the intact archive.
    auto patched = [&](std::size_t at, std::uint32_t value, int bytes) {
        std::string s = good;
        for (int i = 0; i < bytes; ++i) s[at + i] = char(value >> (8 * i) & 0xFF);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t entries;
    };
    // The patches hit the first local header: method at 8, sizes at 18 and 22, name length at 26,
    // extra length at 28. For the last case, 30 + 6 + 4 is the whole first entry (header,
    // "a.skin", "AAAA"), and 10 more bytes cut into the second header, so one entry remains.
    const std::vector<Case> cases = {
        {"intact", good, 2},
        {"stored method but sizes differ", patched(18, 3, 4), 0},
        {"method deflate with equal sizes", patched(8, 8, 2), 0},
        {"size past the end of the file", patched(18, 0x7FFFFFF0, 4).replace(22, 4, "\xF0\xFF\xFF\x7F"), 0},
        {"name longer than the file", patched(26, 0xFFFF, 2), 0},
        {"extra field past the end", patched(28, 0xFFFF, 2), 0},
        {"truncated in the second header", good.substr(0, 30 + 6 + 4 + 10), 1},
    };
    run([&] {
        for (const Case& c : cases) {
            write_file(u"\\d.zip", c.bytes);
            EXPECT_EQ(walk(u"\\d.zip").size(), c.entries) << c.what;
        }
        // A huge claimed size can never make a whole-entry read run past the file.
        write_file(u"\\d.zip", cases[3].bytes);
        // Both size fields of case 3 hold the same value, so only the file's length can reject the
        // entry.
        ZipFile zip(u"\\d.zip");
        EXPECT_TRUE(zip.next_entry().empty());
        char buffer[8];
        EXPECT_EQ(zip.read(buffer, 8), 0u);
    });
}

}  // namespace
