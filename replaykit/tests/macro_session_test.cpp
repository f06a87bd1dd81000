/*
 * Tests the recorder program on a test device. Covered are recording of taps and pauses through
 * MacroSession, the mapping of macro names to files in the recorder's folder, and the end signal
 * when the recorder cannot make its named objects. Playback from the command line is covered as
 * well. Macro files are written with WriteMacroFile and played by starting the installed program.
 * The stylus lines it sends are then read back from the device trace.
 */
#include "macro_session.h"

#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/system.h"
#include "ce/text.h"
#include "engine/macro_recorder.h"
#include "engine/shared_buffer.h"
#include "replaykit/macro_file.h"
#include "replaykit/replaykit.h"
#include "testing/device_fixture.h"

using engine::kExchangeBufferName;
using engine::kExchangeBufferSize;
using engine::kRecorderEndEvent;
using engine::kRecorderMutex;
using engine::kRecorderRunEvent;
using engine::kRecorderStopEvent;
using engine::SharedBuffer;

namespace {

// The folder macro files are written into, and the prefix MacroFilePath is expected to give.
constexpr char16_t kFolder[] = u"\\Program Files\\KORU\\Replaykit\\";

class MacroSessionTest : public kltest::StandardDeviceTest {
protected:
    // The probe program lives in the recorder's folder and runs whatever probe_ holds, so code
    // under test sees that folder as its own.
    MacroSessionTest() {
        replaykit::install(device());
        install(u"\\Program Files\\KORU\\Replaykit\\probe.exe",
                [this](std::u16string_view) { return probe_ ? (probe_(), 0) : 0; });
    }

    // Runs `body` as a program in the recorder's folder, where macro files are looked for.
    void in_recorder_folder(std::function<void()> body) {
        // Set before the process starts, since the probe reads probe_ only when it runs.
        probe_ = std::move(body);
        run([] {
            ce::ProcessInformation info;
            ce::create_process(u"\\Program Files\\KORU\\Replaykit\\probe.exe", u"", &info);
            ce::wait_for_single_object(info.process, ce::INFINITE);
        });
    }

    void write_macro(const std::u16string& name, const MacroRecording& macro) {
        const auto bytes = WriteMacroFile(macro);
        ASSERT_TRUE(bytes);
        run([&] {
            // Replaced if present and given the .rkm suffix that playback looks for.
            const ce::HANDLE f = ce::create_file(kFolder + name + u".rkm", ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS,
                                                 ce::FILE_ATTRIBUTE_HIDDEN);
            ce::DWORD written = 0;
            ce::write_file(f, bytes->data(), ce::DWORD(bytes->size()), &written);
            ce::close_handle(f);
        });
    }

    // Plays with `command_line` and gives the stylus lines it sent.
    std::vector<std::string> play(std::u16string_view command_line) {
        // Only the stylus lines this run adds are returned, counted from the trace's length before
        // it.
        const std::size_t before = trace_events("mouse-").size();
        run([&] {
            ce::ProcessInformation info;
            ce::create_process(replaykit::kProgramPath, command_line, &info);
            ce::wait_for_single_object(info.process, ce::INFINITE);
        });
        auto lines = trace_events("mouse-");
        return {lines.begin() + std::ptrdiff_t(before), lines.end()};
    }

