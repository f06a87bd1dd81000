#include "story_seeds.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ce/registry.h"
#include "devicehost/host.h"
#include "keyloomd/keyloomd.h"
#include "testing/device_fixture.h"

namespace fuzzseeds {
namespace {

namespace fs = std::filesystem;

// The settings target drops longer inputs; the host script target runs this many lines.
constexpr std::size_t kSettingsMax = 2048;
constexpr std::size_t kScriptLines = 16;

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write(const fs::path& folder, std::string_view bytes) {
    fs::create_directories(folder);
    char name[32];
    std::snprintf(name, sizeof name, "%016zx", std::hash<std::string_view>{}(bytes));
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The targets that read a file of this name.
std::vector<const char*> readers_of(const fs::path& file) {
    const std::string name = lower(file.filename().string()), ext = lower(file.extension().string());
    if (name == "registry.dat") return {"registry_file_fuzz"};
    if (name == "registry.journal") return {"registry_journal_fuzz"};
    if (name == "attributes.dat") return {"files_attribute_store_fuzz"};
    if (ext == ".lnk") return {"shortcut_fuzz"};
    if (ext == ".lng") return {"lng_parser_fuzz", "skin_lng_fuzz"};
    if (ext == ".skin") return {"skin_properties_fuzz", "skin_form_fuzz"};
    if (ext == ".rkm") return {"rkm_reader_fuzz"};
    if (ext == ".reg") return {"reg_document_fuzz"};
    if (ext == ".png") return {"png_decoder_fuzz", "picture_decoder_fuzz", "picture_rep_fuzz"};
    if (ext == ".bmp") return {"bmp_reader_fuzz", "picture_decoder_fuzz", "picture_rep_fuzz"};
    if (ext == ".jpg" || ext == ".gif") return {"picture_decoder_fuzz", "picture_rep_fuzz"};
    return {};
}

// The journal target also frames its input as records split at \x01: the bodies of
// the journal's own records, so framed, reach the replay of whole records.
std::string record_bodies(std::string_view journal) {
    std::string out;
    journal.remove_prefix(std::min(journal.size(), journal.find('\n') + 1));
    for (std::size_t at = 0; (at = journal.find("commit ")) != std::string_view::npos;) {
        if (!out.empty()) out += '\x01';
        out += journal.substr(0, at == 0 ? 0 : at - 1);
        const std::size_t eol = journal.find('\n', at);
        journal.remove_prefix(eol == std::string_view::npos ? journal.size() : eol + 1);
    }
    return out;
}

void harvest(const fs::path& folder, const fs::path& out) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::vector<const char*> targets = readers_of(entry.path());
        if (targets.empty()) continue;
        const std::string bytes = read(entry.path());
        for (const char* target : targets) write(out / target, bytes);
        if (entry.path().filename() == "registry.journal") write(out / "registry_journal_fuzz", record_bodies(bytes));
        // The shortcut module target takes the platform's version class first.
        if (lower(entry.path().extension().string()) == ".lnk") write(out / "shortcut_module_fuzz", '\0' + bytes);
    }
}

// The suite's settings as the settings target's input: a small program of steps (0: a
// subkey entered, 1: back to its parent, 2: a value), names given as their length and
// one byte a character. Cut into inputs the target takes, each starting with the path
// of keys it continues in.
class SettingsProgram {
public:
    explicit SettingsProgram(fs::path out) : out_(std::move(out)) {}

    void write_tree(ce::HKEY key) {
        walk(key);
        flush();
    }

private:
    static bool name(std::string& to, std::u16string_view text, std::size_t max) {
        if (text.size() >= max) return false;
        to += char(200);
        to += char(text.size());
        for (char16_t c : text) {
            if (c >= 0x80) return false;
            to += char(c);
        }
        return true;
    }

