// Dialogs from the platform's template bytes: what the bytes say, and templates that
// run past their size refused whatever the place they are cut at.
#include <gtest/gtest.h>

#include <tuple>

#include "ce/controls.h"
#include "ce/text.h"
#include "ui/ui_fixture.h"

namespace uitest {
namespace {

// Writes template bytes as a program lays them out in memory.
class TemplateBytes {
public:
    // Appends the word in the machine's own byte order as two bytes, the form the template reader
    // finds in memory.
    TemplateBytes& word(WORD w) {
        put(&w, 2);
        return *this;
    }
    TemplateBytes& dword(DWORD d) {
        put(&d, 4);
        return *this;
    }
    // Writes each UTF-16 unit, then a zero unit that ends the string; an empty view writes the
    // zero alone.
    TemplateBytes& text(std::u16string_view s) {
        for (char16_t ch : s) word(WORD(ch));
        return word(0);
    }
    // The 0xFFFF marker tells the reader that the next word is a number, not a string.
    TemplateBytes& ordinal(WORD id) { return word(0xFFFF).word(id); }
    // Pads with zero bytes up to the next multiple of four, where each item record has to start.
    TemplateBytes& align() {
        while (bytes_.size() % 4) bytes_.push_back(0);
        return *this;
    }
    // The extended style is always written as zero; items is the count of item records the reader
    // will look for after the header.
    TemplateBytes& header(DWORD style, WORD items, short x, short y, short cx, short cy) {
        DLGTEMPLATE h{style, 0, items, x, y, cx, cy};
        put(&h, sizeof h);
        return *this;
    }
    // Aligns first, so every item starts on a four-byte boundary whatever length of text came
    // before it.
    TemplateBytes& item(DWORD style, short x, short y, short cx, short cy, WORD id) {
        align();
        DLGITEMTEMPLATE i{style, 0, x, y, cx, cy, id};
        put(&i, sizeof i);
        return *this;
    }
    // Points into the vector, so it stays valid only while the builder lives and nothing more is
    // appended.
    const DLGTEMPLATE* data() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }
    std::size_t size() const { return bytes_.size(); }

private:
    void put(const void* p, std::size_t n) {
        auto b = static_cast<const unsigned char*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    std::vector<unsigned char> bytes_;
};

// A font, three items by atom and by name, an ordinal text and creation data.
TemplateBytes three_items() {
    // After the header come the menu, the class and the title, then the point size and face name,
    // because DS_SETFONT is set.
    TemplateBytes t;
    t.header(WS_POPUP | WS_CAPTION | DS_SETFONT, 3, 0, 0, 100, 80)
        .word(0)  // no menu
        .word(0)  // the "Dialog" class
        .text(u"Name")
        .word(8)
        .text(u"Tahoma");
    // Class by atom 0x81, which the test expects to come out as EDIT; the final zero word says
    // that no creation data follows.
    t.item(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 22, 2, 80, 11, 50005).ordinal(0x81).text(u"file").word(0);
    // Class and text by name; the word 2 counts the creation-data bytes that follow, which the
    // loader steps over.
    t.item(WS_VISIBLE | BS_DEFPUSHBUTTON, 104, 2, 31, 11, IDOK)
        .text(u"button")
        .text(u"Open")
        .word(2)
        .word(0xABCD);  // creation data, skipped
    // Class atom 0x82 with an ordinal title; the expected text is empty because a number gives no
    // window text.
    t.item(WS_VISIBLE, 2, 3, 18, 11, 50000).ordinal(0x82).ordinal(115).word(0);
    return t;
}

TEST_F(UiTest, TemplateBytesMakeTheDialogTheySay) {
    const TemplateBytes bytes = three_items();
    run([&] {
        HWND h = create_dialog_indirect_param(0, bytes.data(), bytes.size(), 0, nullptr, 0);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(get_window_text(h), u"Name");
        EXPECT_EQ(get_class_name(h), u"Dialog");
        struct Want {
            int id;
            const char16_t* cls;
            const char16_t* text;
            RECT at;  // pixels, relative to the dialog
        };
        RECT d;
        get_window_rect(h, &d);
        // 100 dialog units across give 150 pixels; the item rectangles agree with 1.5 pixels per
        // unit with fractions dropped, e.g. edit x 22 → 33 and width 80 → 120 for a right edge of
        // 153, and static y 3 → 4.5 → 4.
        EXPECT_EQ(d.right - d.left, 150);
        for (const Want& w :
             {Want{50005, u"EDIT", u"file", {33, 3, 153, 19}}, Want{IDOK, u"BUTTON", u"Open", {156, 3, 202, 19}},
              Want{50000, u"STATIC", u"", {3, 4, 30, 20}}}) {
            HWND item = get_dlg_item(h, w.id);
            ASSERT_NE(item, 0u) << w.id;
            // Class names compare without case, since the template spelled "button" in lower case.
            EXPECT_EQ(equal_no_case(get_class_name(item), w.cls), true) << w.id;
            EXPECT_EQ(get_window_text(item), w.text) << w.id;
            RECT r;
            get_window_rect(item, &r);
            EXPECT_EQ(std::make_tuple(r.left - d.left, r.top - d.top, r.right - d.left, r.bottom - d.top),
                      std::make_tuple(w.at.left, w.at.top, w.at.right, w.at.bottom))
                << w.id;
        }
        EXPECT_TRUE(get_window_long(get_dlg_item(h, IDOK), GWL_STYLE) & BS_DEFPUSHBUTTON);
        destroy_window(h);
    });
}

TEST_F(UiTest, TemplateBytesThatRunPastTheirSizeAreRefused) {
    const TemplateBytes whole = three_items();
    TemplateBytes unknown_atom;
    // One item whose class atom 0x86 is not among the recognised ones, although every byte of the
    // template is present.
    unknown_atom.header(WS_POPUP, 1, 0, 0, 10, 10).word(0).word(0).word(0);
    unknown_atom.item(WS_VISIBLE, 0, 0, 5, 5, 1).ordinal(0x86).word(0).word(0);
    TemplateBytes extended;
    // Read as little-endian words, this style gives 1 then 0xFFFF, the marker of the extended
    // template form, which this loader is expected to refuse.
    extended.header(0xFFFF0001, 0, 0, 0, 10, 10).word(0).word(0).word(0);
    TemplateBytes extra_past_end;
    extra_past_end.header(WS_POPUP, 1, 0, 0, 10, 10).word(0).word(0).word(0);
    // Claims 40 bytes of creation data, but the template ends right after the count.
    extra_past_end.item(WS_VISIBLE, 0, 0, 5, 5, 1).ordinal(0x82).word(0).word(40);
    run([&] {
        // Cut anywhere, from the header to the last item's creation-data count.
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            // Cleared before each attempt, so the ERROR_BAD_FORMAT check proves that this attempt
            // set it.
            set_last_error(0);
            EXPECT_EQ(create_dialog_indirect_param(0, whole.data(), cut, 0, nullptr, 0), 0u) << cut;
            EXPECT_EQ(get_last_error(), ERROR_BAD_FORMAT) << cut;
        }
        // The modal form reports the same refusal as -1 rather than a zero handle; this cut drops
        // one byte of the last item's creation-data count.
        EXPECT_EQ(dialog_box_indirect_param(0, whole.data(), whole.size() - 1, 0, nullptr, 0), -1);
        EXPECT_EQ(get_last_error(), ERROR_BAD_FORMAT);
        for (const TemplateBytes* bad : {&unknown_atom, &extended, &extra_past_end}) {
            EXPECT_EQ(create_dialog_indirect_param(0, bad->data(), bad->size(), 0, nullptr, 0), 0u);
            EXPECT_EQ(get_last_error(), ERROR_BAD_FORMAT);
        }
        // A null template is refused even when a nonzero size is given.
        EXPECT_EQ(create_dialog_indirect_param(0, nullptr, 100, 0, nullptr, 0), 0u);
        // The whole template still makes a dialog after all the refusals, so no failed attempt
        // left state behind.
        HWND h = create_dialog_indirect_param(0, whole.data(), whole.size(), 0, nullptr, 0);
        EXPECT_NE(h, 0u);
        destroy_window(h);
    });
}

}  // namespace
}  // namespace uitest
