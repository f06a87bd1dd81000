// Compiled skins from any bytes, bare and inside an archive: loading, the form choice,
// every getter and the overrides end without a fault, whatever the links say.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ce/dialog.h"
#include "skinner/properties.h"
#include "skinwriter/zip_writer.h"
#include "testing/device_fixture.h"
#include "utility/os_file.h"

namespace {

void exercise(skinner::Properties& p) {
    if (!p.is_loaded()) return;
    auto& impl = p.impl();
    // Names come from the blob itself, so the getters reach its nodes.
    for (const char16_t* form : {u"Main", u"M", u""}) {
        if (impl.find_form(form) == 0) continue;
        const std::int32_t count = impl.get_control_count(form);
        for (std::int32_t i = 0; i < count && i < 64; ++i) {
            const auto entry = impl.get_control_entry(form, i);
            if (entry.name.empty()) continue;
            // Kinds the skin does not hold would end the program; only its own are asked.
            const skinner::PropertyPath path{entry.kind, entry.name, form, u"Text"};
            p.get_text(path);
            p.get_int({entry.kind, entry.name, form, u"ZOrder"});
            p.get_scaled_point({entry.kind, entry.name, form, u"Position"});
            p.get_color({entry.kind, entry.name, form, u"Normal"});
            // Pictures and fonts are read from their texts as the controls read them.
            p.get_picture({entry.kind, entry.name, form, u"Normal"});
            p.get_font({entry.kind, entry.name, form, u"Normal"}, skinner::Font());
            impl.get_control_kind(form, entry.name);
        }
        p.get_text({u"", form, form, u"Caption"});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kltest::HostDevice host;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    skinwriter::ZipWriter zip;
    zip.add("Sample.skin", bytes);
    const std::string archive = zip.bytes();
    // A damaged skin may name a control its tree lacks: the fatal report's box is answered.
    ce::script_message_box_answer(host.device(), std::nullopt, ce::IDOK);
    host.run([&] {
        os::File(u"\\f.lng", os::File::kCreate)
            .write("form.Main.Text x\r\nform.Main.Tile1.Text y\r\nkind.Tile.Text z\r\n", 58);
        for (const std::string* file : {&bytes, &archive}) {
            os::File(u"\\f.skin", os::File::kCreate).write(file->data(), std::uint32_t(file->size()));
            skinner::Properties p;
            p.load(u"\\f.skin", {240, 320});
            p.load_language(u"\\f.lng");
            exercise(p);
        }
    });
    return 0;
}
