// Keys and values through the registry functions: names, deletion, sizing rules,
// enumeration order, handles.
#include <cstring>
#include <functional>
#include <thread>

#include "ce/kernel.h"
#include "ce/text.h"
#include "registry/registry_area.h"
#include "registry_fixture.h"

namespace ce::test {
namespace {

// Case folding beyond ASCII, and names that only look alike, for keys and values.
TEST_F(RegistryTest, NamesFoldTheirCaseBeyondAscii) {
    // create makes the key under HKEY_LOCAL_MACHINE, where the reopen below finds it.
    HKEY key = create(u"SOFTWARE\\\u00c4pfel");
    ASSERT_EQ(set_dword(key, u"Gr\u00d6SSE", 1), LONG(ERROR_SUCCESS));
    ASSERT_EQ(set_dword(key, u"\u03a3igma", 2), LONG(ERROR_SUCCESS));
    HKEY same = 0;
    // The path is given with its letters in the other case, the non-ASCII one included.
    ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"software\\\u00e4PFEL", 0, &same), LONG(ERROR_SUCCESS));
    // Only case pairs match: spelling a non-ASCII letter with ASCII ones, or dropping the last
    // letter, names a different value.
    struct Case {
        const char16_t* name;
        bool found;
    } cases[] = {{u"gr\u00f6sse", true}, {u"GR\u00d6SSE", true}, {u"\u03c3IGMA", true},
                 {u"grosse", false},     {u"Gr\u00d6SS", false}, {u"sigma", false}};
    for (const Case& c : cases) {
        LONG rc = 0;
        query(same, c.name, &rc);
        EXPECT_EQ(rc, c.found ? LONG(ERROR_SUCCESS) : LONG(ERROR_FILE_NOT_FOUND)) << to_utf8(c.name);
    }
    DWORD values = 0;
    ASSERT_EQ(reg_query_info_key(same, nullptr, nullptr, &values, nullptr, nullptr), LONG(ERROR_SUCCESS));
    // There are still two values, so no spelling above made a new one.
    EXPECT_EQ(values, 2u);
}

TEST_F(RegistryTest, NamesDifferingOnlyInCaseReachTheSameKeyAndValue) {
    HKEY key = create(u"Software\\Koru\\Keyloom");
    ASSERT_EQ(set_sz(key, u"Lang", u"English"), LONG(ERROR_SUCCESS));

    HKEY other = 0;
    ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KORU\\keyloom", KEY_READ, &other), LONG(ERROR_SUCCESS));
    // Value names also match regardless of case.
    EXPECT_EQ(query_sz(other, u"LANG"), u"English");
    // A write under another case replaces the value; the first spelling stays.
    ASSERT_EQ(set_sz(other, u"lang", u"Deutsch"), LONG(ERROR_SUCCESS));
    DWORD disposition = 0;
    HKEY again = 0;
    ASSERT_EQ(reg_create_key_ex(HKEY_LOCAL_MACHINE, u"software\\koru\\KEYLOOM", 0, &again, &disposition),
              LONG(ERROR_SUCCESS));
    // Creating an existing key under another case opens it.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(query_sz(again, u"Lang"), u"Deutsch");

    char16_t name[32];
    DWORD size = 32, values = 0;
    ASSERT_EQ(reg_enum_value(key, 0, name, &size, nullptr, nullptr, nullptr), LONG(ERROR_SUCCESS));
    // The returned size excludes the NUL, and the name keeps the spelling of its first write.
    EXPECT_EQ(std::u16string(name, size), u"Lang");
    ASSERT_EQ(reg_query_info_key(key, nullptr, nullptr, &values, nullptr, nullptr), LONG(ERROR_SUCCESS));
    // There is still one value after the write under "lang".
    EXPECT_EQ(values, 1u);
    size = 32;
    HKEY koru = create(u"SOFTWARE\\KORU");
    ASSERT_EQ(reg_enum_key_ex(koru, 0, name, &size), LONG(ERROR_SUCCESS));
    // The key keeps its first spelling even when reached as KORU.
    EXPECT_EQ(std::u16string(name, size), u"Keyloom");
}

