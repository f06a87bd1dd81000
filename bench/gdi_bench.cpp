// Drawing through DCs on a full 240x320 screen: BitBlt, StretchBlt and text onto a
// window DC (clip to the visible part, coordinate mapping), the screen DC and a
// memory DC, next to the pixel engine called directly on the same surfaces, which
// is what a program without the DC layer would use.
#include <benchmark/benchmark.h>

#include <memory>

#include "ce/device.h"
#include "ce/gdi.h"
#include "ce/window.h"
#include "gdi/dc_entry.h"
#include "gfx/blit.h"
#include "gfx/font.h"
#include "gfx/text.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;

constexpr int W = 240, H = 320;

LRESULT quiet_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return def_window_proc(h, m, w, l); }

// A booted device with one full-screen window, reached from this host thread.
struct Bench {
    Bench() {
        DeviceConfig cfg;
        cfg.root = dir.path();
        cfg.virtual_clock = true;
        device = std::make_unique<Device>(cfg);
        ProgramImage image;
        image.entry = [](Instance, std::u16string_view, int) {
            WNDCLASS wc;
            wc.lpfnWndProc = quiet_proc;
            wc.lpszClassName = u"Bench";
            register_class(&wc);
            create_window_ex(0, u"Bench", u"Bench", WS_VISIBLE, 0, 0, W, H, 0, 0, 0, nullptr);
            MSG msg;
            while (get_message(&msg, 0, 0, 0) > 0) dispatch_message(&msg);
            return 0;
        };
        device->install_program(u"\\bench.exe", std::move(image));
        device->start(u"\\bench.exe");
        device->wait_idle();
        scope = std::make_unique<HostScope>(*device);
        hwnd = find_window(u"Bench", nullptr);
        window = get_dc(hwnd);
        screen = get_dc(0);
        memory = create_compatible_dc(0);
        select_object(memory, create_compatible_bitmap(window, W, H));
        picture = create_compatible_dc(0);
        select_object(picture, create_compatible_bitmap(window, W, H));
        RECT all{0, 0, W, H};
        fill_rect(picture, &all, HBRUSH(get_stock_object(GRAY_BRUSH)));
        half = create_compatible_dc(0);
        select_object(half, create_compatible_bitmap(window, W / 2, H / 2));
    }
    ~Bench() {
        scope.reset();
        device->shutdown();
    }

    kltest::TempDir dir;
    std::unique_ptr<Device> device;
    std::unique_ptr<HostScope> scope;
    HWND hwnd = 0;
    HDC window = 0, screen = 0, memory = 0, picture = 0, half = 0;
};

Bench& bench() {
    static Bench b;  // one device for the whole run
    return b;
}

HDC target(int which) {
    Bench& b = bench();
    return which == 0 ? b.window : which == 1 ? b.screen : b.memory;
}

void targets(benchmark::internal::Benchmark* b) {
    b->ArgName("dc");  // 0 window, 1 screen, 2 memory
    b->Arg(0)->Arg(1)->Arg(2);
}

void BM_DcBitBlt(benchmark::State& state) {
    HDC dst = target(int(state.range(0)));
    for (auto _ : state) bit_blt(dst, 0, 0, W, H, bench().picture, 0, 0, SRCCOPY);
    state.SetItemsProcessed(state.iterations());  // frames
}
BENCHMARK(BM_DcBitBlt)->Apply(targets);

void BM_DcStretchBlt(benchmark::State& state) {
    HDC dst = target(int(state.range(0)));
    for (auto _ : state) stretch_blt(dst, 0, 0, W, H, bench().half, 0, 0, W / 2, H / 2, SRCCOPY);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DcStretchBlt)->Apply(targets);

// Twenty lines of 30 characters: a full screen of text.
void BM_DcDrawText(benchmark::State& state) {
    HDC dst = target(int(state.range(0)));
    const char16_t* line = u"Calendar Contacts Buttons 0123";
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            RECT r{0, i * 16, W, i * 16 + 16};
            draw_text(dst, line, -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DcDrawText)->Apply(targets);

// The engine alone on plain memory, the same work as above.
struct Plain {
    gfx::Image src{W, H, 0x808080}, half{W / 2, H / 2, 0x808080}, dst{W, H, 0};
    gfx::Surface s = gfx::Surface::over(src), h = gfx::Surface::over(half), d = gfx::Surface::over(dst);
    gfx::DrawContext ctx;
};

void BM_EngineBitBlt(benchmark::State& state) {
    Plain p;
    for (auto _ : state) gfx::bit_blt(p.d, {0, 0, W, H}, &p.s, {0, 0}, gfx::SRCCOPY, p.ctx);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineBitBlt);

void BM_EngineStretchBlt(benchmark::State& state) {
    Plain p;
    for (auto _ : state) gfx::stretch_blt(p.d, 0, 0, W, H, &p.h, 0, 0, W / 2, H / 2, gfx::SRCCOPY, p.ctx);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineStretchBlt);

void BM_EngineDrawText(benchmark::State& state) {
    Plain p;
    gfx::FontCache cache;
    auto font = cache.get(gfx::FontKey{});
    const char16_t* line = u"Calendar Contacts Buttons 0123";
    for (auto _ : state)
        for (int i = 0; i < 20; ++i)
            gfx::draw_text(p.d, line, {0, i * 16, W, i * 16 + 16}, gfx::DT_LEFT | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX,
                           *font, p.ctx);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineDrawText);

}  // namespace

BENCHMARK_MAIN();
