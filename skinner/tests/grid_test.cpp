// Grids: column widths, pointer zones and rows, the single-row selection's keys, header
// and item presses, in-place edits, reveals and the string list.
#include "skinner/grid.h"

#include <gtest/gtest.h>

#include "skinner/keys.h"
#include "skinner/string_list.h"
#include "widget_fixture.h"

namespace {

using skinner::ControlGrid;
using skinner::Form;
using skinner::Point;
using skintest::Recorder;
using skintest::widget;
namespace key = skinner::key;

// A grid whose counts, widths, header and indent the test sets, writing down the cells
// it paints: "COLUMN,ROW" with "s" when selected and "h" when highlighted.
class TestGrid : public ControlGrid, public skinner::GridSelectionStrategySingleRow {
public:
    // The counts and sizes come from the public fields below, so a test's setup sets them before
    // the fixture lays the grid out.
    TestGrid(skinner::Container& container, std::u16string_view name) : ControlGrid(container, name) {}

    std::int32_t get_row_count() override { return rows; }
    std::int32_t get_column_count() override { return std::int32_t(widths.size()); }
    std::int32_t get_column_width(std::int32_t column) override { return widths[std::size_t(column)]; }
    std::int32_t get_header_height() override { return header; }
    std::int32_t get_indent(std::int32_t) override { return indent; }
    // Collects the rows whose indent was pressed. A test can then see that such a press leaves the
    // selection alone.
    void on_indent_click(const ItemRecord& record) override { indent_clicks.push_back(record.row); }
    // Draws nothing and only records each cell as text. Tests compare the recorded order, which
    // shows the rows visited and their flags.
    void paint_item(std::int32_t column, std::int32_t row, skinner::Canvas&, Point position, Point size, bool selected,
                    bool highlighted) override {
        painted.push_back(std::to_string(column) + "," + std::to_string(row) + (selected ? "s" : "") +
                          (highlighted ? "h" : ""));
    }

