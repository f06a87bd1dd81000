/*
 * Tests the registry-backed nodes against the test registry from EngineTest, whose helpers
 * (set_sz, get_dword, key_exists, subkeys) check keys directly. RegistryNode reads and writes a
 * live key and hands out cached child handles. A node from RegistryViewNode::Read must answer
 * every read as RegistryNode does and refuse every write. RegKey opens or creates keys, reads and
 * writes values, and walks subkeys in order.
 */
#include "engine/registry_node.h"
#include "engine/reg_key.h"
#include "engine_test.h"
#include "registry_view_node.h"

namespace engine {

namespace {

using namespace enginetest;

using RegistryNodeTest = EngineTest;

TEST_F(RegistryNodeTest, ValuesRoundTripAndKeylessNodesAreEmptyStores) {
    RegistryNode node(u"SOFTWARE\\Test");
    EXPECT_TRUE(node.SetString(u"text", u"hello"));
    EXPECT_TRUE(node.SetDword(u"number", 7));
    EXPECT_EQ(node.ReadString(u"text"), u"hello");
    EXPECT_EQ(node.ReadDword(u"number"), 7u);
    // The value is read back straight from the registry, without the node.
    EXPECT_EQ(get_sz(u"SOFTWARE\\Test", u"text"), u"hello");  // REG_SZ with terminator

    DWORD size = 64;
    // A null buffer makes the read fail even with room given.
    EXPECT_FALSE(node.GetString(u"text", nullptr, &size));
    EXPECT_FALSE(node.GetString(u"missing", std::u16string(32, u'\0').data(), &size));
    // Only four bytes make a DWORD.
    HKEY key = node.RawKey();
    // The value is only two bytes of binary, so it cannot read as a DWORD.
    const ce::BYTE two[2] = {1, 2};
    ce::reg_set_value_ex(key, u"short", ce::REG_BINARY, two, 2);
    DWORD value = 0;
    EXPECT_FALSE(node.GetDword(u"short", &value));
    // A string value also fails as a DWORD.
    EXPECT_FALSE(node.GetDword(u"text", &value));
    // Strings beyond the read limit read as missing.
    set_sz(u"SOFTWARE\\Test", u"long", std::u16string(300, u'x'));
    // The 300-character string reads as empty, the same as a missing value.
    EXPECT_EQ(node.ReadString(u"long"), u"");

    // With a zero key, each write, read, child call and delete fails or gives nothing.
    RegistryNode keyless(0, u"child");
    EXPECT_EQ(keyless.RawKey(), 0u);
    EXPECT_FALSE(keyless.SetDword(u"v", 1));
    EXPECT_FALSE(keyless.GetDword(u"v", &value));
    EXPECT_EQ(keyless.ChildCount(), 0u);
    EXPECT_FALSE(keyless.MakeChild(u"a"));
    EXPECT_FALSE(keyless.ChildAt(0));
    EXPECT_FALSE(keyless.DeleteAllChildren());
}

TEST_F(RegistryNodeTest, OpenChildNeverCreatesMakeChildDoes) {
    RegistryNode node(u"SOFTWARE\\Test");
    EXPECT_FALSE(node.OpenChild(u"Settings"));
    EXPECT_FALSE(key_exists(u"SOFTWARE\\Test\\Settings"));
    NodeHandle made = node.MakeChild(u"Settings");
    ASSERT_TRUE(made);
    EXPECT_TRUE(key_exists(u"SOFTWARE\\Test\\Settings"));
    // Both calls return the handle MakeChild cached.
    EXPECT_EQ(node.OpenChild(u"Settings"), made);
    EXPECT_EQ(node.MakeChild(u"Settings"), made);
}

TEST_F(RegistryNodeTest, ChildAtFollowsNameOrderAndPicksUpNewSubkeys) {
    RegistryNode node(u"SOFTWARE\\Test");
    node.MakeChild(u"b");
    node.MakeChild(u"a");
    ASSERT_EQ(node.ChildCount(), 2u);
    // Children come in name order even though "b" was made first.
    EXPECT_EQ(node.ChildAt(0)->Name(), u"a");
    EXPECT_EQ(node.ChildAt(1)->Name(), u"b");
    EXPECT_FALSE(node.ChildAt(2));
    EXPECT_FALSE(node.ChildAt(-1));

    set_dword(u"SOFTWARE\\Test\\0 added elsewhere", u"v", 1);  // another program
    // A key made outside the node is seen at once. It sorts first because '0' (0x30) comes before
    // 'a'.
    ASSERT_TRUE(node.ChildAt(0));
    EXPECT_EQ(node.ChildAt(0)->Name(), u"0 added elsewhere");
    EXPECT_EQ(node.ChildAt(0)->ReadDword(u"v"), 1u);
}

TEST_F(RegistryNodeTest, NamesDifferingInCaseAreSeparateCacheEntries) {
    RegistryNode node(u"SOFTWARE\\Test");
    // The registry takes "app" and "APP" as one key, while the cache holds two handles to it; a
    // write through one is read through the other.
    NodeHandle lower = node.MakeChild(u"app");
    NodeHandle upper = node.MakeChild(u"APP");
    EXPECT_NE(lower, upper);
    EXPECT_EQ(node.ChildCount(), 1u);  // one registry key
    upper->SetDword(u"v", 5);
    EXPECT_EQ(lower->ReadDword(u"v"), 5u);
}

TEST_F(RegistryNodeTest, DeleteAllChildrenAlsoForgetsTheCachedNodes) {
    RegistryNode node(u"SOFTWARE\\Test");
    // Each child gets a child of its own, so the delete must remove nested keys too.
    for (const char16_t* name : {u"one", u"two", u"three"}) node.MakeChild(name)->MakeChild(u"deep");
    node.SetDword(u"kept", 1);
    EXPECT_TRUE(node.DeleteAllChildren());
    EXPECT_EQ(node.ChildCount(), 0u);
    EXPECT_TRUE(subkeys(u"SOFTWARE\\Test").empty());
    // The node's own values stay.
    EXPECT_EQ(get_dword(u"SOFTWARE\\Test", u"kept"), 1u);

    // Writing again under the same names lands in live keys.
    node.MakeChild(u"one")->SetDword(u"v", 2);
    // The new MakeChild reaches a live key, not a handle left over from before the delete.
    EXPECT_EQ(get_dword(u"SOFTWARE\\Test\\one", u"v"), 2u);
}

// The read-only copy answers every read as the live node does, and refuses writes.
TEST_F(RegistryNodeTest, ViewNodeReadsAsTheRegistryNode) {
    RegistryNode live(u"SOFTWARE\\Test");
    live.SetDword(u"number", 7);
    live.SetString(u"text", u"hello");
    set_sz(u"SOFTWARE\\Test", u"long", std::u16string(300, u'x'));
    const ce::BYTE two[2] = {1, 2};
    ce::reg_set_value_ex(live.RawKey(), u"short", ce::REG_BINARY, two, 2);
    // Each child's "v" is its name's first code unit, for example 'b' = 98.
    for (const char16_t* name : {u"b", u"a", u"B2", u"Z"}) live.MakeChild(name)->SetDword(u"v", name[0]);
    live.MakeChild(u"a")->MakeChild(u"deep")->SetString(u"x", u"y");

    NodeHandle view = RegistryViewNode::Read(live.RawKey());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->ChildCount(), live.ChildCount());
    // i runs from -1 to ChildCount, so out-of-range indexes on both sides are compared too.
    for (int i = -1; i <= int(live.ChildCount()); ++i) {
        NodeHandle a = live.ChildAt(i), b = view->ChildAt(i);
        ASSERT_EQ(bool(a), bool(b)) << i;
        if (!a) continue;
        EXPECT_EQ(a->Name(), b->Name());
        // Reading "V" from live and "v" from the view shows that value names match in any case.
        EXPECT_EQ(a->ReadDword(u"V"), b->ReadDword(u"v"));
    }
    for (const char16_t* name : {u"number", u"TEXT", u"long", u"short", u"missing"}) {
        EXPECT_EQ(view->ReadString(name), live.ReadString(name)) << ce::to_utf8(name);
        // Both start at 1, so an output left untouched on failure compares equal too.
        DWORD a = 1, b = 1;
        EXPECT_EQ(view->GetDword(name, &b), live.GetDword(name, &a)) << ce::to_utf8(name);
        EXPECT_EQ(a, b);
    }
    // Too small a buffer: false, with the size needed.
    char16_t buffer[4];
    // sizeof buffer is 8 bytes.
    DWORD size = sizeof buffer;
    EXPECT_FALSE(view->GetString(u"text", buffer, &size));
    // 12 bytes are needed: "hello" is 5 code units, plus the terminator, × 2.
    EXPECT_EQ(size, 12u);
    EXPECT_FALSE(view->GetString(u"text", nullptr, &size));
    // Child names also match in any case through the view.
    EXPECT_EQ(view->OpenChild(u"A")->OpenChild(u"DEEP")->ReadString(u"x"), u"y");
    EXPECT_FALSE(view->OpenChild(u"c"));

