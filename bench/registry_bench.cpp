// Registry round trips on a device (create/open/close, set and query values, a flush
// of a populated registry, a parse of its file), next to the same work on a plain
// case-folded std::unordered_map, which is what a program would use in place of a
// registry and the floor a locked, handle-checked registry can aim for: once with the
// names copied and folded per call, once folded as they are hashed and compared, with
// nothing copied.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ce/device.h"
#include "ce/registry.h"
#include "ce/text.h"
#include "registry/registry_area.h"
#include "registry/registry_file.h"
#include "registry/registry_tree.h"
#include "testing/device_fixture.h"

namespace {

using BenchDevice = kltest::HostDevice;

ce::HKEY create(const char16_t* path) {
    ce::HKEY key = 0;
    ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, path, ce::KEY_ALL_ACCESS, &key);
    return key;
}

void populate(std::size_t keys) {
    for (std::size_t i = 0; i < keys; ++i) {
        std::u16string path = u"SOFTWARE\\Koru\\Keyloom\\Settings\\App" + ce::from_utf8(std::to_string(i));
        ce::HKEY key = create(path.c_str());
        for (ce::DWORD v = 0; v < 8; ++v) {
            std::u16string name = u"Button" + ce::from_utf8(std::to_string(v));
            ce::reg_set_value_ex(key, name.c_str(), ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&v), 4);
        }
        ce::reg_close_key(key);
    }
}

void BM_CreateCloseKey(benchmark::State& state) {
    BenchDevice d;
    for (auto _ : state) {
        ce::HKEY key = create(u"SOFTWARE\\Koru\\Keyloom");
        benchmark::DoNotOptimize(key);
        ce::reg_close_key(key);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateCloseKey);

void BM_OpenMissingKey(benchmark::State& state) {
    BenchDevice d;
    ce::HKEY key = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Missing", 0, &key));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenMissingKey);

void BM_RegistrySetQuery(benchmark::State& state) {
    BenchDevice d;
    ce::HKEY key = create(u"SOFTWARE\\Koru\\Keyloom");
    ce::DWORD value = 0, out = 0, size = 4;
    for (auto _ : state) {
        ++value;
        ce::reg_set_value_ex(key, u"resident HWND", ce::REG_DWORD, reinterpret_cast<ce::BYTE*>(&value), 4);
        size = 4;
        ce::reg_query_value_ex(key, u"RESIDENT HWND", nullptr, reinterpret_cast<ce::BYTE*>(&out), &size);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistrySetQuery);

// The pattern of code that reads a setting by path: open, query, close.
void BM_OpenQueryClose(benchmark::State& state) {
    BenchDevice d;
    populate(64);
    ce::DWORD out = 0, size = 4;
    for (auto _ : state) {
        ce::HKEY key = 0;
        ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru\\Keyloom\\Settings\\App42", 0, &key);
        size = 4;
        ce::reg_query_value_ex(key, u"Button5", nullptr, reinterpret_cast<ce::BYTE*>(&out), &size);
        ce::reg_close_key(key);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenQueryClose);

// Baseline: the same set and query on a case-folded map, no locking, no handles.
void BM_RegistryReferenceMap(benchmark::State& state) {
    std::unordered_map<std::u16string, std::vector<ce::BYTE>> values;
    ce::DWORD value = 0, out = 0;
    for (auto _ : state) {
        ++value;
        auto& slot = values[ce::to_lower(u"resident HWND")];
        slot.assign(reinterpret_cast<ce::BYTE*>(&value), reinterpret_cast<ce::BYTE*>(&value) + 4);
        auto it = values.find(ce::to_lower(u"RESIDENT HWND"));
        std::copy(it->second.begin(), it->second.end(), reinterpret_cast<ce::BYTE*>(&out));
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistryReferenceMap);

// Hash and equality folding case as they go, found by a name's view: no copies.
struct FoldedKeyHash : ce::FoldedHash {
    using is_transparent = void;
};
struct FoldedKeyEqual : ce::FoldedEqual {
    using is_transparent = void;
};

// The fair baseline: the same set and query on a map that folds case without copying
// the names it is asked for and keeps each value's bytes where they were.
void BM_FairRegistryReferenceMap(benchmark::State& state) {
    std::unordered_map<std::u16string, std::vector<ce::BYTE>, FoldedKeyHash, FoldedKeyEqual> values;
    ce::DWORD value = 0, out = 0;
    for (auto _ : state) {
        ++value;
        const std::u16string_view name = u"resident HWND";
        auto slot = values.find(name);
        if (slot == values.end()) slot = values.emplace(name, std::vector<ce::BYTE>()).first;
        slot->second.assign(reinterpret_cast<ce::BYTE*>(&value), reinterpret_cast<ce::BYTE*>(&value) + 4);
        auto it = values.find(std::u16string_view(u"RESIDENT HWND"));
        std::copy(it->second.begin(), it->second.end(), reinterpret_cast<ce::BYTE*>(&out));
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FairRegistryReferenceMap);

// A flush of one change in a registry with 1000 keys of 8 values (about 9000 lines):
// the change is appended to the journal, the registry file is not rewritten.
void BM_Flush1000Keys(benchmark::State& state) {
    BenchDevice d;
    populate(1000);
    ce::HKEY key = create(u"SOFTWARE");
    ce::reg_flush_key(key);
    const auto journal = d.root() / "registry.journal";
    const auto before = std::filesystem::file_size(journal);
    ce::DWORD v = 0;
    for (auto _ : state) {
        ++v;  // a change, so the flush writes
        ce::reg_set_value_ex(key, u"v", ce::REG_DWORD, reinterpret_cast<ce::BYTE*>(&v), 4);
        ce::reg_flush_key(key);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(std::int64_t(std::filesystem::file_size(journal) - before));
}
BENCHMARK(BM_Flush1000Keys)->Unit(benchmark::kMillisecond);

void BM_ParseFile1000Keys(benchmark::State& state) {
    BenchDevice d;
    populate(1000);
    std::string bytes;
    ce::current_registry()->on_shutdown();  // the whole tree in registry.dat: a flush only adds to the journal
    {
        std::FILE* f = std::fopen((d.root() / "registry.dat").c_str(), "rb");
        if (!f) return state.SkipWithError("no registry.dat");
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
    }
    for (auto _ : state) {
        ce::RegistryTree tree;
        std::string error;
        benchmark::DoNotOptimize(ce::parse_registry_file(bytes, tree, error));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_ParseFile1000Keys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
