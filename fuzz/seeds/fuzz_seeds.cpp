// fuzz_seeds DIR [STORIES]: writes starting inputs into DIR/<target>/, made by the
// project's own writers: the sample skin and its archives, the programs' archives,
// pictures of every kind the decoder takes, compressed streams, language files in both
// encodings, and damaged copies of each; then what the stories of STORIES leave on their
// devices (see story_seeds.h). A compiled skin is only looked at from 200 bytes on, and a
// device script or settings tree only does something past a few bytes, which a fuzzer
// starting from nothing seldom reaches.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "skinsample/skinsample.h"
#include "skinwriter/picture_samples.h"
#include "skinwriter/skin_writer.h"
#include "skinwriter/zip_writer.h"
#include "story_seeds.h"
#include "suite/program_skins.h"

namespace {

namespace fs = std::filesystem;
namespace samples = ce::gfx::samples;

struct Seeds {
    fs::path folder;
    int count = 0;

    void add(std::string_view bytes) {
        std::ofstream(folder / std::to_string(count++), std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
};

std::string text(const samples::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::uint32_t u32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint32_t u16(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

// The stored entries of an archive the project wrote, by name.
std::vector<std::pair<std::string, std::string>> stored_entries(std::string_view zip) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t at = 0; at + 30 <= zip.size() && u32(zip, at) == 0x04034B50;) {
        const std::size_t name = at + 30, data = name + u16(zip, at + 26) + u16(zip, at + 28), size = u32(zip, at + 18);
        if (data + size > zip.size()) break;
        entries.emplace_back(std::string(zip.substr(name, u16(zip, at + 26))), std::string(zip.substr(data, size)));
        at = data + size;
    }
    return entries;
}

std::string entry(std::string_view zip, std::string_view name) {
    for (const auto& [n, bytes] : stored_entries(zip))
        if (n == name) return bytes;
    return {};
}

// Cut short, and with links and sizes replaced by nothing, all ones or the length.
void add_damaged(Seeds& seeds, const std::string& bytes) {
    for (std::size_t cut : {std::size_t(200), std::size_t(308), bytes.size() / 2, bytes.size() - 1})
        if (cut < bytes.size()) seeds.add(bytes.substr(0, cut));
    for (int i = 1; i <= 8; ++i) {
        const std::size_t at = bytes.size() * std::size_t(i) / 9 & ~std::size_t(3);
        for (std::uint32_t value : {0u, 0xFFFFFFFFu, std::uint32_t(bytes.size())}) {
            std::string copy = bytes;
            for (int b = 0; b < 4 && at + std::size_t(b) < copy.size(); ++b)
                copy[at + std::size_t(b)] = char(value >> 8 * b);
            seeds.add(copy);
        }
    }
}

void skins(Seeds& seeds) {
    for (const std::string& archive : {skinsample::skin_archive(), suite::taskhop_skin(), suite::timeglance_skin()})
        for (const auto& [name, bytes] : stored_entries(archive))
            if (name.ends_with(".skin")) seeds.add(bytes);
    add_damaged(seeds, entry(skinsample::skin_archive(), "Sample.skin"));
    // Every word links a little further on: the longest walks a lookup can take.
    std::string forward(64 * 1024, '\0');
    for (std::uint32_t at = 4; at + 4 <= forward.size(); at += 4)
        skinwriter::put_word(forward, at, std::int32_t(at + 4));
    seeds.add(forward);
}

// A main form of every control a skin makes by itself, with the values they load.
void shown_skins(Seeds& seeds) {
    skins(seeds);
    skinwriter::SkinWriter s;
    s.design_sizes = {{240, 320}};
    skinwriter::SkinWriter::Form form{{u"Main", u"", {}}, {}};
    form.properties.points[u"Size"] = {240, 188};
    skinwriter::SkinWriter::Control frame{{u"F", u"", {}}, u"Frame"};
    frame.properties.points = {{u"Position", {4, 4}}, {u"Size", {100, 60}}};
    frame.properties.ints = {{u"AnchorX", 2}, {u"AnchorY", 1}, {u"ZOrder", 1}};
    frame.properties.strings = {{u"Text", u"Frame"}, {u"HAlignment", u"CENTER"}, {u"VAlignment", u"BOTTOM"}};
    frame.properties.pictures[u"Normal"] = u"0 0 1 1 7 7 8 8 s img/frame";
    frame.properties.fonts[u"Normal"] = u"10 1 0 0 Tahoma";
    skinwriter::SkinWriter::Control button{{u"B", u"", {}}, u"Auto.Button"};
    button.properties.points = {{u"Position", {120, 4}}, {u"Size", {80, 30}}};
    button.properties.ints = {{u"AutoSize", 1}, {u"Wrap", 1}, {u"TabOrder", 2}};
    button.properties.strings = {{u"Text", u"Press me"}, {u"Ellipsis", u"TRUE"}, {u"Action", u"CAPTION"}};
    button.properties.pictures = {{u"Normal", u"0 0 4 4 12 12 16 16 t img/check"},
                                  {u"Pressed", u"0 0 4 4 12 12 16 16 s img/focus"}};
    button.properties.colors[u"Normal"] = {255, 0, 0};
    form.controls = {frame, button};
    s.forms.push_back(form);
    seeds.add(s.bytes());
}

void archives(Seeds& seeds) {
    const std::string sample = skinsample::skin_archive();
    seeds.add(sample);
    seeds.add(skinsample::skin_archive(true));
    seeds.add(suite::taskhop_skin());
    skinwriter::ZipWriter deflated, described;
    for (const auto& [name, bytes] : stored_entries(suite::taskhop_skin())) {
        deflated.add(name, bytes, {.deflate = true});
        described.add(name, bytes, {.data_descriptor = true});
    }
    seeds.add(deflated.bytes());
    seeds.add(described.bytes());
    // Names the index compares by their whole path (a folder, a macro, a separator of the
    // other kind) and one name given twice in two cases.
    skinwriter::ZipWriter names;
    for (const char* name : {"img/", "%windows%\\a.bmp", "img\\A.bmp", "IMG/a.BMP", "\xE9t\xE9.bmp"})
        names.add(name, "x");
    seeds.add(names.bytes());
    add_damaged(seeds, suite::taskhop_skin());
}

void pictures(Seeds& seeds) {
    for (const auto& [name, bytes] : stored_entries(skinsample::skin_archive()))
        if (name.ends_with(".bmp")) seeds.add(bytes);
    const std::vector<std::uint32_t> indexes = {0, 1, 1, 0, 1, 0, 0, 1, 0};
    seeds.add(text(samples::bmp_file({.width = 3, .height = 3, .bpp = 1, .palette = {0, 0xFFFFFF}},
                                     samples::bmp_rows(indexes, 3, 1))));
    seeds.add(
        text(samples::bmp_file({.width = 3, .height = -3, .bpp = 4, .clr_used = 2, .palette = {0xFF0000, 0x00FF00}},
                               samples::bmp_rows(indexes, 3, 4, true))));
    seeds.add(text(samples::bmp_file({.width = 3, .height = 3, .bpp = 8, .palette = {0x123456, 0xABCDEF}},
                                     samples::bmp_rows(indexes, 3, 8))));
    seeds.add(text(
        samples::bmp_file({.width = 3, .height = 3, .bpp = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}},
                          samples::bmp_rows(std::vector<std::uint32_t>(9, 0xF81F), 3, 16))));
    seeds.add(text(samples::bmp_file({.width = 3, .height = 3, .bpp = 32},
                                     samples::bmp_rows(std::vector<std::uint32_t>(9, 0x80FF8000), 3, 32))));
    seeds.add(text(samples::bmp_file({.info_size = 12, .width = 2, .height = 2, .bpp = 8, .palette = {0xFF, 0xFF00}},
                                     samples::bmp_rows({0, 1, 1, 0}, 2, 8))));
    // Run-length packed, 8 and 4 bits: runs, an absolute run, a row end, a move and the end.
    seeds.add(text(samples::bmp_file({.width = 3, .height = 3, .bpp = 8, .compression = 1, .palette = {0, 0xFFFFFF}},
                                     {3, 0, 0, 0, 0, 3, 1, 0, 1, 0, 0, 0, 0, 2, 1, 1, 1, 1, 0, 1})));
    seeds.add(text(samples::bmp_file({.width = 3, .height = 3, .bpp = 4, .compression = 2, .palette = {0, 0xFFFFFF}},
                                     {3, 0x10, 0, 0, 0, 3, 0x10, 0x10, 0, 0, 0, 2, 1, 1, 1, 0x01, 0, 1})));
    // The largest header, its masks inside it.
    seeds.add(text(samples::bmp_file({.info_size = 124,
                                      .width = 2,
                                      .height = 2,
                                      .bpp = 32,
                                      .compression = 6,
                                      .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
                                     samples::bmp_rows({0x80FF0000, 0xFF00FF00, 0x400000FF, 0}, 2, 32))));
    // Every colour type and depth the PNG reader takes, with transparency and interlacing.
    const std::vector<std::uint16_t> twos = {0, 1, 1, 0, 1, 0};
    seeds.add(text(samples::png_file({.width = 3, .height = 2, .color_type = 0, .bit_depth = 1, .samples = twos})));
    seeds.add(text(samples::png_file({.width = 3,
                                      .height = 2,
                                      .color_type = 3,
                                      .bit_depth = 4,
                                      .samples = twos,
                                      .palette = {0xFF0000, 0x00FF00},
                                      .trns = {0x80}})));
    seeds.add(text(samples::png_file(
        {.width = 3, .height = 2, .color_type = 3, .bit_depth = 8, .samples = twos, .palette = {0x0000FF, 0xFFFFFF}})));
    seeds.add(text(samples::png_file({.width = 1,
                                      .height = 2,
                                      .color_type = 2,
                                      .bit_depth = 16,
                                      .samples = {0xFFFF, 0, 0x1234, 0, 0x8000, 0xFFFF}})));
    seeds.add(text(samples::png_file(
        {.width = 2, .height = 1, .color_type = 4, .bit_depth = 8, .samples = {0x40, 0xFF, 0xC0, 0x10}})));
    seeds.add(text(samples::png_file({.width = 9,
                                      .height = 9,
                                      .color_type = 0,
                                      .bit_depth = 8,
                                      .interlaced = true,
                                      .samples = std::vector<std::uint16_t>(81, 0x7F)})));
    const ce::gfx::Image picture = samples::gradient(5, 4);
    seeds.add(text(samples::png_of(picture)));
    for (const samples::JpegKind kind : {samples::JpegKind::colour, samples::JpegKind::grey,
                                         samples::JpegKind::progressive, samples::JpegKind::cmyk_adobe})
        seeds.add(text(samples::jpeg_of(picture, kind)));
    // A frame placed inside a larger screen, interlaced, with no transparent index.
    seeds.add(text(samples::gif_file({.screen_width = 4,
                                      .screen_height = 9,
                                      .left = 1,
                                      .top = 1,
                                      .width = 2,
                                      .height = 8,
                                      .interlaced = true,
                                      .palette = {0x102030, 0xF0E0D0, 0x00FF00, 0xFF00FF},
                                      .indexes = std::vector<std::uint8_t>(16, 2)})));
    seeds.add(text(samples::gif_file({.screen_width = 2,
                                      .screen_height = 2,
                                      .width = 2,
                                      .height = 2,
                                      .palette = {0x000000, 0xFFFFFF},
                                      .indexes = {0, 1, 1, 0},
                                      .transparent = 1})));
    add_damaged(seeds, entry(skinsample::skin_archive(), "img/frame.bmp"));
}

// Icons: the size asked, the cut between picture and mask, then the two.
void icons(Seeds& seeds) {
    const std::string bmp = text(samples::bmp_file({.width = 16, .height = 16, .bpp = 8, .palette = {0, 0xFFFFFF}},
                                                   samples::bmp_rows(std::vector<std::uint32_t>(256, 1), 16, 8)));
    for (const char size : {16, 32})
        seeds.add(std::string{size, size, char(bmp.size() >> 8), char(bmp.size())} + bmp + bmp);
}

// zlib streams, stored and packed, of texts and of pictures.
void streams(Seeds& seeds) {
    const std::string sources[] = {std::string(600, 'a'), "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\"v\"=4:00000001\n",
                                   entry(skinsample::skin_archive(), "Sample.skin")};
    for (const std::string& source : sources)
        for (int level : {0, 1, 9}) {
            std::string packed(compressBound(uLong(source.size())), '\0');
            uLongf size = uLongf(packed.size());
            compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(source.data()),
                      uLong(source.size()), level);
            seeds.add(packed.substr(0, size));
        }
}

// Exchange files are UTF-16 lines, each ended by the bytes 0D 0A (one unit), at their
// extremes: one section line nesting 200,000 names, and a key of 20,000 values whose
// names come out of order.
std::string exchange_line(std::string_view text) {
    std::string out;
    for (char c : text) out += {c, '\0'};
    return out + "\r\n";
}

void exchange_files(Seeds& seeds) {
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Koru\\Keyloom";
    std::string deep = key;
    for (int i = 0; i < 200000; ++i) deep += "\\k";
    seeds.add(exchange_line(deep + "]") + exchange_line("\"v\"=DWORD:1"));
    std::string wide = exchange_line(key + "\\Wide]");
    for (int i = 0; i < 20000; ++i)
        wide += exchange_line("\"v" + std::to_string(i * 7919 % 20000) + "\"=DWORD:" + std::to_string(i));
    seeds.add(wide);
}

void languages(Seeds& seeds) {
    const std::u16string wide =
        u"\xFEFF"
        u"form.Main.Tile1.Text Hello\r\nkind.Tile.Text Tile\r\n;note\r\nIDS_APP_NAME Keyloom\r\n";
    std::string utf16;
    for (char16_t c : wide) utf16 += {char(c & 0xFF), char(c >> 8)};
    seeds.add(utf16);
    seeds.add(
        "FORM.Main.Tile1.Text Gr\xFC\xDF"
        "e\r\nIDS_TURN_ON Einschalten\rIDS_TURN_OFF Ausschalten\nno_text\r\n  lead spaces\r\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR [STORIES]\n");
        return 2;
    }
    const struct {
        const char* target;
        void (*write)(Seeds&);
    } sets[] = {
        {"skin_properties_fuzz", skins},    {"skin_form_fuzz", shown_skins}, {"zip_file_fuzz", archives},
        {"picture_rep_fuzz", pictures},     {"bmp_reader_fuzz", pictures},   {"png_decoder_fuzz", pictures},
        {"picture_decoder_fuzz", pictures}, {"icon_resource_fuzz", icons},   {"inflate_fuzz", streams},
        {"skin_lng_fuzz", languages},       {"lng_parser_fuzz", languages},  {"reg_document_fuzz", exchange_files}};
    for (const auto& set : sets) {
        Seeds seeds{fs::path(argv[1]) / set.target};
        fs::create_directories(seeds.folder);
        set.write(seeds);
        std::printf("%s %d\n", set.target, seeds.count);
    }
    if (argc == 3) fuzzseeds::story_seeds(argv[2], argv[1]);
    return 0;
}
