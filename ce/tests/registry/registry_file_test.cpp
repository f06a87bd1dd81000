// The registry file across reboots, damaged files, and the registry as text.
#include <fstream>
#include <sstream>

#include "ce/registry_text.h"
#include "ce/text.h"
#include "registry/registry_file.h"
#include "registry_fixture.h"

namespace ce::test {
namespace {

std::string export_text(HKEY root, std::u16string_view sub_key) {
    std::ostringstream out;
    EXPECT_EQ(export_registry_text(root, sub_key, out), LONG(ERROR_SUCCESS));
    return out.str();
}

// Names that need escaping in the file, a default value, odd types and sizes.
void fill(HKEY key) {
    const BYTE bytes[] = {0, 1, 0xFF};
    const char16_t lone_surrogate[] = {u'a', 0xD800, u'%', 0};
    ASSERT_EQ(reg_set_value_ex(key, u"Bin", REG_BINARY, bytes, 3), LONG(ERROR_SUCCESS));
    ASSERT_EQ(reg_set_value_ex(key, nullptr, REG_SZ, bytes, 3), LONG(ERROR_SUCCESS));
    ASSERT_EQ(reg_set_value_ex(key, u"q\"uo\\te] \n%0041", 77, nullptr, 0), LONG(ERROR_SUCCESS));
    ASSERT_EQ(reg_set_value_ex(key, lone_surrogate, REG_DWORD, bytes, 2), LONG(ERROR_SUCCESS));
    ASSERT_EQ(RegistryTest::set_sz(key, u"Grüße €", u"Wert ✓"), LONG(ERROR_SUCCESS));
}

TEST_F(RegistryTest, EverythingWrittenReadsBackAfterAReboot) {
    HKEY key = create(u"SOFTWARE\\Koru\\Keyloom");
    ASSERT_EQ(set_dword(key, u"Version", 42), LONG(ERROR_SUCCESS));
    fill(key);
    fill(create(u"Software\\zz [odd] \\%41 ü", HKEY_CURRENT_USER));
    create(u"Empty\\Leaf", HKEY_USERS);
    fill(create(u"Last", HKEY_CLASSES_ROOT));
    std::vector<std::string> before;
    for (HKEY root : kRootOrder) before.push_back(export_text(root, u""));

    // A flush puts everything on disk: the files as they stand then boot the same tree.
    ASSERT_EQ(reg_flush_key(key), LONG(ERROR_SUCCESS));
    const auto saved = root_.parent_path() / (root_.filename().string() + "-saved");
    std::filesystem::remove_all(saved);
    std::filesystem::copy(root_, saved, std::filesystem::copy_options::recursive);
    halt();
    std::filesystem::remove_all(root_);
    std::filesystem::rename(saved, root_);
    boot();
    for (std::size_t i = 0; i < kRootOrder.size(); ++i)
        EXPECT_EQ(export_text(kRootOrder[i], u""), before[i]);
    HKEY again = 0;
    ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"software\\koru\\keyloom", 0, &again),
              LONG(ERROR_SUCCESS));
    EXPECT_EQ(query(again, u"Version"), (std::vector<BYTE>{42, 0, 0, 0}));

