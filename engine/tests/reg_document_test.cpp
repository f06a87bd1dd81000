/*
 * Tests RegDocument, an in-memory tree of sections and values that writes and parses a
 * registry-export text of UTF-16 little-endian code units. The tests build an expected tree
 * through the node calls (MakeChild, SetDword, SetString). They check it in three ways: by
 * comparing Bytes() with lines built by file() and section(), by parsing hand-made bytes into a
 * fresh document and comparing it with operator==, and by saving and importing ButtonSettingsDb
 * entries through a document. dump() only turns a tree back into text for failure messages.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "builtin_actions.h"
#include "engine/button_settings_db.h"
#include "engine/reg_document.h"
#include "engine/registry_node.h"
#include "engine_test.h"

namespace engine {

namespace {

using namespace enginetest;

// kPath is kHklm and kSubKey joined by a backslash, so every section header in these files is a
// full path that starts with it.
constexpr char16_t kHklm[] = u"HKEY_LOCAL_MACHINE";
constexpr char16_t kSubKey[] = u"SOFTWARE\\Koru\\Keyloom";
constexpr char16_t kPath[] = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Koru\\Keyloom";

// Code units as little-endian bytes, each line followed by 0D 0A, or by `end`.
std::string file(std::initializer_list<std::u16string_view> lines, std::string_view end = "\x0D\x0A") {
    std::string bytes;
    for (std::u16string_view line : lines) {
        for (char16_t c : line) {
            // The low byte comes first, then the high byte: u'A' (0x0041) becomes 41 00.
            bytes += char(c & 0xFF);
            bytes += char(c >> 8);
        }
        // `end` is appended as raw bytes. The default pair 0D 0A therefore forms the single code
        // unit 0x0A0D rather than a UTF-16 CR and LF, and that unit is what the writer's lines end
        // with.
        bytes += end;
    }
    return bytes;
}

// section(u"\\Settings") gives "[HKEY_LOCAL_MACHINE\SOFTWARE\Koru\Keyloom\Settings]", and an empty
// tail gives the header of the document's own node.
std::u16string section(std::u16string_view tail) { return u"[" + std::u16string(kPath) + std::u16string(tail) + u"]"; }

std::span<const unsigned char> span_of(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// The tree as readable lines, for failure messages.
std::string dump(const RegDocument& document) {
    std::string out;
    const std::string bytes = document.Bytes();
    std::u16string text;
    // Bytes are paired into code units; `i + 1 < size` drops a trailing odd byte.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += char16_t((unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8);
    // 0x0A0D is the writer's line end, so it prints as a newline; every other unit is converted on
    // its own.
    for (char16_t c : text) out += c == 0x0A0D ? std::string("\n") : ce::to_utf8(std::u16string(1, c));
    return out;
}

void expect_same(const RegDocument& got, const RegDocument& want) {
    // The comparison is on the trees; the dumps only explain a failure.
    EXPECT_TRUE(got == want) << "got:\n" << dump(got) << "want:\n" << dump(want);
}

// The expected text shows the write order. Values in a section come sorted by name ("action type",
// "id", "name"), and children come in name order ("<Default>" before "Notes", since '<' is 0x3C
// and 'N' is 0x4E). A section is written even with no values, and DWORDs are lowercase hex without
// leading zeros (0xC1 gives "c1").
TEST(RegDocumentTest, WriterBytes) {
    RegDocument document(kHklm, kSubKey);
    document.SetDword(u"Version", 1);
    NodeHandle settings = document.MakeChild(u"Settings");
    settings->MakeChild(u"Notes");
    NodeHandle row = settings->MakeChild(u"<Default>")->MakeChild(u"c1:2");
    row->SetString(u"name", u"Button 1 (HOLD)");
    row->SetDword(u"id", 0xC1);
    row->SetDword(u"action type", 0);
    EXPECT_EQ(document.Bytes(), file({
                                    section(u""),
                                    u"\"Version\"=DWORD:1",
                                    section(u"\\Settings"),
                                    section(u"\\Settings\\<Default>"),
                                    section(u"\\Settings\\<Default>\\c1:2"),
                                    u"\"action type\"=DWORD:0",
                                    u"\"id\"=DWORD:c1",
                                    u"\"name\"=\"Button 1 (HOLD)\"",
                                    section(u"\\Settings\\Notes"),
                                }));
    // A document with nothing in it still writes its own header line.
    EXPECT_EQ(RegDocument(kHklm, kSubKey).Bytes(), file({section(u"")}));
}

struct ReadCase {
    const char* what;
    // With empty `bytes`, the case is a round trip. For that reason no case here can parse an
    // empty byte string.
    std::function<void(RegDocument&)> tree;  // the tree to write and read back, or the tree `bytes` read to
    std::string bytes;                       // empty: written from `tree`
};

TEST(RegDocumentTest, TreesReadBackOrReadFromBytes) {
    const std::u16string long300(300, u'x');
    const std::u16string long5000(5000, u'y');
    // Each case is either a tree that must survive its own write and parse, or hand-made bytes and
    // the tree they must parse to; lines the parser rejects leave no trace in that tree.
    std::vector<ReadCase> cases = {
        {"backslashes in names and values",
         [](RegDocument& d) { d.MakeChild(u"Settings")->SetString(u"a\\b", u"\\Windows\\x.exe\\"); }, ""},
        {"a value holding quotes", [](RegDocument& d) { d.SetString(u"q", u"say \"hi\" \""); }, ""},
        {"line-end look-alikes and a surrogate pair",
         [](RegDocument& d) { d.SetString(u"n\u0D0A", u"\u0D15\u0D0A \U0001F600"); }, ""},
        {"long values",
         [&](RegDocument& d) {
             // Values of 300 and 5000 characters must come back whole.
             d.SetString(u"300", long300);
             d.SetString(u"5000", long5000);
         },
         ""},
        {"a 300-character section path",
         [&](RegDocument& d) { d.MakeChild(u"Settings")->MakeChild(long300.substr(0, 260))->SetDword(u"id", 7); }, ""},
        {"empty names and a value of every bit",
         [](RegDocument& d) {
             // An unnamed child of an unnamed child, then a DWORD and a string both under the
             // empty name; whatever tree these puts leave must be what the parse rebuilds.
             d.MakeChild(u"")->MakeChild(u"");
             d.SetDword(u"", 0xFFFFFFFF);
             d.SetString(u"", u"");
         },
         ""},
        {"a text editor's file: a byte-order mark and UTF-16 CR LF ends",
         [](RegDocument& d) { d.MakeChild(u"Settings")->MakeChild(u"Notes")->SetString(u"name", u"Notes"); },
         "\xFF\xFE" + file({section(u"\\Settings\\Notes"), u"\"name\"=\"Notes\""}, std::string("\x0D\x00\x0A\x00", 4))},
        {"LF-only ends: one line, nothing read", [](RegDocument&) {},
         file({section(u"\\Settings"), u"\"a\"=DWORD:1"}, std::string("\x0A\x00", 2))},
        {"a mark elsewhere than first is a character", [](RegDocument& d) { d.SetDword(u"a", 1); },
         file({u"", u"\uFEFF" + section(u"\\Settings"), u"\"a\"=DWORD:1"})},
        {"odd length and a last line without its end",
         [](RegDocument& d) { d.MakeChild(u"s")->SetDword(u"action type", 0x13); },
         file({section(u"\\s")}) + file({u"\"action type\"=DWORD:13"}, "") + "\x0D"},
        {"keyword case, blanks and digit case",
         [](RegDocument& d) {
             // Per the bytes below, the keyword and hex digits match in any case ("DwOrD:Ff" reads
             // 0xFF). Blanks and tabs around the name, '=', ':', the digits and the header are
             // skipped, while blanks inside quotes are kept.
             d.SetDword(u"a", 0xFF);
             d.SetDword(u"b", 0xABC);
             d.SetString(u"c", u" x ");
             d.MakeChild(u"s");
         },
         file({u"\"a\"=DwOrD:Ff", u" \t\"b\" \t= dword \t: \taBc\t ", u"\"c\" = \" x \"",
               u"  " + section(u"\\s") + u"\t"})},
        {"digit runs: empty, nine significant, leading zeros, none at all",
         [](RegDocument& d) {
             // Per the bytes below, "xyz" after the colon reads as 0 and leading zeros do not
             // count toward a run's length. A nine-digit run, nothing after the colon, or a
             // cut-off keyword leaves no value.
             d.SetDword(u"empty", 0);
             d.SetDword(u"zeros", 0xFFFFFFFF);
         },
         file({u"\"empty\"=DWORD:xyz", u"\"nine\"=DWORD:123456789", u"\"zeros\"=DWORD:000000000ffffffff",
               u"\"ends\"=DWORD:", u"\"short\"=DWO"})},
        {"lines that do not read", [](RegDocument& d) { d.SetString(u"kept", u""); },
         file({u"\"open\"=\"text", u"\"bare\"=\"", u"\"noquote=1", u"\"a\"", u"\"a\"x=1", u"[",
               u"Windows Registry Editor", u"\"kept\"=\"\""})},
        {"values before the first section, the document's own path, a section reused",
         [](RegDocument& d) {
             // A value before any header goes to the document's own node, and a header naming the
             // document's own path returns there. A second [\Settings] puts x again, so the tree
             // holds x=2. The <Default> section is created without [\Settings] having come first.
             d.SetDword(u"Version", 1);
             d.SetDword(u"after", 1);
             NodeHandle s = d.MakeChild(u"Settings");
             s->SetDword(u"x", 2);
             s->MakeChild(u"<Default>")->SetDword(u"Version", 2);
         },
         file({u"\"Version\"=DWORD:1", section(u"\\Settings\\<Default>"), u"\"Version\"=DWORD:2",
               section(u"\\Settings"), u"\"x\"=DWORD:1", section(u""), u"\"after\"=DWORD:1", section(u"\\Settings"),
               u"\"x\"=DWORD:2"})},
    };
    // A section line of a million names is skipped with its values; 512 levels are kept.
    std::u16string million, deepest;
    // The million-level header runs to about two million characters; it and its "lost" value are
    // dropped, and reading resumes at [\s].
    for (int i = 0; i < 1'000'000; ++i) million += u"\\a";
    // 512 levels of "\a" are kept; the 513-level header after it is dropped along with its value.
    for (int i = 0; i < 512; ++i) deepest += u"\\a";
    cases.push_back({"sections nested too deep",
                     [](RegDocument& d) {
                         NodeHandle node = d.MakeChild(u"a");
                         for (int i = 1; i < 512; ++i) node = node->MakeChild(u"a");
                         node->SetDword(u"kept", 1);
                         d.MakeChild(u"s")->SetDword(u"after", 2);
                     },
                     file({section(million), u"\"lost\"=DWORD:1", section(deepest), u"\"kept\"=DWORD:1",
                           section(deepest + u"\\a"), u"\"lost\"=DWORD:1", section(u"\\s"), u"\"after\"=DWORD:2"})});
    // Each case parses into a fresh document on the same root, so it starts empty.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        RegDocument want(kHklm, kSubKey);
        c.tree(want);
        // Empty bytes mean a round trip: the case's tree is written, then read back.
        const std::string bytes = c.bytes.empty() ? want.Bytes() : c.bytes;
        RegDocument got(kHklm, kSubKey);
        got.Parse(span_of(bytes));
        expect_same(got, want);
    }
}

// These checks cover the document as a settings node: its name, its lack of a key, child handles
// and case-sensitive look-ups.
TEST(RegDocumentTest, SectionsAsSettingsNodes) {
    RegDocument document(kHklm, kSubKey);
    // The name is the subkey only, without the HKEY_LOCAL_MACHINE part.
    EXPECT_EQ(document.Name(), kSubKey);
    // No registry key stands behind a document.
    EXPECT_EQ(document.RawKey(), ce::HKEY(0));
    NodeHandle notes = document.MakeChild(u"Settings")->MakeChild(u"Notes");
    EXPECT_EQ(notes->Name(), u"Notes");
    // MakeChild on an existing section returns the same handle rather than a new one.
    EXPECT_EQ(notes, document.OpenChild(u"Settings")->MakeChild(u"Notes"));
    EXPECT_FALSE(document.OpenChild(u"settings"));  // names keep their case
    EXPECT_EQ(document.ChildCount(), 1u);
    // The only child is at index 0, so index 1 and index -1 are both out of range and give an
    // empty handle.
    EXPECT_FALSE(document.ChildAt(1));
    EXPECT_FALSE(document.ChildAt(-1));

    // A null name is the same value as u"", which the reads below use.
    notes->SetString(nullptr, u"abc");
    char16_t buffer[4] = {u'?', u'?', u'?', u'?'};
    // Sizes are in bytes. Six bytes hold "abc", but not its terminator.
    DWORD size = 6;  // no room for the terminator
    EXPECT_FALSE(notes->GetString(u"", buffer, &size));
    // On failure the size is set to the bytes needed: 4 code units × 2 = 8.
    EXPECT_EQ(size, 8u);
    // The size is now 8, exactly the 4-unit buffer, so the same call succeeds.
    EXPECT_TRUE(notes->GetString(u"", buffer, &size));
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_FALSE(notes->GetString(u"missing", buffer, &size));
    DWORD value = 0;
    // The value exists but is a string, so a DWORD read fails.
    EXPECT_FALSE(notes->GetDword(u"", &value));  // a string is not a DWORD

    document.SetDword(u"Version", 1);
    // Only the sections beneath are removed; the document's own values stay.
    EXPECT_TRUE(document.DeleteAllChildren());
    EXPECT_EQ(document.ChildCount(), 0u);
    EXPECT_EQ(document.ReadDword(u"Version"), 1u);  // the section's own values stay
}

// Names put in any order, again and again, between look-ups: each reads its last value,
// and the section writes in name order with each name once.
TEST(RegDocumentTest, ValuesPutInAnyOrderReadTheirLastValueAndWriteInNameOrder) {
    RegDocument document(kHklm, kSubKey);
    RegDocument in_order(kHklm, kSubKey);
    std::vector<int> names;
    // 7919 shares no factor with 200, so i = 0..199 gives each residue once, and i = 200..299
    // repeat the first hundred. For example, k=1 puts v119 (7919 − 39×200), and k=200 puts v0
    // again.
    for (int i = 0; i < 300; ++i) names.push_back((i * 7919) % 200);  // repeats, no order
    std::vector<DWORD> last(200, 0);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::u16string name = u"v" + ce::from_utf8(std::to_string(names[k]));
        document.SetDword(name.c_str(), DWORD(k));
        last[std::size_t(names[k])] = DWORD(k);
        // At k = 49, 99, ... the name just put is read back between unordered puts, together with
        // a look-up that must miss.
        if (k % 50 == 49) {  // look-ups between the puts
            DWORD value = 0;
            EXPECT_TRUE(document.GetDword(name.c_str(), &value));
            EXPECT_EQ(value, DWORD(k));
            EXPECT_FALSE(document.GetDword(u"missing", &value));
        }
    }
    for (int n = 0; n < 200; ++n) {
        const std::u16string name = u"v" + ce::from_utf8(std::to_string(n));
        DWORD value = 0;
        EXPECT_TRUE(document.GetDword(name.c_str(), &value));
        EXPECT_EQ(value, last[std::size_t(n)]) << n;
        // in_order gets each name once, in numeric order, with its last value.
        in_order.SetDword(name.c_str(), last[std::size_t(n)]);
    }
    // Equal bytes show that the write depends only on the final names and values, not on the order
    // or repetition of the puts.
    EXPECT_EQ(document.Bytes(), in_order.Bytes());
    expect_same(document, in_order);
}

class RegDocumentDbTest : public EngineTest {};

// An export written by the database's Save imports back the same entries, replaces the
// file's sections and never touches the device's Today labels.
TEST_F(RegDocumentDbTest, ExportAndImportThroughTheDatabase) {
    add_standard_buttons();
    const std::u16string label = u"Software\\Microsoft\\Today\\Keys\\112";
    set_sz(label, nullptr, u"Calendar", ce::HKEY_CURRENT_USER);
    std::string bytes;
    run([&] {
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        const AppIdentity today = today_app();
        db.SelectApplication(today);
        AppIdentity rotate;
        rotate.kind = kKindRotateScreen;
        // Today gets 0xC2 tap and Notes gets 0xC1 hold, both as rotate-screen assignments.
        db.GetCurrentSettings(true)->SetAssignment(0xC2, kPressTap, u"Button 2", rotate);
        AppIdentity notes;
        notes.name = u"Notes";
        notes.module = u"\\Windows\\notes.exe";
        db.SelectApplication(notes);
        db.GetCurrentSettings(true)->SetAssignment(0xC1, kPressHold, u"Button 1 (HOLD)", rotate);

        RegDocument document(kHklm, kSubKey);
        const std::string old_file = file({section(u""), u"\"Lang\"=\"German\"", section(u"\\Settings\\Old")});
        document.Parse(span_of(old_file));
        ASSERT_TRUE(db.Save(&document));
        bytes = document.Bytes();
        EXPECT_EQ(document.ReadString(u"Lang"), u"German");
        EXPECT_FALSE(document.OpenChild(u"Settings")->OpenChild(u"Old"));

        RegDocument source(kHklm, kSubKey);
        source.Parse(span_of(bytes));
        ButtonSettingsDb imported;
        // The second database loads from a different key, so whatever it finds after Import came
        // from the file.
        RegistryNode other(u"SOFTWARE\\Other");
        ASSERT_TRUE(imported.Load(&other));
        ASSERT_TRUE(imported.Import(&source));
        const SettingsHandle entry = imported.FindByName(u"Notes", true);
        ASSERT_TRUE(entry);
        // The imported Notes entry must equal the saved one and keep its 0xC1 hold assignment.
        EXPECT_TRUE(entry->Equals(db.FindByName(u"Notes", true).get()));
        EXPECT_EQ(entry->Lookup(0xC1, kPressHold)->Kind(), DWORD(kKindRotateScreen));
        // Module look-up returns the same handle as name look-up.
        EXPECT_EQ(imported.FindByModule(u"\\Windows\\notes.exe"), entry);
        // Writing the parsed export gives back identical bytes.
        EXPECT_EQ(source.Bytes(), bytes);  // reading changed nothing
    });
    EXPECT_EQ(get_sz(label, nullptr, ce::HKEY_CURRENT_USER), u"Calendar");
}

// A configuration whose name the registry cannot hold as a key (over 255 characters,
// or empty) is not offered, since the save would drop it; one whose "name" value cannot
// be a key goes by its section's name.
TEST_F(RegDocumentDbTest, ImportOffersOnlyNamesTheRegistryCanHold) {
    // 255 characters is the longest name that can be held; 256 is one too many.
    const std::u16string longest(255, u'N'), too_long(256, u'N');
    const auto entry = [](std::u16string_view section_name, std::u16string_view name) {
        const std::u16string at = u"\\Settings\\" + std::u16string(section_name);
        return std::vector<std::u16string>{section(at),
                                           u"\"name\"=\"" + std::u16string(name) + u"\"",
                                           section(at + u"\\c1:2"),
                                           u"\"id\"=DWORD:c1",
                                           u"\"type\"=DWORD:2",
                                           u"\"name\"=\"Button 1 (HOLD)\"",
                                           u"\"action type\"=DWORD:13"};
    };
    std::vector<std::u16string> lines{section(u""), u"\"Version\"=DWORD:1"};
    // The four entries are a 255-character name, kept; a 256-character one, dropped; an empty
    // section name, dropped; and "short" with a 256-character "name" value, listed as "short".
    for (const auto& [section_name, name] :
         {std::pair{longest, longest}, std::pair{too_long, too_long}, std::pair{std::u16string(), std::u16string(u"x")},
          std::pair{std::u16string(u"short"), too_long}})
        for (const std::u16string& line : entry(section_name, name)) lines.push_back(line);
    std::string bytes;
    // Each line goes through file() on its own, giving the same bytes as one call with all the
    // lines.
    for (const std::u16string& line : lines) bytes += file({line});
    run([&] {
        RegDocument source(kHklm, kSubKey);
        source.Parse(span_of(bytes));
        EXPECT_EQ(ButtonSettingsDb::ImportNames(source), (std::vector<std::u16string>{longest, u"short"}));
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        // Importing, saving to the registry and loading again shows that both listed names survive
        // into live keys.
        ASSERT_TRUE(db.Import(&source));
        ASSERT_TRUE(db.Save(&root));
        ButtonSettingsDb stored;
        ASSERT_TRUE(stored.Load(&root));
        for (const std::u16string& name : {longest, std::u16string(u"short")}) {
            const SettingsHandle settings = stored.FindByName(name, true);
            ASSERT_TRUE(settings) << ce::to_utf8(name);
            EXPECT_EQ(settings->Lookup(0xC1, kPressHold)->Kind(), DWORD(kKindRotateScreen));
        }
    });
}

// An entry whose "name" differs from its section's (a file edited by hand) is listed by
// its section, and a choice made by that listed name takes it in under that name.
TEST_F(RegDocumentDbTest, AnImportedEntryGoesByTheNameItIsListedBy) {
    std::string bytes;
    // The section is Notes but its "name" value is Memo.
    for (const std::u16string& line :
         {section(u""), std::u16string(u"\"Version\"=DWORD:1"), section(u"\\Settings\\Notes"),
          std::u16string(u"\"name\"=\"Memo\""), section(u"\\Settings\\Notes\\c1:2"), std::u16string(u"\"id\"=DWORD:c1"),
          std::u16string(u"\"type\"=DWORD:2"), std::u16string(u"\"action type\"=DWORD:13")})
        bytes += file({line});
    run([&] {
        RegDocument source(kHklm, kSubKey);
        source.Parse(span_of(bytes));
        const std::vector<std::u16string> listed = ButtonSettingsDb::ImportNames(source);
        // The entry is listed by its section's name, not by its "name" value.
        ASSERT_EQ(listed, std::vector<std::u16string>{u"Notes"});
        RegistryNode root(kRoot);
        ButtonSettingsDb db;
        ASSERT_TRUE(db.Load(&root));
        // The filter accepts only names from the list, so it matches here only if the entry is
        // offered to it as "Notes".
        const auto chosen = [&](const SettingsHandle& settings) {
            return std::ranges::find(listed, settings->Identity().name) != listed.end();
        };
        ASSERT_TRUE(db.Import(&source, chosen));
        // The entry is stored under the listed name.
        const SettingsHandle settings = db.FindByName(u"Notes", true);
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->Lookup(0xC1, kPressHold)->Kind(), DWORD(kKindRotateScreen));
    });
}

}  // namespace

}  // namespace engine
