// The device host driven in process: scripts, their output, errors and determinism.
#include "devicehost/host.h"
#include "host_script.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>

#include "ce/dialog.h"
#include "ce/kernel.h"
#include "testing/device_fixture.h"

namespace {

using hosttest::Output;

class HostTest : public ::testing::Test {
protected:
    // Runs `script` on a device in `root` (a fresh one by default) with the virtual clock.
    Output run_script(const std::string& script, const std::function<void(ce::Device&)>& setup = {},
                      std::filesystem::path root = {}) {
        if (root.empty()) root = dir_.path() / ("device" + std::to_string(++roots_));
        return hosttest::run_host_script(root, script, setup);
    }
    static bool has_line(const std::string& text, const std::string& line) { return hosttest::has_line(text, line); }

    kltest::TempDir dir_;
    int roots_ = 0;
};

// A "#" starts a comment where a word would start; inside a word it is a character, so
// a value such as "a#b" is not cut short.
TEST(HostWords, AHashStartsACommentOnlyBeforeAWord) {
    const struct {
        std::string line;
        std::vector<std::string> words;
    } cases[] = {
        {"wait 10 # ten", {"wait", "10"}},
        {"wait 10 #ten", {"wait", "10"}},
        {"# all of it", {}},
        {"registry set HKCU\\A v sz a#b", {"registry", "set", "HKCU\\A", "v", "sz", "a#b"}},
        {"type #1", {"type"}},
        {"type '#1' x#", {"type", "#1", "x#"}},
    };
    for (const auto& c : cases) EXPECT_EQ(host::split_words(c.line), c.words) << c.line;
}

TEST_F(HostTest, ScriptPrintsTheTraceAndResultsAsItGoes) {
    Output o = run_script(
        "echo 'hello   there', \"it's\" # as written\n"
        "press c1 50  # a comment\n"
        "registry set HKCU\\Software\\Demo Name sz two  words\n"
        "registry get HKCU\\Software\\Demo Name\n"
        "registry get HKCU\\Software\\Demo Nothing\n"
        "registry set HKCU\\Software\\Demo Count dword 0x2A\n"
        "registry get HKCU\\Software\\Demo Count\n"
        "registry set HKCU\\Software\\Demo Blob binary '01 02,ff'\n"
        "registry get HKCU\\Software\\Demo Blob\n"
        "registry set HKCU\\Software\\Demo \"\" sz default\n"
        "registry get HKCU\\Software\\Demo\n"
        "wait 1000\n"
        "close-all\n"
        "quit\n"
        "echo never\n");
    EXPECT_TRUE(o.ok) << o.err;
    EXPECT_EQ(o.err, "");
    const std::string expected =
        "0 100 start \\Windows\\shell32.exe\n"
        "0 100 foreground 0x1006 \\Windows\\shell32.exe\n"
        "'hello   there', \"it's\" # as written\n"
        "0 0 button-down c1\n"
        "0 101 start \\Windows\\calendar.exe\n"
        "0 101 foreground 0x100e \\Windows\\calendar.exe\n"
        "50 0 button-up c1\n"
        "sz two words\n"
        "missing\n"
        "dword 0x2a\n"
        "binary 01 02 ff\n"
        "sz default\n"
        "1050 100 foreground 0x1006 \\Windows\\shell32.exe\n"
        "1050 101 exit 0\n"
        "1050 0 foreground 0x0\n"
        "1050 100 exit 0\n";
    EXPECT_EQ(o.out, expected);
}

TEST_F(HostTest, HelpListsEveryCommand) {
    const std::string help = host::help_text();
    for (const char* name : {"start",
                             "wait",
                             "echo",
                             "registry get",
                             "registry set",
                             "registry delete",
                             "registry export",
                             "ls",
                             "trace",
                             "quit",
                             "press",
                             "softkey",
                             "foreground",
                             "rotate",
                             "key",
                             "tap",
                             "answer",
                             "windows",
                             "close-all",
                             "dump",
                             "click",
                             "type",
                             "check",
                             "select",
                             "ok",
                             "locale"})
        EXPECT_NE(help.find(std::string("\n  ") + name + " "), std::string::npos) << name;
    // Every command whose hold moves the virtual clock is named where the option is.
    const auto clock = help.find("--virtual-clock");
    const std::string clock_text = help.substr(clock, help.find("--one-core") - clock);
    for (const char* name : {"wait", "press", "softkey", "tap", "drag"})
        EXPECT_NE(clock_text.find(name), std::string::npos) << name;
    // Key codes are hexadecimal, so a dword's base is spelled out: "10" is ten.
    EXPECT_NE(help.find("a dword in decimal or as 0xHEX"), std::string::npos);
}

TEST_F(HostTest, BadCommandsReportOnStandardErrorAndTheScriptGoesOn) {
    Output o = run_script(
        "frobnicate\n"
        "press zz\n"
        "registry set HKCU\\Software\\Demo Count dword twelve\n"
        "registry get NOWHERE\\Key\n"
        "start \\Windows\\nothing.exe\n"
        "registry delete HKCU\\Software\\NoSuchKey\n"
        "echo still here\n");
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(has_line(o.out, "still here"));
    EXPECT_TRUE(has_line(o.out, "0 0 start-failed \\Windows\\nothing.exe 2"));
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 6) << o.err;
    EXPECT_NE(o.err.find("unknown command: frobnicate"), std::string::npos);
    EXPECT_NE(o.err.find("usage: press CODE [MS]"), std::string::npos);
}

