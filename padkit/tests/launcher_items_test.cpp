/*
 * Tests how a path becomes a launcher item's kind and name, how LauncherItemList adds, moves and
 * removes items, how LauncherDatabase loads from and saves to numbered subkeys of kLauncherDbKey
 * under HKEY_LOCAL_MACHINE, and how LauncherIconLists keeps its small and large pictures in step
 * with the items. The helpers write registry values raw (set_raw, store_item) so a test can plant
 * values of any type and size, and read them back raw (raw, subkeys) to check the exact type and
 * byte count that Save wrote. A LauncherDatabase constructed after the writes already holds the
 * stored items, so each test builds a fresh one to check what loading gives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/registry.h"
#include "ce/shell.h"
#include "ce/text.h"
#include "padkit/launcher_items.h"
#include "padkit_fixture.h"

namespace {

using padkit_test::PadkitTest;

// Converted to UTF-8 so that gtest prints readable text when a comparison fails.
std::string utf8(std::u16string_view text) { return ce::to_utf8(text); }

// The item subkey for a number; sub(u"3") is kLauncherDbKey followed by "\3".
std::u16string sub(std::u16string_view number) {
    return std::u16string(padkit::kLauncherDbKey) + u"\\" + std::u16string(number);
}

// Creates the key if needed and writes the bytes under whatever type is given, so tests can plant
// values the launcher would not write; return codes are not checked, so a failed write shows up
// only in a later assertion.
void set_raw(const std::u16string& key, const char16_t* name, ce::DWORD type, const void* data, ce::DWORD size) {
    ce::HKEY k = 0;
    ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, key.c_str(), 0, &k);
    ce::reg_set_value_ex(k, name, type, static_cast<const ce::BYTE*>(data), size);
    ce::reg_close_key(k);
}

// An item as the launcher stores it: "type" four bytes under REG_SZ, the texts in
// 520-byte fields.
void store_item(std::u16string_view number, ce::DWORD kind, std::u16string_view file, std::u16string_view name) {
    // The kind's four bytes are copied in memory order, so kind 2 is stored as {2, 0, 0, 0}.
    set_raw(sub(number), u"type", ce::REG_SZ, &kind, 4);
    padkit_test::set_string(sub(number).c_str(), u"file", file);
    padkit_test::set_string(sub(number).c_str(), u"name", name);
}

// A value exactly as stored: its declared type and its bytes.
struct Raw {
    ce::DWORD type = 0;
    std::vector<ce::BYTE> bytes;
};

// Queries twice, first with no buffer to learn the type and size, then to fill a buffer of that
// size; if the key is missing, the result has type 0 and no bytes, so the caller's checks fail
// rather than crash.
Raw raw(const std::u16string& key, const char16_t* name) {
    Raw out;
    ce::HKEY k = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, key.c_str(), 0, &k) != ce::ERROR_SUCCESS) return out;
    ce::DWORD size = 0;
    ce::reg_query_value_ex(k, name, &out.type, nullptr, &size);
    out.bytes.resize(size);
    ce::reg_query_value_ex(k, name, nullptr, out.bytes.data(), &size);
    ce::reg_close_key(k);
    return out;
}

// Takes a LauncherDatabase as well, since the database tests pass one; names are listed in list
// order.
std::vector<std::string> names(const padkit::LauncherItemList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(utf8(list.At(i)->name()));
    return out;
}

// The size is reset to 256 on each pass because reg_enum_key_ex replaces it with the length of the
// name it returned; each name is built from that length, not from a terminator.
std::vector<std::string> subkeys() {
    std::vector<std::string> out;
    ce::HKEY k = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, padkit::kLauncherDbKey, 0, &k) != ce::ERROR_SUCCESS) return out;
    char16_t name[256];
    ce::DWORD size = 256;
    for (ce::DWORD i = 0; ce::reg_enum_key_ex(k, i, name, &size) == ce::ERROR_SUCCESS; ++i, size = 256)
        out.push_back(utf8(std::u16string_view(name, size)));
    ce::reg_close_key(k);
    return out;
}

TEST(LauncherItems, KindAndNameFromPaths) {
    struct Case {
        std::u16string path;
        ce::DWORD kind;
        std::string name;
    };
    // Kind 1 is ".exe", 2 is ".lnk" and 3 is anything else, matched without case; the name is the
    // last path part with its last extension removed. For "\a\archive.tar.Exe", the last part is
    // "archive.tar.Exe", "Exe" counts as exe, and only ".Exe" is removed.
    const Case cases[] = {
        {u"\\Windows\\calc.exe", 1, "calc"},
        {u"\\Windows\\Start Menu\\Notes.LNK", 2, "Notes"},
        {u"\\My Documents\\letter.txt", 3, "letter"},
        {u"\\Program Files\\My.App\\tool", 3, "tool"},  // a folder's dot is not the file's
        {u"\\a\\archive.tar.Exe", 1, "archive.tar"},
        {u"exe", 3, "exe"},    // shorter than the extension
        {u".exe", 1, ".exe"},  // nothing before the dot: no extension, or no name at all
        {u"\\Programs\\.lnk", 2, ".lnk"},
        {u"", 3, ""},
    };
    // Both free functions and the factory must agree, and FromPath keeps the path exactly as
    // given.
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.path));
        EXPECT_EQ(padkit::LauncherKindOf(c.path), c.kind);
        EXPECT_EQ(utf8(padkit::LauncherNameOf(c.path)), c.name);
        const padkit::LauncherItemHandle item = padkit::LauncherItemFactory().FromPath(c.path);
        // An empty path still yields an item, so the dereferences below are reached for every
        // case.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->kind(), c.kind);
        EXPECT_EQ(item->file(), c.path);
    }
}

TEST(LauncherItems, ListOperations) {
    padkit::LauncherItemList list;
    const auto make = [](const char16_t* file) { return padkit::LauncherItemFactory().FromPath(file); };
    // Add returns the new row's index; with true it returns -1 for a file already listed, compared
    // without case, and with false it appends the file anyway.
    EXPECT_EQ(list.Add(make(u"\\a.exe"), true), 0);
    EXPECT_EQ(list.Add(make(u"\\b.exe"), true), 1);
    EXPECT_EQ(list.Add(make(u"\\B.EXE"), true), -1);  // the same file in other letters
    EXPECT_EQ(list.Add(make(u"\\B.EXE"), false), 2);
    // An empty handle is refused whatever the flag is, and the list is left unchanged.
    EXPECT_EQ(list.Add({}, false), -1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "b", "B"}));

    // Moves past either end, or from indexes outside the list, leave the order unchanged.
    list.MoveUp(0);
    list.MoveDown(2);
    list.MoveUp(7);
    list.MoveDown(-1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "b", "B"}));
    // MoveUp(2) swaps rows 1 and 2, giving a, B, b; MoveDown(0) then swaps rows 0 and 1, giving B,
    // a, b.
    list.MoveUp(2);
    list.MoveDown(0);
    EXPECT_EQ(names(list), (std::vector<std::string>{"B", "a", "b"}));

    // Out-of-range removals are ignored, and At returns an empty handle outside 0..Count()-1.
    list.RemoveAt(3);
    list.RemoveAt(-1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(list.At(3));
    EXPECT_FALSE(list.At(-1));
    list.RemoveAt(1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"B", "b"}));
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
}

// Every numbered subkey loads in the order of its number, gaps closed up; names that
// are no numbers and kinds other than 1-3 are passed over; missing texts read empty.
TEST_F(PadkitTest, DatabaseLoadsNumberedItemsInOrder) {
    run([] {
        // The subkeys planted are 0, 1, 2, 3, 5, 10 and x. The numbers are compared as numbers, so
        // 10 loads after 5 although it sorts before 3 as text. Subkey 2 (kind 4) and subkey x are
        // skipped.
        store_item(u"3", 1, u"\\Windows\\three.exe", u"Three");
        store_item(u"0", 2, u"\\Windows\\zero.lnk", u"Zero");
        store_item(u"1", 3, u"\\My Documents\\one.txt", u"One");
        store_item(u"10", 1, u"\\ten.exe", u"Ten");
        store_item(u"x", 1, u"\\x.exe", u"X");
        store_item(u"2", 4, u"\\four.exe", u"Four");
        const ce::DWORD kind = 1;
        // A type stored as REG_DWORD is accepted as well as the launcher's REG_SZ form.
        set_raw(sub(u"5"), u"type", ce::REG_DWORD, &kind, 4);  // texts missing

        padkit::LauncherDatabase db;
        EXPECT_EQ(names(db), (std::vector<std::string>{"Zero", "One", "Three", "", "Ten"}));
        EXPECT_EQ(db.At(0)->kind(), 2u);
        EXPECT_EQ(db.At(1)->kind(), 3u);
        EXPECT_EQ(utf8(db.At(2)->file()), "\\Windows\\three.exe");
        // Row 3 is subkey 5, whose missing file reads as empty.
        EXPECT_EQ(db.At(3)->file(), u"");
    });
}

// A stored text that fills its field without a terminator is cut to the 259
// characters a field holds; a longer one is not read at all.
TEST_F(PadkitTest, DatabaseTextsAreAlwaysTerminated) {
    run([] {
        const std::u16string full(260, u'n');
        const std::u16string longer(300, u'f');
        const ce::DWORD kind = 1;
        set_raw(sub(u"0"), u"type", ce::REG_SZ, &kind, 4);
        // 260 characters take exactly 520 bytes, leaving no room for a terminator.
        set_raw(sub(u"0"), u"name", ce::REG_SZ, full.data(), 520);
        // 600 bytes exceed the 520-byte field, so the file is left empty instead of being cut.
        set_raw(sub(u"0"), u"file", ce::REG_SZ, longer.data(), 600);
        padkit::LauncherDatabase db;
        ASSERT_EQ(db.Count(), 1);
        EXPECT_EQ(db.At(0)->name(), std::u16string(259, u'n'));
        EXPECT_EQ(db.At(0)->file(), u"");
    });
}

TEST_F(PadkitTest, DatabaseSaveRenumbersAndWritesFixedFields) {
    run([] {
        for (const char16_t* n : {u"0", u"1", u"2", u"3", u"4"}) store_item(n, 1, u"\\old.exe", u"Old");
        // A plain value on the database key, used to show that Save leaves the key's own values
        // alone.
        padkit_test::set_dword(padkit::kLauncherDbKey, u"kept", 7);
        {
            padkit::LauncherDatabase db;
            // The five stored items loaded by the constructor are dropped first; Save then leaves
            // only subkeys 0 and 1, so 2 to 4 do not remain.
            db.RemoveAll();
            db.Add(padkit::LauncherItemFactory().FromPath(u"\\Windows\\Notes.lnk"), false);
            // Make sets the name directly, where FromPath takes it from the file.
            db.Add(padkit::LauncherItemFactory::Make(1, u"\\calc.exe", u"Calculator"), false);
            db.Save();
        }
        EXPECT_EQ(subkeys(), (std::vector<std::string>{"0", "1"}));
        EXPECT_EQ(padkit_test::get_dword(padkit::kLauncherDbKey, u"kept"), 7);

        const Raw type = raw(sub(u"0"), u"type");
        EXPECT_EQ(type.type, ce::REG_SZ);
        // Notes.lnk gets kind 2 from its extension, written as four bytes under REG_SZ.
        EXPECT_EQ(type.bytes, (std::vector<ce::BYTE>{2, 0, 0, 0}));
        const Raw name = raw(sub(u"1"), u"name");
        EXPECT_EQ(name.type, ce::REG_SZ);
        // Each text field is written at its full 520 bytes whatever the text's length; the text
        // ends at its terminator.
        ASSERT_EQ(name.bytes.size(), 520u);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name.bytes.data())), u"Calculator");
        EXPECT_EQ(raw(sub(u"1"), u"file").bytes.size(), 520u);

        // Reloading gives back the saved order and names.
        padkit::LauncherDatabase again;
        EXPECT_EQ(names(again), (std::vector<std::string>{"Notes", "Calculator"}));
    });
}

// Icon index i stays the row of item i: an item without an icon gets a blank picture,
// and moves swap both lists.
TEST_F(PadkitTest, IconListsKeepOnePicturePerItem) {
    run([] {
        ce::create_directory(u"\\Apps");
        padkit_test::write_file(u"\\Apps\\note.txt", {'x'});
        padkit::LauncherIconLists icons;
        const auto make = [](const char16_t* file) { return padkit::LauncherItemFactory().FromPath(file); };
        // Add returns the picture's index; each call adds one picture to both lists even when the
        // file gives none, so picture i stays with item i.
        EXPECT_EQ(icons.Add(*make(u"\\Apps\\note.txt")), 0);
        EXPECT_EQ(icons.Add(*make(u"\\Apps\\missing.lnk")), 1);  // a shortcut without target
        EXPECT_EQ(icons.Add(*make(u"\\Apps\\gone.exe")), 2);
        EXPECT_EQ(ce::image_list_get_image_count(icons.Small()), 3);
        EXPECT_EQ(ce::image_list_get_image_count(icons.Large()), 3);
        int cx = 0, cy = 0;
        ce::image_list_get_icon_size(icons.Large(), &cx, &cy);
        // The large list holds 32-pixel icons.
        EXPECT_EQ(cx, 32);
        // Moves at the ends change nothing; RemoveAt then takes one picture out of both lists.
        icons.MoveUp(0);
        icons.MoveDown(2);
        icons.RemoveAt(1);
        EXPECT_EQ(ce::image_list_get_image_count(icons.Small()), 2);
        EXPECT_EQ(ce::image_list_get_image_count(icons.Large()), 2);
        icons.RemoveAll();
        EXPECT_EQ(ce::image_list_get_image_count(icons.Small()), 0);
    });
}

}  // namespace
