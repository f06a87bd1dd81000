// Skin loads per second (archive walked, entry read, tree prepared and a form chosen)
// beside what a program could do instead: inflate the same entries from a deflated
// copy and check their CRC-32 with zlib. Pictures found in a skin of many entries
// beside one walk into a hash map. Nine-part pictures drawn with a 1-bit mask
// and with an alpha map beside one plain copy of the same area.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <chrono>
#include <thread>

#include "ce/gdi.h"
#include "ce/text.h"
#include "ce/window.h"
#include "sample_forms.h"
#include "skinner/application.h"
#include "skinner/picture.h"
#include "skinner/properties.h"
#include "skinner/zip_file.h"
#include "skinsample/skinsample.h"
#include "skinwriter/picture_samples.h"
#include "skinwriter/skin_writer.h"
#include "skinwriter/zip_writer.h"
#include "testing/device_fixture.h"
#include "utility/os_file.h"
#include "utility/path_text.h"

namespace {

// A skin of 8 forms of 24 controls, each with a few properties, beside two pictures.
struct Entries {
    std::vector<std::pair<std::string, std::string>> files;
};

Entries sample_entries() {
    skinwriter::SkinWriter skin;
    skin.design_sizes = {{240, 320}, {480, 640}};
    skin.kinds.push_back({u"Tile", u"", {}});
    skin.kinds[0].properties.fonts[u"Normal"] = u"12 1 0 0 Tahoma";
    for (int f = 0; f < 8; ++f) {
        skinwriter::SkinWriter::Form form{{u"Main" + std::u16string(1, char16_t(u'A' + f)), u"", {}}, {}};
        form.properties.points[u"Size"] = {240, 188};
        for (int c = 0; c < 24; ++c) {
            skinwriter::SkinWriter::Control control{{u"Tile" + std::u16string(1, char16_t(u'a' + c)), u"Tile", {}},
                                                    u"Frame"};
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
    skinwriter::ZipWriter zip;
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

namespace samples = ce::gfx::samples;

std::string text(const samples::Bytes& b) { return std::string(b.begin(), b.end()); }

// 16 x 16 pictures: a frame with a 1-bit mask clear in its corners, a glow with an
// alpha map rising from the edge.
std::string picture_archive() {
    std::vector<std::uint32_t> white(256, 0xFFFFFF), mask(256, 1), alpha(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int ring = std::min(std::min(x, 15 - x), std::min(y, 15 - y));
            if (ring < 2 && (x < 2 || x >= 14) && (y < 2 || y >= 14)) mask[std::size_t(y * 16 + x)] = 0;
            const std::uint32_t a = std::uint32_t(std::min(255, ring * 40));
            alpha[std::size_t(y * 16 + x)] = a << 16 | a << 8 | a;
        }
    skinwriter::ZipWriter zip;
    zip.add("frame.bmp",
            text(samples::bmp_file({.width = 16, .height = 16, .bpp = 24}, samples::bmp_rows(white, 16, 24))));
    zip.add("frame_1.bmp", text(samples::bmp_file({.width = 16, .height = 16, .bpp = 1, .palette = {0, 0xFFFFFF}},
                                                  samples::bmp_rows(mask, 16, 1))));
    zip.add("glow.bmp",
            text(samples::bmp_file({.width = 16, .height = 16, .bpp = 24}, samples::bmp_rows(white, 16, 24))));
    zip.add("glow_8.bmp",
            text(samples::bmp_file({.width = 16, .height = 16, .bpp = 24}, samples::bmp_rows(alpha, 16, 24))));
    return zip.bytes();
}

// Runs `draw(dc, canvas)` per iteration over a 240 x 188 memory surface.
template <class Draw>
void over_surface(benchmark::State& state, Draw draw) {
    const std::string archive = picture_archive();
    kltest::run_as_program([&] {
        os::File(u"\\p.skin", os::File::kCreate).write(archive.data(), std::uint32_t(archive.size()));
        const ce::HDC screen = ce::get_window_dc(0);
        const ce::HDC dc = ce::create_compatible_dc(screen);
        const ce::HBITMAP bitmap = ce::create_compatible_bitmap(screen, 240, 188);
        ce::select_object(dc, bitmap);
        skinner::Canvas canvas(
            std::make_unique<skinner::CanvasImpl>(dc, skinner::Point{0, 0}, skinner::Point{240, 188}));
        draw(dc, canvas);
        ce::delete_dc(dc);
        ce::delete_object(bitmap);
        ce::release_dc(0, screen);
    });
    state.SetItemsProcessed(state.iterations() * 240 * 188);
}

void draw_picture(benchmark::State& state, std::u16string_view description) {
    over_surface(state, [&](ce::HDC, skinner::Canvas& canvas) {
        skinner::Picture picture;
        picture.set_from_description(description, u"\\p.skin", 1.0);
        for (auto _ : state) picture.draw(canvas, {0, 0}, {240, 188});
    });
}

void BM_NinePartMaskedDraw(benchmark::State& state) { draw_picture(state, u"0 0 8 8 9 9 16 16 s frame"); }
void BM_NinePartAlphaDraw(benchmark::State& state) { draw_picture(state, u"0 0 4 4 12 12 16 16 s glow"); }

void BM_BitBltSameArea(benchmark::State& state) {
    over_surface(state, [&](ce::HDC dc, skinner::Canvas&) {
        const ce::HDC source = ce::create_compatible_dc(dc);
        const ce::HBITMAP bitmap = ce::create_compatible_bitmap(dc, 240, 188);
        ce::select_object(source, bitmap);
        for (auto _ : state) ce::bit_blt(dc, 0, 0, 240, 188, source, 0, 0, ce::SRCCOPY);
        ce::delete_dc(source);
        ce::delete_object(bitmap);
    });
}

// The stored entries of an archive, by its local headers.
std::vector<std::pair<std::string, std::string>> stored_entries(std::string_view zip) {
    const auto half = [&](std::size_t at) {
        return std::size_t(std::uint8_t(zip[at])) | std::size_t(std::uint8_t(zip[at + 1])) << 8;
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t at = 0; at + 30 <= zip.size() && zip.substr(at, 4) == "PK\x03\x04";) {
        const std::size_t size = half(at + 22) | half(at + 24) << 16, name = half(at + 26), extra = half(at + 28);
        const std::size_t start = at + 30 + name + extra;
        entries.emplace_back(zip.substr(at + 30, name), zip.substr(start, size));
        at = start + size;
    }
    return entries;
}

// From the start of skinsample.exe to its form on the screen, on the real clock: the
// screen is blacked out, the program started, and the screen read until the middle of
// the form's frame shows its blue. The program is closed after each run. `crowd` small
// entries stand in the skin archive ahead of the sample's own.
void first_paint(benchmark::State& state, int crowd) {
    kltest::HostDevice host(false);
    skinsample::install(host.device());
    if (crowd) {
        skinwriter::ZipWriter zip;
        for (int i = 0; i < crowd; ++i) zip.add("crowd/c" + std::to_string(i) + ".txt", std::string(16, 'c'));
        for (const auto& [name, data] : stored_entries(skinsample::skin_archive())) zip.add(name, data);
        ce::install_file(host.device(), std::u16string(skinsample::kFolder) + u"\\skinsample.skin", zip.bytes());
    }
    ce::Device& device = host.device();
    for (auto _ : state) {
        const ce::HDC screen = ce::get_dc(0);
        const ce::RECT all{0, 0, 240, 320};
        ce::fill_rect(screen, &all, ce::HBRUSH(ce::get_stock_object(ce::BLACK_BRUSH)));
        const auto begin = std::chrono::steady_clock::now();
        const ce::DWORD pid = device.start(skinsample::kProgramPath);
        // One pixel read now and then, so that the reads hardly hold the program up.
        while (ce::get_pixel(screen, 120, 150) != ce::RGB(0, 0, 255))
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        ce::release_dc(0, screen);
        ce::post_message(ce::find_window(u"SkinnerClass_skinsample", nullptr), ce::WM_CLOSE, 0, 0);
        device.wait_process(pid);
    }
}

void BM_SampleStartToFirstPaint(benchmark::State& state) { first_paint(state, 0); }
void BM_SampleFirstPaintCrowded(benchmark::State& state) { first_paint(state, 6400); }

// N pictures of an N-entry skin as a picture asks the archive for them: its file, its
// 1-bit mask and its alpha map looked up (only the file is there) and the file read.
// The skin is opened once per run, as a loaded skin keeps its archive's index.
constexpr const char16_t* kPictureSuffixes[] = {u".bmp", u"_1.bmp", u"_8.bmp"};

std::string many_pictures(int n) {
    const std::string bmp = text(samples::bmp_file({.width = 2, .height = 2, .bpp = 24},
                                                   samples::bmp_rows(std::vector<std::uint32_t>(4, 0xFF), 2, 24)));
    skinwriter::ZipWriter zip;
    for (int i = 0; i < n; ++i) zip.add("img/p" + std::to_string(i) + ".bmp", bmp);
    return zip.bytes();
}

template <class Run>
void over_pictures(benchmark::State& state, Run run) {
    const int n = int(state.range(0));
    const std::string archive = many_pictures(n);
    std::vector<std::u16string> names;
    for (int i = 0; i < n; ++i) names.push_back(u"IMG\\p" + ce::from_cp1252(std::to_string(i)));
    kltest::run_as_program([&] {
        os::File(u"\\n.skin", os::File::kCreate).write(archive.data(), std::uint32_t(archive.size()));
        std::vector<std::uint8_t> buffer(4096);
        std::size_t bytes = 0;
        for (auto _ : state) bytes += run(names, buffer);
        benchmark::DoNotOptimize(bytes);
    });
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_SkinPictures(benchmark::State& state) {
    over_pictures(state, [](const std::vector<std::u16string>& names, std::vector<std::uint8_t>& buffer) {
        const auto kept = liba::ZipFile(u"\\n.skin").share_index();
        std::size_t bytes = 0;
        for (const std::u16string& name : names) {
            liba::ZipFile zip(u"\\n.skin");
            for (const char16_t* suffix : kPictureSuffixes)
                if (zip.find_entry(name + suffix)) bytes += zip.read(buffer.data(), std::uint32_t(buffer.size()));
        }
        return bytes;
    });
}

// The same with one walk of the local headers into a hash map of the names, folded as
// the reader folds them, and the reads through one open file.
void BM_SkinPicturesIndexReference(benchmark::State& state) {
    over_pictures(state, [](const std::vector<std::u16string>& names, std::vector<std::uint8_t>& buffer) {
        os::File file(u"\\n.skin", os::File::kRead);
        std::string all(file.size(), '\0');
        file.read(all.data(), std::uint32_t(all.size()));
        struct Entry {
            std::uint32_t start, size;
        };
        std::unordered_map<std::u16string, Entry> index;
        for (const auto& [name, data] : stored_entries(all))
            index.try_emplace(os::comparable_path(ce::from_cp1252(name)),
                              Entry{std::uint32_t(data.data() - all.data()), std::uint32_t(data.size())});
        std::size_t bytes = 0;
        for (const std::u16string& name : names)
            for (const char16_t* suffix : kPictureSuffixes) {
                const auto found = index.find(os::comparable_path(name + suffix));
                if (found == index.end()) continue;
                file.seek(found->second.start);
                bytes += file.read(buffer.data(),
                                   std::min<std::uint32_t>(found->second.size, std::uint32_t(buffer.size())));
            }
        return bytes;
    });
}

// The sample's form "Main" (240 x 268 on a 240 x 320 screen) painted whole, beside one
// copy of a bitmap of that size onto its window.
void BM_MainRepaint(benchmark::State& state) {
    on_sample_form(state, &skinsample::make_main_form, [&](skinner::Form& form) {
        for (auto _ : state) {
            form.invalidate_rect({0, 0}, form.size());
            ce::update_window(form.window());
        }
    });
}

void BM_MainBitBlt(benchmark::State& state) {
    on_sample_form(state, &skinsample::make_main_form, [&](skinner::Form& form) {
        const ce::HDC window = ce::get_dc(form.window());
        const ce::HDC source = ce::create_compatible_dc(window);
        const ce::HBITMAP bitmap = ce::create_compatible_bitmap(window, form.size().x, form.size().y);
        const ce::HGDIOBJ old = ce::select_object(source, bitmap);
        for (auto _ : state) ce::bit_blt(window, 0, 0, form.size().x, form.size().y, source, 0, 0, ce::SRCCOPY);
        ce::select_object(source, old);
        ce::delete_dc(source);
        ce::delete_object(bitmap);
        ce::release_dc(form.window(), window);
    });
}

BENCHMARK(BM_SkinLoadFromArchive);
BENCHMARK(BM_ZlibInflateEntries);
BENCHMARK(BM_NinePartMaskedDraw)->UseRealTime();
BENCHMARK(BM_NinePartAlphaDraw)->UseRealTime();
BENCHMARK(BM_BitBltSameArea)->UseRealTime();
BENCHMARK(BM_SampleStartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleFirstPaintCrowded)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinPictures)->Arg(25)->Arg(400)->Arg(1600)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinPicturesIndexReference)->Arg(25)->Arg(400)->Arg(1600)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainRepaint)->UseRealTime();
BENCHMARK(BM_MainBitBlt)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
