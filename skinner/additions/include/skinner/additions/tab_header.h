// A page set with a strip of tabs, one per page, above or below the pages: a one-row
// grid whose columns are the pages, with two scroll buttons at its right end when the
// tabs do not fit. With the strip hidden (smartphone mode) the set offers its pages
// as a menu of its form instead.
#pragma once

#include <cstdint>
#include <vector>

#include "skinner/additions/pages.h"
#include "skinner/grid.h"
#include "skinner/menu_item.h"

namespace skinner::additions {

class ControlTabHeader;

// The tab strip: one row, a column per page of its owner, one selected column.
class ControlGridList : public ControlGrid, public GridSelectionStrategyWithHighlight {
public:
    ControlGridList(ControlTabHeader& owner, Container& container, std::u16string_view kind);

    std::int32_t get_row_count() override { return 1; }
    std::int32_t get_column_count() override;
    std::int32_t get_row_height() override { return size().y; }
    std::int32_t get_header_height() override { return 0; }
    // 0 for a column past the list.
    std::int32_t get_column_width(std::int32_t column) override;
    void paint_item(std::int32_t column, std::int32_t row, Canvas& canvas, Point position, Point size, bool selected,
                    bool highlighted) override;

    using Control::is_highlighted;
    bool is_selected(std::int32_t column, std::int32_t row) override { return column == selected_; }
    bool is_highlighted(std::int32_t column, std::int32_t row) override { return column == get_highlight_column(); }
    void on_press(std::int32_t column, std::int32_t, Point, Point, Control&) override { select(column); }
    void on_drag(std::int32_t column, std::int32_t, Point, Point, Control&) override { select(column); }
    void on_release(std::int32_t, std::int32_t, Point, Point, Control&) override {}
    void on_secondary_press(std::int32_t column, std::int32_t, Control&) override { select(column); }
    void on_secondary_release(std::int32_t, std::int32_t, Control&) override {}
    bool on_key(int key) override;
    // The grid's own change (event 19, repaint), then the column's page shows.
    void selection_changed() override;

    // A column of the strip; a change is reported. Outside the columns: nothing.
    void select(std::int32_t column);
    std::int32_t selected_column() const { return selected_; }
    std::vector<std::int32_t>& column_widths() { return widths_; }

private:
    ControlTabHeader& owner_;
    std::int32_t selected_ = -1;
    std::vector<std::int32_t> widths_;
};

class ControlTabHeader : public ControlKindPanel, public MenuManager::Item {
public:
    ControlTabHeader(Container& container, std::u16string_view name, Creation mode = Creation::kSkin);
    ~ControlTabHeader() override;

    void load() override;
    bool set_rect(Point position, Point size) override;
    std::intptr_t on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) override;
    // The strip follows the shown page and everything is laid out again.
    void pages_changed() override;

    // Shows or hides the strip; hidden, the set is a menu item of its form.
    void show_strip(bool shown);
    // The tabs widen or narrow to fill the strip exactly, from now on.
    void fill_width();

    VBCollection get_menu_item() const override;
    bool has_submenu() const override { return true; }
    std::u16string get_category() const override { return category::kTab; }
    std::int32_t get_command_id() const override { return -10; }

    ControlGridList& strip() { return strip_; }
    ControlButton& left_button() { return left_; }
    ControlButton& right_button() { return right_; }
    bool bottom() const { return bottom_; }

private:
    void read_properties();

    ControlGridList strip_;
    ControlButton left_, right_;
    std::int32_t header_height_ = 0, button_width_ = 0, text_border_ = 0;
    bool bottom_ = false;
    bool strip_shown_ = true;
    bool fill_ = false;
};

}  // namespace skinner::additions
