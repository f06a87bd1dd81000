// The sample's list of a thousand rows scrolled by one row and repainted (the form's
// paint of the list: background, eight and a bit rows of picture and text, the bar),
// beside drawing the same eight rows with plain fill_rect and draw_text on the same
// device context.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "ce/gdi.h"
#include "ce/window.h"
#include "sample_forms.h"
#include "skinner/application.h"
#include "skinner/grid.h"
#include "skinsample/skinsample.h"

namespace {

constexpr int kRows = 8, kRowHeight = 20, kListTop = 100, kListWidth = 224;

// The sample's form "Widgets" painted once, its list given to `body`.
void on_widgets_form(benchmark::State& state, const std::function<void(skinner::Form&, skinner::ControlGrid&)>& body) {
    on_sample_form(state, &skinsample::make_widgets_form, [&](skinner::Form& form) {
        auto* list = dynamic_cast<skinner::ControlGrid*>(form.find(u"List"));
        if (!list) {
            state.SkipWithError("no list");
            return;
        }
        body(form, *list);
    });
}

void BM_ListScrollOneRowAndRepaint(benchmark::State& state) {
    on_widgets_form(state, [&](skinner::Form& form, skinner::ControlGrid& list) {
        skinner::ControlScrollBar& bar = list.vertical_bar();
        std::int32_t step = 1;
        for (auto _ : state) {
            if (bar.scroll_position() + step < 0 || bar.scroll_position() + step > bar.max() - bar.page()) step = -step;
            bar.set_position(bar.scroll_position() + step);
            ce::update_window(form.window());
        }
    });
}

void BM_PlainRowsFillRectAndDrawText(benchmark::State& state) {
    on_widgets_form(state, [&](skinner::Form& form, skinner::ControlGrid& list) {
        const ce::HDC dc = ce::get_dc(form.window());
        const ce::HBRUSH white = ce::create_solid_brush(ce::RGB(255, 255, 255));
        const ce::HGDIOBJ old_font = ce::select_object(dc, list.get_item_look(false, false).font.handle());
        std::u16string texts[kRows];
        for (int i = 0; i < kRows; ++i) texts[i] = u"Row " + std::u16string(1, char16_t(u'0' + i));
        for (auto _ : state) {
            for (int i = 0; i < kRows; ++i) {
                ce::RECT row{0, kListTop + i * kRowHeight, kListWidth, kListTop + (i + 1) * kRowHeight};
                ce::fill_rect(dc, &row, white);
                ce::draw_text(dc, texts[i].c_str(), int(texts[i].size()), &row,
                              ce::DT_LEFT | ce::DT_VCENTER | ce::DT_SINGLELINE);
            }
        }
        ce::select_object(dc, old_font);
        ce::delete_object(white);
        ce::release_dc(form.window(), dc);
    });
}

}  // namespace

BENCHMARK(BM_ListScrollOneRowAndRepaint)->UseRealTime();
BENCHMARK(BM_PlainRowsFillRectAndDrawText)->UseRealTime();

BENCHMARK_MAIN();
