// The device's files next to plain POSIX/std::filesystem calls on the same host
// folder: the cost of case-insensitive lookup, attributes, locks and handles.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ce/device.h"
#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/text.h"
#include "testing/device_fixture.h"

namespace {
namespace fs = std::filesystem;

// A device whose program folder holds 100 files.
struct BenchDevice : kltest::HostDevice {
    // The get_file_attributes call comes before the host folders are written. The 100 files go
    // straight into the host folder through std::filesystem, so every lookup below resolves one
    // name among 100 siblings.
    BenchDevice() {
        ce::get_file_attributes(u"\\");  // boot the file system
        fs::create_directories(files() / "Program Files" / "Koru" / "Keyloom");
        for (int i = 0; i < 100; ++i)
            std::ofstream(files() / "Program Files" / "Koru" / "Keyloom" / ("file" + std::to_string(i) + ".dat"))
                << "x";
    }
    // The host folder that backs the device's "\": BM_posix_stat stats files()/"Program
    // Files"/.../file50.dat, the same file that the ce benchmarks reach as "\Program
    // Files\...\file50.dat".
    fs::path files() const { return root() / "files"; }
};

void BM_ce_attributes_exact_case(benchmark::State& state) {
    BenchDevice d;
    for (auto _ : state)
        benchmark::DoNotOptimize(ce::get_file_attributes(u"\\Program Files\\Koru\\Keyloom\\file50.dat"));
}
// Same file as the exact-case benchmark with every path component in a different case, so the gap
// between the two is the price of matching names without regard to case.
void BM_ce_attributes_other_case(benchmark::State& state) {
    BenchDevice d;
    for (auto _ : state)
        benchmark::DoNotOptimize(ce::get_file_attributes(u"\\program files\\KORU\\keyloom\\FILE50.DAT"));
}
// The floor: one host stat on the already-resolved host path, with no name translation or case
// folding.
void BM_posix_stat(benchmark::State& state) {
    BenchDevice d;
    std::string p = (d.files() / "Program Files" / "Koru" / "Keyloom" / "file50.dat").string();
    struct stat st;
    for (auto _ : state) benchmark::DoNotOptimize(::stat(p.c_str(), &st));
}

void BM_ce_copy_delete_4k(benchmark::State& state) {
    BenchDevice d;
    // Written through the host folder; each iteration then copies this 4 KiB file and deletes the
    // copy.
    std::ofstream(d.files() / "My Documents" / "src.bin") << std::string(4096, 'a');
    for (auto _ : state) {
        ce::copy_file(u"\\My Documents\\src.bin", u"\\My Documents\\dst.bin", ce::TRUE);
        // The copy is removed every round, so the next copy_file always finds no existing
        // destination.
        ce::delete_file(u"\\My Documents\\dst.bin");
    }
}
void BM_fs_copy_remove_4k(benchmark::State& state) {
    BenchDevice d;
    fs::path src = d.files() / "My Documents" / "src.bin", dst = d.files() / "My Documents" / "dst.bin";
    std::ofstream(src) << std::string(4096, 'a');
    for (auto _ : state) {
        // With default options std::filesystem::copy_file reports an error when dst already
        // exists, so the remove below is needed for every round after the first.
        fs::copy_file(src, dst);
        fs::remove(dst);
    }
}

// Handles belong to processes: each batch runs in one emulated process; both
// sides time batches of kBatch files.
constexpr int kBatch = 200;
// Only the batch inside the program entry is timed (steady_clock around the loop), so process
// start and exit stay out of the figure; the entry writes `seconds` by reference and the loop
// reads it after wait_process returns.
void BM_ce_create_write_close_4k(benchmark::State& state) {
    BenchDevice d;
    std::string data(4096, 'b');
    double seconds = 0;
    ce::ProgramImage image;
    image.entry = [&](ce::Instance, std::u16string_view, int) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            // Every create uses the same path; the POSIX side matches this by opening one file
            // with O_CREAT | O_TRUNC each time.
            ce::HANDLE h = ce::create_file(u"\\My Documents\\out.bin", ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS, 0);
            ce::DWORD n;
            ce::write_file(h, data.data(), ce::DWORD(data.size()), &n);
            ce::close_handle(h);
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return 0;
    };
    d.device().install_program(u"\\Windows\\bench.exe", std::move(image));
    for (auto _ : state) {
        d.device().wait_process(d.device().start(u"\\Windows\\bench.exe"));
        // Reports the in-program batch time as this iteration's time; it takes effect because of
        // UseManualTime at registration.
        state.SetIterationTime(seconds);
    }
}
void BM_posix_create_write_close_4k(benchmark::State& state) {
    BenchDevice d;
    std::string data(4096, 'b');
    std::string p = (d.files() / "My Documents" / "out.bin").string();
    // An iteration is kBatch (200) open/write/close cycles, the same unit as one emulated process
    // run on the ce side.
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            benchmark::DoNotOptimize(::write(fd, data.data(), data.size()));
            ::close(fd);
        }
    }
}

