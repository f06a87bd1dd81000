// The applet's .reg files on the device next to the same bytes written and read with
// plain POSIX calls on the host folder: what the device's file layer costs an export
// (new file beside the old, moved into its place) and an import (read, then parsed);
// and the import dialog's whole work on files of 20,000 and 200,000 values, in the
// writer's order and with every name out of order.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/text.h"
#include "engine/button_settings_db.h"
#include "padkit/reg_file.h"
#include "testing/device_fixture.h"

using engine::NodeHandle;
using engine::SettingsHandle;

namespace {
namespace fs = std::filesystem;

constexpr int kApps = 500;
constexpr int kButtons = 20;
constexpr char16_t kPath[] = u"\\My Documents\\keys.reg";

// Settings for `apps` programs, kButtons assignments each, as an export holds them:
// 3 + 4 * kButtons values a program.
padkit::RegDocumentHandle MakeDocument(int apps = kApps) {
    auto document = padkit::NewRegDocument();
    document->SetDword(u"Version", 1);
    const NodeHandle settings = document->MakeChild(u"Settings");
    for (int app = 0; app < apps; ++app) {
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

// `bytes` (a written file) with its sections in the opposite order and the values of
// each too, so that no name arrives in order.
std::string Reversed(const std::string& bytes) {
    const std::string end("\x0D\x0A", 2);
    std::vector<std::vector<std::string>> sections;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t cut = at;
        do cut = bytes.find(end, cut + (cut > at));
        while ((cut - at) % 2);  // a line ends on a whole code unit; the writer ends every line
        const std::string line = bytes.substr(at, cut - at + 2);
        if (line[0] == '[') sections.emplace_back();
        sections.back().push_back(line);
        at = cut + 2;
    }
    std::string out;
    for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
        out += section->front();
        for (auto value = section->rbegin(); value + 1 != section->rend(); ++value) out += *value;
    }
    return out;
}

// One program's settings, its last section holding `values` values besides, their names
// in random order.
std::string OneCrowdedSection(int values) {
    const auto document = MakeDocument(1);
    std::vector<int> order(std::size_t(values), 0);
    for (int i = 0; i < values; ++i) order[std::size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::u16string lines;
    // Each line ends with the bytes 0D 0A: one code unit.
    for (int i : order) lines += u"\"v" + ce::from_utf8(std::to_string(i)) + u"\"=DWORD:1\x0A0D";
    std::string bytes = document->Bytes();
    for (char16_t c : lines) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

// What the import dialog does with a file: read and parse it once, list the programs
// it holds, and import every one of them into the database. Shape 0: programs as an
// export holds them (3 + 4 * kButtons values each), every section and value out of
// order; shape 1: one section holding all the values (OneCrowdedSection).
void BM_ListAndImport(benchmark::State& state) {
    const int values = int(state.range(0));
    BenchDevice d;
    ce::install_file(d.device(), kPath,
                     state.range(1) ? OneCrowdedSection(values)
                                    : Reversed(MakeDocument(values / (3 + 4 * kButtons))->Bytes()));
    d.run([&] {
        for (auto _ : state) {
            const auto document = padkit::ReadRegFile(kPath);
            benchmark::DoNotOptimize(engine::ButtonSettingsDb::ImportNames(*document));
            engine::ButtonSettingsDb db;
            const auto all = [](const SettingsHandle&) { return true; };
            benchmark::DoNotOptimize(db.Import(document.get(), all, all));
        }
    });
    state.counters["values"] = values;
}

}  // namespace

BENCHMARK(BM_ListAndImport)
    ->ArgsProduct({{20'000, 200'000}, {0, 1}})
    ->ArgNames({"values", "shape"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WriteRegFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HostWriteRename)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRegFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HostReadParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
