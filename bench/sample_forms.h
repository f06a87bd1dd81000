// The skin sample's forms for the benchmarks that paint them.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "ce/window.h"
#include "skinner/application.h"
#include "skinner/properties.h"
#include "skinsample/skinsample.h"
#include "testing/device_fixture.h"

// Makes one of the sample's forms (make_main_form, make_widgets_form) from its skin
// on a 240 x 320 screen, lays it out, paints it once and gives it to `body`.
inline void on_sample_form(benchmark::State& state,
                           std::unique_ptr<skinner::Form> (*make)(skinner::Properties&, skinner::Listener*),
                           const std::function<void(skinner::Form&)>& body) {
    kltest::HostDevice host(false);
    skinsample::install(host.device());
    host.run([&] {
        os::Application app(0, u"bench");
        skinner::Properties properties;
        properties.load(u"\\Program Files\\KORU\\skinsample\\skinsample.skin", {240, 320});
        const std::unique_ptr<skinner::Form> form = make(properties, nullptr);
        form->layout();
        ce::update_window(form->window());
        body(*form);
    });
    state.SetItemsProcessed(state.iterations());
}
