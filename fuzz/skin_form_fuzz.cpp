// Compiled skins from any bytes, shown: the main form the skin describes is made, the
// frames and buttons it lists are made and loaded from their values (positions, sizes,
// anchors, alignments, pictures, fonts, texts), laid out and painted. Whatever the
// values say, nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ce/dialog.h"
#include "ce/window.h"
#include "skinner/form.h"
#include "skinner/properties.h"
#include "testing/device_fixture.h"
#include "utility/os_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kltest::HostDevice host;
    // A damaged skin may name a control its tree lacks: the fatal report's box is answered.
    ce::script_message_box_answer(host.device(), std::nullopt, ce::IDOK);
    host.run([&] {
        os::File(u"\\f.skin", os::File::kCreate).write(data, std::uint32_t(size));
        skinner::Properties properties;
        properties.load(u"\\f.skin", {240, 320});
        if (!properties.is_loaded() || properties.impl().find_form(u"Main") == 0) return;
        skinner::Form form(nullptr, properties, u"Main", nullptr);
        form.layout();
        ce::update_window(form.window());
    });
    return 0;
}
