/*
 * Tests the shortcut reader and AppCatalogue against files written into the test file system.
 * write makes a file holding exactly the given bytes. listed prints each catalogue entry as one
 * string, so a whole catalogue can be compared at once. Listener records each call the catalogue
 * makes to it as a line of text, and it answers CurrentId from a field the test sets.
 */
#include "engine/app_catalogue.h"

#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "engine/action.h"
#include "engine/shortcut_module.h"
#include "engine_test.h"

namespace engine {

namespace {

using namespace enginetest;
using AppCatalogueTest = EngineTest;

// Each byte becomes one code unit, which is enough for the ASCII texts used here.
std::u16string u(std::string_view text) { return std::u16string(text.begin(), text.end()); }

void write(std::u16string_view path, std::string_view bytes) {
    const ce::HANDLE f = ce::create_file(path, ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS, 0);
    // An ASSERT in a void helper returns only from the helper, so a failed open ends this write
    // but lets the test go on.
    ASSERT_NE(f, ce::INVALID_HANDLE_VALUE);
    ce::DWORD written = 0;
    ce::write_file(f, bytes.data(), ce::DWORD(bytes.size()), &written);
    ce::close_handle(f);
}

// "<id> <name> <module> <key>" for each entry.
std::vector<std::string> listed(const AppCatalogue& catalogue) {
    std::vector<std::string> out;
    for (const auto& [id, identity] : catalogue.Entries())
        out.push_back(std::to_string(id) + " " + ce::to_utf8(identity.name) + " " + ce::to_utf8(identity.module) + " " +
                      ce::to_utf8(identity.key));
    return out;
}

class Listener : public CatalogueListener {
public:
    std::int32_t CurrentId() override { return current; }
    void SelectByText(std::u16string_view text) override { calls.push_back("text " + ce::to_utf8(text)); }
    void SelectById(std::int32_t id) override { calls.push_back("select " + std::to_string(id)); }
    void AddEntry(std::int32_t id, std::u16string_view name) override {
        calls.push_back("add " + std::to_string(id) + " " + ce::to_utf8(name));
    }
    std::int32_t current = 0;
    std::vector<std::string> calls;
};

TEST(ShortcutModuleTest, ShortcutTextsGiveTheirModule) {
    struct Case {
        std::string text;
        ce::DWORD version_class;
        std::string key, module;
        bool ask_platform;
    };
    // A backslash followed by 99 'p's makes a 100-character path.
    const std::string long_path = "\\" + std::string(99, 'p');
    // A key after ':' is looked up, and the version class picks its module. A path after the key
    // or in quotes is taken as it stands. A bare path, or no path at all, is left to the platform.
    const std::vector<Case> cases = {
        {"22#:MSNOTETAKE?", 0, "MSNOTETAKE", "\\Windows\\notes.exe", false},
        {"22#:MSNOTETAKE?\\x.exe,1", 0, "MSNOTETAKE", "\\x.exe", false},
        {"22#:MSNOTETAKE", 0, "MSNOTETAKE", "\\Windows\\notes.exe", false},  // no "?"
        {"19#:MSINBOX?", 1, "MSINBOX", "\\Windows\\pmail.exe", false},
        {"19#:MSINBOX?", 3, "MSINBOX", "\\Windows\\tmail.exe", false},
        {"19#:msinbox?", 3, "msinbox", "", false},  // keys match exactly
        {"23#\"\\Windows\\solitare.exe\"", 0, "", "\\Windows\\solitare.exe", false},
        {"23#\"\\Windows\\solitare.exe\"\r\n", 0, "", "\\Windows\\solitare.exe", false},
        {"23#\"", 0, "", "", false},
        {"99#\"" + long_path + "\"", 0, "", "", false},  // 100 characters: refused
        {"99#\"" + long_path.substr(1) + "\"", 0, "", long_path.substr(1), false},
        {"20#\\Windows\\calc.exe", 0, "", "", true},
        {"1#", 0, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ShortcutModule found = ReadShortcutModule(u(c.text), c.version_class);
        EXPECT_EQ(found.key, u(c.key));
        EXPECT_EQ(found.module, u(c.module));
        EXPECT_EQ(found.ask_platform, c.ask_platform);
    }
    // StripQuotes takes the first quoted run, or everything after an unclosed quote, and leaves
    // text that does not start with a quote unchanged.
    EXPECT_EQ(StripQuotes(u"\"a b\" c"), u"a b");
    EXPECT_EQ(StripQuotes(u"\"a b"), u"a b");
    EXPECT_EQ(StripQuotes(u"a \"b\""), u"a \"b\"");
}

TEST_F(AppCatalogueTest, EmptyStartMenuGivesTheFixedEntriesOnly) {
    run([] {
        const AppCatalogue configurations(true);
        // A configuration list holds only <Default> and <Today> as ids 0 and 1. Their module and
        // key are empty, which leaves the two trailing spaces.
        EXPECT_EQ(listed(configurations), (std::vector<std::string>{"0 <Default>  ", "1 <Today>  "}));
        EXPECT_EQ(configurations.FixedName(), kDefaultAppName);
        // An id that no entry has gives an empty identity.
        EXPECT_EQ(configurations.GetById(7).name, u"");
        // An action list has no fixed entries.
        const AppCatalogue actions(false);
        EXPECT_TRUE(actions.Entries().empty());
    });
}

TEST_F(AppCatalogueTest, StartMenuProgramsAreFoundAndResolved) {
    run([] {
        for (auto folder : {u"\\Windows\\Start Menu", u"\\Windows\\Start Menu\\Programs",
                            u"\\Windows\\Start Menu\\Programs\\Games", u"\\Windows\\Start Menu\\Programs\\Tools"})
            ce::create_directory(folder);
        write(u"\\Windows\\Start Menu\\Notes.lnk", "22#:MSNOTETAKE?");
        write(u"\\Windows\\Start Menu\\.lnk", "22#:MSNOTETAKE?");  // no name: skipped
        write(u"\\Windows\\Start Menu\\Programs\\Solitaire.lnk", "23#\"\\Windows\\solitare.exe\"\r\n");
        // The 16 bytes include a NUL and an 'x' after the '?'. The unknown key is kept, but it
        // brings no module.
        write(u"\\Windows\\Start Menu\\Programs\\Unknown.lnk", std::string("22#:MSUNKNOWN?\0x", 16));
        write(u"\\Windows\\Start Menu\\Programs\\Tools\\Calc.lnk", "20#\\Windows\\calc.exe");
        // The quoted size prefix states the target's true length of 113 characters, yet Long is
        // listed with no module.
        const std::string long_target = "\\Windows\\" + std::string(100, 'x') + ".exe";
        write(u"\\Windows\\Start Menu\\Programs\\Long.lnk", std::to_string(long_target.size()) + "#" + long_target);
        // Files that are not shortcuts are listed too, named without their last extension and with
        // their own path as module, so chess.game.exe becomes chess.
        write(u"\\Windows\\Start Menu\\Programs\\Games\\chess.game.exe", "");
        write(u"\\Windows\\Start Menu\\Programs\\Calc.exe", "");

        AppCatalogue catalogue(true);
        // The shortcut named only ".lnk" does not appear, and the two Calc entries take ids 6 and
        // 7.
        EXPECT_EQ(listed(catalogue),
                  (std::vector<std::string>{"0 <Default>  ", "1 <Today>  ", "2 Notes \\Windows\\notes.exe MSNOTETAKE",
                                            "3 Long  ", "4 Solitaire \\Windows\\solitare.exe ", "5 Unknown  MSUNKNOWN",
                                            "6 Calc \\Windows\\calc.exe ",
                                            "7 Calc \\Windows\\Start Menu\\Programs\\Calc.exe ",
                                            "8 chess \\Windows\\Start Menu\\Programs\\Games\\chess.game.exe "}));
        // The name map holds the entry scanned last, found without case.
        EXPECT_EQ(catalogue.GetByName(u"CALC").id, 7);
        EXPECT_EQ(catalogue.GetById(4).link, u"\\Windows\\Start Menu\\Programs\\Solitaire.lnk");
        EXPECT_EQ(catalogue.GetById(4).kind, ce::DWORD(kKindLaunchApp));

        // Resolving again replaces what the identity held.
        AppIdentity again = catalogue.GetById(2);
        again.key = u"OLD";
        again.module = u"\\old.exe";
        AppCatalogue::ResolveModule(again);
        EXPECT_EQ(again.key, u"MSNOTETAKE");
        EXPECT_EQ(again.module, u"\\Windows\\notes.exe");
        // A link that cannot be opened leaves the module, without its quotes.
        AppIdentity missing{0, u"x", ce::DWORD(kKindLaunchApp), u"\"\\nowhere.lnk\"", u"\"\\m.exe\"", u""};
        AppCatalogue::ResolveModule(missing);
        EXPECT_EQ(missing.module, u"\\m.exe");
    });
}

TEST_F(AppCatalogueTest, ListenerIsFedAndAnswersForTheCatalogue) {
    run([] {
        AppCatalogue catalogue(true);
        AppIdentity extra;
        extra.name = u"Extra";
        // Added after the two fixed entries, it takes the next id, 2.
        EXPECT_EQ(catalogue.Add(extra).id, 2);
        EXPECT_EQ(catalogue.CurrentId(), -1);  // nothing attached: nothing forwarded
        EXPECT_EQ(catalogue.FindByListenerKey().name, u"");

        auto listener = std::make_shared<Listener>();
        catalogue.SetListener(listener);
        // Attaching a listener replays every entry in id order and then selects id 0.
        EXPECT_EQ(listener->calls,
                  (std::vector<std::string>{"add 0 <Default>", "add 1 <Today>", "add 2 Extra", "select 0"}));
        listener->current = 2;
        // The lookup uses the id that the listener reports as current.
        EXPECT_EQ(catalogue.FindByListenerKey().name, u"Extra");
        catalogue.SelectByText(u"Extra");
        // Selecting by id is passed on to the listener, so it is the last call recorded.
        catalogue.SelectById(1);
        EXPECT_EQ(listener->calls.back(), "select 1");
        EXPECT_EQ(catalogue.GetListener(), listener);
    });
}

}  // namespace

}  // namespace engine