// Every change moves the count; reads, failed calls and opening existing keys do not.
TEST_F(RegistryTest, TheChangeCountMovesWithEveryChange) {
    HKEY key = create(u"Software\\Koru");
    HKEY sub = 0;
    DWORD value = 0, size = 4;
    // Each call is listed with whether it must move the count. The order matters: "open" needs the
    // A\B made by "create", and the deletes need what the earlier calls made.
    struct Case {
        const char* what;
        std::function<LONG()> call;
        bool changes;
    } cases[] = {
        {"set", [&] { return set_dword(key, u"Log", 1); }, true},
        {"set the same again", [&] { return set_dword(key, u"Log", 1); }, true},
        {"query", [&] { return reg_query_value_ex(key, u"Log", nullptr, reinterpret_cast<BYTE*>(&value), &size); },
         false},
        {"create", [&] { return reg_create_key_ex(key, u"A\\B", 0, &sub, nullptr); }, true},
        {"open", [&] { return reg_create_key_ex(key, u"a\\b", 0, &sub, nullptr); }, false},
        {"delete a value", [&] { return reg_delete_value(key, u"Log"); }, true},
        {"delete a missing value", [&] { return reg_delete_value(key, u"Log"); }, false},
        {"delete a key", [&] { return reg_delete_key(key, u"A"); }, true},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = reg_change_count();
        c.call();
        // Only whether the count moved is checked, not by how much.
        EXPECT_EQ(reg_change_count() != before, c.changes) << c.what;
    }
}

TEST_F(RegistryTest, CreateMakesParentsAndPathsIgnoreEmptyNames) {
    DWORD disposition = 0;
    HKEY key = 0;
    // Doubled and trailing separators make empty names that are skipped, so this call makes A, A\B
    // and A\B\C.
    ASSERT_EQ(reg_create_key_ex(HKEY_CURRENT_USER, u"A\\\\B\\C\\", 0, &key, &disposition), LONG(ERROR_SUCCESS));
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY b = 0;
    // A\B, made on the way, exists as a key of its own.
    EXPECT_EQ(reg_open_key_ex(HKEY_CURRENT_USER, u"a\\b", 0, &b), LONG(ERROR_SUCCESS));
    // HKEY_LOCAL_MACHINE holds a separate tree.
    EXPECT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"A", 0, &b), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(reg_open_key_ex(HKEY_CURRENT_USER, u"A\\B\\C\\D", 0, &b), LONG(ERROR_FILE_NOT_FOUND));
    // Names have a platform limit.
    std::u16string long_name(256, u'x');
    // 256 characters is one over the 255-character key name accepted in the next test.
    EXPECT_EQ(reg_create_key_ex(HKEY_CURRENT_USER, long_name.c_str(), 0, &b, nullptr), LONG(ERROR_INVALID_PARAMETER));
}

