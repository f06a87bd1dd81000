// A user records a stylus macro from the Buttons page's stand-in, names it and plays it
// with the button; rounds that save nothing leave nothing behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

#include "ce/files.h"
#include "ce/module.h"
#include "ce/touch.h"
#include "host_script.h"
#include "testing/device_fixture.h"

namespace {

namespace fs = std::filesystem;
using hosttest::has_line;

// Notes in front, the resident program running, button 2's hold given a macro.
constexpr char kStart[] =
    "start \\Windows\\notes.exe\n"
    "start \"\\Program Files\\KORU\\Keyloom\\buttons.exe\"\n";
// One round that records a tap at (x, y) and names the macro "m" + digit.
std::string record_round(const std::string& code, int x, int y, const std::string& digit_key,
                         const std::string& app = "\"<Default>\"") {
    // The round assigns a hold action to the button, answers OK to the set-up prompt, taps the
    // point, taps the stop square, then types key 4d and the digit key and confirms. The tests
    // expect m1 after "31" and m2 after "32". The app argument is pasted unquoted, so a name with
    // spaces or angle brackets must carry its own quotes, as the default does.
    return "assign " + app + " " + code +
           " hold 15\n"
           "answer OK\n"
           "tap " +
           std::to_string(x) + " " + std::to_string(y) +
           "\n"
           "tap 120 160\n"  // the stop square
           "key 4d\n"
           "key " +
           digit_key +
           "\n"
           "tap 220 10\n";  // the title-bar OK
}
// The device's files live under files/ in the device folder, so this is the macro folder as seen
// from the host side.
constexpr char kFolder[] = "files/Program Files/KORU/Replaykit";
// Opening of a quoted registry key path that callers finish with a button and slot plus the
// closing quote, so kSettings + "c2:2\"" names the whole key for the registry get lines.
constexpr char kSettings[] = "\"HKLM\\SOFTWARE\\KORU\\Keyloom\\Settings\\<Default>\\";

// Reads the whole file as raw bytes so that macro and shortcut contents can be compared exactly.
std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted because directory_iterator gives no fixed order; this lets tests compare the folder's
// contents with a sorted literal list.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the expected bytes of a macro file in the same layout the recorder writes.
struct Bytes {
    std::vector<std::uint8_t> v;
    // Little-endian: 0x01020304 appends 04 03 02 01.
    Bytes& u32(std::uint32_t n) {
        for (int i = 0; i < 4; ++i) v.push_back(std::uint8_t(n >> (8 * i)));
        return *this;
    }
    // UTF-16 little-endian, low byte first, with no terminator appended.
    Bytes& text(std::u16string_view s) {
        for (char16_t c : s) v.insert(v.end(), {std::uint8_t(c), std::uint8_t(c >> 8)});
        return *this;
    }
    Bytes& zeros(std::size_t n) {
        v.insert(v.end(), n, 0);
        return *this;
    }
    // One tap record is 16 bytes: a 1, then x, y and flags, each as a u32.
    Bytes& tap(int x, int y, std::uint32_t flags) {
        return u32(1).u32(std::uint32_t(x)).u32(std::uint32_t(y)).u32(flags);
    }
};

class MacroRecorderTest : public ::testing::Test {
protected:
    // setup and after are handed straight to run_host_script. The tests use setup to shape the
    // device before the script runs and after to inspect it.
    hosttest::Output run(const std::string& script, const std::function<void(ce::Device&)>& setup = {},
                         const std::function<void(ce::Device&)>& after = {}) {
        return hosttest::run_host_script(root(), script, setup, after);
    }
    fs::path root() const { return dir_.path() / "device"; }

