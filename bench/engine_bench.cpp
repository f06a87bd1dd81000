// The button-settings database on a device: loading a large tree (100 to 2000
// applications, both orientations, 20 assignments each), with and without the teardown
// of what it loaded, and finding the action of a press by
// program file, next to a plain case-folded hash map lookup, the floor for a lookup
// by name; and reading an exported .reg file of the same tree (parse plus Import) beside
// the Load of the tree from the registry.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ce/device.h"
#include "ce/registry.h"
#include "ce/registry_view.h"
#include "ce/text.h"
#include "engine/action_factory.h"
#include "engine/button_settings_db.h"
#include "engine/reg_document.h"
#include "engine/registry_node.h"

using engine::ActionFactory;
using engine::AppIdentity;
using engine::AssignmentKeyName;
using engine::ButtonSettingsDb;
using engine::kKindLaunchApp;
using engine::NodeHandle;
using engine::RegDocument;
using engine::RegistryNode;
using engine::SettingsHandle;
using engine::SettingsNode;

namespace {

constexpr int kApps = 500;
constexpr int kButtons = 10;  // each with a tap and a hold: 20 assignments
constexpr char16_t kRoot[] = u"SOFTWARE\\Koru\\Keyloom";

std::u16string number(int n) { return ce::from_utf8(std::to_string(n)); }
std::u16string module_of(int app) { return u"\\Program Files\\App" + number(app) + u"\\app.exe"; }

void write_entry(SettingsNode& parent, int app) {
    const std::u16string name = app == 0 ? u"<Default>" : u"App" + number(app);
    NodeHandle entry = parent.MakeChild(name);
    entry->SetDword(u"type", app == 0 ? 0 : 1);
    entry->SetString(u"name", name);
    entry->SetString(u"link", app == 0 ? u"" : u"\\Windows\\Start Menu\\" + name + u".lnk");
    entry->SetString(u"module", app == 0 ? u"" : module_of(app));
    entry->SetString(u"key", u"");
    for (int b = 0; b < kButtons; ++b)
        for (ce::DWORD kind = 1; kind <= 2; ++kind) {
            const ce::DWORD code = 0xC1 + ce::DWORD(b);
            NodeHandle row = entry->MakeChild(AssignmentKeyName(code, kind));
            row->SetString(u"name", u"Button " + number(b));
            row->SetDword(u"id", code);
            row->SetDword(u"type", kind);
            AppIdentity target;
            target.kind = (b + app) % 3 == 0 ? kKindLaunchApp : ce::DWORD(2 + (b % 12));
            target.name = u"Target" + number(b);
            target.link = target.module = module_of(b);
            ActionFactory::Create(target)->SaveValues(row.get());
        }
}

// A device whose registry holds a large tree per application count (under a root of
// its own each), and a way to run code in one of its processes (the engine keeps
// per-process state).
struct BenchDevice {
    BenchDevice() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kl-enginebench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        ce::DeviceConfig config;
        config.root = root;
        config.virtual_clock = true;
        device = std::make_unique<ce::Device>(config);
    }
    ~BenchDevice() {
        device.reset();
        std::filesystem::remove_all(root);
    }
    // The root of a tree of `apps` applications, written the first time it is asked for.
    std::u16string tree(int apps) {
        const std::u16string path = std::u16string(kRoot) + u"\\" + number(apps);
        if (!built.insert(apps).second) return path;
        ce::HostScope scope(*device);
        RegistryNode tree(path);
        tree.SetDword(u"Version", 1);
        NodeHandle information = tree.MakeChild(u"Information");
        for (int b = 0; b < kButtons; ++b) information->MakeChild(number(0xC1 + b))->SetDword(u"event type", 0);
        for (const char16_t* orientation : {u"Settings", u"LandscapeSettings"}) {
            NodeHandle settings = tree.MakeChild(orientation);
            for (int app = 0; app < apps; ++app) write_entry(*settings, app);
        }
        return path;
    }
    void in_process(std::function<void()> body) {
        ce::ProgramImage image;
        image.entry = [&body](ce::Instance, std::u16string_view, int) {
            body();
            return 0;
        };
        const std::u16string path = u"\\Bench\\bench" + number(++programs) + u".exe";
        device->install_program(path, std::move(image));
        device->wait_process(device->start(path));
    }
    std::filesystem::path root;
    std::unique_ptr<ce::Device> device;
    std::set<int> built;
    int programs = 0;
};

// Built once (writing the tree takes a while) and dropped before main returns.
std::unique_ptr<BenchDevice>& shared_device() {
    static std::unique_ptr<BenchDevice> device;
    return device;
}

BenchDevice& bench_device() {
    if (!shared_device()) shared_device() = std::make_unique<BenchDevice>();
    return *shared_device();
}

