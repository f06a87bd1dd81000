// The skinned programs' costs on the real clock: the task switcher from its start to
// its first painted list, over the shell and three programs; a whole repaint of the
// pop-up clock (snapshot, face, three rotated hands, labels) beside one plain copy of
// the same area to the screen, the least any repaint of it must do.
#include <benchmark/benchmark.h>

#include <chrono>

#include "ce/gdi.h"
#include "ce/screenshot.h"
#include "ce/standins.h"
#include "ce/window.h"
#include "skinner/properties.h"
#include "suite/install.h"
#include "suite/program_skins.h"
#include "taskhop/taskhop.h"
#include "testing/device_fixture.h"
#include "timeglance/background.h"
#include "timeglance/timeglance.h"
#include "utility/os_file.h"

namespace {

constexpr int kClockWidth = 200, kClockHeight = 240;

// From the start to the moment the screen shows the list's selected row (blue), then
// the switcher is closed and waited for.
void BM_TaskSwitcherStartToFirstList(benchmark::State& state) {
    kltest::HostDevice host(false);
    ce::Device& device = host.device();
    ce::standins::boot(device);
    suite::install(device);
    for (const char16_t* path : {u"\\Windows\\calendar.exe", u"\\Windows\\notes.exe", u"\\Windows\\addrbook.exe"})
        device.start(path);
    device.wait_idle();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ce::DWORD pid = device.start(taskhop::kProgramPath);
        ce::HWND form = 0;
        for (;;) {
            if (!form) form = ce::find_window(u"SkinnerClass_taskhop", nullptr);
            ce::RECT r{};
            if (form && ce::get_window_rect(form, &r) && r.bottom - r.top > 64) {
                const ce::ScreenCapture screen = ce::capture_screen(device);
                if (screen.at(r.left + 100, r.top + 32 + 16) == 0x0000FF) break;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ce::post_message(form, ce::WM_CLOSE, 0, 0);
        device.wait_process(pid);
    }
}

void BM_ClockRepaint(benchmark::State& state) {
    const std::string skin = suite::timeglance_skin();
    kltest::run_as_program([&] {
        os::File(u"\\timeglance.skin", os::File::kCreate).write(skin.data(), std::uint32_t(skin.size()));
        skinner::Properties properties;
        properties.load(u"\\timeglance.skin", {240, 320});
        const skinner::Stopwatch stopwatch;
        const auto form = timeglance::make_main_form(properties, stopwatch);
        timeglance::TransparentBackground background(*form, timeglance::capture_screen());
        form->layout();
        form->set_window_visible(true);
        const ce::HWND window = form->window();
        ce::update_window(window);
        for (auto _ : state) {
            ce::invalidate_rect(window, nullptr, ce::FALSE);
            ce::update_window(window);
        }
    });
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}

void BM_BitBltOfTheClocksArea(benchmark::State& state) {
    kltest::run_as_program([&] {
        const ce::HDC screen = ce::get_dc(0);
        const ce::HDC memory = ce::create_compatible_dc(screen);
        const ce::HBITMAP bitmap = ce::create_compatible_bitmap(screen, kClockWidth, kClockHeight);
        const ce::HGDIOBJ old = ce::select_object(memory, bitmap);
        for (auto _ : state) ce::bit_blt(screen, 20, 40, kClockWidth, kClockHeight, memory, 0, 0, ce::SRCCOPY);
        ce::select_object(memory, old);
        ce::delete_object(bitmap);
        ce::delete_dc(memory);
        ce::release_dc(0, screen);
    });
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}

BENCHMARK(BM_TaskSwitcherStartToFirstList)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClockRepaint)->UseRealTime();
BENCHMARK(BM_BitBltOfTheClocksArea)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
