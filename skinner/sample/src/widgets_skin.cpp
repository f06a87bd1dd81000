/*
 * Builds, as data for SkinWriter, the sample skin's "Widgets" forms, the kinds their list uses and
 * the colours of the button looks. Two local helpers make controls: control sets a name, a type,
 * Position and Size, and button adds an action, text, a tab order and one picture and font per
 * look. widgets_kinds yields the vertical bar first, then the three parts that the bar's Kind
 * strings name. widgets_forms lays out the same nine controls twice from a table of rectangles,
 * one per screen size, and the list's KindScroll names the bar from widgets_kinds.
 */
#include "widgets_skin.h"

#include <array>

namespace skinsample {
namespace {

using skinwriter::SkinWriter;

// rect is read as x, y, width, height, so {10, 10, 100, 40} gives Position (10, 10) and Size (100,
// 40).
SkinWriter::Control control(std::u16string name, std::u16string type, std::array<int, 4> rect) {
    SkinWriter::Control c{{std::move(name), u"", {}}, std::move(type)};
    c.properties.points[u"Position"] = {rect[0], rect[1]};
    c.properties.points[u"Size"] = {rect[2], rect[3]};
    return c;
}

// A button of the four looks, its text in bold Tahoma.
SkinWriter::Control button(std::u16string name, std::array<int, 4> rect, std::u16string action, std::u16string text) {
    SkinWriter::Control c = control(std::move(name), u"Auto.Button", rect);
    c.properties.strings[u"Action"] = std::move(action);
    c.properties.strings[u"Text"] = std::move(text);
    // Every button takes TabOrder 1, while the list in widgets_forms takes 0.
    c.properties.ints[u"TabOrder"] = 1;
    // Each look's picture path ends in img/btn_ plus the look's stem, so Pressed uses img/btn_p;
    // these are the same stems that widget_looks lists.
    for (auto [look, file] : {std::pair{u"Normal", u"n"}, std::pair{u"Pressed", u"p"}, std::pair{u"Highlighted", u"h"},
                              std::pair{u"Disabled", u"d"}}) {
        c.properties.pictures[look] = std::u16string(u"0 0 6 6 7 7 13 13 s img/btn_") + file;
        c.properties.fonts[look] = u"10 1 0 0 Tahoma";
    }
    return c;
}

}  // namespace

// The bar refers to its parts by name through KindMin, KindMax, KindSpace and KindTrack, and both
// end buttons share the ScrollButton kind. Its button sizes of 16 equal the ScrollWidth of 16 that
// the list is given.
std::vector<SkinWriter::Element> widgets_kinds() {
    SkinWriter::Element bar{u"VScroll", u"", {}};
    bar.properties.ints = {{u"Vertical", 1}, {u"MinButtonSize", 16}, {u"MaxButtonSize", 16}};
    bar.properties.strings = {{u"KindMin", u"ScrollButton"},
                              {u"KindMax", u"ScrollButton"},
                              {u"KindSpace", u"ScrollSpace"},
                              {u"KindTrack", u"ScrollTrack"}};
    std::vector<SkinWriter::Element> kinds{bar};
    for (auto [name, file] :
         {std::pair{u"ScrollButton", u"img/scroll_button"}, std::pair{u"ScrollSpace", u"img/scroll_space"},
          std::pair{u"ScrollTrack", u"img/scroll_track"}}) {
        // Each part has only a Normal picture, built from the file in its pair.
        SkinWriter::Element part{name, u"", {}};
        part.properties.pictures[u"Normal"] = std::u16string(u"0 0 3 3 13 13 16 16 s ") + file;
        kinds.push_back(part);
    }
    return kinds;
}

// One entry per look, in the order Normal, Pressed, Highlighted, Disabled, keyed by the stems that
// button appends to img/btn_.
std::vector<WidgetLook> widget_looks() { return {{"n", 0xD8D8F0}, {"p", 0x8080C0}, {"h", 0xB0D0FF}, {"d", 0xB0B0B0}}; }

// "Widgets" fills a Pocket PC's work area either way round, "WidgetsSmall" a
// Smartphone's.
std::vector<SkinWriter::Form> widgets_forms() {
    // One row per form: its name and size, then the rectangles (x, y, width, height) of the plain,
    // off, OK and Cancel buttons, the label and the list.
    struct Layout {
        const char16_t* name;
        int width, height;
        std::array<int, 4> plain, off, ok, cancel, label, list;
    };
    // In both layouts the list spans the full width and reaches the bottom edge: 100 + 88 = 188
    // and 66 + 58 = 124.
    constexpr Layout kLayouts[] = {
        {u"Widgets",
         240,
         188,
         {10, 10, 100, 40},
         {130, 10, 100, 40},
         {10, 56, 60, 24},
         {80, 56, 60, 24},
         {150, 56, 80, 40},
         {0, 100, 240, 88}},
        {u"WidgetsSmall",
         176,
         124,
         {4, 4, 82, 30},
         {90, 4, 82, 30},
         {4, 38, 50, 22},
         {58, 38, 50, 22},
         {112, 38, 60, 24},
         {0, 66, 176, 58}},
    };
    std::vector<SkinWriter::Form> forms;
    for (const Layout& l : kLayouts) {
        SkinWriter::Form form{{l.name, u"", {}}, {}};
        form.properties.points[u"Size"] = {l.width, l.height};
        form.properties.ints[u"StartPosition"] = 3;

        // The caption has an empty rectangle. Its CAPTION action makes the behaviour copy its Text
        // into the form window's caption, and WantFocus 0 keeps it out of the focus order.
        SkinWriter::Control caption = control(u"Caption", u"Auto.Button", {0, 0, 0, 0});
        caption.properties.strings[u"Action"] = u"CAPTION";
        caption.properties.strings[u"Text"] = u"Widgets";
        caption.properties.ints[u"WantFocus"] = 0;

        // Off is an ordinary button with the NOTHING action and Enabled set to 0.
        SkinWriter::Control off = button(u"Off", l.off, u"NOTHING", u"Off");
        off.properties.ints[u"Enabled"] = 0;

        SkinWriter::Control label = control(u"Label", u"Auto.Frame", l.label);
        label.properties.ints[u"Wrap"] = 1;
        label.properties.ints[u"Ellipsis"] = 1;
        label.properties.ints[u"WantFocus"] = 0;
        label.properties.points[u"BorderMin"] = {2, 2};
        label.properties.fonts[u"Normal"] = u"10 0 0 0 Tahoma";
        // The doubled backslash puts a backslash and an n into the string, not a line break.
        label.properties.strings[u"Text"] = u"Two lines\\nExtraordinarily";

        // The list anchors to both sides on both axes, comes first in tab order, and names as its
        // bar the VScroll kind from widgets_kinds.
        SkinWriter::Control list = control(u"List", u"SampleList", l.list);
        list.properties.strings[u"AnchorX"] = u"BOTH_SIDE";
        list.properties.strings[u"AnchorY"] = u"BOTH_SIDE";
        list.properties.ints[u"TabOrder"] = 0;
        list.properties.ints[u"ItemHeight"] = 20;
        list.properties.ints[u"ScrollWidth"] = 16;
        list.properties.strings[u"KindScroll"] = u"VScroll";
        list.properties.pictures[u"Normal"] = u"0 0 0 0 4 4 4 4 s img/row";
        list.properties.pictures[u"ItemNormal"] = u"0 0 0 0 4 4 4 4 s img/row";
        list.properties.fonts[u"ItemNormal"] = u"10 0 0 0 Tahoma";
        list.properties.colors[u"ItemNormal"] = {0, 0, 0};
        list.properties.pictures[u"ItemSelection"] = u"0 0 0 0 4 4 4 4 s img/row_selected";
        list.properties.colors[u"ItemSelection"] = {255, 255, 255};

        // The two soft-key controls have no type and an empty rectangle; one carries an Action
        // string and the other a Menu string.
        SkinWriter::Control soft_ok = control(u"menuSoftButtonOk", u"", {0, 0, 0, 0});
        soft_ok.properties.strings[u"Action"] = u"Action";
        SkinWriter::Control soft_menu = control(u"menuSoftButtonMenu", u"", {0, 0, 0, 0});
        soft_menu.properties.strings[u"Menu"] = u"Menu";

        // The controls are stored in this order: caption, the four buttons, label, list, then the
        // soft keys.
        form.controls = {caption,
                         button(u"Plain", l.plain, u"NOTHING", u"Press"),
                         off,
                         button(u"Ok", l.ok, u"BUTTON_OK", u"Done"),
                         button(u"Cancel", l.cancel, u"BUTTON_CANCEL", u"Back"),
                         label,
                         list,
                         soft_ok,
                         soft_menu};
        forms.push_back(std::move(form));
    }
    return forms;
}

}  // namespace skinsample
