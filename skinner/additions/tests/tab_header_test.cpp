// The tab header: where the strip, its scroll buttons and the pages go, how wide the
// tabs are, and how the strip and the shown page follow each other.
#include "skinner/additions/tab_header.h"

#include <gtest/gtest.h>

#include "control_fixture.h"
#include "skinner/keys.h"

namespace {

using skinner::Point;
using skinner::additions::ControlTabHeader;
using skinner::additions::ControlTextPanel;
namespace key = skinner::key;

// Tab header "Tabs" at (10, 10) of the given width, 100 high, header 20, buttons 16,
// text border 25; pages "A", "B", "C" with empty titles, so every tab is 50 wide.
std::string tabs_archive(int width, std::u16string orientation, int pages = 3) {
    auto tabs = skintest::widget(u"Tabs", u"", {10, 10, width, 100},
                                 {{u"FormTemplate", u"TabPages"}, {u"Orientation", orientation}},
                                 {{u"HeaderHeight", 20}, {u"ButtonWidth", 16}, {u"TextBorder", 25}});
    skinwriter::SkinWriter::Form form{{u"TabPages", u"", {}}, {}};
    form.properties.points[u"Size"] = {width, 100};
    const char16_t* names[] = {u"A", u"B", u"C"};
    for (int i = 0; i < pages; ++i) form.controls.push_back(skintest::widget(names[i], u"", {0, 0, 10, 10}));
    return addtest::archive({tabs}, {form});
}

struct TabForm : skinner::Form {
    TabForm(Form* owner, skinner::Properties& properties, std::u16string_view name, skinner::Listener* listener)
        : Form(owner, properties, name, listener), tabs(*this, u"Tabs") {}
    ~TabForm() override { pages.clear(); }
    void add_pages(int count) {
        const char16_t* names[] = {u"A", u"B", u"C"};
        for (int i = 0; i < count; ++i) pages.push_back(std::make_unique<ControlTextPanel>(tabs, names[i]));
    }
    ControlTabHeader tabs;
    std::vector<std::unique_ptr<ControlTextPanel>> pages;
};

class Tabs : public skintest::WidgetTest {
protected:
    void with_tabs(int width, std::u16string orientation, bool fill, const std::function<void(TabForm&)>& body,
                   int pages = 3) {
        with<TabForm>(tabs_archive(width, orientation, pages), [&](TabForm& form, auto&) {
            if (fill) form.tabs.fill_width();
            form.add_pages(pages);
            form.tabs.set_rect(form.tabs.position(), form.tabs.size());
            body(form);
        });
    }
};

std::array<int, 4> rect_of(const skinner::Control& c) {
    return {c.position().x, c.position().y, c.size().x, c.size().y};
}

TEST_F(Tabs, StripButtonsAndPagesShareTheRectangle) {
    with_tabs(200, u"", false, [](TabForm& form) {
        EXPECT_EQ(rect_of(form.tabs.strip()), (std::array{10, 10, 200, 20}));
        EXPECT_EQ(form.tabs.left_button().size().x, 0);  // all tabs fit: no buttons
        EXPECT_EQ(rect_of(*form.pages[0]), (std::array{10, 30, 200, 80}));
        EXPECT_EQ(form.tabs.strip().column_widths(), (std::vector{50, 50, 50}));
        EXPECT_EQ(form.tabs.strip().get_column_width(3), 0);
    });
    with_tabs(120, u"BOTTOM", false, [](TabForm& form) {
        EXPECT_EQ(rect_of(form.tabs.strip()), (std::array{10, 90, 88, 20}));
        EXPECT_EQ(rect_of(form.tabs.left_button()), (std::array{98, 90, 16, 20}));
        EXPECT_EQ(rect_of(form.tabs.right_button()), (std::array{114, 90, 16, 20}));
        EXPECT_EQ(rect_of(*form.pages[2]), (std::array{10, 10, 120, 80}));
        // The buttons scroll the strip by half its width, within its range.
        auto& bar = form.tabs.strip().horizontal_bar();
        form.tabs.left_button().click_from_keyboard();
        EXPECT_EQ(bar.scroll_position(), 0);
        form.tabs.right_button().click_from_keyboard();
        EXPECT_EQ(bar.scroll_position(), 44);
        form.tabs.right_button().click_from_keyboard();
        EXPECT_LE(bar.scroll_position(), 150 - 88);
    });
    with_tabs(200, u"bottom", false, [](TabForm& form) { EXPECT_FALSE(form.tabs.bottom()); });
}

TEST_F(Tabs, FillSharesTheWidthToTheLastPixel) {
    const std::pair<int, std::vector<int>> cases[] = {
        {200, {67, 66, 67}},  // spare 50
        {100, {33, 34, 33}},  // 50 missing
        {150, {50, 50, 50}},
    };
    for (const auto& [width, widths] : cases)
        with_tabs(width, u"", true, [&](TabForm& form) { EXPECT_EQ(form.tabs.strip().column_widths(), widths); });
    with_tabs(
        200, u"", true, [](TabForm& form) { EXPECT_TRUE(form.tabs.strip().column_widths().empty()); }, 0);
}

TEST_F(Tabs, StripAndShownPageFollowEachOther) {
    with_tabs(200, u"", false, [](TabForm& form) {
        auto& strip = form.tabs.strip();
        EXPECT_EQ(strip.selected_column(), 0);
        strip.select(2);  // a tab chosen: its page shows
        EXPECT_EQ(form.tabs.shown_page(), form.pages[2].get());
        EXPECT_FALSE(form.pages[0]->is_shown());
        form.pages[1]->set_visible(true);  // a page shown by code: its tab is selected
        EXPECT_EQ(strip.selected_column(), 1);
        EXPECT_TRUE(strip.on_key(key::kEnd));
        EXPECT_EQ(form.tabs.shown_page(), form.pages[2].get());
        EXPECT_TRUE(strip.on_key(key::kRight));  // stays at the last
        EXPECT_EQ(strip.selected_column(), 2);
        EXPECT_FALSE(strip.on_key(key::kEnter));
        strip.select(7);  // outside the pages: nothing
        EXPECT_EQ(strip.selected_column(), 2);

        // The menu command naming a page shows it; the menu lists the pages, the shown checked.
        std::u16string id = u"A";
        form.tabs.on_event(13, form.tabs, reinterpret_cast<std::intptr_t>(&id), 0);
        EXPECT_EQ(strip.selected_column(), 0);
        skinner::VBCollection record = form.tabs.get_menu_item();
        form.tabs.on_event(21, form.tabs, reinterpret_cast<std::intptr_t>(&record), 0);
        ASSERT_EQ(record.children.size(), 3u);
        EXPECT_EQ(record.children[1].id, u"B");
        EXPECT_TRUE(record.children[0].checked);
        EXPECT_FALSE(record.children[2].checked);
    });
    with_tabs(
        200, u"", false, [](TabForm& form) { EXPECT_FALSE(form.tabs.strip().on_key(key::kRight)); }, 0);
}

}  // namespace
