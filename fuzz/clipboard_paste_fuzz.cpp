// Clipboard blocks from any bytes: another program may put anything under any format.
// The block goes on the clipboard under each standard format in turn, is read back
// whole and pasted into a live text field, which keeps its caret and selection within
// its text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "skinner/additions/clipboard.h"
#include "skinner/additions/edit.h"
#include "skinner/application.h"
#include "skinner/form.h"
#include "skinner/properties.h"
#include "skinwriter/skin_writer.h"
#include "testing/device_fixture.h"
#include "utility/os_file.h"

namespace {

using skinner::additions::ClipboardReader;
using skinner::additions::ClipboardWriter;
using skinner::additions::ControlEdit;

class EditForm : public skinner::Form {
public:
    EditForm(skinner::Properties& properties) : Form(nullptr, properties, u"F", nullptr), edit(*this, u"E") {}
    ControlEdit edit;
};

// Form "F" holding the field "E" with a short text and a fixed-width font.
std::string skin() {
    skinwriter::SkinWriter s;
    s.design_sizes = {{240, 320}};
    skinwriter::SkinWriter::Form form{{u"F", u"", {}}, {}};
    form.properties.points[u"Size"] = {240, 188};
    skinwriter::SkinWriter::Control edit{{u"E", u"", {}}, u""};
    edit.properties.points[u"Position"] = {10, 40};
    edit.properties.points[u"Size"] = {100, 24};
    edit.properties.strings[u"Text"] = u"hello world";
    edit.properties.fonts[u"Normal"] = u"10 0 0 0 Courier New";
    form.controls.push_back(edit);
    s.forms.push_back(form);
    return s.bytes();
}

void trap_unless(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kltest::HostDevice host;
    static const std::string bytes = skin();
    host.run([&] {
        os::Application app(0, u"t");
        {
            os::File file(u"\\s.skin", os::File::kCreate);
            file.write(bytes.data(), std::uint32_t(bytes.size()));
        }
        skinner::Properties properties;
        properties.load(u"\\s.skin", {240, 320});
        EditForm form(properties);
        form.layout();
        ControlEdit& e = form.edit;
        for (int index = 0; index < 4; ++index) {
            {
                ClipboardWriter writer(index, size, true);
                trap_unless(writer.data() != nullptr);
                if (size) std::memcpy(writer.data(), data, size);
            }
            {
                ClipboardReader reader(index);
                trap_unless(reader.size() == size && (size == 0 || std::memcmp(reader.data(), data, size) == 0));
            }
            e.set_selection(index, 2 * index + 1);
            e.paste();
            const auto length = std::int32_t(e.get_text().size());
            trap_unless(e.caret() >= 0 && e.caret() <= length && e.anchor() >= 0 && e.anchor() <= length);
        }
    });
    return 0;
}