// A line "! COMMAND" expects a failure; an answer or a menu pick that nothing took
// fails at the end; errors say what went wrong in words, with their script line.
TEST_F(HostTest, FailuresAreReportedWhereTheyHappenAndExpectedOnesPass) {
    Output o = run_script(
        "! registry get NOWHERE\\Key\n"
        "! mkdir \"\\My Documents\"\n"
        "echo after the expected failures\n");
    EXPECT_TRUE(o.ok) << o.err;
    EXPECT_EQ(o.err,
              "test:1: registry: not a key: NOWHERE\\Key\n"
              "test:2: mkdir \\My Documents: already exists\n");

    o = run_script(
        "! echo fine\n"
        "answer Yes\n"
        "menu Exit\n"
        "write \\Nowhere\\x.txt line\n"
        "registry export HKLM\\SOFTWARE\\Nothing " +
        (dir_.path() / "x.reg").string() + "\n" + "registry export HKLM\\SOFTWARE " + dir_.path().string() + "\n");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err,
              "test:1: expected to fail, but succeeded: echo fine\n"
              "test:4: write \\Nowhere\\x.txt: its folder does not exist\n"
              "test:5: registry export HKLM\\SOFTWARE\\Nothing to " +
                  (dir_.path() / "x.reg").string() +
                  ": not found\n"
                  "test:6: registry export HKLM\\SOFTWARE to " +
                  dir_.path().string() +
                  ": access denied\n"
                  "test:2: answer: no message box opened for Yes\n"
                  "test:3: menu: no menu opened for Exit\n");

    // Quitting never fails, so a quit marked to fail is the script's own mistake.
    o = run_script("! quit\necho never\n");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err, "test:1: expected to fail, but succeeded: quit\n");
    EXPECT_FALSE(has_line(o.out, "never"));
}

// A script saved by an editor that marks its text as UTF-8 and ends lines with CR LF
// runs as any other: the mark is no part of its first command.
TEST_F(HostTest, AScriptWithAUtf8MarkAndCrLfLinesRuns) {
    const Output o = run_script(
        "\xEF\xBB\xBF"
        "echo first\r\nregistry get HKCU\\Software\\None v\r\n");
    EXPECT_TRUE(o.ok) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(has_line(o.out, "first")) << o.out;
    EXPECT_TRUE(has_line(o.out, "missing")) << o.out;
}

// A quote left open is a mistake of the line, not the end of its last word: nothing
// runs, even where a failure was expected, and the rest of the script goes on.
TEST_F(HostTest, AnUnclosedQuoteFailsItsLineAndRunsNothing) {
    const Output o = run_script(
        "registry set HKCU\\Software\\Q v sz \"two words # a note\n"
        "! registry set HKCU\\Software\\Q v sz 'x\n"
        "registry get HKCU\\Software\\Q v\n");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err,
              "test:1: unclosed quote: registry set HKCU\\Software\\Q v sz \"two words # a note\n"
              "test:2: unclosed quote: registry set HKCU\\Software\\Q v sz 'x\n");
    EXPECT_TRUE(has_line(o.out, "missing")) << o.out;
}

