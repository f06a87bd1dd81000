// Grids: a table of cells in an auto-scroll panel. The cells are painted by a derived
// class; the row and column counts and the selection live in a selection strategy, a
// virtual base that the derived class completes (a list supplies the counts, a ready
// behaviour the selection). The grid keeps a pointer highlight and a selected cell in
// view, hosts one in-place control over a cell and raises item (2), secondary item (4),
// edit end (9), header (17, 18) and selection (19) events.
#pragma once

#include <cstdint>
#include <vector>

#include "skinner/scroll_bar.h"

namespace skinner {

// What a grid asks of its selection behaviour. Indices are (column, row), -1 for none.
class GridSelectionStrategy {
public:
    virtual ~GridSelectionStrategy() = default;
    virtual std::int32_t get_row_count() = 0;
    virtual std::int32_t get_column_count() = 0;
    virtual bool is_selected(std::int32_t column, std::int32_t row) = 0;
    // Pointer input on cells; `cell` is the point within the cell, `point` the form's.
    virtual void on_press(std::int32_t column, std::int32_t row, Point cell, Point point, Control& painter) = 0;
    virtual void on_drag(std::int32_t column, std::int32_t row, Point cell, Point point, Control& painter) = 0;
    virtual void on_release(std::int32_t column, std::int32_t row, Point cell, Point point, Control& painter) = 0;
    virtual void on_secondary_press(std::int32_t column, std::int32_t row, Control& painter) = 0;
    virtual void on_secondary_release(std::int32_t column, std::int32_t row, Control& painter) = 0;
    // `count` rows came or went after row `at`.
    virtual void on_rows_inserted(std::int32_t at, std::int32_t count) {}
    virtual void on_rows_removed(std::int32_t at, std::int32_t count) {}
    virtual void set_highlight(std::int32_t column, std::int32_t row) = 0;
    virtual bool is_highlighted(std::int32_t column, std::int32_t row) = 0;
    virtual std::int32_t get_highlight_column() = 0;
    virtual std::int32_t get_highlight_row() = 0;
    // Framework key codes; true when taken.
    virtual bool on_key(int key) = 0;
    // Answered by the grid.
    virtual void selection_changed() = 0;
    virtual void highlight_changed() = 0;
    virtual void reveal_column(std::int32_t column) = 0;
    virtual void reveal_row(std::int32_t row) = 0;
};

// Keeps the highlighted cell.
class GridSelectionStrategyWithHighlight : public virtual GridSelectionStrategy {
public:
    void set_highlight(std::int32_t column, std::int32_t row) override;
    std::int32_t get_highlight_column() override { return highlight_column_; }
    std::int32_t get_highlight_row() override { return highlight_row_; }

private:
    std::int32_t highlight_column_ = -1, highlight_row_ = -1;
};

// One selected row, chosen by the pointer or moved by the keys.
class GridSelectionStrategySingleRow : public GridSelectionStrategyWithHighlight {
public:
    bool is_selected(std::int32_t column, std::int32_t row) override { return row == selected_row_; }
    void on_press(std::int32_t column, std::int32_t row, Point, Point, Control&) override { select(column, row); }
    void on_drag(std::int32_t column, std::int32_t row, Point, Point, Control&) override { select(column, row); }
    void on_release(std::int32_t, std::int32_t, Point, Point, Control&) override {}
    void on_secondary_press(std::int32_t column, std::int32_t row, Control&) override { select(column, row); }
    void on_secondary_release(std::int32_t, std::int32_t, Control&) override {}
    void on_rows_inserted(std::int32_t at, std::int32_t count) override;
    void on_rows_removed(std::int32_t at, std::int32_t count) override;
    bool is_highlighted(std::int32_t column, std::int32_t row) override { return row == get_highlight_row(); }
    bool on_key(int key) override;

    // Any row, unchecked; a change is reported.
    void select_row(std::int32_t row);
    // A row of the grid only; the column does not matter.
    void select(std::int32_t column, std::int32_t row);
    std::int32_t selected_row() const { return selected_row_; }

private:
    std::int32_t selected_row_ = -1;
};

class ControlGrid : public ControlPanelAutoScroll, public virtual GridSelectionStrategy {
public:
    // Event arguments, by address.
    struct ItemRecord {
        std::int32_t column, row;
        Point cell, point;
        std::uint32_t flags;
    };
    struct HeaderRecord {
        std::int32_t column;
        Point cell, point;
        std::uint32_t flags;
    };
    struct EditRecord {
        std::int32_t column, row;
        std::int32_t accepted;
    };
    // Where a point falls: zone 0 the header, 1 the items, 2 elsewhere; the column (-1:
    // none) and the row (the row count: none), and the point within that cell.
    struct CellHit {
        int zone;
        std::int32_t column, row;
        Point cell;
    };