    std::int32_t rows = 10;
    // A negative width is a weight for the room that fixed columns leave. The default is a single
    // column that takes the whole width.
    std::vector<std::int32_t> widths{-1};
    std::int32_t header = 0, indent = 0;
    std::vector<std::string> painted;
    std::vector<std::int32_t> indent_clicks;
};

// A 240 x 188 white bitmap to paint on.
struct Surface {
    // The initialisers run in member order: screen DC, memory DC, bitmap, the bitmap's selection,
    // then the canvas. Each one uses the one before it.
    Surface()
        : screen(ce::get_window_dc(0)),
          dc(ce::create_compatible_dc(screen)),
          bitmap(ce::create_compatible_bitmap(screen, 240, 188)),
          old(ce::select_object(dc, bitmap)),
          canvas(std::make_unique<skinner::CanvasImpl>(dc, Point{0, 0}, Point{240, 188})) {
        const ce::RECT all{0, 0, 240, 188};
        ce::fill_rect(dc, &all, static_cast<ce::HBRUSH>(ce::get_stock_object(ce::WHITE_BRUSH)));
    }
    // Puts the old bitmap back before deleting the new one, then frees the memory DC and the
    // screen DC in reverse order of taking.
    ~Surface() {
        ce::select_object(dc, old);
        ce::delete_object(bitmap);
        ce::delete_dc(dc);
        ce::release_dc(0, screen);
    }
    // Declaration order is initialisation order, so reordering these breaks the constructor's
    // chain.
    ce::HDC screen, dc;
    ce::HBITMAP bitmap;
    ce::HGDIOBJ old;
    skinner::Canvas canvas;
};

// Grid "G" at (10, 20) of `width` x 100 in form "F": rows of 20, bars 16 wide.
std::string grid_archive(int width = 116, std::int32_t item_height = 20) {
    // A grid 116 wide with bars 16 wide leaves a painter 100 wide once the vertical bar shows.
    auto grid = widget(u"G", u"Mine", {10, 20, width, 100});
    grid.properties.ints = {{u"ItemHeight", item_height}, {u"ScrollWidth", 16}};
    return skintest::widget_archive({grid});
}

class Grids : public skintest::WidgetTest {
protected:
    // Setup runs before layout, so the counts it sets are the ones the cells are laid out with.
    // The events from layout are taken and discarded, so `body` sees only what it causes itself.
    void with_grid(const std::string& archive, const std::function<void(TestGrid&)>& setup,
                   const std::function<void(Form&, TestGrid&, Recorder&)>& body) {
        with(archive, [&](Form& form, Recorder& events) {
            TestGrid grid(form, u"G");
            if (setup) setup(grid);
            form.layout();
            grid.layout_cells();
            events.take();
            body(form, grid, events);
        });
    }
    void with_grid(const std::function<void(Form&, TestGrid&, Recorder&)>& body) {
        with_grid(grid_archive(), {}, body);
    }
    // A press and a release at the same point, with button `kind`.
    static void tap(Form& form, Point p, int kind = 0) {
        form.on_button_down(kind, p, 0);
        form.on_button_up(kind, p, 0);
    }
};

TEST_F(Grids, ColumnsShareTheWidthTheFixedOnesLeave) {
    struct Case {
        std::vector<std::int32_t> widths;
        std::vector<std::int32_t> edges;
        bool horizontal_bar;
    };
    // The grid is 101 wide with no vertical bar. For {30, -1, -2}, the 71 left over splits 23 and
    // 48. For {-1, 20}, the weighted column gets 81. For {60, 60, -1}, the fixed widths take 120,
    // the last column gets 0, and a horizontal bar appears.
    const Case cases[] = {
        {{-1, -1}, {0, 50, 101}, false},
        {{30, -1, -2}, {0, 30, 53, 101}, false},
        {{-1, 20}, {0, 81, 101}, false},
        // Fixed widths beyond the painter leave nothing to the weighted column.
        {{60, 60, -1}, {0, 60, 120, 120}, true},
    };
    for (const Case& c : cases) {
        with_grid(
            grid_archive(101), [&](TestGrid& g) { g.rows = 2, g.widths = c.widths; },
            [&](Form&, TestGrid& grid, Recorder&) {
                EXPECT_EQ(grid.column_x(), c.edges);
                EXPECT_EQ(grid.horizontal_bar().is_visible(), c.horizontal_bar);
                EXPECT_FALSE(grid.vertical_bar().is_visible());
            });
    }
}

TEST_F(Grids, PointsMapToZonesColumnsAndRows) {
    struct Case {
        Point point;
        int zone;
        std::int32_t column, row;
        Point cell;
    };
    // Painter (10, 20) 100 x 100 with a header of 10; rows 0 to 3 show in full, 4 in part.
    const Case cases[] = {
        {{15, 25}, 0, 0, 0, {5, -5}}, {{15, 35}, 1, 0, 0, {5, 5}},   {{109, 119}, 1, 1, 4, {49, 9}},
        {{5, 35}, 1, -1, 0, {0, 5}},  {{15, 125}, 2, 0, 4, {5, 15}}, {{60, 10}, 2, 1, 0, {0, -20}},
    };
    // The columns are 50 each; the header is 10, so rows start at y 30. For example (109, 119): x
    // is 99 into the painter, giving column 1 at 49. y is 89 below the header, giving row 4 at 9.
    with_grid(
        grid_archive(),
        [](TestGrid& g) {
            g.header = 10, g.widths = {-1, -1};
        },
        [&](Form&, TestGrid& grid, Recorder&) {
            for (const Case& c : cases) {
                const auto hit = grid.hit_cell(c.point);
                EXPECT_EQ(hit.zone, c.zone) << c.point.x << "," << c.point.y;
                EXPECT_EQ(hit.column, c.column) << c.point.x << "," << c.point.y;
                EXPECT_EQ(hit.row, c.row) << c.point.x << "," << c.point.y;
                if (c.column >= 0) {
                    EXPECT_EQ(hit.cell, c.cell) << c.point.x << "," << c.point.y;
                }
            }
            // Scrolled by three rows; and past the last row there is no row.
            grid.vertical_bar().set_position(3);
            // At scroll position 3, the point that hit row 0 now hits row 3.
            EXPECT_EQ(grid.hit_cell({15, 35}).row, 3);
            grid.vertical_bar().set_position(7);
            // The reported row, 10, is one past the last of the ten rows.
            EXPECT_EQ(grid.hit_cell({15, 119}).row, 10);
        });
}

// 100 high with rows of 20 gives a page of 5. Up with nothing selected selects row 0 and is
// handled; at an edge, a key is not handled. End shows rows 5 to 9, so its second event carries 5.
// The same event kind comes with `first_row` changes in the pointer-step test.
TEST_F(Grids, SingleRowKeysStopAtTheEdgesAndKeepTheRowInView) {
    with_grid([](Form&, TestGrid& grid, Recorder& events) {
        // Page 5 of 10 rows.
        EXPECT_TRUE(grid.on_key_down(key::kUp));
        EXPECT_EQ(grid.selected_row(), 0);
        EXPECT_FALSE(grid.on_key_down(key::kUp));
        EXPECT_FALSE(grid.on_key_down(key::kPageUp));
        EXPECT_TRUE(grid.on_key_down(key::kPageDown));
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 19 G 8192", "event 19 G 8192"}));
        EXPECT_TRUE(grid.on_key_down(key::kEnd));
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 19 G 8192", "event 12  5"}));
        EXPECT_FALSE(grid.on_key_down(key::kDown));
        EXPECT_EQ(grid.selected_row(), 9);
        EXPECT_TRUE(grid.on_key_down(key::kHome));
        EXPECT_EQ(grid.first_row(), 0);
        EXPECT_TRUE(grid.on_key_down(key::kApplications));
        EXPECT_FALSE(grid.on_key_down(key::kLeft));
        EXPECT_EQ(grid.selected_row(), 0);
    });
    // No rows: nothing is handled or selected.
    with_grid(
        grid_archive(), [](TestGrid& g) { g.rows = 0; },
        [](Form&, TestGrid& grid, Recorder& events) {
            // With no rows, no key is handled, `select` selects nothing and painting visits no
            // cell.
            for (int k : {key::kUp, key::kDown, key::kHome, key::kEnd}) EXPECT_FALSE(grid.on_key_down(k));
            grid.select(0, 0);
            EXPECT_EQ(grid.selected_row(), -1);
            grid.painted.clear();
            Surface surface;
            grid.paint(surface.canvas, {0, 0}, {240, 188});
            EXPECT_TRUE(grid.painted.empty());
        });
}

TEST_F(Grids, TheSelectionFollowsRowsComingAndGoingAfterARow) {
    struct Case {
        bool inserted;
        std::int32_t at, count, selected, after;
    };
    const Case cases[] = {
        {true, 2, 3, 5, 8},  {true, 5, 3, 5, 5},    // rows after the selected one leave it
        {false, 1, 2, 5, 3}, {false, 3, 2, 5, -1},  // the selected row went
        {false, 5, 2, 5, 5},
    };
    for (const Case& c : cases) {
        with_grid([&](Form&, TestGrid& grid, Recorder& events) {
            grid.select_row(c.selected);
            events.take();
            if (c.inserted)
                grid.on_rows_inserted(c.at, c.count);
            else
                grid.on_rows_removed(c.at, c.count);
            EXPECT_EQ(grid.selected_row(), c.after) << c.inserted << " " << c.at << " " << c.count;
            // Exactly one event when the selected row changes, and none when it stays.
            EXPECT_EQ(events.take().size(), c.after == c.selected ? 0u : 1u);
        });
    }
}

// Scrolled by 3, the five rows 3 to 7 show. The pointer at y 45 is 25 into the painter: visible
// row 1, which is row 4, both selected and highlighted.
TEST_F(Grids, PaintingStartsAtTheFirstRowAndStopsAtThePainterEnd) {
    with_grid([](Form& form, TestGrid& grid, Recorder&) {
        grid.select_row(4);
        grid.vertical_bar().set_position(3);
        form.on_mouse_move({20, 45});
        Surface surface;
        grid.painted.clear();
        grid.paint(surface.canvas, {0, 0}, {240, 188});
        EXPECT_EQ(grid.painted, (std::vector<std::string>{"0,3", "0,4sh", "0,5", "0,6", "0,7"}));
        // Rows outside the clip are passed by.
        grid.painted.clear();
        // The clip from y 60 to 80 covers only visible row 2, which is row 5.
        grid.paint(surface.canvas, {0, 60}, {240, 20});
        EXPECT_EQ(grid.painted, (std::vector<std::string>{"0,5"}));
    });
}

// With a header of 10 and two columns of 50: (70, 25) is in the header over column 1. (70, 55) is
// row 1 and column 1. (70, 105) would be row 3, past the three rows.
TEST_F(Grids, PressesInTheHeaderAndOnItemsFireTheirEvents) {
    with_grid(
        grid_archive(),
        [](TestGrid& g) {
            g.header = 10, g.rows = 3, g.widths = {-1, -1};
        },
        [](Form& form, TestGrid& grid, Recorder& events) {
            tap(form, {70, 25});
            EXPECT_EQ(events.take(), (std::vector<std::string>{"event 17 G 1"}));
            // A press in the header released on an item fires nothing.
            form.on_button_down(0, {70, 25}, 0);
            form.on_button_up(0, {70, 45}, 0);
            EXPECT_TRUE(events.take().empty());
            tap(form, {70, 55});
            EXPECT_EQ(events.take(), (std::vector<std::string>{"event 19 G 8192", "event 2 G 1 1"}));
            // Below the last row: no row is chosen.
            tap(form, {70, 105});
            EXPECT_TRUE(events.take().empty());
            EXPECT_EQ(grid.selected_row(), 1);
            // The secondary button selects on its press and reports on its release.
            tap(form, {20, 75}, 2);
            tap(form, {20, 25}, 2);
            EXPECT_EQ(events.take(), (std::vector<std::string>{"event 19 G 8192", "event 4 G 0 2"}));
            form.on_button_down(2, {20, 75}, 0);
            form.on_button_up(2, {20, 25}, 0);
            EXPECT_EQ(events.take(), (std::vector<std::string>{"event 18 G 0"}));
            // A press dragged over the rows selects each; its release chooses where it ends.
            form.on_button_down(0, {20, 35}, 0);
            form.on_mouse_move({20, 55});
            form.on_button_up(0, {20, 55}, 0);
            EXPECT_EQ(events.take(), (std::vector<std::string>{"event 19 G 8192", "event 19 G 8192", "event 2 G 0 1"}));
        });
    // A press in a row's indent is the indent's only.
    with_grid(
        grid_archive(), [](TestGrid& g) { g.indent = 8; },
        [](Form& form, TestGrid& grid, Recorder& events) {
            // x 15 is 5 into the painter, inside the indent of 8, at row 1.
            tap(form, {15, 45});
            EXPECT_EQ(grid.indent_clicks, (std::vector<std::int32_t>{1}));
            EXPECT_EQ(grid.selected_row(), -1);
            EXPECT_TRUE(events.take().empty());
        });
}

TEST_F(Grids, PointerStepsScrollThreeRowsAndTheHighlightFollows) {
    with_grid([](Form&, TestGrid& grid, Recorder& events) {
        // A step of -1 moves the first row to 3. The pointer 5 into the painter highlights row 3.
        // The step of 2 then brings the first row back to 0, where the pointer 25 in highlights
        // row 1.
        grid.painter().on_pointer_notify({20, 25}, -1);
        EXPECT_EQ(grid.first_row(), 3);
        EXPECT_EQ(grid.get_highlight_row(), 3);
        grid.painter().on_pointer_notify({20, 45}, 2);
        EXPECT_EQ(grid.first_row(), 0);
        EXPECT_EQ(grid.get_highlight_row(), 1);
        EXPECT_EQ(events.take(), (std::vector<std::string>{"event 12  3", "event 12  0"}));
    });
}

// Three columns of 40 exceed the 100-wide painter, so a horizontal bar takes 16 of the height,
// leaving four rows of 20. Showing row 7 puts the first row at 4. Column 2 spans 80 to 120, which
// needs a scroll of 20. The editor lands at 10 + 80 − 20 = 70 and 20 + 3 × 20 = 80.
TEST_F(Grids, AnInPlaceEditCoversItsCellInViewAndEndsOnEveryWayOut) {
    struct Case {
        const char* way;
        std::function<void(Form&, TestGrid&)> end;
        int accepted;
    };
    const Case cases[] = {
        {"escape", [](Form&, TestGrid& g) { g.on_key_down(key::kEscape); }, 0},
        {"enter", [](Form&, TestGrid& g) { g.on_key_down(key::kEnter); }, 1},
        {"focus loss", [](Form& f, TestGrid&) { f.set_focus(false); }, 1},
        {"disabling", [](Form&, TestGrid& g) { g.set_enabled(false); }, 0},
        {"press elsewhere",
         [](Form& f, TestGrid&) {
             tap(f, {20, 25});
         },
         1},
        {"another edit", [](Form&, TestGrid& g) { g.start_inplace_edit(*g.inplace_control(), 0, 0); }, 1},
    };
    for (const Case& c : cases) {
        with_grid(
            grid_archive(),
            [](TestGrid& g) {
                g.widths = {40, 40, 40};
            },
            [&](Form& form, TestGrid& grid, Recorder& events) {
                grid.focus();
                form.set_focus(true);
                skintest::Recorder unused;
                skinner::Control editor(grid.get_panel_container(), u"E", skinner::Creation::kNamed);
                editor.set_visible(false);
                grid.start_inplace_edit(editor, 2, 7);
                // Row 7 and column 2 came into view before the control was placed.
                EXPECT_EQ(grid.first_row(), 4);
                EXPECT_EQ(grid.scroll_x(), 20);
                EXPECT_EQ(editor.position(), (Point{70, 80}));
                EXPECT_EQ(editor.size(), (Point{40, 20}));
                EXPECT_TRUE(editor.is_visible());
                // Keys other than Escape and Enter go to the cell's control.
                EXPECT_FALSE(grid.on_key_down(key::kDown));
                EXPECT_EQ(grid.selected_row(), -1);
                events.take();
                c.end(form, grid);
                const std::vector<std::string> seen = events.take();
                // A press elsewhere selects its row, a new edit scrolls: the end is among them.
                EXPECT_EQ(std::count(seen.begin(), seen.end(), "event 9 G 2 7 " + std::to_string(c.accepted)), 1)
                    << c.way;
                if (std::string(c.way) != "another edit") {
                    EXPECT_EQ(grid.inplace_control(), nullptr) << c.way;
                    EXPECT_FALSE(editor.is_visible()) << c.way;
                }
            });
    }
}

TEST_F(Grids, ARowHeightBelowOneReadsAsForty) {
    // An item height of 0 reads as 40, so 100 high gives a page of 2.
    with_grid(grid_archive(116, 0), {}, [](Form&, TestGrid& grid, Recorder&) {
        EXPECT_EQ(grid.get_row_height(), 40);
        EXPECT_EQ(grid.vertical_bar().page(), 2);
    });
}

TEST_F(Grids, ThePageIsAtLeastOneRow) {
    // Rows of 150 in a 100-high painter still give a page of 1, so End scrolls to row 9, the last
    // of ten.
    with_grid(grid_archive(116, 150), {}, [](Form&, TestGrid& grid, Recorder&) {
        EXPECT_EQ(grid.vertical_bar().page(), 1);
        grid.on_key_down(key::kEnd);
        EXPECT_EQ(grid.first_row(), 9);
    });
}

}  // namespace

