// The read-only subtree copy: what it holds, its order, its lookups and its errors.
#include "ce/registry_view.h"

#include <algorithm>
#include <cstring>

#include "registry_fixture.h"

namespace ce::test {
namespace {

// Collects the names of a key's children by index, from 0 to child_count - 1, in the order the
// view keeps them.
std::vector<std::u16string> children(const RegistryView& view, RegistryView::Key key) {
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0; i < view.child_count(key); ++i) names.emplace_back(view.name(view.child(key, i)));
    return names;
}

TEST_F(RegistryTest, ViewCopiesTheSubtreeWithChildrenInNameOrder) {
    HKEY top = create(u"SOFTWARE\\Top");
    // Names whose code-unit order differs from their case-insensitive order.
    for (const char16_t* name : {u"b", u"a", u"B2", u"_"}) create(name, top);
    HKEY deep = create(u"a\\deep", top);
    ASSERT_EQ(set_sz(top, u"Text", u"hello"), LONG(ERROR_SUCCESS));
    ASSERT_EQ(set_dword(deep, nullptr, 7), LONG(ERROR_SUCCESS));

    RegistryView view;
    // The path is looked up in another case, yet the copy's root (key 0) keeps its stored name
    // "Top".
    ASSERT_EQ(reg_read_view(HKEY_LOCAL_MACHINE, u"software\\TOP", view), LONG(ERROR_SUCCESS));
    EXPECT_EQ(view.name(0), u"Top");
    // Code-unit order: upper case before "_" before lower case.
    EXPECT_EQ(children(view, 0), (std::vector<std::u16string>{u"B2", u"_", u"a", u"b"}));
    // An index one past the last child gives kNone.
    EXPECT_EQ(view.child(0, 4), RegistryView::kNone);

    RegistryView::Value value;
    ASSERT_TRUE(view.find_value(0, u"TEXT", value));
    EXPECT_EQ(value.name, u"Text");
    EXPECT_EQ(value.type, REG_SZ);
    // 12 bytes is (5 + 1) × 2: the five UTF-16 units of "hello" plus a terminator.
    EXPECT_EQ(value.data.size(), 12u);
    // A prefix of a name does not match it.
    EXPECT_FALSE(view.find_value(0, u"Tex", value));

    const RegistryView::Key a = view.find_child(0, u"A");
    ASSERT_NE(a, RegistryView::kNone);
    const RegistryView::Key d = view.find_child(a, u"Deep");
    ASSERT_NE(d, RegistryView::kNone);
    ASSERT_TRUE(view.find_value(d, u"", value));  // the default value
    EXPECT_EQ(value.type, REG_DWORD);
    EXPECT_EQ(view.find_child(0, u"missing"), RegistryView::kNone);

    // A copy: later changes do not reach it.
    ASSERT_EQ(set_sz(top, u"Text", u"changed and longer"), LONG(ERROR_SUCCESS));
    ASSERT_EQ(reg_delete_key(top, u"a"), LONG(ERROR_SUCCESS));
    ASSERT_TRUE(view.find_value(0, u"Text", value));
    EXPECT_EQ(value.data.size(), 12u);
    EXPECT_EQ(view.child_count(a), 1u);
}

// A tree larger than the blocks the copy is kept in: more keys than one block of key
// records and a value larger than a block of bytes.
TEST_F(RegistryTest, ViewOfALargeTreeHoldsEveryKeyAndValue) {
    HKEY top = create(u"SOFTWARE\\Large");
    std::vector<std::u16string> names;
    for (int i = 0; i < 3000; ++i) {
        names.push_back(u"k" + from_utf8(std::to_string(i)));
        HKEY child = create(names.back().c_str(), top);
        ASSERT_EQ(set_sz(child, u"Text", names.back()), LONG(ERROR_SUCCESS));
        ASSERT_EQ(set_dword(child, u"n", DWORD(i)), LONG(ERROR_SUCCESS));
        reg_close_key(child);
    }
    // 100 KiB filled with i × 13 kept to a byte.
    std::vector<BYTE> big(100 * 1024);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = BYTE(i * 13);
    ASSERT_EQ(reg_set_value_ex(top, u"Big", REG_BINARY, big.data(), DWORD(big.size())), LONG(ERROR_SUCCESS));

    RegistryView view;
    // A nullptr path views the handle's key itself.
    ASSERT_EQ(reg_read_view(top, nullptr, view), LONG(ERROR_SUCCESS));
    // Sorting std::u16string is code-unit order, so "k10" comes before "k2", matching the view's
    // child order.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(view.child_count(0), names.size());
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        const RegistryView::Key child = view.child(0, i);
        ASSERT_EQ(view.name(child), names[i]);
        RegistryView::Value text, n;
        ASSERT_TRUE(view.find_value(child, u"text", text));
        ASSERT_TRUE(view.find_value(child, u"N", n));
        // Only the name's own units are compared, leaving out any terminator.
        EXPECT_EQ(std::u16string_view(reinterpret_cast<const char16_t*>(text.data.data()), names[i].size()), names[i]);
        DWORD number = 0;
        std::memcpy(&number, n.data.data(), 4);
        // Each name is "k" followed by its index, so substr(1) gives the number that was stored.
        EXPECT_EQ(number, DWORD(std::stoi(to_utf8(names[i]).substr(1))));
    }
    RegistryView::Value value;
    ASSERT_TRUE(view.find_value(0, u"Big", value));
    EXPECT_TRUE(std::equal(value.data.begin(), value.data.end(), big.begin(), big.end()));
    reg_close_key(top);
}

// A missing path, the handle of a deleted key and a handle never issued each fail with their own
// error, and the view stays empty. A root with no children still gives a view with no children.
TEST_F(RegistryTest, ViewOfWhatCannotBeOpenedFails) {
    HKEY gone = create(u"SOFTWARE\\Gone");
    ASSERT_EQ(reg_delete_key(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone"), LONG(ERROR_SUCCESS));
    RegistryView view;
    EXPECT_EQ(reg_read_view(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Missing", view), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(reg_read_view(gone, nullptr, view), LONG(ERROR_KEY_DELETED));
    EXPECT_EQ(reg_read_view(0x1234, nullptr, view), LONG(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(view.empty());
    ASSERT_EQ(reg_read_view(HKEY_USERS, nullptr, view), LONG(ERROR_SUCCESS));
    EXPECT_EQ(view.child_count(0), 0u);
}

}  // namespace
}  // namespace ce::test
