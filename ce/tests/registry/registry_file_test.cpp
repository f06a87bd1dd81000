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
    for (std::size_t i = 0; i < kRootOrder.size(); ++i) EXPECT_EQ(export_text(kRootOrder[i], u""), before[i]);
    HKEY again = 0;
    ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"software\\koru\\keyloom", 0, &again), LONG(ERROR_SUCCESS));
    EXPECT_EQ(query(again, u"Version"), (std::vector<BYTE>{42, 0, 0, 0}));

    // Later changes reach the file at shutdown without a flush.
    ASSERT_EQ(set_dword(again, u"Version", 43), LONG(ERROR_SUCCESS));
    reboot();
    const std::string compacted = read_host_file(file());
    EXPECT_NE(compacted.find("\"Version\"=4:2b000000"), std::string::npos);
    ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru\\Keyloom", 0, &again), LONG(ERROR_SUCCESS));
    EXPECT_EQ(query(again, u"Version"), (std::vector<BYTE>{43, 0, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(root_ / "registry.dat.tmp"));
    reboot();  // nothing changed: the file is not rewritten
    EXPECT_EQ(read_host_file(file()), compacted);
}

// A damaged registry.dat is kept aside as it was, what can be trusted of it is kept and
// written as a new registry.dat at once, and one line says so.
TEST_F(RegistryTest, ADamagedFileKeepsItsKeysReadWholeAndIsKeptAside) {
    fill(create(u"SOFTWARE\\Koru"));
    set_dword(create(u"Software\\Last", HKEY_CURRENT_USER), u"v", 7);
    halt();
    const std::string good = read_host_file(file());
    const std::size_t koru = good.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Koru]"), last = good.find("\"v\"=4:07");
    ASSERT_NE(last, std::string::npos);
    const struct {
        const char* what;
        std::string bytes;
        bool koru, last;        // whether Koru's values and Last's value are kept
        const char* recovered;  // what the line says was recovered
    } cases[] = {
        {"cut by four bytes", good.substr(0, good.size() - 4), true, true, "its keys read whole are kept"},
        {"cut inside the last key", good.substr(0, last + 5), true, false, "its keys read whole are kept"},
        {"a changed value", good.substr(0, last + 8) + "8" + good.substr(last + 9), true, true,
         "its keys read whole are kept"},
        {"bad hex in a key",
         good.substr(0, koru) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Koru]\n\"x\"=3:0g\n" +
             good.substr(good.find('\n', koru) + 1),
         false, true, "its keys read whole are kept"},
        {"bad hex in a key met again",
         good.substr(0, good.rfind("end ")) + "[HKEY_CURRENT_USER\\Software\\Last]\n\"w\"=4:01000000\n\"x\"=3:0g\n" +
             good.substr(good.rfind("end ")),
         true, true, "its keys read whole are kept"},
        {"text after the end line", good + "[HKEY_USERS\\X]\n", true, true, "its keys read whole are kept"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11), false, false, "the registry starts empty"},
        {"empty", "", false, false, "the registry starts empty"},
        {"newer version", "ce-registry 3 1\nend\n", false, false, "the registry starts empty"},
    };
    write_host_file(root_ / "registry.dat.bad", "an older bad file");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_host_file(file(), c.bytes);
        std::filesystem::remove(root_ / "registry.dat.prev");
        reports_.clear();
        boot();
        HKEY key = 0;
        LONG rc = 0;
        if (reg_open_key_ex(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru", 0, &key) == ERROR_SUCCESS) query(key, u"Bin", &rc);
        EXPECT_EQ(rc == ERROR_SUCCESS && key, c.koru);
        key = 0;
        rc = 0;
        if (reg_open_key_ex(HKEY_CURRENT_USER, u"Software\\Last", 0, &key) == ERROR_SUCCESS) query(key, u"v", &rc);
        EXPECT_EQ(rc == ERROR_SUCCESS && key, c.last);
        const std::string bad_name = "registry.dat.bad" + std::to_string(++n);
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_EQ(reports_[0].find(file().string() + " is damaged ("), 0u) << reports_[0];
        EXPECT_NE(reports_[0].find("kept as " + (root_ / bad_name).string()), std::string::npos) << reports_[0];
        EXPECT_NE(reports_[0].find(c.recovered), std::string::npos) << reports_[0];
        EXPECT_EQ(read_host_file(root_ / bad_name), c.bytes);
        // What was recovered is on disk already: a kill now loses none of it.
        const std::string now = read_host_file(file());
        halt();
        RegistryTree tree;
        std::string error;
        EXPECT_TRUE(parse_registry_file(now, tree, error)) << error;
    }
    EXPECT_EQ(read_host_file(root_ / "registry.dat.bad"), "an older bad file");
    reports_.clear();
    boot();  // the saved file is sound
    EXPECT_TRUE(reports_.empty());
}