namespace {

// Joins the string list with the single-row selection, keeping the list's constructors.
class Strings : public skinner::ControlListString, public skinner::GridSelectionStrategySingleRow {
public:
    using ControlListString::ControlListString;
};

// The leftmost column where the list drew anything but white, within row `row`'s band.
int ink_left(Strings& list, Surface& surface, int row) {
    // Paints the whole list, then scans columns from the left within the row's band. It returns -1
    // when the band is all white.
    list.paint(surface.canvas, {0, 0}, {240, 188});
    const int top = list.painter().position().y + row * list.get_row_height();
    for (int x = 0; x < 240; ++x)
        for (int y = top; y < top + list.get_row_height(); ++y)
            if (ce::get_pixel(surface.dc, x, y) != ce::RGB(255, 255, 255)) return x;
    return -1;
}

TEST_F(Grids, AStringListDrawsItsRowsPastTheIndent) {
    // With the grid at x 10, row 1's ink must start within 3 pixels past the indent.
    for (std::int32_t indent : {0, 12}) {
        auto list = widget(u"G", u"Mine", {10, 20, 116, 100});
        list.properties.ints = {{u"ItemHeight", 20}, {u"ScrollWidth", 16}, {u"Indent", indent}};
        with(skintest::widget_archive({list}), [&](Form& form, Recorder&) {
            Strings strings(form, u"G");
            strings.rows() = {u"Wide", u"Wide"};
            form.layout();
            Surface surface;
            const int left = ink_left(strings, surface, 1);
            EXPECT_GE(left, 10 + indent);
            EXPECT_LE(left, 10 + indent + 3);
            EXPECT_FALSE(strings.vertical_bar().is_visible());
        });
    }
}

}  // namespace
