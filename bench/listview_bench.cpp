// A 1000-row, 3-column report list on the emulated device: filling it, sorting it with
// LVM_SORTITEMS and repainting all of a 240x320 list. The reference is the same rows in
// a std::vector, filled with push_back and ordered with std::sort by the same key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ce/commctrl.h"
#include "ce/device.h"
#include "ce/kernel.h"
#include "ce/text.h"
#include "testing/device_fixture.h"

namespace {

using namespace ce;

// Rows per list; the insert and sort benchmarks here and their vector references count this many
// items per iteration.
constexpr int kRows = 1000;

// The texts of one row's three columns; fill hands their data() pointers to the list as pszText,
// so the vector it gets must be non-const and outlive each fill.
struct Texts {
    std::u16string name, size, date;
};

// Built once per benchmark, outside timing; row 100, for example, reads "Program 100" and "3 K",
// since the sizes repeat every 97 rows.
std::vector<Texts> row_texts() {
    std::vector<Texts> out;
    for (int i = 0; i < kRows; ++i)
        out.push_back({from_utf8("Program " + std::to_string(i)), from_utf8(std::to_string(i % 97) + " K"),
                       from_utf8("3/" + std::to_string(1 + i % 28) + "/2026")});
    return out;
}

// The order each sort asks for: a different shuffle of the row numbers per `seed`.
std::uint32_t key(LPARAM row, LPARAM seed) { return (std::uint32_t(row) * 2654435761u) ^ std::uint32_t(seed); }
// A three-way comparison in the shape LVM_SORTITEMS calls, with the seed arriving as its wParam.
// key multiplies by an odd constant and XORs the seed, both one-to-one on 32 bits, so distinct
// rows never tie and each seed gives one strict order: with seed 1, row 0 keys to 1 and row 1 to
// 2654435760, so row 0 comes first.
int by_key(LPARAM a, LPARAM b, LPARAM seed) {
    const std::uint32_t x = key(a, seed), y = key(b, seed);
    // Compared rather than subtracted, since the difference of two unsigned keys would wrap and
    // lose its sign.
    return x < y ? -1 : x > y ? 1 : 0;
}

// Runs `body` with a full-screen report list as the entry of a program on a fresh device.
void with_list(const std::function<void(HWND)>& body) {
    kltest::TempDir dir;
    DeviceConfig config;
    config.root = dir.path() / "device";
    Device device(config);
    ProgramImage image;
    // The entry holds body by reference; that stays valid because wait_process below blocks until
    // the program has returned.
    image.entry = [&body](Instance, std::u16string_view, int) {
        const HWND list = create_window_ex(0, WC_LISTVIEW, u"", WS_POPUP | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                                           0, 0, 240, 320, 0, 0, 0, nullptr);
        send_message(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        const char16_t* names[] = {u"Name", u"Size", u"Date"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMN column;
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = const_cast<char16_t*>(names[c]);
            // Widths of 110 + 60 + 60 fill 230 of the list's 240 pixels.
            column.cx = c == 0 ? 110 : 60;
            send_message(list, LVM_INSERTCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column));
        }
        body(list);
        return 0;
    };
    device.install_program(u"\\bench.exe", std::move(image));
    device.wait_process(device.start(u"\\bench.exe"));
}

void fill(HWND list, std::vector<Texts>& rows) {
    // Empties the list first, so each call inserts kRows rows into an empty list whatever ran
    // before.
    send_message(list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < kRows; ++i) {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = rows[std::size_t(i)].name.data();
        // The row number as item data; by_key receives it back as a and b when the list sorts.
        item.lParam = i;
        send_message(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        // The same LVITEM is reused for the second and third columns, with only iSubItem and
        // pszText changing; the wParam names the row.
        item.iSubItem = 1;
        item.pszText = rows[std::size_t(i)].size.data();
        send_message(list, LVM_SETITEMTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        item.iSubItem = 2;
        item.pszText = rows[std::size_t(i)].date.data();
        send_message(list, LVM_SETITEMTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
}

void BM_ListViewInsert(benchmark::State& state) {
    std::vector<Texts> rows = row_texts();
    with_list([&](HWND list) {
        for (auto _ : state) fill(list, rows);
    });
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ListViewInsert)->UseRealTime();

void BM_ListViewSort(benchmark::State& state) {
    std::vector<Texts> rows = row_texts();
    with_list([&](HWND list) {
        fill(list, rows);
        LPARAM seed = 0;
        // seed is raised before each sort, starting at 1, so no sort is asked for the order the
        // previous one left.
        for (auto _ : state)
            benchmark::DoNotOptimize(
                send_message(list, LVM_SORTITEMS, WPARAM(++seed), reinterpret_cast<LPARAM>(&by_key)));
    });
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ListViewSort)->UseRealTime();

void BM_ListViewRepaint(benchmark::State& state) {
    std::vector<Texts> rows = row_texts();
    with_list([&](HWND list) {
        fill(list, rows);
        LVITEM selected;
        selected.state = selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        // Selects and focuses item 3, so a highlighted row is among those painted.
        send_message(list, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&selected));
        for (auto _ : state) {
            // Invalidates the whole client area without erasing, and update_window then paints it,
            // so each iteration is one full repaint.
            invalidate_rect(list, nullptr, FALSE);
            update_window(list);
        }
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListViewRepaint)->UseRealTime();

// ---- the reference: the same rows in a vector
struct PlainRow {
    Texts texts;
    LPARAM param;
};

void BM_VectorInsert(benchmark::State& state) {
    const std::vector<Texts> rows = row_texts();
    std::vector<PlainRow> list;
    for (auto _ : state) {
        // clear keeps the capacity, so after the first iteration the loop times copying the texts
        // rather than growing the vector.
        list.clear();
        for (int i = 0; i < kRows; ++i) list.push_back({rows[std::size_t(i)], i});
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_VectorInsert);

void BM_VectorSort(benchmark::State& state) {
    const std::vector<Texts> rows = row_texts();
    std::vector<PlainRow> list;
    for (int i = 0; i < kRows; ++i) list.push_back({rows[std::size_t(i)], i});
    // Uses the same seeds 1, 2, ... as BM_ListViewSort, so both go through the same sequence of
    // orders.
    LPARAM seed = 0;
    for (auto _ : state) {
        ++seed;
        std::sort(list.begin(), list.end(),
                  [seed](const PlainRow& a, const PlainRow& b) { return by_key(a.param, b.param, seed) < 0; });
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_VectorSort);

}  // namespace

BENCHMARK_MAIN();
