// The framework's own inflater and PNG decoder against zlib's inflate and libpng's
// png_read_image to RGBA, on the same files in the same run. Real time throughout: the
// own code runs in an emulated process on a thread of its own.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <string>

#include "png_samples.h"
#include "skinner/additions/inflater.h"
#include "skinner/additions/png_decoder.h"
#include "testing/device_fixture.h"

namespace {

using pngtest::Bytes;

// One sample picture for the decode benchmarks: a label for the report and the encoded PNG bytes.
struct File {
    const char* name;
    Bytes png;
};

const std::vector<File>& files() {
    // Built once on first call and shared by every benchmark; the push order fixes the indices 0
    // to 4 that the benchmark arguments select.
    static const std::vector<File> all = [] {
        std::vector<File> f;
        // Every sample is 512 x 512 at 8 bits with the same last argument, so the files differ
        // only in colour type and interlacing.
        const auto make = [](int type, int depth, bool interlaced) {
            pngtest::PngShape s = pngtest::sample_shape(512, 512, type, depth, 11);
            s.interlaced = interlaced;
            return pngtest::write_png(s);
        };
        f.push_back({"rgb", make(PNG_COLOR_TYPE_RGB, 8, false)});
        f.push_back({"rgba", make(PNG_COLOR_TYPE_RGB_ALPHA, 8, false)});
        f.push_back({"palette", make(PNG_COLOR_TYPE_PALETTE, 8, false)});
        f.push_back({"grey", make(PNG_COLOR_TYPE_GRAY, 8, false)});
        f.push_back({"interlaced_rgb", make(PNG_COLOR_TYPE_RGB, 8, true)});
        return f;
    }();
    return all;
}

Bytes text_stream() {
    static const char* words[] = {"button ", "mapping ", "the ",     "press ", "of ",   "a ",
                                  "key\n",   "skin ",    "picture ", "form ",  "soft ", "menu "};
    std::string s;
    // A linear congruential step from seed 7 picks each word from bits 16 and up, modulo the 12
    // words; the last word can run past 1 MiB, so the string is cut back to exactly 1,048,576
    // bytes.
    for (std::uint32_t r = 7; s.size() < (1u << 20); r = r * 1103515245u + 12345u) s += words[(r >> 16) % 12];
    s.resize(1u << 20);
    // compressBound gives a worst-case size, and compress2 rewrites n with the real length, which
    // then trims z.
    uLongf n = compressBound(uLong(s.size()));
    Bytes z(n);
    compress2(z.data(), &n, reinterpret_cast<const Bytef*>(s.data()), uLong(s.size()), 6);
    z.resize(n);
    return z;
}

Bytes stream(int index) {
    // Indices 0 to 4 give the image data of the sample files; any higher index gives the
    // compressed text, so the inflate benchmarks' range of 0 to 5 ends with the text.
    return index < int(files().size()) ? pngtest::image_data(files()[std::size_t(index)].png) : text_stream();
}
const char* stream_name(int index) { return index < int(files().size()) ? files()[std::size_t(index)].name : "text"; }

kltest::HostDevice& host() {
    // A single host device, made on first use, runs the own code of every benchmark here.
    static kltest::HostDevice h;
    return h;
}

// Keeps no output, only a running byte total; it returns true for every chunk.
struct Count final : skinner::additions::InflateSink {
    std::size_t bytes = 0;
    bool consume(const std::uint8_t* data, std::size_t n) override {
        benchmark::DoNotOptimize(data);
        bytes += n;
        return true;
    }
};

void BM_OwnInflate(benchmark::State& state) {
    const Bytes z = stream(int(state.range(0)));
    std::size_t out = 0;
    // The timing loop runs inside the emulated process's thread, so only real time measures it.
    host().run([&] {
        for (auto _ : state) {
            Count sink;
            skinner::additions::inflate(z, sink);
            out = sink.bytes;
        }
    });
    state.SetLabel(stream_name(int(state.range(0))));
    // out is the size of the last pass, so this assumes every pass inflates the same count.
    state.SetBytesProcessed(std::int64_t(state.iterations() * out));
}

void BM_ZlibInflate(benchmark::State& state) {
    const Bytes z = stream(int(state.range(0)));
    std::size_t out = 0;
    // One 64 KiB output window, refilled on each inflate call and its contents discarded.
    Bytes buffer(1 << 16);
    for (auto _ : state) {
        z_stream s{};
        inflateInit(&s);
        s.next_in = const_cast<Bytef*>(z.data());
        s.avail_in = uInt(z.size());
        int rc = Z_OK;
        out = 0;
        // Repeats until inflate returns anything but Z_OK, such as the stream's end or an error,
        // adding what each call wrote.
        while (rc == Z_OK) {
            s.next_out = buffer.data();
            s.avail_out = uInt(buffer.size());
            rc = inflate(&s, Z_NO_FLUSH);
            out += buffer.size() - s.avail_out;
            benchmark::DoNotOptimize(buffer.data());
        }
        inflateEnd(&s);
    }
    state.SetLabel(stream_name(int(state.range(0))));
    state.SetBytesProcessed(std::int64_t(state.iterations() * out));
}

// The image data of a 16 x 16 RGB picture, as a skin's small pictures have: inflated
// whole per call, zlib set up and ended per call as a decoder does.
const Bytes& small_stream() {
    // Made once, so no iteration pays for encoding the picture.
    static const Bytes z = pngtest::image_data(
        pngtest::write_png(pngtest::sample_shape(16, 16, PNG_COLOR_TYPE_RGB, 8, 11)));
    return z;
}

void BM_InflateSmall(benchmark::State& state) {
    host().run([&] {
        for (auto _ : state) {
            Count sink;
            benchmark::DoNotOptimize(skinner::additions::inflate(small_stream(), sink));
        }
    });
}

void BM_ZlibInflateSmall(benchmark::State& state) {
    // 16 rows of 1 filter byte plus 16 pixels of 3 bytes: 16 x 49 = 784 bytes, the whole inflated
    // size, so one Z_FINISH call can end the stream.
    Bytes out(16 * (1 + 16 * 3));
    for (auto _ : state) {
        z_stream s{};
        inflateInit(&s);
        s.next_in = const_cast<Bytef*>(small_stream().data());
        s.avail_in = uInt(small_stream().size());
        s.next_out = out.data();
        s.avail_out = uInt(out.size());
        benchmark::DoNotOptimize(inflate(&s, Z_FINISH));
        benchmark::DoNotOptimize(out.data());
        inflateEnd(&s);
    }
}

void BM_OwnDecode(benchmark::State& state) {
    const File& f = files()[std::size_t(state.range(0))];
    host().run([&] {
        for (auto _ : state) {
            skinner::additions::PngDecoder d;
            d.decode(f.png);
            benchmark::DoNotOptimize(d.pixels().data());
        }
    });
    state.SetLabel(f.name);
    // Counts pixels, 512 x 512 = 262,144 per decode, to match the libpng figure.
    state.SetItemsProcessed(std::int64_t(state.iterations() * 512 * 512));
}

void BM_LibpngDecode(benchmark::State& state) {
    const File& f = files()[std::size_t(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(pngtest::libpng_rgba(f.png));
    state.SetLabel(f.name);
    state.SetItemsProcessed(std::int64_t(state.iterations() * 512 * 512));
}

}  // namespace

BENCHMARK(BM_OwnInflate)->DenseRange(0, 5)->UseRealTime();
BENCHMARK(BM_ZlibInflate)->DenseRange(0, 5)->UseRealTime();
BENCHMARK(BM_InflateSmall)->UseRealTime();
BENCHMARK(BM_ZlibInflateSmall)->UseRealTime();
// Only 0 to 4 here, since files() holds five entries and index 5 exists only as the text stream.
BENCHMARK(BM_OwnDecode)->DenseRange(0, 4)->UseRealTime();
BENCHMARK(BM_LibpngDecode)->DenseRange(0, 4)->UseRealTime();
BENCHMARK_MAIN();
