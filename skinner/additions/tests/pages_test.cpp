// Pictures at their natural size, page sets showing one page at a time, and the list
// button that picks a page from a menu.
#include "skinner/additions/pages.h"

#include <gtest/gtest.h>

#include "ce/menu.h"
#include "control_fixture.h"
#include "skinner/additions/list_button.h"
#include "skinner/keys.h"

namespace {

using skinner::additions::ControlListButton;
using skinner::additions::ControlPicture;
using skinner::additions::ControlTextPanel;
namespace key = skinner::key;

// Form "F": the picture "Pic" (10, 10, 20, 20) and the list button "Set" (40, 10, 160, 100)
// whose template "Pages" holds pages "A", "B", "C" and the button "btnList".
std::string pages_archive(std::u16string picture) {
    auto pic = skintest::widget(u"Pic", u"", {10, 10, 20, 20});
    if (!picture.empty()) pic.properties.pictures[u"Picture"] = std::move(picture);
    auto set = skintest::widget(u"Set", u"", {40, 10, 160, 100}, {{u"FormTemplate", u"Pages"}});
    skinwriter::SkinWriter::Form pages{{u"Pages", u"", {}}, {}};
    pages.properties.points[u"Size"] = {160, 100};
    const char* colours[] = {"yellow", "cyan", "magenta"};
    const char16_t* names[] = {u"A", u"B", u"C"};
    for (int i = 0; i < 3; ++i) {
        auto page = skintest::widget(names[i], u"", {0, 0, 160, 100}, {{u"Text", std::u16string(u"Page ") + names[i]}});
        page.properties.pictures[u"Background"] = addtest::solid(colours[i]);
        pages.controls.push_back(page);
    }
    auto button = skintest::widget(u"btnList", u"", {0, 0, 60, 20});
    button.properties.pictures[u"Normal"] = addtest::solid("white");
    pages.controls.push_back(button);
    return addtest::archive({pic, set}, {pages});
}

class PageForm : public skinner::Form {
public:
    PageForm(Form* owner, skinner::Properties& properties, std::u16string_view name, skinner::Listener* listener)
        : Form(owner, properties, name, listener), pic(*this, u"Pic"), set(*this, u"Set") {
        for (const char16_t* name : {u"A", u"B", u"C"}) pages.push_back(std::make_unique<ControlTextPanel>(set, name));
    }
    ~PageForm() override { pages.clear(); }
    ControlPicture pic;
    ControlListButton set;
    std::vector<std::unique_ptr<ControlTextPanel>> pages;
};

std::string shown(const PageForm& form) {
    std::string out;
    // V shown, v shown in a hidden set, - hidden, x removed.
    for (const auto& page : form.pages) out += !page ? "x" : page->is_shown() ? (page->is_visible() ? "V" : "v") : "-";
    return out;
}

class Pages : public skintest::WidgetTest {
protected:
    void with_pages(std::u16string picture, const std::function<void(PageForm&, skintest::Recorder&)>& body) {
        with<PageForm>(pages_archive(std::move(picture)), [&](PageForm& form, skintest::Recorder& recorder) {
            form.set.focus();
            body(form, recorder);
        });
    }
};

TEST_F(Pages, OnePageShowsAndTheArrowsStepThroughThem) {
    with_pages({}, [](PageForm& form, auto&) {
        EXPECT_EQ(shown(form), "V--");
        EXPECT_EQ(form.set.get_panel_container().focused_control(), form.pages[0].get());
        EXPECT_TRUE(form.on_key_down(key::kLeft));  // the first page: nothing, but taken
        EXPECT_EQ(shown(form), "V--");
        EXPECT_TRUE(form.on_key_down(key::kRight));
        EXPECT_TRUE(form.on_key_down(key::kRight));
        EXPECT_EQ(shown(form), "--V");
        EXPECT_TRUE(form.on_key_down(key::kRight));  // the last page: nothing, but taken
        EXPECT_EQ(shown(form), "--V");
        EXPECT_EQ(form.set.get_panel_container().focused_control(), form.pages[2].get());
        EXPECT_FALSE(form.set.on_key_down(key::kEnter));
        // Showing a page by code hides the one shown.
        form.pages[1]->set_visible(true);
        EXPECT_EQ(shown(form), "-V-");
        // Removing the shown page shows the last one left.
        form.pages[1].reset();
        EXPECT_EQ(shown(form), "-xV");
    });
}

TEST_F(Pages, AHiddenSetKeepsOnePageByThePagesOwnFlags) {
    with_pages({}, [](PageForm& form, auto&) {
        form.set.set_visible(false);
        EXPECT_EQ(shown(form), "v--");
        form.set.show_page(*form.pages[2]);
        EXPECT_EQ(shown(form), "--v");
        form.pages[2].reset();  // the shown page goes: the last one left shows
        EXPECT_EQ(shown(form), "-vx");
        form.set.set_visible(true);
        EXPECT_EQ(shown(form), "-Vx");
    });
}

TEST_F(Pages, TheListButtonOffersThePagesAndShowsTheChosenOne) {
    with_pages({}, [this](PageForm& form, skintest::Recorder& recorder) {
        form.set.next_page();
        const auto menu = form.set.page_menu();
        ASSERT_EQ(menu.children.size(), 3u);
        EXPECT_EQ(menu.children[2].id, u"2");
        EXPECT_EQ(menu.children[2].text, u"Page C");
        EXPECT_EQ(std::vector<bool>({menu.children[0].checked, menu.children[1].checked, menu.children[2].checked}),
                  std::vector<bool>({false, true, false}));
        ce::script_menu_pick(device(), u"Page C");
        form.set.list_button().click_from_keyboard();
        EXPECT_EQ(shown(form), "--V");
        form.set.choose(u"3");
        form.set.choose(u"x");
        EXPECT_EQ(shown(form), "--V");
        // A click of any other control goes on to the form.
        recorder.take();
        skinner::ClickRecord record;
        form.set.on_event(0, *form.pages[0], reinterpret_cast<std::intptr_t>(&record), 0);
        EXPECT_EQ(recorder.take(), std::vector<std::string>{"event 0 A 0 0 0"});
    });
    const auto popups = trace_events("popup-menu");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NE(popups[0].find("Page A|Page B|Page C"), std::string::npos) << popups[0];
}

TEST_F(Pages, APictureIsAlignedAtItsNaturalSize) {
    // img/red is 4 x 4 in a 20 x 20 control at (10, 10): centred at (18, 18).
    with_pages(addtest::solid("red"), [](PageForm& form, auto&) {
        addtest::Painted p(form.pic);
        EXPECT_EQ(p.at(18, 18), ce::RGB(255, 0, 0));
        EXPECT_EQ(p.at(21, 21), ce::RGB(255, 0, 0));
        EXPECT_EQ(p.at(17, 18), ce::RGB(255, 255, 255));
        EXPECT_EQ(p.at(22, 21), ce::RGB(255, 255, 255));
        // Shrunk below the picture, it overhangs both sides evenly.
        form.pic.set_rect({10, 10}, {2, 2});
        addtest::Painted small(form.pic);
        EXPECT_EQ(small.at(9, 9), ce::RGB(255, 0, 0));
        EXPECT_EQ(small.at(12, 12), ce::RGB(255, 0, 0));
        EXPECT_EQ(small.at(13, 13), ce::RGB(255, 255, 255));
    });
}

}  // namespace
