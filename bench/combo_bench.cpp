// A sorted combo box filled with 1000 names (CB_ADDSTRING, one message each, placed
// in the locale's order) and found again (CB_FINDSTRINGEXACT), beside the same names
// kept in a sorted std::vector with std::upper_bound and the same comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ce/controls.h"
#include "ce/device.h"
#include "ce/kernel.h"
#include "ce/locale.h"
#include "sample_names.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;

// Strict less-than over the user locale's case-insensitive order, so names equal but for case
// count as neither before nor after each other, and std::upper_bound places a new name after any
// that match it.
bool before(std::u16string_view a, std::u16string_view b) {
    return compare_string(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, b) == CSTR_LESS_THAN;
}

void BM_ComboFillAndFind(benchmark::State& state) {
    const auto all = sample_names();
    // The combo box is created, filled and destroyed inside run_as_program's body, and the timing
    // loop sits in that body too, so the whole loop works on that one window.
    kltest::run_as_program([&] {
        const HWND combo = create_window_ex(0, WC_COMBOBOX, u"", WS_POPUP | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 100, 100,
                                            0, 0, 0, nullptr);
        for (auto _ : state) {
            // Each pass empties the list first, so every pass inserts the same 1000 names into an
            // empty sorted list instead of adding to the previous pass's contents.
            send_message(combo, CB_RESETCONTENT, 0, 0);
            for (const auto& n : all) send_message(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
            // Every tenth name is looked up, so 1000 names give 100 searches per pass; WPARAM(-1)
            // as the start index searches the whole list.
            for (std::size_t i = 0; i < all.size(); i += 10)
                benchmark::DoNotOptimize(
                    send_message(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(all[i].c_str())));
        }
        destroy_window(combo);
    });
}

void BM_VectorFillAndFind(benchmark::State& state) {
    const auto all = sample_names();
    for (auto _ : state) {
        std::vector<std::u16string> v;
        // Each name costs a binary search plus a shift of every later element, so a fill of 1000
        // names moves on the order of n²/2 strings.
        for (const auto& n : all) v.insert(std::upper_bound(v.begin(), v.end(), n, before), n);
        for (std::size_t i = 0; i < all.size(); i += 10)
            benchmark::DoNotOptimize(std::find_if(v.begin(), v.end(), [&](const std::u16string& t) {
                return compare_string(LOCALE_USER_DEFAULT, NORM_IGNORECASE, t, all[i]) == CSTR_EQUAL;
            }));
    }
}

}  // namespace

BENCHMARK(BM_ComboFillAndFind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorFillAndFind)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