// A read-only map of an unchanged 4 KiB file, as a program reads its language file at
// start: open, size, map, view, unmap, close; beside the host's open, fstat, mmap.
void BM_ce_map_unchanged_4k(benchmark::State& state) {
    BenchDevice d;
    std::ofstream(d.files() / "Program Files" / "Koru" / "Keyloom" / "English.lng") << std::string(4096, 'x');
    d.run([&] {
        for (auto _ : state) {
            const ce::HANDLE file = ce::create_file(u"\\Program Files\\Koru\\Keyloom\\English.lng", ce::GENERIC_READ, 0,
                                                    ce::OPEN_EXISTING, ce::FILE_ATTRIBUTE_NORMAL);
            const ce::DWORD size = ce::get_file_size(file, nullptr);
            const ce::HANDLE mapping = ce::create_file_mapping(file, ce::PAGE_READONLY, 0, nullptr);
            const void* view = ce::map_view_of_file(mapping, ce::FILE_MAP_READ, 0, size);
            // Reading the last byte (index 4095 for this 4096-byte file) makes the view actually
            // deliver data, so the mapping cannot be measured as an untouched reservation.
            benchmark::DoNotOptimize(static_cast<const char*>(view)[size - 1]);
            ce::unmap_view_of_file(view);
            ce::close_handle(mapping);
            ce::close_handle(file);
        }
    });
}
void BM_posix_map_4k(benchmark::State& state) {
    BenchDevice d;
    const std::string p = (d.files() / "Program Files" / "Koru" / "Keyloom" / "English.lng").string();
    std::ofstream(p) << std::string(4096, 'x');
    for (auto _ : state) {
        const int fd = ::open(p.c_str(), O_RDONLY);
        struct stat st;
        ::fstat(fd, &st);
        // A shared, read-only map of the whole file at offset 0, sized from fstat just as the ce
        // side sizes its view from get_file_size.
        void* view = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        benchmark::DoNotOptimize(static_cast<const char*>(view)[st.st_size - 1]);
        ::munmap(view, std::size_t(st.st_size));
        ::close(fd);
    }
}

BENCHMARK(BM_ce_attributes_exact_case);
// Measured in wall-clock time rather than the CPU time of the benchmark thread.
BENCHMARK(BM_ce_map_unchanged_4k)->UseRealTime();
BENCHMARK(BM_posix_map_4k);
BENCHMARK(BM_ce_attributes_other_case);
BENCHMARK(BM_posix_stat);
BENCHMARK(BM_ce_copy_delete_4k);
BENCHMARK(BM_fs_copy_remove_4k);
// The reported time comes only from SetIterationTime, that is from the program's own stopwatch.
BENCHMARK(BM_ce_create_write_close_4k)->UseManualTime();
BENCHMARK(BM_posix_create_write_close_4k);

}  // namespace

BENCHMARK_MAIN();