// A line past the limit (bytes that never end a line) ends the script with an error
// instead of filling memory; what came before it ran.
TEST_F(HostTest, AnEndlessLineEndsTheScript) {
    const Output o = run_script("echo before\nregistry set HKCU\\Software\\L v sz " +
                                std::string(host::kScriptLineLimit, 'a') + "\necho after\n");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err, "test:2: the line is longer than " + std::to_string(host::kScriptLineLimit) +
                         " bytes; the script ends here\n");
    EXPECT_TRUE(has_line(o.out, "before"));
    EXPECT_FALSE(has_line(o.out, "after"));
}

// The host keeps the last lines of the trace; `trace` says how many came before them.
TEST_F(HostTest, TraceKeepsABoundedTail) {
    std::string script;
    for (std::size_t i = 0; i < host::kTraceTail / 2 + 10; ++i) script += "key 20\n";
    Output o = run_script(script + "echo ---\ntrace\necho ---\n");
    ASSERT_TRUE(o.ok) << o.err;
    const std::size_t from = o.out.find("---\n") + 4;
    const std::string printed = o.out.substr(from, o.out.find("---\n", from) - from);
    // The shell's start and foreground lines, and two lines a key: 22 more than are kept.
    EXPECT_EQ(printed.substr(0, printed.find('\n')), "(22 earlier lines dropped)");
    EXPECT_EQ(std::size_t(std::count(printed.begin(), printed.end(), '\n')), host::kTraceTail + 1);
    EXPECT_TRUE(printed.ends_with(" 0 key-up 20\n"));
}

TEST_F(HostTest, StartPrintsAStartLine) {
    std::ostringstream out, err;
    {
        host::Host h({dir_.path() / "device", false}, out, err);
        EXPECT_TRUE(h.run({"start", "\\Windows\\notes.exe"}));
    }
    EXPECT_NE(out.str().find(" start \\Windows\\notes.exe\n"), std::string::npos) << out.str();
}

TEST_F(HostTest, RegistryIsSavedAndExportedAndDeleted) {
    const auto root = dir_.path() / "kept";
    const auto exported = dir_.path() / "demo.reg";
    Output first = run_script("registry set HKLM\\SOFTWARE\\Demo\\Deep Lang sz English\n", {}, root);
    ASSERT_TRUE(first.ok) << first.err;
    Output second = run_script(
        "registry get HKLM\\SOFTWARE\\Demo\\Deep Lang\n"
        "registry export HKLM\\SOFTWARE\\Demo " +
            exported.string() +
            "\n"
            "registry delete HKLM\\SOFTWARE\\Demo\\Deep Lang\n"
            "registry get HKLM\\SOFTWARE\\Demo\\Deep Lang\n"
            "registry delete HKLM\\SOFTWARE\\Demo\n"
            "registry get HKLM\\SOFTWARE\\Demo\\Deep\n",
        {}, root);
    EXPECT_TRUE(second.ok) << second.err;
    EXPECT_NE(second.out.find("sz English\nmissing\nmissing\n"), std::string::npos) << second.out;
    std::ifstream in(exported);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\\Deep]"), std::string::npos);
    EXPECT_NE(text.str().find("\"Lang\"=\"English\""), std::string::npos);
}

// A pattern that matches nothing lists nothing; one in a folder that is not there, or
// that is no valid pattern, is an error like a missing name.
TEST_F(HostTest, LsListsFoldersAndPatterns) {
    Output o = run_script(
        "ls \\\nls /windows/CAL*.exe\nls \\Nowhere\nls \\Windows\\*.zzz\nls \\Nowhere\\*.exe\n"
        "ls \\Win*\\*.exe\n");
    EXPECT_FALSE(o.ok);
    for (const char* line : {"My Documents\\", "Windows\\", "Storage Card\\", "calendar.exe"})
        EXPECT_TRUE(has_line(o.out, line)) << line << "\n" << o.out;
    EXPECT_FALSE(has_line(o.out, "notes.exe"));
    EXPECT_EQ(o.err,
              "test:3: ls: not found: \\Nowhere\n"
              "test:5: ls \\Nowhere\\*.exe: its folder does not exist\n"
              "test:6: ls \\Win*\\*.exe: not a valid name\n");
}

