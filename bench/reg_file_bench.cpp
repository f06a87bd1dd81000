// The applet's .reg files on the device next to the same bytes written and read with
// plain POSIX calls on the host folder: what the device's file layer costs an export
// (new file beside the old, moved into its place) and an import (read, then parsed).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ce/text.h"
#include "padkit/reg_file.h"
#include "testing/device_fixture.h"

using engine::NodeHandle;

namespace {
namespace fs = std::filesystem;

constexpr int kApps = 500;
constexpr int kButtons = 20;
constexpr char16_t kPath[] = u"\\My Documents\\keys.reg";

// Settings for kApps programs, kButtons assignments each, as an export holds them.
padkit::RegDocumentHandle MakeDocument() {
    auto document = padkit::NewRegDocument();
    document->SetDword(u"Version", 1);
    const NodeHandle settings = document->MakeChild(u"Settings");
    for (int app = 0; app < kApps; ++app) {
        const NodeHandle entry = settings->MakeChild(ce::from_utf8("Program " + std::to_string(app)));
        entry->SetString(u"name", entry->Name());
        entry->SetDword(u"type", 1);
        entry->SetString(u"module", u"\\Program Files\\" + entry->Name() + u".exe");
        for (int button = 0; button < kButtons; ++button) {
            const NodeHandle assignment = entry->MakeChild(ce::from_utf8("c" + std::to_string(button) + ":1"));
            assignment->SetDword(u"id", ce::DWORD(0xc1 + button));
            assignment->SetDword(u"type", 1);
            assignment->SetDword(u"action type", 19);
            assignment->SetString(u"name", u"Button");
        }
    }
    return document;
}

struct BenchDevice : kltest::HostDevice {
    fs::path host_file() const { return root() / "files" / "My Documents" / "keys.reg"; }
};

void BM_WriteRegFile(benchmark::State& state) {
    BenchDevice d;
    const auto document = MakeDocument();
    for (auto _ : state) benchmark::DoNotOptimize(padkit::WriteRegFile(kPath, *document));
    state.counters["file_bytes"] = double(fs::file_size(d.host_file()));
}

// The same bytes to a temporary file, then renamed over the target (the device's files
// reach the host at once and are not synced either).
void BM_HostWriteRename(benchmark::State& state) {
    BenchDevice d;
    const auto document = MakeDocument();
    const std::string target = d.host_file().string(), fresh = target + ".new";
    for (auto _ : state) {
        const std::string bytes = document->Bytes();
        const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
        std::rename(fresh.c_str(), target.c_str());
    }
}

void BM_ReadRegFile(benchmark::State& state) {
    BenchDevice d;
    padkit::WriteRegFile(kPath, *MakeDocument());
    for (auto _ : state) benchmark::DoNotOptimize(padkit::ReadRegFile(kPath));
}

// The whole file read with an input stream, then parsed.
void BM_HostReadParse(benchmark::State& state) {
    BenchDevice d;
    padkit::WriteRegFile(kPath, *MakeDocument());
    for (auto _ : state) {
        std::ifstream in(d.host_file(), std::ios::binary | std::ios::ate);
        std::string bytes(std::size_t(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        auto document = padkit::NewRegDocument();
        document->Parse({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
        benchmark::DoNotOptimize(document);
    }
}

}  // namespace

BENCHMARK(BM_WriteRegFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HostWriteRename)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRegFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HostReadParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