    std::function<void()> probe_;
};

TEST_F(MacroSessionTest, PausesOverTwentyMillisecondsAreRecordedAndTheStopSquareIsLeftOut) {
    std::vector<MacroEvent> events;
    // Seeded with 1 so the check below shows the tick really was 0, not left unset.
    ce::DWORD first_tick = 1;
    run([&] {
        MacroSession session;
        first_tick = ce::get_tick_count();
        session.Clear();
        session.PlaceStopSquare();  // (115, 155) to (125, 165) on 240 x 320
        // The first sample comes at tick 0: the next pause is measured from it all the same.
        session.OnTouch(10, 10, 3);
        // The 25-tick pause is over twenty and is recorded before the next tap. The 15-tick pause
        // that follows is not.
        ce::sleep(25);
        session.OnTouch(10, 10, 1);
        ce::sleep(15);
        session.OnTouch(20, 20, 3);
        session.OnTouch(120, 160, 3);  // inside the square: dropped
        session.OnTouch(125, 165, 1);  // its far corner too
        session.OnTouch(120, 300, 1);  // the square's column only: kept
        session.OnTouch(10, 160, 1);   // its row only: kept
        events = session.Recording().events;
    });
    EXPECT_EQ(first_tick, 0u);
    EXPECT_EQ(events, (std::vector<MacroEvent>{TapEvent{10, 10, 3}, DelayEvent{25}, TapEvent{10, 10, 1},
                                               TapEvent{20, 20, 3}, TapEvent{120, 300, 1}, TapEvent{10, 160, 1}}));
}

TEST_F(MacroSessionTest, MacroNamesAreFileNamesOfTheRecordersFolder) {
    std::vector<std::u16string> paths;
    in_recorder_folder([&] {
        // Every name but m1 is refused. That covers an empty name, a path separator, a drive
        // colon, a wildcard, a quote, an angle bracket, a pipe, a tab, and names of 258 and 259
        // characters.
        for (const std::u16string& name :
             std::vector<std::u16string>{u"m1", u"", u"a/b", u"a\\b", u"a:b", u"a*", u"a?", u"a\"b", u"a<b", u"a>b",
                                         u"a|b", u"a\tb", std::u16string(258, u'n'), std::u16string(259, u'n')})
            paths.push_back(MacroFilePath(name, u"rkm"));
    });
    ASSERT_EQ(paths.size(), 14u);
    EXPECT_EQ(paths[0], u"\\Program Files\\KORU\\Replaykit\\m1.rkm");
    for (std::size_t i = 1; i < paths.size(); ++i) EXPECT_EQ(paths[i], u"") << i;
    // A name that fits but makes the path too long is refused as well.
    std::u16string long_name;
    // The folder takes 30 characters and ".rkm" 4, so 226 name characters make a path of 260,
    // which is refused.
    in_recorder_folder([&] { long_name = MacroFilePath(std::u16string(226, u'n'), u"rkm"); });
    EXPECT_EQ(long_name, u"");
}

TEST_F(MacroSessionTest, ARecorderThatCannotMakeItsObjectsStillEndsTheRound) {
    // A name taken by an object of another kind makes the recorder's own object fail:
    // whoever waits still hears of the end, and the name is empty, not the last one.
    for (const char16_t* taken : {kRecorderRunEvent, kRecorderStopEvent, kRecorderMutex}) {
        SCOPED_TRACE(ce::to_utf8(taken));
        reboot();
        replaykit::install(device());
        // The run and stop events are blocked by a mutex of their name, and the recorder's mutex
        // by an event.
        const bool event_name = std::u16string_view(taken) != kRecorderMutex;
        spawn([&] {
            if (event_name)
                ce::create_mutex(ce::FALSE, taken);
            else
                ce::create_event(ce::FALSE, ce::FALSE, taken);
            // An old name is left in the exchange buffer, so the check below can tell that the
            // recorder emptied it.
            SharedBuffer(kExchangeBufferName, kExchangeBufferSize).Write(u"old");
            // Sleeps forever so the blocking object stays alive for the whole round.
            ce::sleep(ce::INFINITE);
        });
        device().wait_idle();
        ce::DWORD waited = 1;
        std::u16string name = u"unread";
        ce::DWORD exit_code = 1;
        run([&] {
            // The end event exists before the recorder starts, so a signal sent before the wait is
            // not lost.
            const ce::HANDLE end = ce::create_event(ce::FALSE, ce::FALSE, kRecorderEndEvent);
            ce::ProcessInformation info;
            ce::create_process(replaykit::kProgramPath, u"", &info);
            // Five-second limits make a recorder that never signals fail the test instead of
            // hanging it.
            waited = ce::wait_for_single_object(end, 5000);
            ce::wait_for_single_object(info.process, 5000);
            ce::get_exit_code_process(info.process, &exit_code);
            char16_t text[260] = {};
            // 518 bytes is 259 UTF-16 characters, which leaves the array's last, zeroed one as the
            // terminator.
            if (SharedBuffer(kExchangeBufferName, kExchangeBufferSize).Read(text, 518)) name = text;
        });
        EXPECT_EQ(waited, ce::WAIT_OBJECT_0);
        EXPECT_EQ(name, u"");
        EXPECT_EQ(exit_code, 0u);
    }
}

TEST_F(MacroSessionTest, PlaybackTakesTheNameWithOrWithoutQuotesAndLiftsAStylusLeftDown) {
    // The macro ends with the pen down at 30,30 and no up, and playback adds the lift. The entry
    // with flags 2 sends nothing.
    write_macro(u"m1", {u"", {TapEvent{40, 60, 3}, TapEvent{40, 60, 1}, TapEvent{50, 50, 2}, TapEvent{30, 30, 3}}});
    const std::vector<std::string> played = {"mouse-down 40 60", "mouse-up 40 60", "mouse-down 30 30",
                                             "mouse-up 30 30"};
    EXPECT_EQ(play(u"\"m1\""), played);
    EXPECT_EQ(play(u"m1"), played);
    // An unclosed quote, a missing macro, a name reaching outside the folder and an empty quoted
    // name each play nothing.
    for (const char16_t* nothing : {u"\"m1", u"\"nothing\"", u"\"..\\..\\Windows\\m1\"", u"\"\""})
        EXPECT_EQ(play(nothing), std::vector<std::string>()) << ce::to_utf8(nothing);
}

TEST_F(MacroSessionTest, MacrosStartedTogetherPlayOneAfterTheOther) {
    // Interleaved, the second macro's touch would land while the first one's stylus is
    // still down: a drag neither macro holds.
    write_macro(u"a", {u"", {TapEvent{10, 10, 3}, DelayEvent{100}, TapEvent{10, 10, 1}}});
    write_macro(u"b", {u"", {TapEvent{20, 20, 3}, DelayEvent{100}, TapEvent{20, 20, 1}}});
    run([] {
        ce::ProcessInformation a, b;
        // Both start before either is waited on, so both run at once.
        ce::create_process(replaykit::kProgramPath, u"\"a\"", &a);
        ce::create_process(replaykit::kProgramPath, u"\"b\"", &b);
        const ce::HANDLE both[] = {a.process, b.process};
        ce::wait_for_multiple_objects(2, both, ce::TRUE, ce::INFINITE);
    });
    // All of a comes before any of b.
    EXPECT_EQ(trace_events("mouse-"),
              (std::vector<std::string>{"mouse-down 10 10", "mouse-up 10 10", "mouse-down 20 20", "mouse-up 20 20"}));
}

TEST_F(MacroSessionTest, APauseOfForeverPlaysNothingAndHoldsNoLaterMacro) {
    // Played, the stylus would stay down and every later macro would wait behind it.
    write_macro(u"stuck", {u"", {TapEvent{10, 10, 3}, DelayEvent{ce::INFINITE}, TapEvent{10, 10, 1}}});
    write_macro(u"next", {u"", {TapEvent{20, 20, 3}, TapEvent{20, 20, 1}}});
    EXPECT_EQ(play(u"stuck"), std::vector<std::string>());
    // next plays whole after stuck, so stuck left nothing waiting.
    EXPECT_EQ(play(u"next"), (std::vector<std::string>{"mouse-down 20 20", "mouse-up 20 20"}));
}

TEST_F(MacroSessionTest, PlaybackBringsUpTheTargetFirst) {
    write_macro(u"today", {u"Today", {TapEvent{5, 5, 3}, TapEvent{5, 5, 1}}});
    write_macro(u"gone", {u"\\Windows\\nothing.exe", {TapEvent{5, 5, 3}, TapEvent{5, 5, 1}}});
    run([] {
        ce::ProcessInformation info;
        ce::create_process(u"\\Windows\\notes.exe", u"", &info);
    });
    EXPECT_EQ(play(u"today").size(), 2u);
    // The last foreground change names the shell, through which the Today target is brought up.
    EXPECT_EQ(trace_events("foreground").back(), "foreground 0x1006 \\Windows\\shell32.exe");
    // A target that cannot be started plays nothing.
    EXPECT_EQ(play(u"gone"), std::vector<std::string>());
}

}  // namespace