// Names as long as the platform allows are kept whole, in their case; one character
// more is refused and changes nothing.
TEST_F(RegistryTest, NamesUpToThePlatformLimitsAreKeptWhole) {
    std::u16string key_name(255, u'k');
    // The capital first letter checks that the case is kept.
    key_name[0] = u'K';
    HKEY key = 0;
    ASSERT_EQ(reg_create_key_ex(HKEY_CURRENT_USER, key_name.c_str(), 0, &key, nullptr), LONG(ERROR_SUCCESS));
    std::u16string value_name(16383, u'v');
    value_name.back() = u'V';
    const DWORD one = 1;
    // 16383 characters is the longest value name accepted; 16384 is refused below.
    ASSERT_EQ(reg_set_value_ex(key, value_name.c_str(), REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              LONG(ERROR_SUCCESS));
    const std::u16string too_long(16384, u'v');
    EXPECT_EQ(reg_set_value_ex(key, too_long.c_str(), REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              LONG(ERROR_INVALID_PARAMETER));

    // 16384 slots hold the longest value name plus its NUL.
    std::vector<char16_t> name(16384);
    DWORD size = DWORD(name.size());
    ASSERT_EQ(reg_enum_key_ex(HKEY_CURRENT_USER, 0, name.data(), &size), LONG(ERROR_SUCCESS));
    EXPECT_EQ(std::u16string(name.data(), size), key_name);
    size = DWORD(name.size());
    ASSERT_EQ(reg_enum_value(key, 0, name.data(), &size, nullptr, nullptr, nullptr), LONG(ERROR_SUCCESS));
    EXPECT_EQ(std::u16string(name.data(), size), value_name);
    size = DWORD(name.size());
    EXPECT_EQ(reg_enum_value(key, 1, name.data(), &size, nullptr, nullptr, nullptr), LONG(ERROR_NO_MORE_ITEMS));
    std::u16string upper = value_name;
    // Every 'v' becomes 'V', so the query has to fold case across all 16383 characters.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char16_t c) { return c == u'v' ? u'V' : c; });
    EXPECT_EQ(query(key, upper.c_str()), std::vector<BYTE>({1, 0, 0, 0}));
    reg_close_key(key);
}

TEST_F(RegistryTest, DeletingAKeyRemovesItsSubtreeAndItsHandlesFailCleanly) {
    HKEY a = create(u"A");
    HKEY c = create(u"A\\B\\C");
    ASSERT_EQ(set_dword(c, u"n", 7), LONG(ERROR_SUCCESS));
    HKEY keep = create(u"Keep");
    // Deleting by the lowercase name takes A with B, C and C's value, while the handles a and c
    // stay open.
    ASSERT_EQ(reg_delete_key(HKEY_LOCAL_MACHINE, u"a"), LONG(ERROR_SUCCESS));

    HKEY sub = 0;
    DWORD size = 4, value = 0;
    char16_t name[8];
    DWORD name_size = 8;
    // Each rc is computed as the array is built, in declaration order, and all of them after the
    // delete. Every call through a handle to a deleted key must report ERROR_KEY_DELETED.
    struct Case {
        const char* what;
        LONG rc;
    } cases[] = {
        {"query", reg_query_value_ex(c, u"n", nullptr, reinterpret_cast<BYTE*>(&value), &size)},
        {"set", set_dword(c, u"m", 1)},
        {"create under", reg_create_key_ex(c, u"D", 0, &sub, nullptr)},
        {"open under", reg_open_key_ex(a, u"B", 0, &sub)},
        {"enum", reg_enum_key_ex(a, 0, name, &name_size)},
        {"info", reg_query_info_key(a, nullptr, nullptr, nullptr, nullptr, nullptr)},
        {"delete value", reg_delete_value(c, u"n")},
        {"delete self", reg_delete_key(c, nullptr)},
    };
    for (const auto& k : cases) EXPECT_EQ(k.rc, LONG(ERROR_KEY_DELETED)) << k.what;

    // Nothing of the subtree can still be reached by path.
    EXPECT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"A\\B\\C", 0, &sub), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(reg_delete_key(HKEY_LOCAL_MACHINE, u"A"), LONG(ERROR_FILE_NOT_FOUND));
    // Closing a deleted key's handle still succeeds once; the second close finds no handle.
    EXPECT_EQ(reg_close_key(c), LONG(ERROR_SUCCESS));
    EXPECT_EQ(reg_close_key(c), LONG(ERROR_INVALID_HANDLE));
    // A key of the same name starts empty; its sibling is untouched.
    HKEY fresh = create(u"A");
    DWORD sub_keys = 1;
    ASSERT_EQ(reg_query_info_key(fresh, &sub_keys, nullptr, nullptr, nullptr, nullptr), LONG(ERROR_SUCCESS));
    // sub_keys starts at 1, so a call that left it untouched would fail this check.
    EXPECT_EQ(sub_keys, 0u);
    // A null sub key name opens Keep itself.
    EXPECT_EQ(reg_open_key_ex(keep, nullptr, 0, &sub), LONG(ERROR_SUCCESS));
    // A key deletes itself through an empty sub key; roots cannot be deleted.
    EXPECT_EQ(reg_delete_key(fresh, u""), LONG(ERROR_SUCCESS));
    EXPECT_EQ(set_dword(fresh, u"x", 1), LONG(ERROR_KEY_DELETED));
    EXPECT_EQ(reg_delete_key(HKEY_LOCAL_MACHINE, nullptr), LONG(ERROR_ACCESS_DENIED));
}

TEST_F(RegistryTest, QueriesFollowThePlatformSizingRules) {
    HKEY key = create(u"Sizes");
    std::u16string text(299, u'x');  // 600 bytes with its NUL
    ASSERT_EQ(set_sz(key, u"Long", text), LONG(ERROR_SUCCESS));

    std::vector<BYTE> buffer(520, 0xCD);
    DWORD size = 520, type = 0;
    // 520 bytes cannot hold the 600-byte string. The call reports ERROR_MORE_DATA with the size
    // needed and writes nothing, so all 520 bytes stay 0xCD.
    EXPECT_EQ(reg_query_value_ex(key, u"Long", &type, buffer.data(), &size), LONG(ERROR_MORE_DATA));
    EXPECT_EQ(size, 600u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xCD), 520);

    size = 0;
    // With no buffer, the call succeeds and only reports the size.
    EXPECT_EQ(reg_query_value_ex(key, u"Long", nullptr, nullptr, &size), LONG(ERROR_SUCCESS));
    EXPECT_EQ(size, 600u);
    buffer.assign(600, 0xCD);
    EXPECT_EQ(reg_query_value_ex(key, u"Long", nullptr, buffer.data(), &size), LONG(ERROR_SUCCESS));
    EXPECT_EQ(std::memcmp(buffer.data(), text.c_str(), 600), 0);

    // Enumeration: the same rule for data and for names (the name size asked for
    // counts the NUL; the one returned does not).
    char16_t name[4] = {u'#', u'#', u'#', u'#'};
    DWORD name_size = 4;
    size = 520;
    buffer.assign(520, 0xCD);
    // A 4-character name buffer cannot hold "Long" plus its NUL. The size comes back as 5, the
    // name is untouched, and the data follows the same rule.
    EXPECT_EQ(reg_enum_value(key, 0, name, &name_size, nullptr, buffer.data(), &size), LONG(ERROR_MORE_DATA));
    EXPECT_EQ(size, 600u);
    EXPECT_EQ(name_size, 5u);
    EXPECT_EQ(name[0], u'#');
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xCD), 520);
    char16_t big[5];
    name_size = 5;
    // Five characters fit the name and its NUL; the size returned is 4.
    EXPECT_EQ(reg_enum_value(key, 0, big, &name_size, nullptr, nullptr, nullptr), LONG(ERROR_SUCCESS));
    EXPECT_EQ(name_size, 4u);
    EXPECT_EQ(std::u16string(big), u"Long");

    // Values of any type and size, REG_SZ not checked; the default value by null or "".
    const BYTE odd[3] = {1, 2, 3};
    // A null name writes the default value; 3 bytes are kept under REG_SZ even though that is not
    // whole UTF-16 text.
    ASSERT_EQ(reg_set_value_ex(key, nullptr, REG_SZ, odd, 3), LONG(ERROR_SUCCESS));
    // Any type number is stored as given, here with no data.
    ASSERT_EQ(reg_set_value_ex(key, u"Empty", 0x1234, nullptr, 0), LONG(ERROR_SUCCESS));
    LONG rc = 0;
    EXPECT_EQ(query(key, u"", &rc, &type), std::vector<BYTE>(odd, odd + 3));
    EXPECT_EQ(type, REG_SZ);
    EXPECT_TRUE(query(key, u"Empty", &rc, &type).empty());
    EXPECT_EQ(type, 0x1234u);
    EXPECT_EQ(rc, LONG(ERROR_SUCCESS));
    query(key, u"Missing", &rc);
    EXPECT_EQ(rc, LONG(ERROR_FILE_NOT_FOUND));
    // A null data pointer with a nonzero size is refused.
    EXPECT_EQ(reg_set_value_ex(key, u"Bad", REG_BINARY, nullptr, 4), LONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(reg_delete_value(key, u""), LONG(ERROR_SUCCESS));
    // The empty name deleted the default value just above, so the null name finds nothing.
    EXPECT_EQ(reg_delete_value(key, nullptr), LONG(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, EnumerationIsInCreationOrder) {
    HKEY key = create(u"Order");
    for (const char16_t* n : {u"zeta", u"Alpha", u"mid", u"beta"}) {
        HKEY sub = create(n, key);
        reg_close_key(sub);
        // Each name is both a subkey and a value, so both lists are checked against one order.
        ASSERT_EQ(set_dword(key, n, 1), LONG(ERROR_SUCCESS));
    }
    ASSERT_EQ(reg_delete_key(key, u"mid"), LONG(ERROR_SUCCESS));
    ASSERT_EQ(reg_delete_value(key, u"MID"), LONG(ERROR_SUCCESS));
    // A rewrite under another case keeps the value in its first slot and its first spelling.
    ASSERT_EQ(set_dword(key, u"ZETA", 2), LONG(ERROR_SUCCESS));  // keeps its place
    HKEY sub = create(u"Last", key);
    ASSERT_EQ(set_dword(key, u"Last", 1), LONG(ERROR_SUCCESS));

    auto keys = [&] {
        std::vector<std::u16string> out;
        char16_t name[16];
        DWORD size = 16;
        for (DWORD i = 0; reg_enum_key_ex(key, i, name, &size) == ERROR_SUCCESS; ++i, size = 16)
            out.emplace_back(name, size);
        return out;
    };
    auto values = [&] {
        std::vector<std::u16string> out;
        char16_t name[16];
        DWORD size = 16;
        for (DWORD i = 0; reg_enum_value(key, i, name, &size, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
             ++i, size = 16)
            out.emplace_back(name, size);
        return out;
    };
    const std::vector<std::u16string> expected = {u"zeta", u"Alpha", u"beta", u"Last"};
    EXPECT_EQ(keys(), expected);
    EXPECT_EQ(values(), expected);
    char16_t name[16];
    DWORD size = 16;
    // Index 4 is one past the four entries left.
    EXPECT_EQ(reg_enum_key_ex(key, 4, name, &size), LONG(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(reg_enum_value(key, 4, name, &size, nullptr, nullptr, nullptr), LONG(ERROR_NO_MORE_ITEMS));

    ASSERT_EQ(set_sz(key, u"LongerName", u"abc"), LONG(ERROR_SUCCESS));
    DWORD counts[5] = {};
    ASSERT_EQ(reg_query_info_key(key, &counts[0], &counts[1], &counts[2], &counts[3], &counts[4]), LONG(ERROR_SUCCESS));
    // The five counts are 4 subkeys; 5 for the longest subkey name, "Alpha"; 5 values once
    // LongerName is added; 10 for the longest value name, "LongerName"; and 8 data bytes, "abc"
    // and its NUL as four 2-byte characters.
    EXPECT_EQ(std::vector<DWORD>(counts, counts + 5), (std::vector<DWORD>{4, 5, 5, 10, 8}));
    reg_close_key(sub);
}

// Keeps every `round`-th of `kept`, the first among them, and hands the others to `drop`.
template <class Drop>
std::vector<int> thin_out(const std::vector<int>& kept, int round, Drop drop) {
    std::vector<int> next;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        // k counts positions in kept, not values, so round 3 over 0..299 keeps 0, 3, ..., 297: 100
        // of them.
        if (k % round == 0)
            next.push_back(kept[k]);
        else
            drop(kept[k]);
    }
    return next;
}

// Past a handful, a key's values are found through an index: every one stays reachable
// by any case while values come and go, and the order stays the creation order.
TEST_F(RegistryTest, AKeyWithManyValuesFindsEachAndKeepsTheirOrder) {
    HKEY key = create(u"Many");
    auto name_of = [](int i) { return u"Value" + from_utf8(std::to_string(i)); };
    auto upper_of = [](int i) { return u"VALUE" + from_utf8(std::to_string(i)); };
    std::vector<int> kept;
    // 300 values is far past the index's threshold.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(set_dword(key, name_of(i).c_str(), DWORD(i)), LONG(ERROR_SUCCESS));
        kept.push_back(i);
    }
    // Removing all but a few walks the key back below the index's threshold.
    for (int round : {3, 2, 2, 2}) {
        // Rounds of 3, 2, 2 and 2 leave 300, then 100, 50, 25 and finally 13 values.
        kept = thin_out(kept, round, [&](int i) {
            // Each value is deleted under its upper-case name and must then be gone under its
            // original one.
            EXPECT_EQ(reg_delete_value(key, upper_of(i).c_str()), LONG(ERROR_SUCCESS));
            EXPECT_EQ(reg_query_value_ex(key, name_of(i).c_str(), nullptr, nullptr, nullptr),
                      LONG(ERROR_FILE_NOT_FOUND));
        });
        ASSERT_EQ(set_dword(key, upper_of(kept.back()).c_str(), 7), LONG(ERROR_SUCCESS));  // in place
        for (std::size_t k = 0; k < kept.size(); ++k) {
            char16_t name[32];
            DWORD size = 32, data = 0, data_size = 4;
            ASSERT_EQ(reg_enum_value(key, DWORD(k), name, &size, nullptr, reinterpret_cast<BYTE*>(&data), &data_size),
                      LONG(ERROR_SUCCESS));
            EXPECT_EQ(std::u16string(name, size), name_of(kept[k]));
            // Only the rewritten last value holds 7; every other value still holds its own number.
            EXPECT_EQ(data, k + 1 == kept.size() ? 7u : DWORD(kept[k]));
            data_size = 4;
            ASSERT_EQ(
                reg_query_value_ex(key, upper_of(kept[k]).c_str(), nullptr, reinterpret_cast<BYTE*>(&data), &data_size),
                LONG(ERROR_SUCCESS));
        }
    }
    EXPECT_EQ(kept.size(), 13u);
    reg_close_key(key);
}

// Past a handful, a key's subkeys are found through an index too: each stays reachable
// by any case as its siblings are deleted around it, down below the index's threshold
// and up again.
TEST_F(RegistryTest, AKeyWithManySubkeysFindsEachAsTheyComeAndGo) {
    HKEY parent = create(u"Wide");
    auto name_of = [](int i) { return u"Sub" + from_utf8(std::to_string(i)); };
    auto upper_of = [](int i) { return u"SUB" + from_utf8(std::to_string(i)); };
    std::vector<int> kept;
    // 40 subkeys is past the index's threshold.
    for (int i = 0; i < 40; ++i) {
        reg_close_key(create(name_of(i).c_str(), parent));
        kept.push_back(i);
    }
    auto check = [&] {
        for (std::size_t k = 0; k < kept.size(); ++k) {
            char16_t name[16];
            DWORD size = 16;
            ASSERT_EQ(reg_enum_key_ex(parent, DWORD(k), name, &size), LONG(ERROR_SUCCESS));
            EXPECT_EQ(std::u16string(name, size), name_of(kept[k]));
            HKEY sub = 0;
            ASSERT_EQ(reg_open_key_ex(parent, upper_of(kept[k]).c_str(), 0, &sub), LONG(ERROR_SUCCESS));
            reg_close_key(sub);
        }
    };
    // Rounds of 3, 2 and 2 leave 40, then 14, 7 and finally 4 subkeys.
    for (int round : {3, 2, 2}) {
        kept = thin_out(kept, round, [&](int i) {
            // Each key is deleted under its upper-case name, then must be gone under its original
            // one.
            EXPECT_EQ(reg_delete_key(parent, upper_of(i).c_str()), LONG(ERROR_SUCCESS));
            HKEY sub = 0;
            EXPECT_EQ(reg_open_key_ex(parent, name_of(i).c_str(), 0, &sub), LONG(ERROR_FILE_NOT_FOUND));
        });
        check();
    }
    EXPECT_EQ(kept.size(), 4u);
    // Adding 20 brings the count to 24, back over the threshold, and the new keys follow the four
    // left.
    for (int i = 40; i < 60; ++i) {
        reg_close_key(create(name_of(i).c_str(), parent));
        kept.push_back(i);
    }
    check();
    reg_close_key(parent);
}

// A value's name and data lie inside the value while they are small and in a block of
// their own once they are not: the bytes stay right as a value crosses that line either
// way, as its neighbours move, and through the file.
TEST_F(RegistryTest, ValuesKeepTheirBytesAsTheyGrowShrinkAndMove) {
    HKEY key = create(u"Sizes");
    auto bytes = [](std::size_t size, int seed) {
        std::vector<BYTE> data(size);
        for (std::size_t i = 0; i < size; ++i) data[i] = BYTE(i * 7 + seed);
        return data;
    };
    auto set = [&](const char16_t* name, const std::vector<BYTE>& data) {
        ASSERT_EQ(reg_set_value_ex(key, name, REG_BINARY, data.data(), DWORD(data.size())), LONG(ERROR_SUCCESS));
    };
    // "Grow" is 8 bytes of name: 40 bytes of data still fit beside it, 41 do not.
    const std::vector<BYTE> before = bytes(4, 1), after = bytes(300, 2);
    set(u"Before", before);
    int seed = 3;
    // The sizes cross the 40-byte line both ways, repeat a size, and come back to 40 after 1000.
    for (std::size_t size : {4, 40, 41, 300, 300, 3, 0, 1000, 40}) {
        const std::vector<BYTE> data = bytes(size, seed++);
        set(u"Grow", data);
        EXPECT_EQ(query(key, u"GROW"), data) << size;
        char16_t name[8];
        DWORD name_size = 8;
        std::vector<BYTE> got(1000);
        DWORD got_size = DWORD(got.size());
        // Index 1 is used because Before was set first.
        ASSERT_EQ(reg_enum_value(key, 1, name, &name_size, nullptr, got.data(), &got_size), LONG(ERROR_SUCCESS));
        EXPECT_EQ(std::u16string(name, name_size), u"Grow");
        EXPECT_EQ(std::vector<BYTE>(got.begin(), got.begin() + got_size), data);
    }
    const std::u16string long_name(30, u'n');  // 60 bytes: on the heap with no data
    set(long_name.c_str(), {});
    set(u"After", after);
    ASSERT_EQ(reg_delete_value(key, u"Grow"), LONG(ERROR_SUCCESS));  // the rest move down
    EXPECT_EQ(query(key, u"Before"), before);
    EXPECT_EQ(query(key, long_name.c_str()), std::vector<BYTE>());
    EXPECT_EQ(query(key, u"After"), after);
    reg_close_key(key);

    // After the reboot, the key is read back from the file.
    reboot();
    key = create(u"Sizes");
    EXPECT_EQ(query(key, u"Before"), before);
    EXPECT_EQ(query(key, u"After"), after);
    LONG rc = 0;
    // The long-named empty value survives the reboot too.
    query(key, long_name.c_str(), &rc);
    EXPECT_EQ(rc, LONG(ERROR_SUCCESS));
    reg_close_key(key);
}

TEST_F(RegistryTest, BadHandlesAndMissingDeviceFail) {
    HKEY key = create(u"H");
    ASSERT_EQ(reg_close_key(key), LONG(ERROR_SUCCESS));
    HKEY out = 0;
    // A closed handle, null and two other values are all refused by each call.
    for (HKEY bad : {key, HKEY(0), HKEY(0x12345), HKEY(0x80000004)}) {
        EXPECT_EQ(reg_open_key_ex(bad, nullptr, 0, &out), LONG(ERROR_INVALID_HANDLE)) << bad;
        EXPECT_EQ(set_dword(bad, u"x", 1), LONG(ERROR_INVALID_HANDLE)) << bad;
        EXPECT_EQ(reg_close_key(bad), LONG(ERROR_INVALID_HANDLE)) << bad;
    }
    // Closing a root key succeeds.
    EXPECT_EQ(reg_close_key(HKEY_LOCAL_MACHINE), LONG(ERROR_SUCCESS));
    // Handle values are never reused.
    HKEY first = create(u"H"), second = create(u"H");
    EXPECT_NE(first, second);
    EXPECT_NE(first, key);

    std::thread([] {  // a host thread outside any HostScope
        HKEY k = 0;
        // Without a HostScope there is no device, so even a root key is an invalid handle.
        EXPECT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, nullptr, 0, &k), LONG(ERROR_INVALID_HANDLE));
    })
        .join();
}

TEST_F(RegistryTest, EmulatedProcessesShareTheRegistryAndTheirKeysCloseAtExit) {
    HKEY key = create(u"Shared");
    ASSERT_EQ(set_dword(key, u"in", 41), LONG(ERROR_SUCCESS));
    ProgramImage image;
    HKEY k = 0;  // the handle the program used last, closed by its end
    // The program opens the key under another case, leaves a subkey handle open, and writes in + 1
    // to out.
    image.entry = [&k](Instance, std::u16string_view, int) {
        HKEY leaked = 0;
        if (reg_open_key_ex(HKEY_LOCAL_MACHINE, u"SHARED", 0, &k) != ERROR_SUCCESS) return 1;
        reg_create_key_ex(k, u"Leaked", 0, &leaked, nullptr);  // never closed
        DWORD v = 0, size = 4;
        reg_query_value_ex(k, u"in", nullptr, reinterpret_cast<BYTE*>(&v), &size);
        ++v;
        reg_set_value_ex(k, u"out", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
        return 0;
    };
    device_->install_program(u"\\Windows\\reg.exe", image);
    auto& area = device_->area<RegistryArea>();
    const std::size_t before = area.open_handle_count();
    DWORD pid = device_->start(u"\\Windows\\reg.exe");
    ASSERT_NE(pid, 0u);
    EXPECT_EQ(device_->wait_process(pid), 0u);
    // Every handle the program left open was closed at its end.
    EXPECT_EQ(area.open_handle_count(), before);
    DWORD out = 0, size = 4;
    // The program's last handle no longer works from the host.
    EXPECT_EQ(reg_query_value_ex(k, u"out", nullptr, reinterpret_cast<BYTE*>(&out), &size), LONG(ERROR_INVALID_HANDLE));
    ASSERT_EQ(reg_query_value_ex(key, u"out", nullptr, reinterpret_cast<BYTE*>(&out), &size), LONG(ERROR_SUCCESS));
    // 41, as read by the program, plus one.
    EXPECT_EQ(out, 42u);
}

TEST_F(RegistryTest, ConcurrentHostThreadsKeepTheTreeConsistent) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            // Each host thread needs its own HostScope to reach the device.
            HostScope scope(*device_);
            // Each thread works on its own key, from Load\T0 to Load\T3.
            std::u16string path = u"Load\\T" + std::u16string(1, char16_t(u'0' + t));
            for (int i = 0; i < 200; ++i) {
                HKEY k = create(path.c_str());
                EXPECT_EQ(set_dword(k, u"i", DWORD(i)), LONG(ERROR_SUCCESS));
                EXPECT_EQ(query(k, u"i").size(), 4u);
                // Every third pass deletes the key while its handle k is open, and the next pass
                // makes it again.
                if (i % 3 == 0) reg_delete_key(HKEY_LOCAL_MACHINE, path.c_str());
                reg_close_key(k);
            }
        });
    }
    for (auto& t : threads) t.join();
    HKEY load = create(u"Load");
    DWORD sub_keys = 0;
    ASSERT_EQ(reg_query_info_key(load, &sub_keys, nullptr, nullptr, nullptr, nullptr), LONG(ERROR_SUCCESS));
    EXPECT_EQ(sub_keys, 4u);  // i = 199 is not a multiple of 3: every key stays
}

}  // namespace
}  // namespace ce::test