// When nothing of registry.dat can be read, the one before the last fold is used, and
// the journal's changes are replayed over it.
TEST_F(RegistryTest, AnUnreadableFileFallsBackToThePreviousOne) {
    set_dword(create(u"A"), u"first", 1);
    reboot();  // registry.dat: generation 1
    set_dword(create(u"A"), u"second", 2);
    reboot();  // generation 2; the first kept as registry.dat.prev
    ASSERT_EQ(registry_file_generation(read_host_file(root_ / "registry.dat.prev")), 1u);
    HKEY key = create(u"A");
    set_dword(key, u"third", 3);
    reg_flush_key(key);  // in the journal of generation 2
    // A crash now, and registry.dat spoilt: the previous file and the journal as they are.
    const std::string previous = read_host_file(root_ / "registry.dat.prev");
    const std::string journal = read_host_file(root_ / "registry.journal");
    halt();
    write_host_file(file(), "\x89PNG garbage");
    write_host_file(root_ / "registry.dat.prev", previous);
    write_host_file(root_ / "registry.journal", journal);
    reports_.clear();
    boot();
    ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"A", 0, &key), LONG(ERROR_SUCCESS));
    EXPECT_EQ(query(key, u"first"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(query(key, u"third"), (std::vector<BYTE>{3, 0, 0, 0}));
    LONG rc = 0;
    query(key, u"second", &rc);  // only in the spoilt file, which the line names
    EXPECT_EQ(rc, LONG(ERROR_FILE_NOT_FOUND));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find((root_ / "registry.dat.prev").string() + " (generation 1) is used"), std::string::npos)
        << reports_[0];
    EXPECT_NE(reports_[0].find("its journal is replayed over them"), std::string::npos) << reports_[0];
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
    const std::string whole = format_registry_file(tree, 7);

    std::string joined;
    int pieces = 0;
    EXPECT_EQ(write_registry_file(tree, 7,
                                  [&](std::string_view piece) {
                                      ++pieces;
                                      joined += piece;
                                      return 0;
                                  }),
              0);
    EXPECT_EQ(joined, whole);
    EXPECT_GT(pieces, 1);
    RegistryTree again;
    EXPECT_TRUE(parse_registry_file(joined, again, error)) << error;  // its checksum holds

    int calls = 0;
    EXPECT_EQ(write_registry_file(tree, 7, [&](std::string_view) { return ++calls == 2 ? ENOSPC : 0; }), ENOSPC);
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
    ASSERT_EQ(reg_set_value_ex(key, u"Multi", REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), 10),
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
    // A host file is replaced whole, never written in place: a link to the old file
    // keeps the old bytes, a missing key leaves the file alone, and nothing is left
    // beside it.
    const auto out = root_ / "export.reg";
    write_host_file(out, "the first export");
    std::filesystem::create_hard_link(out, root_ / "link.reg");
    ASSERT_EQ(export_registry_text(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru", out), LONG(ERROR_SUCCESS));
    EXPECT_EQ(read_host_file(out), expected);
    EXPECT_EQ(read_host_file(root_ / "link.reg"), "the first export");
    EXPECT_EQ(export_registry_text(HKEY_LOCAL_MACHINE, u"Missing", out), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(read_host_file(out), expected);
    EXPECT_FALSE(std::filesystem::exists(root_ / "export.reg.tmp"));
    // A write the host refuses says why: a missing folder is not a refused permission.
    EXPECT_EQ(export_registry_text(HKEY_LOCAL_MACHINE, u"SOFTWARE", root_ / "none" / "x.reg"),
              LONG(ERROR_PATH_NOT_FOUND));
    std::ostringstream none;
    EXPECT_EQ(export_registry_text(HKEY_LOCAL_MACHINE, u"Missing", none), LONG(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace ce::test