TEST_F(HostTest, CatPrintsTextFilesOfEitherEncodingAsUtf8) {
    const std::filesystem::path root = dir_.path() / "cat";
    std::filesystem::create_directories(root / "files");
    std::ofstream(root / "files" / "wide.txt", std::ios::binary).write("\xFF\xFEG\0r\0\xFC\0\r\0\n\0x\0", 14);
    std::ofstream(root / "files" / "narrow.txt", std::ios::binary) << "Gr\xFC\xDF"
                                                                      "e\r\n\nend";
    Output o = run_script("cat \\wide.txt\ncat /NARROW.txt\ncat \\missing.txt\n", {}, root);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(has_line(o.out, "Gr\xC3\xBC\nx")) << o.out;
    EXPECT_TRUE(has_line(o.out,
                         "Gr\xC3\xBC\xC3\x9F"
                         "e\n\nend"))
        << o.out;
    EXPECT_EQ(o.err, "test:3: cat \\missing.txt: not found\n");
}

TEST_F(HostTest, AnswerEndsTheOpenBoxAndBoxesLeftOpenTakeTheirFirstButton) {
    std::atomic<int> first{0}, second{0};
    auto setup = [&](ce::Device& device) {
        ce::ProgramImage image;
        image.entry = [&](ce::Instance, std::u16string_view, int) {
            first = ce::message_box(0, u"Reset now?", u"Demo", ce::MB_YESNO);
            second = ce::message_box(0, u"Again?", u"Demo", ce::MB_YESNO);
            return 0;
        };
        device.install_program(u"\\Tests\\ask.exe", std::move(image));
    };
    Output o = run_script("start \\Tests\\ask.exe\nwindows\nanswer No\nanswer Maybe\n", setup);
    EXPECT_FALSE(o.ok);  // "Maybe" is no button
    EXPECT_EQ(first, ce::IDNO);
    EXPECT_EQ(second, ce::IDYES);
    EXPECT_NE(o.out.find(" \\Tests\\ask.exe \"Dialog\" \"Demo\" visible foreground\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("message-box \"Demo\" \"Again?\" 0x4 -> Yes"), std::string::npos);
    EXPECT_NE(o.err.find("answer: not a message-box button: Maybe"), std::string::npos);
}

TEST_F(HostTest, ScreenStylusAndKeyCommandsReachTheDevice) {
    Output o = run_script(
        "press c2\n"
        "foreground today\n"
        "foreground \\WINDOWS\\POUTLOOK.EXE\n"
        "rotate 90\n"
        "tap 5 5\n"
        "key 28\n"
        "foreground \\Windows\\nowhere.exe\n"
        "rotate 45\n");
    EXPECT_FALSE(o.ok);
    for (const char* line : {"100 101 foreground 0x100e \\Windows\\poutlook.exe", "100 0 display-orientation 90",
                             "100 0 mouse-down 5 5", "100 100 start-menu", "100 0 key-down 28", "100 0 key-up 28"})
        EXPECT_TRUE(has_line(o.out, line)) << line << "\n" << o.out;
    EXPECT_NE(o.err.find("foreground: no window of \\Windows\\nowhere.exe"), std::string::npos);
    EXPECT_NE(o.err.find("usage: rotate"), std::string::npos);
}

}  // namespace

// The device's local time in the locale's formats, after 5 min 30 s of the virtual clock
// (which starts at 2027-01-01 00:00 UTC, zone UTC).
TEST_F(HostTest, LocalePrintsTheLocalTime) {
    Output o = run_script(
        "wait 330000\n"
        "locale date\n"
        "locale longdate\n"
        "locale time\n"
        "locale shorttime\n"
        "locale date \"'Week' d, MMM\"\n"
        "locale time HH mm\n"
        "locale week\n");
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.err.find("usage: locale date|longdate|time|shorttime [PICTURE]"), std::string::npos) << o.err;
    const std::size_t from = o.out.find("1/1/27");
    ASSERT_NE(from, std::string::npos) << o.out;
    EXPECT_EQ(o.out.substr(from, o.out.find("330000 ") - from),
              "1/1/27\n"
              "Friday, January 01, 2027\n"
              "12:05:30 AM\n"
              "12:05 AM\n"
              "Week 1, Jan\n"
              "00 05\n")
        << o.out;
}