    EXPECT_FALSE(view->SetDword(u"number", 8));
    EXPECT_FALSE(view->MakeChild(u"new"));
    EXPECT_FALSE(view->DeleteAllChildren());
    EXPECT_EQ(get_dword(u"SOFTWARE\\Test", u"number"), 7u);
    EXPECT_EQ(subkeys(u"SOFTWARE\\Test").size(), 4u);
    // A zero key gives no view at all.
    EXPECT_FALSE(RegistryViewNode::Read(0));
}

// A reader may hold several children of a copy at once, or a grandchild after its
// parent: each handle keeps answering for its own key while the others are walked.
TEST_F(RegistryNodeTest, ViewNodeChildrenHeldTogetherStayApart) {
    RegistryNode live(u"SOFTWARE\\Test");
    const std::u16string names[] = {u"a", u"b", u"c"};
    for (const auto& name : names) live.MakeChild(name)->MakeChild(u"inner")->SetString(u"of", name);
    NodeHandle view = RegistryViewNode::Read(live.RawKey());
    ASSERT_TRUE(view);
    NodeHandle a = view->ChildAt(0), b = view->ChildAt(1);
    // c's handle is dropped at once, and only its child is kept.
    NodeHandle inner_c = view->ChildAt(2)->OpenChild(u"inner");  // c dropped, its child held
    NodeHandle a_again = view->OpenChild(u"A");
    EXPECT_EQ(a->Name(), u"a");
    EXPECT_EQ(b->Name(), u"b");
    EXPECT_EQ(a_again->OpenChild(u"inner")->ReadString(u"of"), u"a");
    // Walking every child again must not disturb the handles held above.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view->ChildAt(i)->OpenChild(u"inner")->ReadString(u"of"), names[i]);
    EXPECT_EQ(inner_c->ReadString(u"of"), u"c");
    EXPECT_EQ(b->OpenChild(u"inner")->ReadString(u"of"), u"b");
}

TEST_F(RegistryNodeTest, RegKeyModes) {
    const RegKey hklm(ce::HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(hklm.IsValid());
    // A kOpen on a missing key fails and creates nothing.
    EXPECT_FALSE(RegKey(hklm, u"SOFTWARE\\Missing", RegKey::kOpen).IsValid());
    EXPECT_FALSE(key_exists(u"SOFTWARE\\Missing"));
    // Passing 2 as the mode also neither opens nor creates the key.
    EXPECT_FALSE(RegKey(hklm, u"SOFTWARE\\Missing", 2).IsValid());
    EXPECT_FALSE(key_exists(u"SOFTWARE\\Missing"));

    RegKey created(hklm, u"SOFTWARE\\Made", RegKey::kCreate);
    ASSERT_TRUE(created.IsValid());
    // A null name writes the key's default value.
    EXPECT_TRUE(created.SetString(nullptr, u"default"));
    EXPECT_TRUE(created.SetDword(u"Flags", 0));
    EXPECT_EQ(get_sz(u"SOFTWARE\\Made", nullptr), u"default");

    RegKey opened(hklm, u"SOFTWARE\\Made", RegKey::kOpen);
    std::u16string text;
    DWORD flags = 9;
    EXPECT_TRUE(opened.GetString(nullptr, &text, 260));
    EXPECT_EQ(text, u"default");
    EXPECT_TRUE(opened.GetDword(u"Flags", &flags));
    EXPECT_EQ(flags, 0u);

    const RegKey invalid(hklm, u"SOFTWARE\\Missing", RegKey::kOpen);
    // An invalid key fails reads instead of returning text.
    EXPECT_FALSE(invalid.GetString(nullptr, &text, 260));
}

TEST_F(RegistryNodeTest, RegKeyEnumeratesSubkeysInOrder) {
    for (const char16_t* name : {u"40C1", u"40C2", u"71"})
        set_dword(std::u16string(kShellKeys) + u"\\" + name, u"Flags", 1);
    RegKey keys(RegKey(ce::HKEY_LOCAL_MACHINE), kShellKeys, RegKey::kOpen);
    std::vector<std::u16string> seen;
    // The callback gets the parent key, so it can open each subkey during the walk and write to
    // it.
    keys.EnumSubkeys([&](RegKey& parent, std::u16string_view name) {
        seen.emplace_back(name);
        RegKey(parent, name, RegKey::kOpen).SetDword(u"Flags", 0);
    });
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"40C1", u"40C2", u"71"}));
    // The write made inside the walk reached the registry.
    EXPECT_EQ(get_dword(std::u16string(kShellKeys) + u"\\71", u"Flags"), 0u);
}

}  // namespace

}  // namespace engine