    // The child that paints the cells and takes the pointer.
    class Painter : public Control {
    public:
        explicit Painter(ControlGrid& grid);
        void paint(Canvas& canvas, Point clip_position, Point clip_size) override;
        void on_mouse_move(Point point, std::uint32_t flags) override;
        void on_mouse_leave(Control* next) override;
        void on_button_down(int kind, Point point, std::uint32_t flags) override;
        void on_button_up(int kind, Point point, std::uint32_t flags) override;
        // The first row moves by three rows a step, against the step's sign.
        void on_pointer_notify(Point point, std::int32_t steps) override;

    private:
        void follow(const CellHit& hit);
        ControlGrid& grid_;
        int press_zone_ = 2;
        bool secondary_pressed_ = false;
    };

    ControlGrid(Container& container, std::u16string_view name, Creation mode = Creation::kSkin);
    // The pointer-over test of the control and of a cell.
    using Control::is_highlighted;
    using GridSelectionStrategy::is_highlighted;

    virtual std::int32_t get_row_height() { return row_height_; }
    virtual std::int32_t get_header_height() { return 0; }
    // ≥ 0 a width in pixels; < 0 a weight in the width the fixed columns leave.
    virtual std::int32_t get_column_width(std::int32_t column) { return -1; }
    virtual void paint_item(std::int32_t column, std::int32_t row, Canvas& canvas, Point position, Point size,
                            bool selected, bool highlighted) = 0;
    virtual void paint_header(std::int32_t column, Canvas& canvas, Point position, Point size) {}
    virtual void on_item_choose(const ItemRecord& record);
    virtual void on_item_secondary(const ItemRecord& record);
    virtual void on_header_click(const HeaderRecord& record);
    virtual void on_header_secondary(const HeaderRecord& record);
    virtual void on_edit_end(const EditRecord& record);
    virtual void on_indent_click(const ItemRecord& record) {}
    // The width left of column 0 that belongs to the row's indent, not to its cell.
    virtual std::int32_t get_indent(std::int32_t row) { return 0; }

    // A scroll bar of the grid that moved repaints it.
    std::intptr_t on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) override;
    void on_focus_lost() override;
    void on_enabled_change(bool enabled) override;
    void paint(Canvas& canvas, Point clip_position, Point clip_size) override;
    bool hit_test(Point point) override;
    void on_button_down(int kind, Point point, std::uint32_t flags) override;
    bool on_key_down(int key) override;
    bool on_key_up(int key) override;
    bool set_rect(Point position, Point size) override;
    void load() override;

    void selection_changed() override;
    void highlight_changed() override { invalidate(); }
    // Both are carried out at once, so the cell is in view when they return.
    void reveal_column(std::int32_t column) override;
    void reveal_row(std::int32_t row) override;

    const ControlLook& get_item_look(bool selected, bool highlighted) const;
    // `control`, which must live in the grid's panel container, covers the cell until
    // the edit ends; a running edit ends accepted first.
    void start_inplace_edit(Control& control, std::int32_t column, std::int32_t row);
    void end_inplace_edit(bool accepted);
    // Lays the painter, the bars, the columns and the in-place control out again.
    void layout_cells();
    CellHit hit_cell(Point point);

    std::int32_t first_row() { return vertical_bar().scroll_position(); }
    std::int32_t scroll_x() { return horizontal_bar().scroll_position(); }
    const std::vector<std::int32_t>& column_x() const { return column_x_; }
    Painter& painter() { return painter_; }
    Control* inplace_control() const { return inplace_control_; }

private:
    void paint_cells(Canvas& canvas, Point clip_position, Point clip_size);
    void apply_reveals();
    const Picture& background() const;

    Picture background_normal_, background_highlighted_, background_disabled_;
    std::int32_t row_height_ = 40;
    Control* inplace_control_ = nullptr;
    std::vector<std::int32_t> column_x_;
    std::int32_t edit_row_ = -1, edit_column_ = -1;
    std::int32_t reveal_column_ = -1, reveal_row_ = -1;
    ControlLook look_normal_, look_selection_, look_highlight_, look_selection_highlight_, look_header_;
    Painter painter_;
};

}  // namespace skinner
