/*
 * Tests that suite::install puts the suite's programs, language file and registry values on a
 * device, keeps values a user already set, and writes InstallDir again when its value is unusable.
 * A first test checks that the English texts survive the language file format. Registry checks go
 * through read_sz and write_sz, which reach the device's HKEY_LOCAL_MACHINE only while a
 * ce::HostScope for the device is alive.
 */
#include "suite/install.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <vector>

#include "ce/files.h"
#include "ce/registry.h"
#include "ce/text.h"
#include "english_texts.h"
#include "testing/device_fixture.h"
#include "testing/registry_values.h"
#include "utility/language_table.h"

namespace {

// Reads a string value, or returns "<no key>" or "<no value>", so a failed read shows up in the
// comparison instead of matching an expected path.
std::u16string read_sz(const char16_t* key_path, const char16_t* name) {
    ce::HKEY key = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, key_path, 0, &key) != ce::ERROR_SUCCESS) return u"<no key>";
    char16_t text[300] = {};
    // The byte size leaves the last of the 300 zeroed characters untouched, so the text stays
    // terminated however long the stored value is.
    ce::DWORD size = sizeof text - 2;
    const ce::LONG rc = ce::reg_query_value_ex(key, name, nullptr, reinterpret_cast<ce::BYTE*>(text), &size);
    ce::reg_close_key(key);
    return rc == ce::ERROR_SUCCESS ? std::u16string(text) : u"<no value>";
}

void write_sz(const char16_t* key_path, const char16_t* name, std::u16string_view text) {
    ce::HKEY key = 0;
    ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, key_path, 0, &key);
    const std::u16string value(text);
    // The length counts the terminator: "Deutsch" has 7 characters and is written as 16 bytes.
    ce::reg_set_value_ex(key, name, ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(value.c_str()),
                         ce::DWORD((value.size() + 1) * 2));
    ce::reg_close_key(key);
}

TEST(EnglishTextsTest, EveryTextSurvivesTheLanguageFileFormat) {
    const std::string bytes = suite::EnglishLanguageFile();
    LanguageTable table;
    table.parse(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // Equal counts catch entries the parse adds or loses, which the per-key lookups below would
    // not show.
    EXPECT_EQ(table.size(), suite::EnglishTexts().size());
    for (const suite::LanguageText& entry : suite::EnglishTexts())
        EXPECT_EQ(std::u16string(table.lookup(entry.key, u"<missing>")), entry.text) << ce::to_utf8(entry.key);
}

class SuiteInstallTest : public kltest::StandardDeviceTest {};

TEST_F(SuiteInstallTest, FreshDeviceGetsProgramsFilesAndValues) {
    suite::install(device());
    ce::HostScope scope(device());
    for (const char16_t* file :
         {u"\\Program Files\\KORU\\Keyloom\\buttons.exe", u"\\Program Files\\KORU\\Keyloom\\starboard.exe",
          u"\\Program Files\\KORU\\Keyloom\\English.lng", u"\\Windows\\padkit.cpl",
          u"\\Program Files\\KORU\\Replaykit\\replaykit.exe"})
        EXPECT_NE(ce::get_file_attributes(file), ce::INVALID_FILE_ATTRIBUTES) << ce::to_utf8(file);
    EXPECT_EQ(read_sz(u"SOFTWARE\\Apps\\KORU Keyloom", u"InstallDir"), u"\\Program Files\\KORU\\Keyloom");
    EXPECT_EQ(read_sz(u"SOFTWARE\\Apps\\KORU Replaykit", u"InstallDir"), u"\\Program Files\\KORU\\Replaykit");
    EXPECT_EQ(read_sz(u"SOFTWARE\\KORU\\Keyloom", u"Lang"), u"English");

    run([] {
        LanguageTable table;
        EXPECT_TRUE(table.load(u"\\Program Files\\KORU\\Keyloom\\English.lng"));
        EXPECT_EQ(std::u16string(table.lookup(u"IDS_HOLD", u"")), u"HOLD");
    });
}

// Values a user moved elsewhere must survive a second install untouched; the inner block ends its
// host scope before suite::install runs.
TEST_F(SuiteInstallTest, LaterBootsKeepTheValuesThere) {
    {
        ce::HostScope scope(device());
        write_sz(u"SOFTWARE\\Apps\\KORU Keyloom", u"InstallDir", u"\\Storage Card\\Keyloom");
        write_sz(u"SOFTWARE\\KORU\\Keyloom", u"Lang", u"Deutsch");
        write_sz(u"SOFTWARE\\Apps\\KORU Replaykit", u"InstallDir", u"\\Storage Card\\Replaykit");
    }
    suite::install(device());
    ce::HostScope scope(device());
    EXPECT_EQ(read_sz(u"SOFTWARE\\Apps\\KORU Keyloom", u"InstallDir"), u"\\Storage Card\\Keyloom");
    EXPECT_EQ(read_sz(u"SOFTWARE\\KORU\\Keyloom", u"Lang"), u"Deutsch");
    EXPECT_EQ(read_sz(u"SOFTWARE\\Apps\\KORU Replaykit", u"InstallDir"), u"\\Storage Card\\Replaykit");
}

// A damaged "InstallDir" would point every hardware button at a program that is not
// there; the next boot writes the folder the suite is in again.
TEST_F(SuiteInstallTest, UnusableValuesAreWrittenAgain) {
    constexpr char16_t kKey[] = u"SOFTWARE\\Apps\\KORU Keyloom";
    const std::function<void()> damages[] = {
        [&] { kltest::set_dword(kKey, u"InstallDir", 5); },
        [&] { kltest::set_sz(kKey, u"InstallDir", u""); },
        [&] { kltest::set_sz(kKey, u"InstallDir", std::u16string(200, u'x')); },
    };
    // Each damage is followed by its own install, so every kind is repaired separately: a DWORD in
    // place of the string, an empty string and a 200-character path.
    for (const auto& damage : damages) {
        {
            ce::HostScope scope(device());
            damage();
        }
        suite::install(device());
        ce::HostScope scope(device());
        EXPECT_EQ(read_sz(kKey, u"InstallDir"), u"\\Program Files\\KORU\\Keyloom");
    }
}

}  // namespace
