// The suite's settings as the registry hands them over: the fuzz bytes build any tree
// below the settings key (value names, types and sizes, subkey names and depths), then
// on a booted device with the resident program the settings are loaded, saved, loaded
// back and saved again (the two saves must read the same), imported into another node,
// and every button is pressed tapped and held. Nothing may crash or hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "ce/registry.h"
#include "ce/registry_text.h"
#include "ce/text.h"
#include "engine/button_settings_db.h"
#include "engine/registry_node.h"
#include "devicehost/host.h"
#include "keyloomd/keyloomd.h"

using engine::ButtonSettingsDb;
using engine::RegistryNode;

namespace {

// Reads the fuzz bytes as a small program that writes the tree.
class Builder {
public:
    // The cursor p_ runs up to end_, and byte() yields 0 once it gets there, so a program that
    // stops mid-step still finishes with default picks.
    Builder(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

    // keys[0] is the settings key and keys[d] the subkey entered at depth d. The opcode is byte %
    // 4, so values (2 and 3) come up twice as often as entering or leaving a subkey.
    void build() {
        ce::HKEY keys[9] = {};
        int depth = 0;
        ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, keyloomd::kSettingsKey, 0, &keys[0], nullptr);
        while (p_ < end_) {
            switch (byte() % 4) {
                case 0:  // a subkey, entered
                    // The cap of 8 keeps depth inside keys[9], which holds the root plus eight
                    // levels.
                    if (depth < 8) {
                        ce::HKEY child = 0;
                        const std::u16string name = key_name();
                        // Depth grows only when the create succeeds, so a refused name leaves the
                        // program at the current key.
                        if (ce::reg_create_key_ex(keys[depth], name.c_str(), 0, &child, nullptr) == 0)
                            keys[++depth] = child;
                    }
                    break;
                case 1:  // back to the parent
                    // At depth 0 nothing is closed here; the root is closed only by the final
                    // loop.
                    if (depth > 0) ce::reg_close_key(keys[depth--]);
                    break;
                default: {  // a value
                    const std::u16string name = value_name();
                    const ce::DWORD type = value_type();
                    std::string bytes;
                    // The length byte gives 0 to 47 data bytes, and the copy stops early if the
                    // input runs out.
                    for (std::size_t n = byte() % 48; n > 0 && p_ < end_; --n) bytes += char(byte());
                    // A one-byte DWORD is padded with zero bytes to four, so byte 0x05 becomes 05
                    // 00 00 00. Other sizes are stored as they stand.
                    if (bytes.size() == 1 && type == ce::REG_DWORD) bytes.resize(4);
                    // An empty name is passed as a null pointer rather than an empty string.
                    ce::reg_set_value_ex(keys[depth], name.empty() ? nullptr : name.c_str(), type,
                                         reinterpret_cast<const ce::BYTE*>(bytes.data()), ce::DWORD(bytes.size()));
                }
            }
        }
        // The keys still open are closed from the deepest one up to the settings key.
        for (int i = depth; i >= 0; --i) ce::reg_close_key(keys[i]);
    }

private:
    // Past the end this yields 0, which picks the first known name and REG_DWORD.
    std::uint8_t byte() { return p_ < end_ ? *p_++ : 0; }

    // The length is byte % max. Bytes below 0x80 stay ASCII, and any other byte b becomes 0x100 +
    // b, which lands in 0x180 to 0x1FF.
    std::u16string text(std::size_t max) {
        std::u16string out;
        for (std::size_t n = byte() % max; n > 0 && p_ < end_; --n) {
            const std::uint8_t b = byte();
            out += b < 0x80 ? char16_t(b) : char16_t(0x100 + b);
        }
        return out;
    }

    std::u16string key_name() {
        static const char16_t* const known[] = {u"Settings",  u"LandscapeSettings",
                                                u"<Default>", u"<Today>",
                                                u"Notes",     u"c1:1",
                                                u"c1:2",      u"c2:1",
                                                u"c3:2",      u"70:1",
                                                u"71:1",      u"c5:1",
                                                u"c1:3",      u"ff:1",
                                                u"Macro"};
        const std::uint8_t pick = byte();
        // Picks 0 to 199 choose a known name. From 200 up, free text of at most 19 characters is
        // built. The seed writer puts char(200) before each name it writes, so seed names are read
        // back as free text of their stated length.
        return pick < 200 ? known[pick % std::size(known)] : text(20);
    }

