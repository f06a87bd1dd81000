// Small skins for the framework's tests: one form "F" of probes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "skinwriter/skin_writer.h"

namespace skintest {

using skinwriter::SkinWriter;

inline SkinWriter::Control control(std::u16string name, std::map<std::u16string, std::int32_t> ints,
                                   std::map<std::u16string, std::u16string> strings = {}) {
    SkinWriter::Control c{{std::move(name), u"", {}}, u"Probe"};
    c.properties.ints = std::move(ints);
    c.properties.strings = std::move(strings);
    return c;
}

// Form "F" of `size` with `controls`, each at (10, 20) sized 30 x 40 unless it says
// otherwise.
inline std::string skin(std::vector<SkinWriter::Control> controls, std::pair<int, int> size = {240, 188},
                        std::map<std::u16string, std::int32_t> form_ints = {}) {
    SkinWriter s;
    s.design_sizes = {{240, 320}};
    SkinWriter::Form form{{u"F", u"", {}}, {}};
    form.properties.ints = std::move(form_ints);
    if (size.first || size.second) form.properties.points[u"Size"] = size;
    for (auto& c : controls) {
        if (!c.properties.points.count(u"Position")) c.properties.points[u"Position"] = {10, 20};
        if (!c.properties.points.count(u"Size")) c.properties.points[u"Size"] = {30, 40};
    }
    form.controls = std::move(controls);
    s.forms.push_back(form);
    return s.bytes();
}

}  // namespace skintest
