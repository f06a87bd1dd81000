/*
 * Tests the registry helpers that take a key as one text path. split_registry_path cuts a root key
 * name off the front, and the read, write, delete and list helpers act on the rest. The fixture
 * holds a HostScope for its whole life, so each test can call the device registry directly. It
 * uses set_raw to plant values with a chosen type and exact byte length, then checks which of them
 * the typed readers accept. A reader that rejects a value leaves its output as it was.
 */
#include "utility/registry_path.h"

#include <gtest/gtest.h>

#include "ce/registry.h"
#include "testing/device_fixture.h"

namespace {

using os::split_registry_path;

// Only the four roots listed, in exact upper case, are known, and the root name must end the path
// or be followed by a separator. On failure root becomes 0 and sub_key becomes empty.
TEST(RegistryPath, SplitsTheRootNameOff) {
    struct Case {
        std::u16string_view path;
        bool known;
        ce::HKEY root;
        std::u16string sub_key;
    };
    const Case cases[] = {
        {u"HKEY_CURRENT_USER\\Software\\KORU", true, ce::HKEY_CURRENT_USER, u"Software\\KORU"},
        {u"HKEY_LOCAL_MACHINE\\SOFTWARE", true, ce::HKEY_LOCAL_MACHINE, u"SOFTWARE"},
        {u"HKEY_CLASSES_ROOT\\.txt", true, ce::HKEY_CLASSES_ROOT, u".txt"},
        {u"HKEY_USERS\\x", true, ce::HKEY_USERS, u"x"},
        {u"HKEY_CURRENT_USER", true, ce::HKEY_CURRENT_USER, u""},
        {u"HKEY_CURRENT_USER\\", true, ce::HKEY_CURRENT_USER, u""},
        {u"HKEY_CURRENT_CONFIG\\Software", false, 0, u""},
        {u"hkey_current_user\\Software", false, 0, u""},
        {u"HKEY_CURRENT_USERS\\Software", false, 0, u""},  // no separator after the root
        {u"HKEY_USERSx", false, 0, u""},
        {u"", false, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        // Seeding both outputs with non-default values proves the function writes both in every
        // case, failures included.
        ce::HKEY root = 7;
        std::u16string sub_key = u"old";
        EXPECT_EQ(split_registry_path(c.path, root, sub_key), c.known);
        EXPECT_EQ(root, c.root);
        EXPECT_EQ(sub_key, c.sub_key);
    }
}

class RegistryByPath : public kltest::DeviceTest {
protected:
    static constexpr std::u16string_view kKey = u"HKEY_CURRENT_USER\\Software\\KORU\\Test";
    // Opens or creates the test key and stores the exact bytes under the given type, even when the
    // length does not suit that type. ASSERT_EQ in this void helper returns only from the helper.
    void set_raw(std::u16string_view name, ce::DWORD type, std::vector<std::uint8_t> data) {
        ce::HKEY key = 0;
        ASSERT_EQ(ce::reg_create_key_ex(ce::HKEY_CURRENT_USER, u"Software\\KORU\\Test", 0, &key), 0);
        ce::reg_set_value_ex(key, std::u16string(name).c_str(), type, data.data(), ce::DWORD(data.size()));
        ce::reg_close_key(key);
    }
    ce::HostScope scope_{device()};
};

// read_registry_dword returns true whenever the key opens, even for a missing or malformed value.
// It changes value only for a REG_DWORD of exactly four bytes, read little-endian: bytes 1,2,0,0
// give 1 + 2×256 = 0x201. An unknown root gives false.
TEST_F(RegistryByPath, DwordReadsSetTheNumberOnlyFromAFourByteDword) {
    set_raw(u"dword", ce::REG_DWORD, {1, 2, 0, 0});
    set_raw(u"text", ce::REG_SZ, {'7', 0, 0, 0});
    set_raw(u"short", ce::REG_DWORD, {9});
    set_raw(u"long", ce::REG_DWORD, {1, 0, 0, 0, 0});
    set_raw(u"empty", ce::REG_DWORD, {});
    for (auto [name, expected] : {std::pair{u"dword", 0x201u},
                                  {u"text", 42u},
                                  {u"short", 42u},
                                  {u"long", 42u},
                                  {u"empty", 42u},
                                  {u"missing", 42u}}) {
        ce::DWORD value = 42;
        EXPECT_TRUE(os::read_registry_dword(kKey, name, value));
        EXPECT_EQ(value, expected);
    }
    ce::DWORD value = 42;
    EXPECT_FALSE(os::read_registry_dword(u"HKEY_CURRENT_CONFIG\\x", u"v", value));
    EXPECT_TRUE(os::write_registry_dword(kKey, u"n", 0xDEADBEEF));
    EXPECT_TRUE(os::read_registry_dword(kKey, u"n", value));
    EXPECT_EQ(value, 0xDEADBEEFu);
}

// Strings must be REG_SZ and are read as UTF-16 up to the first zero character, so 'a',0,0,0,'b',0
// yields "a". A single zero byte reads as an empty string, while a DWORD or a missing value is
// refused and leaves text alone.
TEST_F(RegistryByPath, StringReadsWantAStringValue) {
    EXPECT_TRUE(os::write_registry_string(kKey, u"s", u"Keyloom"));
    set_raw(u"dword", ce::REG_DWORD, {1, 0, 0, 0});
    set_raw(u"one byte", ce::REG_SZ, {0});
    set_raw(u"one byte dword", ce::REG_DWORD, {0});
    set_raw(u"cut", ce::REG_SZ, {'a', 0, 0, 0, 'b', 0});
    struct Case {
        std::u16string_view name;
        bool ok;
        std::u16string text;
    };
    for (const Case& c : {Case{u"s", true, u"Keyloom"}, Case{u"one byte", true, u""}, Case{u"cut", true, u"a"},
                          Case{u"dword", false, u"untouched"}, Case{u"one byte dword", false, u"untouched"},
                          Case{u"missing", false, u"untouched"}}) {
        std::u16string text = u"untouched";
        EXPECT_EQ(os::read_registry_string(kKey, c.name, text), c.ok);
        EXPECT_EQ(text, c.text);
    }
    // The key is opened directly to see what write_registry_string stored: seven characters plus
    // the terminator make (7 + 1) × 2 = 16 bytes.
    ce::HKEY key = 0;
    ASSERT_EQ(ce::reg_open_key_ex(ce::HKEY_CURRENT_USER, u"Software\\KORU\\Test", 0, &key), 0);
    ce::DWORD type = 0, size = 0;
    ce::reg_query_value_ex(key, u"s", &type, nullptr, &size);
    EXPECT_EQ(type, ce::REG_SZ);
    EXPECT_EQ(size, 16u);  // the terminating 0 is stored
    ce::reg_close_key(key);
}

// Binary reads need REG_BINARY. An empty binary value succeeds and empties the vector. A DWORD of
// any length, or a missing value, returns false and keeps the earlier {9}.
TEST_F(RegistryByPath, BinaryReadsWantABinaryValue) {
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_TRUE(os::write_registry_binary(kKey, u"b", bytes, 3));
    set_raw(u"none", ce::REG_BINARY, {});
    set_raw(u"dword", ce::REG_DWORD, {1, 0, 0, 0});
    set_raw(u"empty dword", ce::REG_DWORD, {});
    std::vector<std::uint8_t> data{9};
    EXPECT_TRUE(os::read_registry_binary(kKey, u"b", data));
    EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(os::read_registry_binary(kKey, u"none", data));
    EXPECT_TRUE(data.empty());
    data = {9};
    for (std::u16string_view name : {u"dword", u"empty dword", u"missing"}) {
        EXPECT_FALSE(os::read_registry_binary(kKey, name, data));
        EXPECT_EQ(data, std::vector<std::uint8_t>{9});
    }
}

// The read opens its key by creating it, so even a failed read leaves the key behind; false here
// only means the value is missing.
TEST_F(RegistryByPath, ReadingUnderAMissingKeyCreatesIt) {
    std::u16string text;
    EXPECT_FALSE(os::read_registry_string(u"HKEY_LOCAL_MACHINE\\New\\Key", u"v", text));
    ce::HKEY key = 0;
    EXPECT_EQ(ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, u"New\\Key", 0, &key), 0);
    ce::reg_close_key(key);
}

// delete_registry_value returns true when the key itself is missing, but false when the key opens
// and the value is not there. Deleting one value leaves its neighbours listed.
TEST_F(RegistryByPath, DeletesKeysAndValues) {
    os::write_registry_dword(u"HKEY_CURRENT_USER\\A\\B", u"v", 1);
    os::write_registry_dword(u"HKEY_CURRENT_USER\\A\\B", u"w", 1);
    EXPECT_TRUE(os::delete_registry_value(u"HKEY_CURRENT_USER\\A\\B", u"v"));
    EXPECT_FALSE(os::delete_registry_value(u"HKEY_CURRENT_USER\\A\\B", u"v"));  // opened, nothing to delete
    EXPECT_TRUE(os::delete_registry_value(u"HKEY_CURRENT_USER\\Missing", u"v"));
    EXPECT_EQ(os::list_registry_values(u"HKEY_CURRENT_USER\\A\\B"), std::vector<std::u16string>{u"w"});

    // A root alone is never deleted, and neither is what lies under it.
    EXPECT_FALSE(os::delete_registry_key(u"HKEY_CURRENT_USER"));
    EXPECT_FALSE(os::delete_registry_key(u"HKEY_CURRENT_USER\\"));
    // An unknown root is refused before anything is opened.
    EXPECT_FALSE(os::delete_registry_key(u"HKEY_CURRENT_CONFIG\\A"));
    EXPECT_EQ(os::list_registry_keys(u"HKEY_CURRENT_USER\\A"), std::vector<std::u16string>{u"B"});
    // The key goes with its subkey B; a second delete finds nothing and returns false.
    EXPECT_TRUE(os::delete_registry_key(u"HKEY_CURRENT_USER\\A"));
    EXPECT_FALSE(os::delete_registry_key(u"HKEY_CURRENT_USER\\A"));
    EXPECT_TRUE(os::list_registry_keys(u"HKEY_CURRENT_USER\\A").empty());
}

// Lists come back in creation order, not sorted, and a 255-character key name and a 300-character
// value name come back whole. A missing key or an unknown root gives an empty list.
TEST_F(RegistryByPath, ListsInCreationOrderWhateverTheNameLength) {
    const std::u16string longest(255, u'k');
    const std::u16string long_value(300, u'v');
    for (const auto& name : {std::u16string(u"zeta"), longest, std::u16string(u"alpha")})
        os::write_registry_dword(u"HKEY_LOCAL_MACHINE\\L\\" + name, u"x", 1);
    for (const auto& name : {std::u16string(u"b"), long_value, std::u16string(u"a")})
        os::write_registry_dword(u"HKEY_LOCAL_MACHINE\\L", name, 1);
    EXPECT_EQ(os::list_registry_keys(u"HKEY_LOCAL_MACHINE\\L"),
              (std::vector<std::u16string>{u"zeta", longest, u"alpha"}));
    EXPECT_EQ(os::list_registry_values(u"HKEY_LOCAL_MACHINE\\L"),
              (std::vector<std::u16string>{u"b", long_value, u"a"}));
    EXPECT_TRUE(os::list_registry_keys(u"HKEY_LOCAL_MACHINE\\Missing").empty());
    EXPECT_TRUE(os::list_registry_values(u"HKEY_CURRENT_CONFIG\\L").empty());
}

}  // namespace