TEST_F(HostTest, KeyChordsMenusHelpAndTheClipboard) {
    Output o = run_script(
        "key 11+43\n"
        "start \\Windows\\notes.exe\n"
        "menu Exit\n"  // nothing open: the next popup's pick
        "softkey right\n"
        "start \\Windows\\notes.exe\n"
        "softkey right\n"
        "menu Nothing\n"
        "menu -\n"
        "help\n"
        "clipboard\n"
        "key 11+\n");
    EXPECT_FALSE(o.ok);
    std::vector<std::string> keys;  // down in order, up in reverse
    std::istringstream lines(o.out);
    for (std::string l; std::getline(lines, l);)
        if (l.find(" key-") != std::string::npos) keys.push_back(l.substr(l.find("key-")));
    EXPECT_EQ(keys, (std::vector<std::string>{"key-down 11", "key-down 43", "key-up 43", "key-up 11"}));
    EXPECT_TRUE(has_line(o.out, "0 101 popup-menu \"About|Exit\" -> \"Exit\"")) << o.out;
    EXPECT_TRUE(has_line(o.out, "0 101 exit 0")) << o.out;  // notes ended by its Exit
    EXPECT_TRUE(has_line(o.out, "200 102 popup-menu \"About|Exit\" -> -")) << o.out;
    EXPECT_TRUE(has_line(o.out, "empty")) << o.out;
    EXPECT_NE(o.err.find("menu: the open menu has no item Nothing"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("usage: key"), std::string::npos) << o.err;
}

TEST_F(HostTest, AssignStoresAnActionAsTheButtonsPageDoes) {
    Output o = run_script(
        "start \"\\Program Files\\KORU\\Keyloom\\buttons.exe\"\n"
        "assign \"<Default>\" c2 hold 19\n"
        "registry get \"HKLM\\SOFTWARE\\KORU\\Keyloom\\Settings\\<Default>\\c2:2\" \"action type\"\n"
        "press c2 600\n"
        "rotate 0\n"
        "assign Notes 0xc3 tap 5\n"
        "registry get \"HKLM\\SOFTWARE\\KORU\\Keyloom\\Settings\\Notes\" module\n"
        "registry get \"HKLM\\SOFTWARE\\KORU\\Keyloom\\Settings\\Notes\\c3:1\" \"action type\"\n"
        "assign Nowhere c2 hold 5\n"
        "assign \"<Default>\" c2 press 5\n"
        "assign \"<Default>\" zz tap 5\n"
        "assign \"<Default>\" c2 tap 23\n");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err,
              "test:9: assign: no application Nowhere (neither in the settings nor the Start menu)\n"
              "test:10: usage: assign APP CODE tap|hold KIND\n"
              "test:11: usage: assign APP CODE tap|hold KIND\n"
              "test:12: assign: 23 is no action kind of assign (see --help)\n");
    // The helper's window is in front while it works; the resident program reloads at
    // once (the held button turns the screen); an application of the Start menu gets an
    // entry; one that is neither listed nor stored is refused before any set-up.
    EXPECT_EQ(o.out,
              "0 100 start \\Windows\\shell32.exe\n"
              "0 100 foreground 0x1006 \\Windows\\shell32.exe\n"
              "0 101 start \\Program Files\\KORU\\Keyloom\\buttons.exe\n"
              "0 102 start \\Windows\\padkitassign.exe c2 2 19 <Default>\n"
              "0 102 foreground 0x1016 \\Windows\\padkitassign.exe\n"
              "0 100 foreground 0x1006 \\Windows\\shell32.exe\n"
              "0 102 exit 0\n"
              "dword 0x13\n"
              "0 0 button-down c2\n"
              "0 103 start \\Program Files\\KORU\\Keyloom\\buttons.exe C2\n"
              "401 101 display-orientation 90\n"
              "401 101 broadcast 0x1a 0x3002 0x0\n"
              "401 103 exit 0\n"
              "600 0 button-up c2\n"
              "600 0 display-orientation 0\n"
              "600 0 broadcast 0x1a 0x3002 0x0\n"
              "600 104 start \\Windows\\padkitassign.exe c3 1 5 Notes\n"
              "600 104 foreground 0x1022 \\Windows\\padkitassign.exe\n"
              "600 100 foreground 0x1006 \\Windows\\shell32.exe\n"
              "600 104 exit 0\n"
              "sz \\Windows\\notes.exe\n"
              "dword 0x5\n"
              "600 105 start \\Windows\\padkitassign.exe c2 2 5 Nowhere\n"
              "600 105 foreground 0x102a \\Windows\\padkitassign.exe\n"
              "600 100 foreground 0x1006 \\Windows\\shell32.exe\n"
              "600 105 exit 2\n"
              "600 101 exit 0\n"
              "600 0 foreground 0x0\n"
              "600 100 exit 0\n");
}