    // Each test gets its own temporary folder, and the device lives in its device subfolder.
    kltest::TempDir dir_;
};

TEST_F(MacroRecorderTest, RecordedTapsAreSavedAssignedAndPlayedAtTheirPace) {
    // Filled in by the after callback, so it is read only once run has returned.
    ce::DWORD attributes = 0;
    const auto o = run(std::string(kStart) +
                           "assign \"<Default>\" c2 hold 15\n"
                           "answer OK\n"
                           "tap 40 60\n"
                           "wait 500\n"
                           "tap 120 250 100\n"  // in the stop square's column: recorded
                           "wait 300\n"
                           "tap 120 160\n"
                           "key 4d\n"
                           "key 31\n"
                           "tap 220 10\n" +
                           "registry get " + kSettings + "c2:2\" \"action type\"\n" + "registry get " + kSettings +
                           "c2:2\" \"action name\"\n" +
                           "press c2 600\n"
                           "wait 2000\n",
                       {}, [&](ce::Device& device) {
                           // The ce calls are made inside a HostScope on the device, as the setup
                           // lambdas do too.
                           ce::HostScope scope(device);
                           attributes = ce::get_file_attributes(u"\\Program Files\\KORU\\Replaykit\\m1.rkm");
                       });
    EXPECT_TRUE(o.ok) << o.err;
    EXPECT_TRUE(has_line(o.out,
                         "0 104 message-box \"Replaykit 1.4\" \"Complete necessary set up operations and "
                         "press Ok\" 0x50001 -> OK"))
        << o.out;
    // The header is the byte length of the target path, that path, then as many zero bytes.
    // "\Windows\notes.exe" has 18 characters, which gives 36. The count of 6 is four tap records
    // plus two pauses (0 then the milliseconds). The 500 pause is the wait between taps. The 100
    // pause is the hold of the second tap. The wait 300 before the stop tap is not stored.
    const auto expected = Bytes()
                              .u32(36)
                              .text(u"\\Windows\\notes.exe")
                              .zeros(36)
                              .u32(6)
                              .tap(40, 60, 3)
                              .tap(40, 60, 1)
                              .u32(0)
                              .u32(500)
                              .tap(120, 250, 3)
                              .u32(0)
                              .u32(100)
                              .tap(120, 250, 1)
                              .v;
    EXPECT_EQ(file_bytes(root() / kFolder / "m1.rkm"), expected);
    // The recorded macro file must carry the hidden attribute.
    EXPECT_TRUE(attributes & ce::FILE_ATTRIBUTE_HIDDEN);
    // The shortcut's text must hold the player's quoted path followed by the macro name in quotes.
    const auto link = file_bytes(root() / kFolder / "m1.lnk");
    EXPECT_EQ(std::string(link.begin(), link.end()), "50#\"\\Program Files\\KORU\\Replaykit\\replaykit.exe\" \"m1\"");
    // Stored and told: the set-up's helper succeeds, and the button plays the macro.
    EXPECT_TRUE(has_line(o.out, "900 103 exit 0")) << o.out;
    // Both registry reads for c2:2 show the button now holds an action named m1.
    EXPECT_TRUE(has_line(o.out, "dword 0xf\nsz m1")) << o.out;
    // Playback timing traced: the player starts at 1301, and the first tap's down and up both come
    // at 2301. The second down comes 500 later at 2801, and its up 100 after that at 2901, which
    // matches the recorded pauses.
    for (const char* line :
         {"1301 106 start \\Program Files\\KORU\\Replaykit\\replaykit.exe \"m1\"",
          "1301 107 start \\Windows\\notes.exe", "2301 106 mouse-down 40 60", "2301 106 mouse-up 40 60",
          "2801 106 mouse-down 120 250", "2901 106 mouse-up 120 250", "2901 106 exit 0"})
        EXPECT_TRUE(has_line(o.out, line)) << line << "\n" << o.out;
}

TEST_F(MacroRecorderTest, RoundsThatSaveNothingLeaveTheRowAndTheFolderAsTheyWere) {
    const auto o = run(std::string(kStart) + record_round("c2", 40, 60, "31") +
                       "echo --- refused at the prompt: the resident recorder ends\n"
                       "assign \"<Default>\" c4 hold 15\n"
                       "answer Cancel\n"
                       "echo --- a new recorder; cancelled in the naming dialog, it stays\n"
                       "assign \"<Default>\" c4 hold 15\n"
                       "answer OK\n"
                       "tap 40 60\n"
                       "tap 120 160\n"
                       "tap 190 106\n"  // Cancel
                       "echo --- the next round starts at once through the resident copy\n"
                       "assign \"<Default>\" c4 hold 15\n"
                       "answer Cancel\n" +
                       "registry get " + kSettings + "c4:2\" \"action type\"\n" +
                       "echo --- without the recorder's key\n"
                       "registry delete \"HKLM\\SOFTWARE\\Apps\\KORU Replaykit\"\n"
                       "assign \"<Default>\" c4 hold 15\n");
    EXPECT_TRUE(o.ok) << o.err;
    // Window handles depend on everything the device made before; the order matters here.
    const std::string out = std::regex_replace(o.out, std::regex("0x[0-9a-f]{4,}"), "H");
    // Returns everything from the first occurrence to the end of the output. If the marker is
    // absent, substr(npos) throws std::out_of_range, which fails the test.
    const auto part = [&](const char* from) { return out.substr(out.find(from)); };
    // Refused: the second copy hands over and ends, the resident one ends, the helper's
    // window comes back and it stores nothing.
    const std::string refused = part("--- refused");
    // The second recorder copy starts, hands over to the resident one and ends at once.
    EXPECT_NE(refused.find("106 start \\Program Files\\KORU\\Replaykit\\replaykit.exe\n0 106 exit 0"),
              std::string::npos)
        << refused;
    // After Cancel, Notes and then the assignment program come back to the foreground.
    EXPECT_NE(refused.find("-> Cancel\n0 101 foreground H \\Windows\\notes.exe\n"
                           "0 105 foreground H \\Windows\\padkitassign.exe"),
              std::string::npos)
        << refused;
    // The helper ends with 1, so nothing is stored, and the resident recorder ends with 0.
    EXPECT_NE(refused.find("0 105 exit 1\n0 104 exit 0"), std::string::npos) << refused;
    const std::string next = part("--- the next round");
    // part runs to the end of the output, so trimming by the length of the next section keeps only
    // this round.
    std::string cancelled = part("--- a new recorder");
    cancelled.resize(cancelled.size() - next.size());
    EXPECT_NE(cancelled.find("0 107 exit 1"), std::string::npos) << cancelled;
    // No exit of process 108 in this round: the recorder cancelled in the naming dialog stays
    // running.
    EXPECT_EQ(cancelled.find(" 108 exit"), std::string::npos) << cancelled;
    // Process 110 ends at once and the already-running 108 shows the prompt.
    EXPECT_NE(next.find("0 110 exit 0\n"), std::string::npos) << next;  // handed over
    EXPECT_NE(next.find("0 108 message-box \"Replaykit 1.4\""), std::string::npos) << next;
    // Every c4 round was refused or cancelled, so c4:2 has no action type.
    EXPECT_TRUE(has_line(next, "dword 0x0")) << next;
    // Only the first round's macro and shortcut exist besides the player.
    EXPECT_EQ(names_in(root() / kFolder), (std::vector<std::string>{"m1.lnk", "m1.rkm", "replaykit.exe"}));
    const std::string missing = part("--- without");
    EXPECT_NE(missing.find("message-box \"Keyloom\" \"The macro recorder is not installed. Install Replaykit on "
                           "this device and try again.\" 0x0 -> OK"),
              std::string::npos)
        << missing;
    // The assignment ends with 1 after the install message.
    EXPECT_NE(missing.find(" exit 1"), std::string::npos) << missing;
    // With the key deleted, the player is never started.
    EXPECT_EQ(missing.find("replaykit.exe"), std::string::npos) << missing;
}

TEST_F(MacroRecorderTest, RecordingAgainUnderATakenNameAsksFirst) {
    const auto o = run(std::string(kStart) + record_round("c2", 40, 60, "31") +
                       "echo --- No keeps the dialog open; Yes replaces the macro and its shortcut\n" +
                       record_round("c4", 30, 200, "31") +
                       "answer No\n"
                       "tap 220 10\n"
                       "answer Yes\n" +
                       "registry get " + kSettings + "c4:2\" \"action name\"\n");
    EXPECT_TRUE(o.ok) << o.err;
    const std::string again = o.out.substr(o.out.find("--- No keeps"));
    // A flag of 0x4 marks the overwrite question; the same text is expected for both No and Yes.
    const std::string question = "message-box \"Replaykit 1.4\" \"This macros name already exists. Overwrite?\" 0x4";
    EXPECT_NE(again.find(question + " -> No"), std::string::npos) << again;
    EXPECT_NE(again.find(question + " -> Yes"), std::string::npos) << again;
    // After Yes, the c4 button names the replaced macro m1.
    EXPECT_TRUE(has_line(again, "sz m1")) << again;
    // Only the second recording remains: one tap at (30, 200) gives a count of 2.
    const auto expected =
        Bytes().u32(36).text(u"\\Windows\\notes.exe").zeros(36).u32(2).tap(30, 200, 3).tap(30, 200, 1).v;
    EXPECT_EQ(file_bytes(root() / kFolder / "m1.rkm"), expected);
    EXPECT_EQ(names_in(root() / kFolder), (std::vector<std::string>{"m1.lnk", "m1.rkm", "replaykit.exe"}));
}

TEST_F(MacroRecorderTest, AMacroFileThatCannotBeWrittenSavesNothing) {
    // A folder holds the macro's name: after Yes to replacing it the file cannot be
    // made, so the round ends without a macro, a shortcut or an assignment.
    const auto o = run(std::string(kStart) + record_round("c2", 40, 60, "32") + "answer Yes\n" + "registry get " +
                           kSettings + "c2:2\" \"action type\"\n",
                       [](ce::Device& device) {
                           ce::HostScope scope(device);
                           // A fatal failure here ends only the lambda, but it still fails the
                           // test.
                           ASSERT_TRUE(ce::create_directory(u"\\Program Files\\KORU\\Replaykit\\m2.rkm"));
                       });
    EXPECT_TRUE(o.ok) << o.err;
    EXPECT_NE(o.out.find("\"This macros name already exists. Overwrite?\" 0x4 -> Yes"), std::string::npos) << o.out;
    // Yes leads to a failed write, and the helper ends with 1.
    EXPECT_TRUE(has_line(o.out, "0 103 exit 1")) << o.out;
    EXPECT_TRUE(has_line(o.out, "dword 0x0")) << o.out;
    // The folder standing in for m2.rkm is left in place, not removed.
    EXPECT_TRUE(fs::is_directory(root() / kFolder / "m2.rkm"));
    EXPECT_EQ(names_in(root() / kFolder), (std::vector<std::string>{"m2.rkm", "replaykit.exe"}));
}

// Each name holds a character that cannot appear in a file name.
TEST_F(MacroRecorderTest, ANameThatIsNoFileNameKeepsTheNamingDialogOpen) {
    for (const char* name : {"a/b", "a:b", "a*", "a?b"}) {
        SCOPED_TRACE(name);
        // A fresh device folder for each name, so earlier rounds leave nothing behind.
        fs::remove_all(root());
        const auto o = run(std::string(kStart) +
                           "assign \"<Default>\" c2 hold 15\n"
                           "answer OK\n"
                           "tap 120 160\n"
                           "type " +
                           name +
                           "\n"
                           "tap 220 10\n"
                           "dump\n"
                           "tap 190 106\n");  // Cancel
        EXPECT_TRUE(o.ok) << o.err;
        // The dump after OK shows the edit box still holding the typed name and keeping focus, so
        // the dialog stayed open.
        EXPECT_NE(o.out.find("EDIT \"" + std::string(name) + "\" 20,40 200x20 focus"), std::string::npos) << o.out;
        EXPECT_TRUE(has_line(o.out, "0 103 exit 1")) << o.out;
        // Cancel leaves only the player in the folder.
        EXPECT_EQ(names_in(root() / kFolder), std::vector<std::string>{"replaykit.exe"});
    }
}

TEST_F(MacroRecorderTest, TheSetUpBringsUpTheApplicationItRecordsFor) {
    // A program of the Start menu is opened by its shortcut; the desktop is brought in
    // front of Notes and recorded as "Today", which the button brings forward again.
    struct Case {
        const char* app;
        std::string before;
        std::u16string target;
    };
    const std::string resident = "start \"\\Program Files\\KORU\\Keyloom\\buttons.exe\"\n";
    // Notes starts without Notes running, so the set-up has to open it. <Today> starts with Notes
    // in front.
    for (const Case& c : {Case{"Notes", resident, u"\\Windows\\notes.exe"}, Case{"\"<Today>\"", kStart, u"Today"}}) {
        SCOPED_TRACE(c.app);
        fs::remove_all(root());
        const auto o = run(c.before + record_round("c2", 40, 60, "31", c.app) + "press c2 600\nwait 1500\n");
        EXPECT_TRUE(o.ok) << o.err;
        // The header follows the target's length: "Today" has 5 characters, giving 10 bytes of
        // length, the name, and 10 zero bytes.
        const auto expected = Bytes()
                                  .u32(std::uint32_t(c.target.size() * 2))
                                  .text(c.target)
                                  .zeros(c.target.size() * 2)
                                  .u32(2)
                                  .tap(40, 60, 3)
                                  .tap(40, 60, 1)
                                  .v;
        EXPECT_EQ(file_bytes(root() / kFolder / "m1.rkm"), expected);
        // The button plays it with the application in front.
        EXPECT_NE(o.out.find(" mouse-down 40 60\n", o.out.find("button-down c2")), std::string::npos) << o.out;
    }
}

// Each round builds a touch driver lacking one of the two exports, so recording cannot start.
TEST_F(MacroRecorderTest, NoTouchDriverMeansNoRecordingAndAnEmptyName) {
    for (const char* missing : {"TouchPanelEnable", "TouchPanelSetCalibration"}) {
        SCOPED_TRACE(missing);
        fs::remove_all(root());
        const auto o = run(std::string(kStart) + "assign \"<Default>\" c2 hold 15\nanswer OK\n" + "registry get " +
                               kSettings + "c2:2\" \"action type\"\n",
                           [&](ce::Device& device) {
                               ce::DllImage driver;
                               // Adds every export except the one this round leaves out.
                               if (std::string(missing) != "TouchPanelEnable")
                                   driver.exports["TouchPanelEnable"] = ce::export_proc(&ce::touch_panel_enable);
                               if (std::string(missing) != "TouchPanelSetCalibration")
                                   driver.exports["TouchPanelSetCalibration"] = ce::export_proc(
                                       &ce::touch_panel_set_calibration);
                               // The driver is installed before the script runs, so the recorder
                               // finds it lacking from the start.
                               device.install_dll(u"\\Windows\\touch.dll", std::move(driver));
                           });
        EXPECT_TRUE(o.ok) << o.err;
        // The helper hears of the end at once and stores nothing; the recorder ends.
        EXPECT_TRUE(has_line(o.out, "0 103 exit 1")) << o.out;
        // The recorder itself ends with 0 even though nothing was recorded.
        EXPECT_TRUE(has_line(o.out, "0 104 exit 0")) << o.out;
        // The c2 button keeps no action type.
        EXPECT_TRUE(has_line(o.out, "dword 0x0")) << o.out;
    }
}

}  // namespace
