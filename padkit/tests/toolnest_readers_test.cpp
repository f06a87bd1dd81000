/*
 * Tests the DLL's reader exports for the launcher, switcher, minimize-button and
 * system-information records, both through a helper process that prints each record as lines and
 * by calling them directly in a device process. ReadersTest seeds registry values inside a
 * ce::HostScope via with_registry, then compares the helper's lines; a failed read compares as
 * {"-"}. The last test saves, counts and clears launcher items through the exports looked up by
 * name and checks the keys they leave.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/text.h"
#include "padkit/padkit_client.h"
#include "padkit_fixture.h"
#include "toolnest_settings.h"

namespace {

using padkit::kLauncherKey;
using padkit::kMinimizeButtonKey;
using padkit::kSwitcherKey;
using padkit::kSystemInfoKey;
using padkit_test::PadkitTest;
using padkit_test::set_dword;
using padkit_test::set_string;

using Lines = std::vector<std::string>;

// What a companion program reads through the DLL's exports, as the host prints it.
class ReadersTest : public PadkitTest {
protected:
    // value_or turns a failed read into {"-"}, so an unknown name such as "nothing" compares
    // against that line instead of throwing.
    Lines read(std::string_view what) {
        return padkit::read_toolnest_from_helper_process(device(), what).value_or(Lines{"-"});
    }
    // set_up runs while a ce::HostScope on device() is held, and the scope ends when it returns.
    void with_registry(const std::function<void()>& set_up) {
        ce::HostScope scope(device());
        set_up();
    }
};

// With no keys stored the launcher record reads all zero, the minimize record keeps Tap 4 with
// every other gesture 0, and every system information field reads 1.
TEST_F(ReadersTest, RecordsFromTheirKeys) {
    EXPECT_EQ(read("launcher"), (Lines{"caption 0", "caption file ", "autorun 0", "autorun after 0", "view 0"}));
    EXPECT_EQ(read("minimize"), (Lines{"Tap 4", "Double Tap 0", "Tap n Hold 0", "Shift Down 0", "Shift Left 0"}));
    EXPECT_EQ(read("sysinfo"),
              (Lines{"Batary Monitor 1", "Additional Battary Monitor 1", "Additional Battary Monitor Value 1",
                     "Memory Monitor 1", "Storage 1", "Program 1", "Storage Card 1", "Additional Memory Monitor 1",
                     "Additional Memory Monitor Value 1"}));
    EXPECT_EQ(read("nothing"), Lines{"-"});

    with_registry([] {
        set_dword(kLauncherKey, u"caption", 0x100);  // any non-zero value sets a flag, as 1
        set_string(kLauncherKey, u"caption file", u"\\Caption\\top.bmp");
        set_dword(kLauncherKey, u"autorun after", 3000);
        set_dword(kLauncherKey, u"view", 1);
        // A stored 2 reads as "autoselect 1" below, as 0x200 does for "show addons": a flag is
        // only ever printed as 0 or 1.
        set_dword(kSwitcherKey, u"autoselect", 2);
        set_dword(kSwitcherKey, u"show addons", 0x200);
        set_dword(kMinimizeButtonKey, u"tap", 0);  // names match without case
        set_dword(kMinimizeButtonKey, u"Shift Left", 5);
        set_dword(kSystemInfoKey, u"Batary Monitor", 0);
        set_dword(kSystemInfoKey, u"Storage", 0x100);  // a system information field takes the low byte
        set_dword(kSystemInfoKey, u"Additional Memory Monitor Value", 2);
    });
    // "autorun" was not stored, so it stays 0 while its neighbours take the stored values.
    EXPECT_EQ(read("launcher"),
              (Lines{"caption 1", "caption file \\Caption\\top.bmp", "autorun 0", "autorun after 3000", "view 1"}));
    EXPECT_EQ(read("switcher"),
              (Lines{"caption 0", "caption file ", "autoselect 1", "autoselect after 0", "view 0", "show addons 1"}));
    // The lowercase "tap" with 0 replaces the default 4, and "Shift Left" shows the 5 stored.
    EXPECT_EQ(read("minimize"), (Lines{"Tap 0", "Double Tap 0", "Tap n Hold 0", "Shift Down 0", "Shift Left 5"}));
    // With "Batary Monitor" stored, missing values keep the zeroed record's fields.
    EXPECT_EQ(read("sysinfo"),
              (Lines{"Batary Monitor 0", "Additional Battary Monitor 0", "Additional Battary Monitor Value 0",
                     "Memory Monitor 0", "Storage 0", "Program 0", "Storage Card 0", "Additional Memory Monitor 0",
                     "Additional Memory Monitor Value 2"}));
}

// A value of another type than the record's field is damaged, not a setting: a text
// where a number belongs reads as missing (so "0" does not read as on), and a number
// where a text belongs leaves the text as it was.
TEST_F(ReadersTest, ValuesOfAnotherTypeReadAsMissing) {
    // Each switcher value except "autoselect after" is stored with the other type than its field;
    // that correctly typed neighbour must still read as 2000.
    with_registry([] {
        set_string(kSwitcherKey, u"autoselect", u"0");
        set_string(kSwitcherKey, u"view", u"0");
        set_string(kSwitcherKey, u"show addons", u"");
        // A DWORD where the caption file's text belongs: the reader leaves the field empty rather
        // than reading the number's bytes as characters.
        set_dword(kSwitcherKey, u"caption file", 0x410041);
        set_dword(kSwitcherKey, u"autoselect after", 2000);
        // A text "5" in "Tap" leaves the default 4, and a text "0" in "Batary Monitor" leaves its
        // default 1.
        set_string(kMinimizeButtonKey, u"Tap", u"5");
        set_string(kSystemInfoKey, u"Batary Monitor", u"0");
    });
    EXPECT_EQ(read("switcher"), (Lines{"caption 0", "caption file ", "autoselect 0", "autoselect after 2000", "view 0",
                                       "show addons 0"}));
    EXPECT_EQ(read("minimize"), (Lines{"Tap 4", "Double Tap 0", "Tap n Hold 0", "Shift Down 0", "Shift Left 0"}));
    EXPECT_EQ(read("sysinfo")[0], "Batary Monitor 1");
}

// Called directly: what the record held before is kept where nothing was read, and a
// stored text is always terminated within its field.
TEST_F(PadkitTest, ReadersKeepTheCallersFieldsWhereNothingIsStored) {
    run([] {
        padkit::LauncherParameters launcher;
        // Filling the record with 0xAB makes any byte the reader writes visible; caption_file is
        // set to "k" so keeping it can be told from clearing it.
        std::memset(&launcher, 0xAB, sizeof launcher);
        launcher.caption_file[0] = u'k';
        launcher.caption_file[1] = 0;
        padkit::GetLauncherParameters(&launcher);  // no key
        // With no key the numeric fields come out 0, while caption_file and padding1 keep what the
        // caller put there.
        EXPECT_EQ(std::u16string(launcher.caption_file), u"k");
        EXPECT_EQ(launcher.show_caption, 0);
        EXPECT_EQ(launcher.autorun_delay, 0u);
        EXPECT_EQ(launcher.padding1, 0xAB);

        const std::u16string full(300, u'x');
        ce::HKEY key = 0;
        ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, kSwitcherKey, 0, &key);
        // 520 bytes is 260 UTF-16 units, all 'x', with no terminator among them; the reader keeps
        // 259 and ends the text within the field.
        ce::reg_set_value_ex(key, u"caption file", ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(full.data()), 520);
        ce::reg_close_key(key);
        padkit::SwitcherParameters switcher;
        std::memset(&switcher, 0xAB, sizeof switcher);
        padkit::GetSwitcherParameters(&switcher);
        EXPECT_EQ(std::u16string(switcher.caption_file), std::u16string(259, u'x'));
        // padding3 after the text field keeps its 0xAB, so the terminator and text stay within
        // caption_file.
        EXPECT_EQ(switcher.padding3[0], 0xAB);

        padkit::SystemInfoParameters info;
        std::memset(&info, 0xAB, sizeof info);
        padkit::GetSystemInfoParameters(&info);  // no key: every field 1, padding kept
        const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(&info);
        const std::vector<std::uint8_t> got(bytes, bytes + sizeof info);
        // The record is 20 bytes; each 1 is a byte field, each run 1,0,0,0 is a four-byte field
        // holding 1 in little-endian order, and each 0xAB is padding the reader leaves alone.
        EXPECT_EQ(got, (std::vector<std::uint8_t>{1, 1, 0xAB, 0xAB, 1,    0,    0, 0, 1, 1,
                                                  1, 1, 1,    0xAB, 0xAB, 0xAB, 1, 0, 0, 0}));

        // Each reader is given a null record; the test passes only if these calls return.
        padkit::GetLauncherParameters(nullptr);
        padkit::GetSwitcherParameters(nullptr);
        padkit::GetSystemInfoParameters(nullptr);
    });
}

// The item exports keep their own store under the launcher's settings key.
TEST_F(ReadersTest, LauncherItemExportsRoundTripOnTheirOwnKey) {
    run([] {
        // The item exports are reached as a companion would reach them, by loading the DLL from
        // its path and looking each one up by name.
        const ce::HMODULE dll = ce::load_library(padkit::kPadkitPath);
        ASSERT_NE(dll, 0u);
        const auto save = reinterpret_cast<padkit::SaveLauncherAppItemProc>(
            ce::get_proc_address(dll, "SaveLauncherAppItem"));
        // Saves at indices 0, 1, 5 and an empty item at 6; the key checked below shows index 1
        // stored under subkey "1" with the first Make argument, 2, as its "type".
        save(0, padkit::LauncherItemFactory::Make(1, u"\\Windows\\calc.exe", u"Calc"));
        save(1, padkit::LauncherItemFactory::Make(2, u"\\Windows\\Notes.lnk", u"Notes"));
        save(5, padkit::LauncherItemFactory::Make(3, u"\\a.txt", u"A"));
        save(6, {});
        // A stray "type" of 4 in subkey 2 and a key named "keep" that is not a number test what
        // the reader and the clear step make of keys they did not write.
        set_dword(u"Software\\KORU\\Toolnest\\Launcher\\2", u"type", 4);
        set_string(u"Software\\KORU\\Toolnest\\Launcher\\keep", u"x", u"y");
        EXPECT_EQ(padkit_test::get_dword(u"Software\\KORU\\Toolnest\\Launcher\\1", u"type"), 2);
        EXPECT_FALSE(padkit_test::key_exists(padkit::kLauncherDbKey));
        ce::free_library(dll);
    });
    // The helper counts 5 and prints slots 2 to 4 as empty despite subkey 2's stray type, and the
    // saves at 5 and 6 do not appear.
    EXPECT_EQ(read("items"), (Lines{"count 5", "0 1 \\Windows\\calc.exe|Calc", "1 2 \\Windows\\Notes.lnk|Notes",
                                    "2 empty", "3 empty", "4 empty"}));
    run([] {
        const ce::HMODULE dll = ce::load_library(padkit::kPadkitPath);
        const auto clear = reinterpret_cast<padkit::ClearAllLauncherAppItemProc>(
            ce::get_proc_address(dll, "ClearAllLauncherAppItem"));
        // Clearing succeeds yet leaves the non-numbered "keep" key in place; afterwards the helper
        // reads one empty slot.
        EXPECT_EQ(clear(), ce::ERROR_SUCCESS);
        ce::free_library(dll);
        EXPECT_TRUE(padkit_test::key_exists(u"Software\\KORU\\Toolnest\\Launcher\\keep"));
    });
    EXPECT_EQ(read("items"), (Lines{"count 1", "0 empty"}));
    run([] {
        // With the launcher key gone, clearing reports ERROR_FILE_NOT_FOUND and the count is 0.
        ce::reg_delete_key(ce::HKEY_LOCAL_MACHINE, kLauncherKey);
        EXPECT_EQ(padkit::ClearAllLauncherAppItem(), ce::ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(padkit::GetLauncherAppItemCount(), 0u);
    });
}

}  // namespace
