/*
 * Builds the sample skin's form "Additions" as skin-writer data in three layouts, plus its
 * templates "ListPages" and "TabPages", the element "TabStrip" and the BMP pictures these name.
 * Picture properties name files by stem under img/ without extension, and additions_pictures
 * writes an img/<stem>.bmp for every stem passed to solid and for add_field, so the two lists must
 * stay in step. No BMP is made for img/pic; additions_png supplies it as a PNG. The caller merges
 * the forms and kinds into one skin and adds the pictures to its archive.
 */
#include "additions_skin.h"

#include <array>

#include "skinwriter/picture_samples.h"

namespace skinsample {
namespace {

using skinwriter::SkinWriter;
namespace samples = ce::gfx::samples;

// Makes a control with its other names left empty, placed by rect as {x, y, width, height}: {10,
// 10, 110, 20} gives Position (10, 10) and Size (110, 20).
SkinWriter::Control control(std::u16string name, std::array<int, 4> rect) {
    SkinWriter::Control c{{std::move(name), u"", {}}, u""};
    c.properties.points[u"Position"] = {rect[0], rect[1]};
    c.properties.points[u"Size"] = {rect[2], rect[3]};
    return c;
}

// A 4 x 4 picture of one colour, stretched.
std::u16string solid(std::u16string_view stem) { return u"0 0 0 0 4 4 4 4 s img/" + std::u16string(stem); }

// Copies the generated bytes into a std::string byte for byte, the form the picture list carries.
std::string as_text(const samples::Bytes& b) { return std::string(b.begin(), b.end()); }

// A 24-bit BMP of w x h pixels; rgb needs one colour value per pixel, w * h in all, row after row.
std::string bmp24(int w, int h, const std::vector<std::uint32_t>& rgb) {
    return as_text(samples::bmp_file({.width = w, .height = h, .bpp = 24}, samples::bmp_rows(rgb, w, 24)));
}

}  // namespace

// Each Layout gives one form with the same five controls and properties, only the form size and
// the rects differing. The two templates are appended after them, so five forms come back:
// Additions, AdditionsLandscape, AdditionsSmall, ListPages, TabPages.
std::vector<SkinWriter::Form> additions_forms() {
    // A form for each work area: a Pocket PC's upright and turned, a Smartphone's.
    struct Layout {
        const char16_t* name;
        int width, height;
        std::array<int, 4> volume, edit, pic, tabs, list;
    };
    constexpr Layout kLayouts[] = {
        {u"Additions",
         240,
         268,
         {10, 10, 110, 20},
         {10, 40, 220, 24},
         {10, 70, 60, 60},
         {80, 70, 150, 120},
         {10, 200, 220, 60}},
        {u"AdditionsLandscape",
         320,
         188,
         {10, 8, 110, 20},
         {130, 6, 180, 24},
         {10, 36, 60, 60},
         {165, 36, 150, 120},
         {10, 124, 150, 60}},
        {u"AdditionsSmall",
         176,
         124,
         {4, 4, 80, 16},
         {88, 2, 84, 20},
         {118, 26, 54, 54},
         {4, 26, 110, 96},
         {118, 84, 54, 38}},
    };
    std::vector<SkinWriter::Form> forms;
    for (const Layout& l : kLayouts) {
        SkinWriter::Form form{{l.name, u"", {}}, {}};
        form.properties.points[u"Size"] = {l.width, l.height};
        form.properties.ints[u"StartPosition"] = 3;

        SkinWriter::Control volume = control(u"Volume", l.volume);
        volume.properties.ints = {{u"Orientation", 3}, {u"TrackSize", 10}};
        volume.properties.pictures = {{u"Background", solid(u"add_grey")},
                                      {u"Progress", solid(u"add_green")},
                                      {u"Track", solid(u"add_black")}};

        SkinWriter::Control edit = control(u"Edit1", l.edit);
        edit.properties.points[u"BorderMin"] = {3, 3};
        edit.properties.points[u"BorderMax"] = {3, 3};
        // img/add_field is the 8 x 8 framed picture from additions_pictures, not one made through
        // solid.
        edit.properties.pictures = {{u"Normal", u"0 0 1 1 7 7 8 8 s img/add_field"},
                                    {u"Selection", solid(u"add_blue")}};
        edit.properties.fonts[u"Normal"] = u"12 0 0 0 Tahoma";
        edit.properties.colors = {{u"Normal", {0, 0, 0}}, {u"Selection", {255, 255, 255}}};

        SkinWriter::Control pic = control(u"Pic", l.pic);
        pic.properties.pictures[u"Picture"] = u"0 0 0 0 20 20 20 20 s img/pic";
        pic.properties.ints[u"WantFocus"] = 0;

        SkinWriter::Control list = control(u"List", l.list);
        // FormTemplate names must match the template forms built below, and KindGrid must match
        // the element name from additions_kinds.
        list.properties.strings[u"FormTemplate"] = u"ListPages";

        SkinWriter::Control tabs = control(u"Tabs", l.tabs);
        tabs.properties.strings = {{u"FormTemplate", u"TabPages"}, {u"KindGrid", u"TabStrip"}};
        tabs.properties.ints = {{u"HeaderHeight", 20}, {u"TextBorder", 4}};

        form.controls = {volume, edit, pic, tabs, list};
        forms.push_back(std::move(form));
    }

    // The three pages are 150 x 100 each. Their 100 plus the tab control's HeaderHeight of 20 make
    // the template's 120, which is also the Tabs height in Additions and AdditionsLandscape.
    SkinWriter::Form tab_pages{{u"TabPages", u"", {}}, {}};
    tab_pages.properties.points[u"Size"] = {150, 120};
    for (auto [name, stem] :
         {std::pair{u"One", u"add_yellow"}, std::pair{u"Two", u"add_cyan"}, std::pair{u"Three", u"add_magenta"}}) {
        SkinWriter::Control page = control(name, {0, 0, 150, 100});
        page.properties.strings[u"Text"] = name;
        page.properties.pictures[u"Background"] = solid(stem);
        tab_pages.controls.push_back(page);
    }

    SkinWriter::Form pages{{u"ListPages", u"", {}}, {}};
    pages.properties.points[u"Size"] = {176, 60};  // found on a Smartphone too
    for (auto [name, stem] : {std::pair{u"Red", u"add_red"}, std::pair{u"Green", u"add_green"}}) {
        SkinWriter::Control page = control(name, {0, 0, 220, 60});
        page.properties.strings[u"Text"] = name;
        page.properties.pictures[u"Background"] = solid(stem);
        pages.controls.push_back(page);
    }
    // "btnList" becomes a control of ListPages itself, pushed after the two pages.
    SkinWriter::Control button = control(u"btnList", {0, 0, 60, 20});
    button.properties.strings[u"Text"] = u"Pages";
    button.properties.pictures[u"Normal"] = u"0 0 1 1 7 7 8 8 s img/add_field";
    button.properties.fonts[u"Normal"] = u"10 0 0 0 Tahoma";
    pages.controls.push_back(button);
    forms.push_back(std::move(pages));
    forms.push_back(std::move(tab_pages));
    return forms;
}

// The element that the Tabs control names through KindGrid, giving item pictures, fonts and
// colours for normal and selected tabs.
std::vector<SkinWriter::Element> additions_kinds() {
    // The tab strip: white tabs, the selected one blue.
    SkinWriter::Element strip{u"TabStrip", u"", {}};
    strip.properties.pictures = {{u"ItemNormal", solid(u"add_white")}, {u"ItemSelection", solid(u"add_blue")}};
    strip.properties.fonts = {{u"ItemNormal", u"10 0 0 0 Tahoma"}, {u"ItemSelection", u"10 0 0 0 Tahoma"}};
    strip.properties.colors = {{u"ItemNormal", {0, 0, 0}}, {u"ItemSelection", {255, 255, 255}}};
    return {strip};
}

// Gives each solid stem used in this file a 4 x 4 BMP of one colour at img/<stem>.bmp, so
// solid(u"add_blue") finds img/add_blue.bmp.
std::vector<std::pair<std::string, std::string>> additions_pictures() {
    std::vector<std::pair<std::string, std::string>> files;
    for (auto [stem, rgb] :
         {std::pair{"add_grey", 0x808080u}, std::pair{"add_green", 0x00FF00u}, std::pair{"add_black", 0x000000u},
          std::pair{"add_blue", 0x0000FFu}, std::pair{"add_red", 0xFF0000u}, std::pair{"add_white", 0xFFFFFFu},
          std::pair{"add_yellow", 0xFFFF00u}, std::pair{"add_cyan", 0x00FFFFu}, std::pair{"add_magenta", 0xFF00FFu}})
        files.emplace_back(std::string("img/") + stem + ".bmp", bmp24(4, 4, std::vector<std::uint32_t>(16, rgb)));
    // White framed black.
    std::vector<std::uint32_t> field(64, 0xFFFFFF);
    // Blackens row 0 (indices 0 to 7), row 7 (56 to 63), column 0 (8 * i) and column 7 (8 * i +
    // 7), leaving a 6 x 6 white inside. For example, i = 3 sets 3, 59, 24 and 31.
    for (int i = 0; i < 8; ++i)
        field[std::size_t(i)] = field[std::size_t(56 + i)] = field[std::size_t(8 * i)] = field[std::size_t(8 * i + 7)] =
            0;
    files.emplace_back("img/add_field.bmp", bmp24(8, 8, field));
    return files;
}

// 400 pixels of three samples each, all (255, 0, 0), which makes 1200 values for a 20 x 20
// picture.
std::string additions_png() {
    samples::PngShape shape{.width = 20, .height = 20};
    for (int i = 0; i < 400; ++i) shape.samples.insert(shape.samples.end(), {255, 0, 0});
    return as_text(samples::png_file(shape));
}

}  // namespace skinsample
