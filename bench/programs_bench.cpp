// The skinned programs' costs on the real clock: a whole repaint of the pop-up clock
// (snapshot, face, three rotated hands, labels) beside one plain copy of the same
// area to the screen, the least any repaint of it must do.
#include <benchmark/benchmark.h>

#include "ce/gdi.h"
#include "ce/window.h"
#include "skinner/properties.h"
#include "suite/program_skins.h"
#include "testing/device_fixture.h"
#include "timeglance/background.h"
#include "timeglance/timeglance.h"
#include "utility/os_file.h"

namespace {

constexpr int kClockWidth = 200, kClockHeight = 240;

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

BENCHMARK(BM_ClockRepaint)->UseRealTime();
BENCHMARK(BM_BitBltOfTheClocksArea)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