// Load of the whole tree, the applications as the argument: it must grow linearly.
void BM_Load(benchmark::State& state) {
    const int apps = int(state.range(0));
    const std::u16string path = bench_device().tree(apps);
    bench_device().in_process([&] {
        for (auto _ : state) {
            RegistryNode root(path);
            ButtonSettingsDb db;
            benchmark::DoNotOptimize(db.Load(&root));
        }
    });
    state.SetItemsProcessed(state.iterations() * apps * 2 * kButtons * 2);
}
BENCHMARK(BM_Load)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Load alone: each database is dropped outside the timing. What BM_Load adds to this is
// the teardown of the database it loaded, whose cost per application grows with the
// heap the allocator has to put back in order. `heap_bytes_per_app` is the heap the
// loaded database holds (allocator's chunk overhead included) per application.
void BM_LoadOnly(benchmark::State& state) {
    const int apps = int(state.range(0));
    const std::u16string path = bench_device().tree(apps);
    double held = 0;
    bench_device().in_process([&] {
        std::size_t before = mallinfo2().uordblks;
        for (auto _ : state) {
            auto db = std::make_unique<ButtonSettingsDb>();
            RegistryNode root(path);
            benchmark::DoNotOptimize(db->Load(&root));
            state.PauseTiming();
            held = double(mallinfo2().uordblks - before);
            db.reset();
            before = mallinfo2().uordblks;
            state.ResumeTiming();
        }
    });
    state.SetItemsProcessed(state.iterations() * apps * 2 * kButtons * 2);
    state.counters["heap_bytes_per_app"] = held / apps;
}
BENCHMARK(BM_LoadOnly)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Load as a program's start pays it: the tree and the heap are no longer in the caches
// (other work ran since they were last touched), whatever the size of the tree. Each
// database is dropped and the caches are filled with other data outside the timing, so
// the growth from /500 to /2000 is the work's own, not the caches' holding the smaller
// tree and not the larger one.
void BM_LoadCold(benchmark::State& state) {
    const int apps = int(state.range(0));
    const std::u16string path = bench_device().tree(apps);
    std::vector<std::uint64_t> other(std::size_t(512) << 17);  // 512 MiB, more than the last-level cache
    bench_device().in_process([&] {
        std::unique_ptr<ButtonSettingsDb> db;
        for (auto _ : state) {
            state.PauseTiming();
            db.reset();
            for (std::size_t i = 0; i < other.size(); i += 8) other[i] += i;
            benchmark::ClobberMemory();
            db = std::make_unique<ButtonSettingsDb>();
            state.ResumeTiming();
            RegistryNode root(path);
            benchmark::DoNotOptimize(db->Load(&root));
        }
    });
    state.SetItemsProcessed(state.iterations() * apps * 2 * kButtons * 2);
}
BENCHMARK(BM_LoadCold)->Arg(500)->Arg(2000)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// An export of the tree (as the applet's Save writes it) read back: the file parsed into a
// document and its entries imported into an empty database.
void BM_ImportRegFile(benchmark::State& state) {
    const int apps = int(state.range(0));
    const std::u16string path = bench_device().tree(apps);
    bench_device().in_process([&] {
        std::string file;
        {
            RegistryNode root(path);
            ButtonSettingsDb db;
            db.Load(&root);
            RegDocument exported(u"HKEY_LOCAL_MACHINE", kRoot);
            db.Save(&exported);
            file = exported.Bytes();
        }
        const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(file.data()), file.size());
        for (auto _ : state) {
            RegDocument document(u"HKEY_LOCAL_MACHINE", kRoot);
            document.Parse(bytes);
            ButtonSettingsDb db;
            benchmark::DoNotOptimize(db.Import(&document));
        }
        state.counters["file_bytes"] = double(file.size());
    });
    state.SetItemsProcessed(state.iterations() * apps * 2 * kButtons * 2);
}
BENCHMARK(BM_ImportRegFile)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of a Load: the same tree copied under one registry lock.
void BM_ReadTree(benchmark::State& state) {
    const std::u16string path = bench_device().tree(int(state.range(0)));
    ce::HostScope scope(*bench_device().device);
    for (auto _ : state) {
        ce::RegistryView view;
        benchmark::DoNotOptimize(ce::reg_read_view(ce::HKEY_LOCAL_MACHINE, path.c_str(), view));
    }
}
BENCHMARK(BM_ReadTree)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindAssignmentByModule(benchmark::State& state) {
    const std::u16string path = bench_device().tree(kApps);
    bench_device().in_process([&] {
        RegistryNode root(path);
        ButtonSettingsDb db;
        db.Load(&root);
        std::vector<std::u16string> modules;
        for (int app = 1; app < kApps; ++app) modules.push_back(module_of(app));
        std::size_t i = 0;
        for (auto _ : state) {
            SettingsHandle settings = db.FindByModule(modules[i++ % modules.size()]);
            benchmark::DoNotOptimize(settings->Lookup(0xC5, 2));
        }
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindAssignmentByModule)->UseRealTime();

void BM_CaseFoldedHashLookupBaseline(benchmark::State& state) {
    std::unordered_map<std::u16string, int> map;
    std::vector<std::u16string> modules;
    for (int app = 1; app < kApps; ++app) {
        modules.push_back(module_of(app));
        map.emplace(ce::to_lower(modules.back()), app);
    }
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(map.find(ce::to_lower(modules[i++ % modules.size()])));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CaseFoldedHashLookupBaseline);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared_device().reset();
    return 0;
}