    void walk(ce::HKEY key) {
        char16_t text[256];
        ce::BYTE data[4096];
        for (ce::DWORD i = 0;; ++i) {
            ce::DWORD length = 256, type = 0, size = sizeof data;
            const ce::LONG r = ce::reg_enum_value(key, i, text, &length, &type, data, &size);
            if (r == ce::LONG(ce::ERROR_NO_MORE_ITEMS)) break;
            std::string step(1, char(2));
            if (r != ce::LONG(ce::ERROR_SUCCESS) || type >= 12 || !name(step, {text, length}, 24)) continue;
            step += char(type == ce::REG_DWORD ? 0 : type == ce::REG_SZ ? 100 : 204 + type);
            step += char(std::min<ce::DWORD>(size, 47));
            step.append(reinterpret_cast<const char*>(data), std::min<ce::DWORD>(size, 47));
            add(step);
        }
        for (ce::DWORD i = 0;; ++i) {
            ce::DWORD length = 256;
            if (ce::reg_enum_key_ex(key, i, text, &length) != ce::LONG(ce::ERROR_SUCCESS)) break;
            std::string step(1, char(0));
            ce::HKEY child = 0;
            if (path_.size() >= 8 || !name(step, {text, length}, 20)) continue;
            if (ce::reg_open_key_ex(key, std::u16string(text, length).c_str(), 0, &child) !=
                ce::LONG(ce::ERROR_SUCCESS))
                continue;
            add(step);
            path_.push_back(step);
            walk(child);
            ce::reg_close_key(child);
            path_.pop_back();
            if (bytes_.size() + 1 > kSettingsMax)
                flush();  // the next input starts at the parent already
            else
                bytes_ += char(1);
        }
    }

    void add(const std::string& step) {
        if (bytes_.size() + step.size() > kSettingsMax) flush();
        bytes_ += step;
    }

    void flush() {
        if (bytes_.size() > prefix_size_) write(out_, bytes_);
        bytes_.clear();
        for (const std::string& step : path_) bytes_ += step;
        prefix_size_ = bytes_.size();
    }

    fs::path out_;
    std::vector<std::string> path_;
    std::string bytes_;
    std::size_t prefix_size_ = 0;
};

// The story's commands without comments, in pieces of as many lines as the target runs.
void script_seeds(const std::string& story, const fs::path& out) {
    std::istringstream in(story);
    std::string piece;
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> words = host::split_words(line);
        if (words.empty() || words[0] == "echo") continue;
        piece += line + "\n";
        if (++lines == kScriptLines) {
            write(out, piece);
            piece.clear();
            lines = 0;
        }
    }
    if (!piece.empty()) write(out, piece);
}

}  // namespace

void story_seeds(const fs::path& stories, const fs::path& seeds) {
    const fs::path home = fs::current_path(), out = fs::absolute(seeds);
    for (const auto& entry : fs::directory_iterator(fs::absolute(stories))) {
        if (entry.path().extension() != ".kls") continue;
        const std::string story = read(entry.path());
        script_seeds(story, out / "host_script_fuzz");
        // Files a story writes on the host (exports, screenshots) land in its own folder.
        kltest::TempDir dir;
        fs::current_path(dir.path());
        std::ostringstream printed;
        {
            // A story may name the kind of device it runs on, as its first line.
            constexpr std::string_view kPlatformLine = "# platform: ";
            const std::size_t eol = story.find('\n');
            const std::string platform = story.starts_with(kPlatformLine)
                                             ? story.substr(kPlatformLine.size(), eol - kPlatformLine.size())
                                             : "";
            host::Host h({dir.path() / "device", true, false, false, platform}, printed, printed);
            std::istringstream script(story);
            h.run_script(script, entry.path().filename().string());
            harvest(dir.path(), out);  // the journal before the device folds it
            {
                ce::HostScope scope(h.device());
                ce::HKEY settings = 0;
                if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, keyloomd::kSettingsKey, 0, &settings) == 0) {
                    SettingsProgram(out / "settings_tree_fuzz").write_tree(settings);
                    ce::reg_close_key(settings);
                }
            }
            h.finish();
        }
        harvest(dir.path(), out);
        fs::current_path(home);
    }
}

}  // namespace fuzzseeds