    // Later changes reach the file at shutdown without a flush.
    ASSERT_EQ(set_dword(again, u"Version", 43), LONG(ERROR_SUCCESS));
    reboot();
    const std::string compacted = read_host_file(file());
    EXPECT_NE(compacted.find("\"Version\"=4:2b000000"), std::string::npos);
    ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru\\Keyloom", 0, &again),
              LONG(ERROR_SUCCESS));
    EXPECT_EQ(query(again, u"Version"), (std::vector<BYTE>{43, 0, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(root_ / "registry.dat.tmp"));
    reboot();  // nothing changed: the file is not rewritten
    EXPECT_EQ(read_host_file(file()), compacted);
}

TEST_F(RegistryTest, ADamagedFileBootsEmptyAndIsKeptAside) {
    HKEY key = create(u"SOFTWARE\\Koru");
    fill(key);
    halt();
    const std::string good = read_host_file(file());
    ASSERT_GT(good.size(), 100u);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"cut at a line end", good.substr(0, good.rfind("end\n"))},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11)},
        {"empty", ""},
        {"newer version", "ce-registry 2\nend\n"},
        {"bad hex", "ce-registry 1\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=3:0g\nend\n"},
        {"bad utf-8", "ce-registry 1\n[HKEY_LOCAL_MACHINE\\\xc3\x28]\nend\n"},
        {"text after end", good + "[HKEY_USERS\\X]\n"},
        {"\\ in a key name", "ce-registry 1\n[HKLM\\A%005cB]\nend\n"},
    };
    write_host_file(root_ / "registry.dat.bad", "an older bad file");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_host_file(file(), c.bytes);
        boot();
        HKEY k = 0;
        EXPECT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, &k),
                  LONG(ERROR_FILE_NOT_FOUND));
        const std::string bad_name = "registry.dat.bad" + std::to_string(++n);
        bool traced = false;
        for (const auto& line : device_->trace_lines())
            traced = traced || (line.find(" 0 registry-corrupt " + file().string() +
                                          " is damaged (") != std::string::npos &&
                                line.find("kept as " + (root_ / bad_name).string()) !=
                                    std::string::npos);
        EXPECT_TRUE(traced);
        EXPECT_EQ(read_host_file(root_ / bad_name), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(file()));
        create(u"New");
        halt();
        EXPECT_NE(read_host_file(file()).find("[HKEY_LOCAL_MACHINE\\New]"), std::string::npos);
    }
    EXPECT_EQ(read_host_file(root_ / "registry.dat.bad"), "an older bad file");
    boot();  // the saved file is sound
    for (const auto& line : device_->trace_lines())
        EXPECT_EQ(line.find("registry-corrupt"), std::string::npos) << line;
}

TEST_F(RegistryTest, AFileWrittenByHandIsRead) {
    halt();
    write_host_file(file(),
                    "ce-registry 1\r\n"
                    "; comment\r\n"
                    "\r\n"
                    "[hklm\\A\\B%0043]\r\n"
                    "@=1:41000000\r\n"
                    "\"x\"=4:2A000000\r\n"
                    "\"x\"=4:2b000000\r\n"
                    "[HKEY_LOCAL_MACHINE\\a]\r\n"
                    "\"e\"=0:\r\n"
                    "end\r\n");
    boot();
    HKEY key = 0;
    ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"A", 0, &key), LONG(ERROR_SUCCESS));
    EXPECT_EQ(export_text(key, u""),
              "[HKEY_LOCAL_MACHINE\\A]\n\"e\"=hex(0):\n\n"
              "[HKEY_LOCAL_MACHINE\\A\\BC]\n@=\"A\"\n\"x\"=dword:0000002b\n\n");
}

// A large tree's text handed on in pieces is the whole text; a piece that cannot be
// written ends the writing with its error.
TEST(RegistryFileText, WrittenInPiecesIsTheWholeText) {
    std::string file = "ce-registry 1\n";
    for (int k = 0; k < 300; ++k) {
        file += "[HKEY_LOCAL_MACHINE\\K" + std::to_string(k) + "]\n";
        for (int v = 0; v < 10; ++v) file += "\"v" + std::to_string(v) + "\"=3:" + std::string(64, 'a') + "\n";
    }
    file += "end\n";
    RegistryTree tree;
    std::string error;
    ASSERT_TRUE(parse_registry_file(file, tree, error)) << error;
    const std::string whole = format_registry_file(tree);

    std::string joined;
    int pieces = 0;
    EXPECT_EQ(write_registry_file(tree, [&](std::string_view piece) {
                  ++pieces;
                  joined += piece;
                  return 0;
              }),
              0);
    EXPECT_EQ(joined, whole);
    EXPECT_GT(pieces, 1);

    int calls = 0;
    EXPECT_EQ(write_registry_file(tree, [&](std::string_view) { return ++calls == 2 ? ENOSPC : 0; }), ENOSPC);
    EXPECT_EQ(calls, 2);
}

