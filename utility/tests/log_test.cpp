/*
 * Tests os::Log and os::fatal_error on a device. The log writes a UTF-16 LE file named after the
 * program with .txt appended, while the DWORD value Log under the program's registry key is 1; it
 * writes nothing when that value is 0 or missing. The tests run small bodies as \Apps\t.exe, flip
 * that value and compare the file's bytes: value formatting, the restart of the file at each
 * switch-on, a fresh reading of the switch on each use, and whole lines from threads writing
 * during flips. The fatal-error tests check the single message box, its owner, the exit code 1 and
 * the log line.
 */
#include "utility/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/window.h"
#include "testing/device_fixture.h"
#include "utility/registry_path.h"

namespace {

// Registry path of the program's key; its Log value is the switch.
constexpr std::u16string_view kKoru = u"HKEY_CURRENT_USER\\Software\\KORU";

// UTF-16 LE with the FF FE mark, as the log writes it.
std::string log_bytes(std::u16string_view text) {
    // Mirrors what the log file should hold: the FF FE mark, then each code unit low byte first.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

class LogTest : public kltest::DeviceTest {
protected:
    // Runs `body` as \Apps\t.exe; returns its exit code.
    ce::DWORD run_program(std::function<void()> body) {
        // Installed again on each call, so the same path runs a different body. The body's 0
        // becomes the exit code unless the body ends the process itself.
        install(u"\\Apps\\t.exe", [body](std::u16string_view) {
            body();
            return 0;
        });
        return device().wait_process(device().start(u"\\Apps\\t.exe"));
    }
    void set_switch(ce::DWORD value) {
        ce::HostScope scope(device());
        os::write_registry_dword(kKoru, u"Log", value);
    }
    // The log file's bytes, nullopt when there is none.
    std::optional<std::string> log_file() {
        ce::HostScope scope(device());
        os::File file(u"\\Apps\\t.exe.txt", os::File::kRead);
        if (!file.good()) return std::nullopt;
        std::string bytes(file.size(), '\0');
        // read can return fewer bytes than size reports; the string is cut to what was actually
        // read.
        bytes.resize(file.read(bytes.data(), std::uint32_t(bytes.size())));
        return bytes;
    }
};

TEST_F(LogTest, TheSwitchDecidesWhetherAFileIsWritten) {
    // The double comes out with six decimals, as the expected text shows.
    auto log_a_line = [] { os::Log::instance() << -5 << u" " << 1.5 << u"\n"; };
    // No switch value at all yet, so no file.
    run_program(log_a_line);
    EXPECT_EQ(log_file(), std::nullopt);
    set_switch(0);
    run_program(log_a_line);
    EXPECT_EQ(log_file(), std::nullopt);
    set_switch(1);
    run_program(log_a_line);
    EXPECT_EQ(log_file(), log_bytes(u"-5 1.500000\n"));
}

TEST_F(LogTest, InsertersWriteTextsNumbersAndTruthValues) {
    set_switch(1);
    run_program([] {
        // Null wide and narrow pointers write nothing. The narrow string is widened, its two bytes
        // becoming the two characters in the expected text. Bools come out as true and false, and
        // 1e10 is written in fixed notation.
        const char16_t* none = nullptr;
        const char* none8 = nullptr;
        os::Log::instance() << u"a" << std::u16string(u"b") << none << "\xE9\x80" << none8 << 2147483647L << u" "
                            << true << u" " << false << u" " << -0.25 << u" " << 1e10;
    });
    EXPECT_EQ(log_file(), log_bytes(u"ab\u00e9\u20ac2147483647 true false -0.250000 10000000000.000000"));
}

TEST_F(LogTest, EverySwitchOnStartsTheFileAfresh) {
    run_program([] {
        // The switch flips inside the program between lines. a and c are dropped while it is 0,
        // and turning it on for d starts the file again, so b is lost too.
        for (auto [value, text] : {std::pair{0u, u"a\n"}, {1u, u"b\n"}, {0u, u"c\n"}, {1u, u"d\n"}}) {
            os::write_registry_dword(kKoru, u"Log", value);
            os::Log::instance() << text;
        }
    });
    EXPECT_EQ(log_file(), log_bytes(u"d\n"));
}

// The switch is seen as it is now whichever way it changed: by another program, or
// with its whole key removed.
TEST_F(LogTest, EveryCallSeesTheSwitchAfterAnyChange) {
    // a is not written because the switch is not yet set. b is written after set_switch changes it
    // from outside. c is not written once the whole key is gone.
    run_program([&] {
        os::Log::instance() << u"a\n";
        set_switch(1);
        os::Log::instance() << u"b\n";
        ce::reg_delete_key(ce::HKEY_CURRENT_USER, u"Software\\KORU");
        os::Log::instance() << u"c\n";
    });
    EXPECT_EQ(log_file(), log_bytes(u"b\n"));
}

TEST_F(LogTest, ThreadsLogWhileTheSwitchFlips) {
    run_program([] {
        std::atomic<bool> done{false};
        auto writer = [&]() -> ce::DWORD {
            while (!done) {
                liba::WideStream& log = os::Log::instance();
                log << u"line\n";
                log.flush();
                os::sleep(1);
            }
            return 0;
        };
        // Two writers log and flush without pause while this thread flips the switch 40 times;
        // calling instance alone lets the log see each flip.
        ce::HANDLE a = ce::create_thread(writer), b = ce::create_thread(writer);
        for (int i = 0; i < 40; ++i) {
            os::write_registry_dword(kKoru, u"Log", i % 2);
            os::Log::instance();
            os::sleep(3);
        }
        done = true;
        for (ce::HANDLE h : {a, b}) {
            ce::wait_for_single_object(h, ce::INFINITE);
            ce::close_handle(h);
        }
        os::Log::instance() << u"end\n";  // the switch was last set on
    });
    auto bytes = log_file();
    ASSERT_TRUE(bytes);
    // line and end drop the mark, which appears once, at the start of the file.
    std::string line = log_bytes(u"line\n").substr(2);
    ASSERT_EQ(bytes->substr(0, 2), "\xFF\xFE");
    const std::string end = log_bytes(u"end\n").substr(2);
    ASSERT_TRUE(bytes->ends_with(end));
    // Between the mark and the final end, the bytes must be whole copies of line. A torn or
    // interleaved write, or a mark left by a restart mid-file, would break the size check or one
    // of the compares.
    const std::string lines = bytes->substr(2, bytes->size() - 2 - end.size());
    EXPECT_EQ(lines.size() % line.size(), 0u);
    for (std::size_t at = 0; at < lines.size(); at += line.size()) EXPECT_EQ(lines.substr(at, line.size()), line);
}

using FatalError = kltest::StandardDeviceTest;

TEST_F(FatalError, LogsShowsABoxOverTheWindowInFrontAndExitsWithOne) {
    {
        ce::HostScope scope(device());
        os::write_registry_dword(kKoru, u"Log", 1);
    }
    // A program with a window in front, to become the box's owner.
    device().start(u"\\Windows\\notes.exe");
    device().wait_idle();
    ce::HWND front = 0;
    {
        ce::HostScope scope(device());
        front = ce::get_foreground_window();
    }
    std::atomic<bool> went_on{false};
    install(u"\\Apps\\t.exe", [&](std::u16string_view) {
        // fatal_error takes a caption, then a text; it must not return, so went_on stays false.
        os::fatal_error(u"to_base_n", u"Alphabet size is too small");
        went_on = true;
        return 0;
    });
    ce::DWORD pid = device().start(u"\\Apps\\t.exe");
    device().wait_idle();
    auto boxes = ce::open_message_boxes(device());
    ASSERT_EQ(boxes.size(), 1u);
    {
        ce::HostScope scope(device());
        // The box is owned by the window that was in front before t.exe started.
        EXPECT_EQ(ce::get_window(boxes[0].hwnd, ce::GW_OWNER), front);
    }
    ce::answer_open_message_box(device(), ce::IDOK);
    // Exit code 1, not the body's 0.
    EXPECT_EQ(device().wait_process(pid), 1u);
    EXPECT_FALSE(went_on);
    auto events = trace_events();
    // The trace holds the caption, the text, flags 0x0 and the OK answer, with "exit 1" somewhere
    // after it.
    auto box = std::find(events.begin(), events.end(),
                         "message-box \"to_base_n\" \"Alphabet size is too small\" 0x0 -> OK");
    ASSERT_NE(box, events.end());
    EXPECT_NE(std::find(box, events.end(), "exit 1"), events.end());

    ce::HostScope scope(device());
    os::File file(u"\\Apps\\t.exe.txt", os::File::kRead);
    // The log line gives the text, then @ and the caption.
    EXPECT_EQ(liba::read_file_as_wide(file, 1000), u"Gluck: Alphabet size is too small @ to_base_n\n");
}

TEST_F(FatalError, WritingMoreThanFourOctetsIsFatal) {
    // The answer is scripted before the run, so the box is closed as soon as it opens.
    ce::script_message_box_answer(device(), std::nullopt, ce::IDOK);
    EXPECT_EQ(run([] {
                  liba::MemoryStream out;
                  // Five octets is more than write_integer allows, so the process ends with 1 and
                  // never reaches exit_process(7).
                  liba::Stream::write_integer(out, 1, 5);
                  ce::exit_process(7);
              }),
              1u);
    auto events = trace_events();
    EXPECT_NE(std::find(events.begin(), events.end(),
                        "message-box \"\" \"OctetStreamOut::write - octets > sizeof(int)\" 0x0 -> OK"),
              events.end());
}

// A window that meets a fault each time it is made active, the first few times.
std::atomic<int> activation_faults{0};
ce::LRESULT faulting_proc(ce::HWND window, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    // Only activations count, not WA_INACTIVE, and only the first five of them fault.
    if (message == ce::WM_ACTIVATE && ce::LOWORD(wparam) != ce::WA_INACTIVE && ++activation_faults <= 5)
        os::fatal_error(u"activate", u"broken");
    return ce::def_window_proc(window, message, wparam, lparam);
}

// Closing the box gives the window in front the focus back, and its code may meet the
// same fault again: the program ends then, after the one box, instead of reporting
// the fault box after box.
TEST_F(FatalError, AFaultMetAgainWhileTheBoxClosesEndsTheProgram) {
    // Six answers are scripted, one more than the faults that could raise boxes, so a repeated box
    // would be answered and counted rather than block the test.
    for (int i = 0; i < 6; ++i) ce::script_message_box_answer(device(), std::nullopt, ce::IDOK);
    activation_faults = 0;
    EXPECT_EQ(run([] {
                  ce::WNDCLASS wc;
                  wc.lpfnWndProc = &faulting_proc;
                  wc.lpszClassName = u"Faulting";
                  ce::register_class(&wc);
                  const ce::HWND window = ce::create_window_ex(0, u"Faulting", u"", ce::WS_POPUP, 0, 0, 10, 10, 0, 0, 0,
                                                               nullptr);
                  ce::show_window(window, ce::SW_SHOW);
                  ce::set_foreground_window(window);
                  ce::exit_process(7);
              }),
              1u);
    const auto events = trace_events();
    // Exactly one box, although activation may fault again as the box closes.
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("message-box"); }),
        1);
}

}  // namespace