    std::u16string value_name() {
        static const char16_t* const known[] = {u"Version",
                                                u"name",
                                                u"type",
                                                u"id",
                                                u"action type",
                                                u"action name",
                                                u"application link",
                                                u"application module",
                                                u"application key",
                                                u"icon module",
                                                u"icon index",
                                                u"event type",
                                                u"module",
                                                u"link",
                                                u"key",
                                                u"param",
                                                u"x",
                                                u"y",
                                                u"count",
                                                u"parameter",
                                                u""};
        const std::uint8_t pick = byte();
        // The known list holds an empty name, so a known pick can also reach the null-name path.
        // Free text here runs to at most 23 characters.
        return pick < 200 ? known[pick % std::size(known)] : text(24);
    }

    ce::DWORD value_type() {
        const std::uint8_t pick = byte();
        // Picks 0 to 99 give REG_DWORD, 100 to 199 give REG_SZ, and 200 to 255 give pick % 12.
        // Since 204 % 12 is 0, a seed byte of 204 + type for any type below 12 comes back as that
        // type.
        return pick < 100 ? ce::REG_DWORD : pick < 200 ? ce::REG_SZ : pick % 12;
    }

    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// The tree below SOFTWARE\Koru\`name` as .reg text, its own name left out.
std::string exported(const std::string& name) {
    std::ostringstream out;
    // Every occurrence of the node's own path piece is erased, so the exports of two nodes can be
    // compared as text.
    ce::export_registry_text(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Koru\\" + ce::from_utf8(name), out);
    std::string text = out.str();
    const std::string path = "\\" + name;
    for (std::size_t at = 0; (at = text.find(path, at)) != std::string::npos;) text.erase(at, path.size());
    return text;
}

// Load, Save, Load, Save and Import, in an emulated process as the suite runs them.
int round_trip(std::u16string_view) {
    // The command line is ignored. Settings are read from the tree the Builder wrote.
    RegistryNode source(keyloomd::kSettingsKey);
    ButtonSettingsDb db;
    db.Load(&source);
    {
        RegistryNode first(u"SOFTWARE\\Koru\\FuzzFirst");
        db.Save(&first);
        ButtonSettingsDb again;
        again.Load(&first);
        RegistryNode second(u"SOFTWARE\\Koru\\FuzzSecond");
        again.Save(&second);
    }
    const std::string first = exported("FuzzFirst");
    const std::string second = exported("FuzzSecond");
    if (first != second) {
        std::fprintf(stderr, "first save:\n%s\nsecond save:\n%s\n", first.c_str(), second.c_str());
        // A trap after printing both texts makes the fuzzer record a mismatch as a crash.
        __builtin_trap();
    }
    ButtonSettingsDb importer;
    RegistryNode target(u"SOFTWARE\\Koru\\FuzzImport");
    // The target node is loaded first, then the source settings are imported into it and saved.
    importer.Load(&target);
    importer.Import(&source);
    importer.Save(&target);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The 2048-byte limit is the same one the seed writer cuts its settings programs to.
    if (size > 2048) return 0;
    // The folder is made once per process, and each run uses only its device subfolder.
    static const std::filesystem::path base = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "settings-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    const std::filesystem::path root = base / "device";
    std::ostringstream out, err;
    {
        host::Host h({root, true, false}, out, err);
        // The resident program starts before the fuzz tree exists, so it runs against the default
        // settings.
        h.run({"start", "\\Program Files\\KORU\\Keyloom\\buttons.exe"});
        {
            // Inside this scope the registry calls go to this device.
            ce::HostScope scope(h.device());
            Builder(data, size).build();
        }
        ce::ProgramImage image;
        image.entry = [](ce::Instance, std::u16string_view cmd, int) { return round_trip(cmd); };
        h.device().install_program(u"\\Windows\\settingsfuzz.exe", std::move(image));
        h.run({"start", "\\Windows\\settingsfuzz.exe"});
        h.run({"notify", "0", "0"});
        // There are eight codes, each pressed twice (100 and 600), for sixteen presses. A
        // close-all follows each press so that no window it opened is left for the next one.
        for (const char* code : {"c1", "c2", "c3", "c4", "c5", "c6", "70", "71"})
            for (const char* hold : {"100", "600"}) {
                h.run({"press", code, hold});
                h.run({"close-all"});
            }
    }
    // Only the device folder is removed, so the next input boots a fresh device under the same
    // base.
    std::filesystem::remove_all(root);
    return 0;
}