TEST(RegistryText, PathsNameTheirRoot) {
    const struct {
        std::u16string_view text;
        bool ok;
        HKEY root;
        std::u16string_view sub_key;
    } cases[] = {
        {u"HKLM\\SOFTWARE\\Koru\\Keyloom", true, HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru\\Keyloom"},
        {u"hkey_current_user\\Software", true, HKEY_CURRENT_USER, u"Software"},
        {u"HKCR", true, HKEY_CLASSES_ROOT, u""},
        {u"HKU\\", true, HKEY_USERS, u""},
        {u"HKEY_USERS\\.Default", true, HKEY_USERS, u".Default"},
        {u"HKLMX\\A", false, 0, u""},
        {u"\\HKLM\\A", false, 0, u""},
        {u"", false, 0, u""},
    };
    for (const auto& c : cases) {
        RegistryPath path;
        EXPECT_EQ(parse_registry_path(c.text, path), c.ok) << to_utf8(c.text);
        if (!c.ok) continue;
        EXPECT_EQ(path.root, c.root);
        EXPECT_EQ(path.sub_key, c.sub_key);
    }
    EXPECT_EQ(registry_root_name(HKEY_LOCAL_MACHINE), u"HKEY_LOCAL_MACHINE");
    EXPECT_EQ(registry_root_name(0x1234), u"");
}

TEST_F(RegistryTest, ExportsInRegFileStyle) {
    HKEY key = create(u"SOFTWARE\\Koru");
    const BYTE bin[] = {1, 0xAB};
    const char16_t multi[] = u"a\0b\0";
    ASSERT_EQ(set_sz(key, nullptr, u"C:\\say \"hi\""), LONG(ERROR_SUCCESS));
    ASSERT_EQ(set_dword(key, u"Version", 42), LONG(ERROR_SUCCESS));
    ASSERT_EQ(reg_set_value_ex(key, u"Data", REG_BINARY, bin, 2), LONG(ERROR_SUCCESS));
    ASSERT_EQ(
        reg_set_value_ex(key, u"Multi", REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), 10),
        LONG(ERROR_SUCCESS));
    ASSERT_EQ(reg_set_value_ex(key, u"Odd", REG_SZ, bin, 2), LONG(ERROR_SUCCESS));
    ASSERT_EQ(reg_set_value_ex(key, u"Short", REG_DWORD, bin, 2), LONG(ERROR_SUCCESS));
    ASSERT_EQ(reg_set_value_ex(key, u"Q", 11, bin, 1), LONG(ERROR_SUCCESS));
    create(u"Sub", key);
    const std::string expected =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Koru]\n"
        "@=\"C:\\\\say \\\"hi\\\"\"\n"
        "\"Version\"=dword:0000002a\n"
        "\"Data\"=hex:01,ab\n"
        "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
        "\"Odd\"=hex(1):01,ab\n"
        "\"Short\"=hex(4):01,ab\n"
        "\"Q\"=hex(b):01\n"
        "\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Koru\\Sub]\n"
        "\n";
    EXPECT_EQ(export_text(HKEY_LOCAL_MACHINE, u"software\\koru"), expected);
    const auto out = root_ / "export.reg";
    ASSERT_EQ(export_registry_text(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru", out),
              LONG(ERROR_SUCCESS));
    EXPECT_EQ(read_host_file(out), expected);
    std::ostringstream none;
    EXPECT_EQ(export_registry_text(HKEY_LOCAL_MACHINE, u"Missing", none),
              LONG(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace ce::test
