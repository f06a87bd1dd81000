/*
 * Implements a skinned grid control. Selection strategies keep one selected row and one
 * highlighted cell. ControlGrid lays out columns and rows inside a scrolling panel, and a nested
 * Painter child draws the cells and turns mouse input into cell hits. layout_cells fills column_x_
 * with column edges, sizes the painter and the scroll bars, applies pending reveal requests and
 * places any in-place editor; hit_cell and paint_cells read column_x_, so a layout must come
 * first. Item and header clicks are reported through on_event with numbered codes. An in-place
 * editor lasts from start_inplace_edit until end_inplace_edit.
 */
#include "skinner/grid.h"

#include <algorithm>
#include <limits>

#include "skinner/form.h"
#include "skinner/keys.h"
#include "utility/log.h"

namespace skinner {
namespace {

// Used when the skin gives no ItemHeight, or gives one below 1.
constexpr std::int32_t kDefaultRowHeight = 40;
constexpr std::intptr_t kSelectionCode = 8192;

}  // namespace

// Notifies only on a real change, so repeated mouse moves over the same cell raise no repaint;
// (-1, -1) means no cell is highlighted.
void GridSelectionStrategyWithHighlight::set_highlight(std::int32_t column, std::int32_t row) {
    if (column == highlight_column_ && row == highlight_row_) return;
    highlight_column_ = column;
    highlight_row_ = row;
    highlight_changed();
}

// Notifies only when the row differs; -1 stands for no selection.
void GridSelectionStrategySingleRow::select_row(std::int32_t row) {
    if (row == selected_row_) return;
    selected_row_ = row;
    selection_changed();
}

// The column is ignored, and rows outside 0..row count leave the selection as it is.
void GridSelectionStrategySingleRow::select(std::int32_t, std::int32_t row) {
    if (row >= 0 && row < get_row_count()) select_row(row);
}

// Shifts the selection down by the number of inserted rows when it lies after the insertion point,
// e.g. at 3, count 2, selected 5 becomes 7.
void GridSelectionStrategySingleRow::on_rows_inserted(std::int32_t at, std::int32_t count) {
    if (selected_row_ > at) select_row(selected_row_ + count);
}

// With at 2 and count 3: a selection of 7 moves to 4, a selection of 4 is cleared to -1, and a
// selection of 2 stays.
void GridSelectionStrategySingleRow::on_rows_removed(std::int32_t at, std::int32_t count) {
    if (selected_row_ > at + count)
        select_row(selected_row_ - count);
    else if (selected_row_ > at)
        select_row(-1);
}

// Returns false, so the key can be handled elsewhere, when there are no rows, when Up is pressed
// on the first row, when Down is pressed on the last row, or when the key is not a navigation key.
// With no selection (-1), Up and Down both land on row 0.
bool GridSelectionStrategySingleRow::on_key(int key) {
    const std::int32_t rows = get_row_count();
    if (rows <= 0) return false;
    std::int32_t row = selected_row_;
    switch (key) {
        case key::kUp:
        case key::kPageUp:
            if (row == 0) return false;
            row = row < 0 ? 0 : row - 1;
            break;
        case key::kDown:
        case key::kPageDown:
            if (row == rows - 1) return false;
            row = row < 0 ? 0 : row + 1;
            break;
        case key::kHome:
            row = 0;
            break;
        case key::kEnd:
            row = rows - 1;
            break;
        default:
            return false;
    }
    select_row(row);
    // Clears the row part of the highlight so the mouse highlight does not compete with the
    // keyboard selection, then scrolls the new row into view.
    set_highlight(0, -1);
    reveal_row(selected_row_);
    return true;
}

// The painter is a child of the grid's scrolling panel, so it moves with the scroll while the grid
// itself stays fixed.
ControlGrid::Painter::Painter(ControlGrid& grid)
    : Control(grid.get_panel_container(), u"", Creation::kNamed), grid_(grid) {}

void ControlGrid::Painter::paint(Canvas& canvas, Point clip_position, Point clip_size) {
    grid_.paint_cells(canvas, clip_position, clip_size);
}

// Only zone 1, the body below the header, highlights a cell; the header and the outside area clear
// the highlight.
void ControlGrid::Painter::follow(const CellHit& hit) {
    if (hit.zone == 1)
        grid_.set_highlight(hit.column, hit.row);
    else
        grid_.set_highlight(-1, -1);
}

void ControlGrid::Painter::on_mouse_move(Point point, std::uint32_t) {
    const CellHit hit = grid_.hit_cell(point);
    follow(hit);
    // Drags are forwarded only while a press that began in the body is still held.
    if (press_zone_ == 1) grid_.on_drag(hit.column, hit.row, hit.cell, point, *this);
}

void ControlGrid::Painter::on_mouse_leave(Control*) { grid_.set_highlight(-1, -1); }

// Each wheel step scrolls three rows; the sum is computed in 64 bits and clamped so a large step
// count cannot overflow the int32 position.
void ControlGrid::Painter::on_pointer_notify(Point point, std::int32_t steps) {
    ControlScrollBar& bar = grid_.vertical_bar();
    bar.set_position(std::int32_t(
        std::clamp<std::int64_t>(std::int64_t(bar.scroll_position()) - 3 * std::int64_t(steps),
                                 std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
    follow(grid_.hit_cell(point));
}

void ControlGrid::Painter::on_button_down(int kind, Point point, std::uint32_t flags) {
    const CellHit hit = grid_.hit_cell(point);
    // A press in the indent needs column 0, a real row and an x inside that row's indent; such a
    // press goes to on_indent_click instead of starting a cell press.
    const bool in_indent = hit.column == 0 && hit.row < grid_.get_row_count() && hit.cell.x < grid_.get_indent(hit.row);
    if (kind == 0) {
        if (in_indent) {
            grid_.on_indent_click({hit.column, hit.row, hit.cell, point, flags});
            return;
        }
        // Records where the press began, so on_button_up can pair the release with it.
        press_zone_ = hit.zone;
        if (hit.zone == 1) grid_.on_press(hit.column, hit.row, hit.cell, point, *this);
    } else if (kind == 2 && !in_indent && hit.zone == 1) {
        // Remembered so a secondary release is reported only after a matching secondary press in
        // the body.
        secondary_pressed_ = true;
        grid_.on_secondary_press(hit.column, hit.row, *this);
    }
}

void ControlGrid::Painter::on_button_up(int kind, Point point, std::uint32_t flags) {
    const CellHit hit = grid_.hit_cell(point);
    // Only a row of the grid is an item: a release below the last row chooses nothing.
    const bool on_item = hit.zone == 1 && hit.row >= 0 && hit.row < grid_.get_row_count();
    if (kind == 0) {
        // Resets the press zone to 2, outside, so a second release without a new press does
        // nothing. A header click needs both the press and the release in the header.
        const int zone = std::exchange(press_zone_, 2);
        if (zone == 0 && hit.zone == 0) grid_.on_header_click({hit.column, hit.cell, point, flags});
        if (zone != 1) return;
        grid_.on_release(hit.column, hit.row, hit.cell, point, *this);
        if (on_item) grid_.on_item_choose({hit.column, hit.row, hit.cell, point, flags});
    } else if (kind == 2 && std::exchange(secondary_pressed_, false)) {
        grid_.on_secondary_release(hit.column, hit.row, *this);
        if (hit.zone == 0) grid_.on_header_secondary({hit.column, hit.cell, point, flags});
        if (on_item) grid_.on_item_secondary({hit.column, hit.row, hit.cell, point, flags});
    }
}

ControlGrid::ControlGrid(Container& container, std::u16string_view name, Creation mode)
    : ControlPanelAutoScroll(container, name, mode), painter_(*this) {}

// Each record goes out by address as the event argument; it is valid only during the call.
void ControlGrid::on_item_choose(const ItemRecord& record) { on_event(2, *this, std::intptr_t(&record), 0); }
void ControlGrid::on_item_secondary(const ItemRecord& record) { on_event(4, *this, std::intptr_t(&record), 0); }
void ControlGrid::on_header_click(const HeaderRecord& record) { on_event(17, *this, std::intptr_t(&record), 0); }
void ControlGrid::on_header_secondary(const HeaderRecord& record) { on_event(18, *this, std::intptr_t(&record), 0); }
void ControlGrid::on_edit_end(const EditRecord& record) { on_event(9, *this, std::intptr_t(&record), 0); }

std::intptr_t ControlGrid::on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) {
    // Scrolling either bar shifts the cells under a fixed painter area, so the whole grid
    // repaints.
    if (number == kScrolledEvent && (&source == &vertical_bar() || &source == &horizontal_bar())) invalidate();
    return ControlPanelAutoScroll::on_event(number, source, argument, second);
}

// Reports the change as event 19 with kSelectionCode, then repaints so the selected row's look
// updates.
void ControlGrid::selection_changed() {
    on_event(19, *this, kSelectionCode, 0);
    invalidate();
}

// Only stores the request; layout_cells applies it through apply_reveals, which then resets it.
void ControlGrid::reveal_column(std::int32_t column) {
    reveal_column_ = column;
    layout_cells();
}

void ControlGrid::reveal_row(std::int32_t row) {
    reveal_row_ = row;
    layout_cells();
}

// Losing focus accepts the edit in progress, whereas disabling the grid cancels it.
void ControlGrid::on_focus_lost() {
    ControlPanelAutoScroll::on_focus_lost();
    end_inplace_edit(true);
}

void ControlGrid::on_enabled_change(bool enabled) {
    ControlPanelAutoScroll::on_enabled_change(enabled);
    if (!enabled) end_inplace_edit(false);
}

// Disabled takes priority over focus. Highlighted and Disabled fall back to Normal in load.
const Picture& ControlGrid::background() const {
    if (!is_enabled()) return background_disabled_;
    return has_focus() ? background_highlighted_ : background_normal_;
}

void ControlGrid::paint(Canvas& canvas, Point clip_position, Point clip_size) {
    background().draw(canvas, position(), size());
    ControlPanelAutoScroll::paint(canvas, clip_position, clip_size);
}

// Points on the panel hit first; otherwise the grid counts as hit only inside its rectangle, where
// the background picture exists and is opaque.
bool ControlGrid::hit_test(Point point) {
    if (ControlPanelAutoScroll::hit_test(point)) return true;
    const Picture& picture = background();
    return Control::hit_test(point) && picture.get_rep() && !picture.is_transparent_at(point, position(), size());
}

void ControlGrid::on_button_down(int kind, Point point, std::uint32_t flags) {
    ControlPanelAutoScroll::on_button_down(kind, point, flags);
    // A click outside the in-place editor accepts its edit and closes it.
    if (inplace_control_ && !inplace_control_->hit_test(point)) end_inplace_edit(true);
}

// While an edit is open, only Escape (reject) and Enter (accept) are handled here, and other keys
// go to the panel. Without an edit, the Applications key is swallowed and navigation goes to the
// selection strategy.
bool ControlGrid::on_key_down(int key) {
    if (inplace_control_) {
        if (key == key::kEscape || key == key::kEnter) {
            end_inplace_edit(key == key::kEnter);
            return true;
        }
        return ControlPanelAutoScroll::on_key_down(key);
    }
    if (key == key::kApplications) return true;
    if (!on_key(key)) return false;
    invalidate();
    return true;
}

// Key releases matter only to an open editor; without one they are reported as unhandled.
bool ControlGrid::on_key_up(int key) { return inplace_control_ && ControlPanelAutoScroll::on_key_up(key); }

// Any resize reflows the columns, since columns with negative widths share the free width.
bool ControlGrid::set_rect(Point position, Point size) {
    const bool changed = resize_container(position, size);
    layout_cells();
    return changed;
}

void ControlGrid::load() {
    ControlPanelAutoScroll::load();
    // The default is kept in row_height_ below, because hit_cell and layout_cells divide by the
    // row height.
    row_height_ = get_int(u"ItemHeight", kDefaultRowHeight);
    if (row_height_ < 1) {
        // Rows are divided by their height: a skin without a usable one gets the default.
        os::Log::instance() << u"ControlGrid::load ItemHeight " << row_height_ << u" read as 40\n";
        row_height_ = kDefaultRowHeight;
    }
    // Each look falls back along a chain, e.g. ItemSelectionHighlight to ItemSelection to
    // ItemNormal, so a skin needs only ItemNormal.
    load_look(look_normal_, u"ItemNormal", nullptr);
    load_look(look_selection_, u"ItemSelection", &look_normal_);
    load_look(look_highlight_, u"ItemHighlight", &look_normal_);
    load_look(look_selection_highlight_, u"ItemSelectionHighlight", &look_selection_);
    load_look(look_header_, u"HeaderNormal", &look_normal_);
    background_normal_ = get_picture(u"Normal");
    background_highlighted_ = get_picture(u"Highlighted", background_normal_);
    background_disabled_ = get_picture(u"Disabled", background_normal_);
}

const ControlLook& ControlGrid::get_item_look(bool selected, bool highlighted) const {
    if (selected) return highlighted ? look_selection_highlight_ : look_selection_;
    return highlighted ? look_highlight_ : look_normal_;
}

// A width of 0 or more is fixed pixels, and a negative width is a weight for sharing the free
// space. With widths {100, -1, -3} and a painter width of 500: fixed is 100, weights is -4, free
// is 400; column 1 gets -1*400/-4 = 100, and the last weighted column gets what is left, 300, so
// the edges are 0, 100, 200, 500.
void ControlGrid::layout_cells() {
    const std::int32_t rows = get_row_count(), columns = std::max(0, get_column_count());
    const std::int32_t h = get_row_height(), header = get_header_height();
    std::vector<std::int32_t> widths(static_cast<std::size_t>(columns));
    std::int64_t fixed = 0, weights = 0;
    std::int32_t remainder = -1;
    for (std::int32_t c = 0; c < columns; ++c) {
        widths[std::size_t(c)] = get_column_width(c);
        if (widths[std::size_t(c)] >= 0) {
            fixed += widths[std::size_t(c)];
        } else {
            weights += widths[std::size_t(c)];
            // The last weighted column absorbs the rounding left over from the integer division.
            remainder = c;
        }
    }
    // Clamps 64-bit sums into 0..INT32_MAX, so many wide columns or rows cannot wrap the painter
    // size.
    auto to_int = [](std::int64_t v) {
        return std::int32_t(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
    };
    // Places the painter first; the painter's actual size, read next, can differ from this
    // request.
    place_content(painter_, {to_int(fixed), to_int(header + std::int64_t(h) * std::max(0, rows))});
    const Point area = painter_.size();
    const std::int64_t free = std::max<std::int64_t>(0, area.x - fixed);
    std::int64_t left = free;
    column_x_.assign(std::size_t(columns) + 1, 0);
    for (std::int32_t c = 0; c < columns; ++c) {
        const std::int64_t w = widths[std::size_t(c)];
        std::int64_t width = w;
        if (c == remainder) {
            width = left;
        } else if (w < 0) {
            width = w * free / weights;
            left -= width;
        }
        column_x_[std::size_t(c) + 1] = to_int(column_x_[std::size_t(c)] + width);
    }
    // The vertical bar counts rows, and the horizontal bar counts pixels of column_x_. A page is
    // at least one row even when the area is shorter than a row.
    if (h > 0) {
        vertical_bar().set_range(0, std::max(0, rows));
        vertical_bar().set_page(std::max(1, (area.y - header) / h));
        horizontal_bar().set_range(0, column_x_.back());
        horizontal_bar().set_page(area.x);
    }
    // The edited cell comes into view before the control covers it.
    if (inplace_control_) {
        reveal_column_ = edit_column_;
        reveal_row_ = edit_row_;
    }
    // Must run after the bars get their ranges and pages, since it positions them.
    apply_reveals();
    if (inplace_control_) {
        const Point at = painter_.position();
        const std::int32_t x = at.x + column_x_[std::size_t(edit_column_)] - scroll_x();
        const std::int32_t y = at.y + header + (edit_row_ - first_row()) * h;
        const std::int32_t cell = column_x_[std::size_t(edit_column_) + 1] - column_x_[std::size_t(edit_column_)];
        inplace_control_->set_rect(
            {x, y}, {std::max(0, std::min(cell, at.x + area.x - x)), std::max(0, std::min(h, at.y + area.y - y))});
        inplace_control_->set_visible(true);
    }
}

void ControlGrid::apply_reveals() {
    // Each request is consumed when applied. A row above the top becomes the top; a row below the
    // page becomes the last visible one, e.g. page 10, position 0, row 15 gives position 6.
    if (reveal_row_ >= 0) {
        const std::int32_t row = std::exchange(reveal_row_, -1);
        ControlScrollBar& bar = vertical_bar();
        if (row < bar.scroll_position())
            bar.set_position(row);
        else if (row >= bar.scroll_position() + bar.page())
            bar.set_position(row - bar.page() + 1);
    }
    if (reveal_column_ >= 0 && reveal_column_ + 1 < std::int32_t(column_x_.size())) {
        const std::size_t c = std::size_t(std::exchange(reveal_column_, -1));
        ControlScrollBar& bar = horizontal_bar();
        const std::int32_t width = painter_.size().x;
        // The right edge is checked before the left, so a column wider than the view ends up
        // showing its left edge.
        if (column_x_[c + 1] > bar.scroll_position() + width) bar.set_position(column_x_[c + 1] - width);
        if (column_x_[c] < bar.scroll_position()) bar.set_position(column_x_[c]);
    }
    // Also drops a column request outside column_x_, so it cannot linger to a later layout.
    reveal_column_ = -1;
}

// Zone 0 is the header, 1 the body and 2 outside, the default. Column -1 and row = row count mean
// nothing was found. Example: header 20, row height 40, painter height 220, first row 5: the last
// visible row is 5 + 199/40 = 9, and y 100 gives row 5 + 80/40 = 7 with cell.y 0.
ControlGrid::CellHit ControlGrid::hit_cell(Point point) {
    const Point at = painter_.position(), area = painter_.size();
    // A row height under 1 is treated as 1, so the divisions below never divide by zero.
    const std::int32_t header = get_header_height(), h = std::max(1, get_row_height());
    const std::int32_t rows = get_row_count(), first = first_row();
    CellHit hit{2, -1, rows, {}};
    const std::int32_t y = point.y - at.y;
    if (y >= 0 && y < header)
        hit.zone = 0;
    else if (y >= header && y < area.y)
        hit.zone = 1;
    const std::int32_t x = point.x - at.x;
    const std::int64_t content_x = std::int64_t(x) + scroll_x();
    if (x >= 0) {
        for (std::size_t c = 0; c + 1 < column_x_.size(); ++c) {
            if (column_x_[c] <= content_x && content_x < column_x_[c + 1]) {
                hit.column = std::int32_t(c);
                hit.cell.x = std::int32_t(content_x - column_x_[c]);
                break;
            }
        }
    }
    const std::int32_t last = std::max(0, first + (area.y - header - 1) / h);
    // A point in the header maps to the first visible row. Points below the rows are clamped to
    // the last visible row, then rejected if that row does not exist.
    const std::int32_t candidate = y < header ? first : first + (y - header) / h;
    const std::int32_t row = std::min(last, candidate);
    if (row < rows) {
        hit.row = row;
        hit.cell.y = y - (row - first) * h - header;
    }
    return hit;
}

void ControlGrid::paint_cells(Canvas& canvas, Point clip_position, Point clip_size) {
    const Point at = painter_.position(), area = painter_.size();
    const Point from{std::max(at.x, clip_position.x), std::max(at.y, clip_position.y)};
    const Point to{std::min(at.x + area.x, clip_position.x + clip_size.x),
                   std::min(at.y + area.y, clip_position.y + clip_size.y)};
    // Only the intersection of the painter and the clip rectangle is drawn; an empty intersection
    // draws nothing.
    if (to.x <= from.x || to.y <= from.y) return;
    canvas.set_clip(from, {to.x - from.x, to.y - from.y});
    const std::int32_t columns = std::int32_t(column_x_.size()) - 1;
    const std::int32_t header = get_header_height(), h = get_row_height(), rows = get_row_count();
    auto left = [&](std::int32_t c) { return at.x + column_x_[std::size_t(c)] - scroll_x(); };
    auto width = [&](std::int32_t c) { return column_x_[std::size_t(c) + 1] - column_x_[std::size_t(c)]; };
    if (header > 0)
        for (std::int32_t c = 0; c < columns; ++c) paint_header(c, canvas, {left(c), at.y}, {width(c), header});
    if (h > 0) {
        // Rows start at the first visible row and stop at the last row or at the painter's bottom.
        // Rows wholly outside the clip are skipped without painting.
        for (std::int32_t row = std::max(0, first_row()), y = header; row < rows && y < area.y; ++row, y += h) {
            if (at.y + y + h <= from.y || at.y + y >= to.y) continue;
            for (std::int32_t c = 0; c < columns; ++c)
                paint_item(c, row, canvas, {left(c), at.y + y}, {width(c), h}, is_selected(c, row),
                           is_highlighted(c, row));
        }
    }
    canvas.reset_clip();
}

// Any edit already open is accepted first. The editor must live in the grid's panel container,
// because layout_cells positions it in panel coordinates; otherwise the program ends.
void ControlGrid::start_inplace_edit(Control& control, std::int32_t column, std::int32_t row) {
    end_inplace_edit(true);
    if (&control.get_container() != &get_panel_container())
        os::fatal_error(u"ControlGrid::start_inplace_edit",
                        u"inplace_control->get_container() != get_panel_container()");
    inplace_control_ = &control;
    edit_column_ = column;
    edit_row_ = row;
    // Layout reveals the edited cell and places the editor over it before it takes focus.
    layout_cells();
    control.focus();
}

void ControlGrid::end_inplace_edit(bool accepted) {
    if (!inplace_control_) return;
    // The editor pointer and cell are cleared before anything is called, so a nested
    // end_inplace_edit triggered by the focus change or the edit-end event returns at once.
    Control* control = std::exchange(inplace_control_, nullptr);
    const EditRecord record{std::exchange(edit_column_, -1), std::exchange(edit_row_, -1), accepted ? 1 : 0};
    control->set_visible(false);
    get_panel_container().set_focused_control(nullptr);
    on_edit_end(record);
    invalidate();
}

}  // namespace skinner
