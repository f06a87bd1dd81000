// Controls of the additions on a live form "F" (240 x 188): the skin's controls are
// given as skin entries, the test's form subclass makes the program's own controls by
// name, and the solid pictures img/<colour> (4 x 4) lie beside the skin.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "picture_files.h"
#include "picture_test_support.h"
#include "widget_fixture.h"

namespace addtest {

using skinwriter::SkinWriter;

inline const std::vector<std::pair<const char*, std::uint32_t>>& colours() {
    static const std::vector<std::pair<const char*, std::uint32_t>> all = {
        {"red", 0xFF0000},  {"green", 0x00FF00},  {"blue", 0x0000FF}, {"black", 0x000000},   {"white", 0xFFFFFF},
        {"grey", 0x808080}, {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF}, {"magenta", 0xFF00FF},
    };
    return all;
}

// The skin's description of the solid picture `colour`, stretched.
inline std::u16string solid(const char* colour) {
    std::u16string d = u"0 0 0 0 4 4 4 4 s img/";
    for (const char* c = colour; *c; ++c) d += char16_t(*c);
    return d;
}

// Form "F" of `controls`, then the `more` forms (panels' templates).
inline std::string archive(std::vector<SkinWriter::Control> controls, std::vector<SkinWriter::Form> more = {}) {
    SkinWriter s;
    s.design_sizes = {{240, 320}};
    SkinWriter::Form form{{u"F", u"", {}}, {}};
    form.properties.points[u"Size"] = {240, 188};
    form.controls = std::move(controls);
    s.forms.push_back(form);
    for (auto& f : more) s.forms.push_back(std::move(f));
    skinwriter::ZipWriter zip;
    zip.add("F.skin", s.bytes());
    for (const auto& [name, rgb] : colours())
        zip.add(std::string("img/") + name + ".bmp", skintest::bmp24(4, 4, std::vector<std::uint32_t>(16, rgb)));
    return zip.bytes();
}

// What `control` paints on a white surface of the form's size.
struct Painted {
    explicit Painted(skinner::Control& control) : surface(240, 188, ce::RGB(255, 255, 255)) {
        control.paint(surface.canvas(), {0, 0}, {240, 188});
    }
    ce::COLORREF at(int x, int y) const { return surface.at(x, y); }
    skintest::Surface surface;
};

}  // namespace addtest
