// Boot of a registry whose changes are still in the journal (10,000 records of one
// value each), next to the boot of the same registry folded into registry.dat: what a
// boot after a crash pays for replaying the journal. And the time and bytes of an idle
// point after one change.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ce/device.h"
#include "ce/registry.h"
#include "ce/text.h"
#include "kernel/durable_file.h"
#include "registry/registry_journal.h"
#include "testing/device_fixture.h"

namespace {

namespace fs = std::filesystem;

ce::DeviceConfig config(const fs::path& root) {
    ce::DeviceConfig c;
    c.root = root;
    c.virtual_clock = true;
    c.sync_writes = false;
    return c;
}

// A root whose registry holds `records` changes of one value each: as 10,000 journal
// records after registry.dat when `crashed`, else folded into registry.dat.
void make_root(const fs::path& root, int records, bool crashed) {
    fs::create_directories(root);
    std::string journal = ce::journal_header(0);  // a device without registry.dat yet
    for (int i = 0; i < records; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Koru\\Journal]\n\"v%d\"=4:%08x\n", i % 500,
                      unsigned(i));
        journal += ce::journal_record(line);
    }
    std::ofstream(root / "registry.journal", std::ios::binary) << journal;
    if (crashed) return;
    ce::Device device(config(root));  // replays, and folds it all in at shutdown
}

void boot(benchmark::State& state, bool crashed) {
    kltest::TempDir dir;
    const fs::path made = dir.path() / "made", root = dir.path() / "device";
    make_root(made, int(state.range(0)), crashed);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root);
        fs::copy(made, root, fs::copy_options::recursive);
        state.ResumeTiming();
        auto device = std::make_unique<ce::Device>(config(root));
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
    state.counters["journal_bytes"] = double(fs::file_size(made / "registry.journal"));
}

void BM_BootWithJournal(benchmark::State& state) { boot(state, true); }
void BM_BootCompacted(benchmark::State& state) { boot(state, false); }
BENCHMARK(BM_BootWithJournal)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BootCompacted)->Arg(10000)->Unit(benchmark::kMillisecond);

// One value changed, then an idle point: the bytes it adds to the journal.
void BM_IdlePointWithOneChange(benchmark::State& state) {
    kltest::TempDir dir;
    ce::Device device(config(dir.path() / "device"));
    ce::HostScope scope(device);
    ce::HKEY key = 0;
    ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru\\Keyloom\\Settings\\<Default>\\c1:1", 0, &key,
                          nullptr);
    device.wait_idle();
    const auto journal = dir.path() / "device" / "registry.journal";
    const auto before = fs::file_size(journal);
    ce::DWORD v = 0;
    for (auto _ : state) {
        ++v;
        ce::reg_set_value_ex(key, u"action type", ce::REG_DWORD, reinterpret_cast<ce::BYTE*>(&v), 4);
        device.wait_idle();
    }
    state.counters["bytes_per_idle_point"] = double(fs::file_size(journal) - before) / double(state.iterations());
}
// Iterations kept below the journal's size for folding it into registry.dat.
BENCHMARK(BM_IdlePointWithOneChange)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
