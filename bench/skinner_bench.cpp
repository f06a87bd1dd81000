// Skin loads per second (archive walked, entry read, tree prepared and a form chosen)
// beside what a program could do instead: inflate the same entries from a deflated
// copy and check their CRC-32 with zlib.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "skinner/properties.h"
#include "testing/device_fixture.h"
#include "testing/skin_writer.h"
#include "testing/zip_writer.h"
#include "utility/os_file.h"

namespace {

// A skin of 8 forms of 24 controls, each with a few properties, beside two pictures.
struct Entries {
    std::vector<std::pair<std::string, std::string>> files;
};

Entries sample_entries() {
    kltest::SkinWriter skin;
    skin.design_sizes = {{240, 320}, {480, 640}};
    skin.kinds.push_back({u"Tile", u"", {}});
    skin.kinds[0].properties.fonts[u"Normal"] = u"12 1 0 0 Tahoma";
    for (int f = 0; f < 8; ++f) {
        kltest::SkinWriter::Form form{{u"Main" + std::u16string(1, char16_t(u'A' + f)), u"", {}}, {}};
        form.properties.points[u"Size"] = {240, 188};
        for (int c = 0; c < 24; ++c) {
            kltest::SkinWriter::Control control{{u"Tile" + std::u16string(1, char16_t(u'a' + c)), u"Tile", {}}, u"Frame"};
            control.properties.points[u"Position"] = {c, c};
            control.properties.points[u"Size"] = {100, 60};
            control.properties.strings[u"Text"] = u"some text of a tile";
            control.properties.pictures[u"Normal"] = u"0 0 0 0 16 16 16 16 s img/glow";
            form.controls.push_back(control);
        }
        skin.forms.push_back(form);
    }
    Entries e;
    e.files.push_back({"img/frame.bmp", std::string(1078, 'f')});
    e.files.push_back({"img/glow.bmp", std::string(1078, 'g')});
    e.files.push_back({"Sample.skin", skin.bytes()});
    return e;
}

void BM_SkinLoadFromArchive(benchmark::State& state) {
    const Entries entries = sample_entries();
    kltest::ZipWriter zip;
    std::size_t bytes = 0;
    for (const auto& [name, data] : entries.files) {
        zip.add(name, data);
        bytes += data.size();
    }
    const std::string archive = zip.bytes();
    kltest::run_as_program([&] {
        os::File(u"\\s.skin", os::File::kCreate).write(archive.data(), std::uint32_t(archive.size()));
        for (auto _ : state) {
            skinner::Properties p;
            p.load(u"\\s.skin", {240, 320});
            benchmark::DoNotOptimize(p.impl().find_form(u"MainC"));
        }
    });
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}

void BM_ZlibInflateEntries(benchmark::State& state) {
    const Entries entries = sample_entries();
    std::vector<std::pair<std::string, std::size_t>> packed;
    std::size_t bytes = 0;
    for (const auto& [name, data] : entries.files) {
        uLongf size = compressBound(uLong(data.size()));
        std::string out(size, '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  uLong(data.size()), Z_BEST_COMPRESSION);
        out.resize(size);
        packed.push_back({out, data.size()});
        bytes += data.size();
    }
    for (auto _ : state) {
        for (const auto& [data, size] : packed) {
            std::string out(size, '\0');
            uLongf got = uLongf(size);
            uncompress(reinterpret_cast<Bytef*>(out.data()), &got, reinterpret_cast<const Bytef*>(data.data()),
                       uLong(data.size()));
            benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(out.data()), uInt(got)));
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}

BENCHMARK(BM_SkinLoadFromArchive);
BENCHMARK(BM_ZlibInflateEntries);

}  // namespace

BENCHMARK_MAIN();
