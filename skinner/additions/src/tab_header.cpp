/*
 * Tab header: a ControlGridList strip with one column per page of its owner, two scroll buttons
 * and the page area. ControlTabHeader::set_rect lays out the pages and the strip, making each tab
 * as wide as its widest text look plus borders and, once fill_width was called, sharing out the
 * slack so the tabs add up to the width. Selecting a column shows that page through the owner, and
 * the buttons scroll the strip by half its width. While the strip is hidden, which the constructor
 * chooses in smartphone mode, the pages take the whole rect and the header sits in the form's menu
 * items instead, answering event 21 with one entry per page.
 */
#include "skinner/additions/tab_header.h"

#include <algorithm>
#include <cmath>

#include "skinner/additions/edit_impl.h"
#include "skinner/form.h"
#include "skinner/keys.h"

namespace skinner::additions {

ControlGridList::ControlGridList(ControlTabHeader& owner, Container& container, std::u16string_view kind)
    : ControlGrid(container, kind, Creation::kKind), owner_(owner) {
    set_rect(position(), size());
}

// The column count follows the owner's page list, so it changes as pages are added or removed.
std::int32_t ControlGridList::get_column_count() { return std::int32_t(owner_.pages().size()); }

// Negative columns and columns past the stored widths report 0 wide.
std::int32_t ControlGridList::get_column_width(std::int32_t column) {
    return column >= 0 && column < std::int32_t(widths_.size()) ? widths_[std::size_t(column)] : 0;
}

// The look's picture is drawn even for an out-of-range column; the label, centred both ways, only
// for a real page.
void ControlGridList::paint_item(std::int32_t column, std::int32_t, Canvas& canvas, Point position, Point size,
                                 bool selected, bool highlighted) {
    const ControlLook& look = get_item_look(selected, highlighted);
    look.picture.draw(canvas, position, size);
    if (column < 0 || column >= get_column_count()) return;
    draw_text(look.font, canvas, look.color, owner_.pages()[std::size_t(column)]->get_text(), position, size,
              HAlign::CENTER, VAlign::VCENTER);
}

// Out-of-range columns and the current selection are ignored, so selection_changed, and through it
// show_page, runs only on a real change.
void ControlGridList::select(std::int32_t column) {
    if (column < 0 || column >= get_column_count() || column == selected_) return;
    selected_ = column;
    selection_changed();
}

// The base handling runs first; selected_ of -1 shows no page.
void ControlGridList::selection_changed() {
    ControlGrid::selection_changed();
    if (selected_ >= 0 && selected_ < get_column_count()) owner_.show_page(*owner_.pages()[std::size_t(selected_)]);
}

// Left and Right step by one and stop at the ends, and with no selection both land on column 0;
// Home and End jump to the ends. With 3 tabs and column 2 selected, Right stays on 2. Any other
// key returns false so the container can use it.
bool ControlGridList::on_key(int key) {
    const std::int32_t count = get_column_count();
    if (count == 0) return false;
    std::int32_t column;
    switch (key) {
        case key::kLeft:
            column = selected_ < 0 ? 0 : std::max(0, selected_ - 1);
            break;
        case key::kRight:
            column = selected_ < 0 ? 0 : std::min(count - 1, selected_ + 1);
            break;
        case key::kHome:
            column = 0;
            break;
        case key::kEnd:
            column = count - 1;
            break;
        default:
            return false;
    }
    select(column);
    reveal_column(selected_);
    return true;
}

ControlTabHeader::ControlTabHeader(Container& container, std::u16string_view name, Creation mode)
    : ControlKindPanel(container, name, mode),
      strip_(*this, get_panel_container(), Control::get_text(u"KindGrid")),
      left_(get_panel_container(), Control::get_text(u"KindMin"), Creation::kKind),
      right_(get_panel_container(), Control::get_text(u"KindMax"), Creation::kKind) {
    // The buttons lie above the strip and never take the focus, so arrow keys stay with the strip.
    strip_.set_z_order(0);
    left_.set_z_order(1);
    right_.set_z_order(1);
    left_.set_want_focus(false);
    right_.set_want_focus(false);
    show_strip(!smartphone_mode());
    read_properties();
}

// Showing the strip again takes the header out of the form's menu items if the hidden strip had
// put it there.
ControlTabHeader::~ControlTabHeader() { show_strip(true); }

void ControlTabHeader::load() {
    ControlKindPanel::load();
    read_properties();
}

// Any orientation text other than exactly BOTTOM puts the strip on top.
void ControlTabHeader::read_properties() {
    header_height_ = get_int(u"HeaderHeight", 0);
    button_width_ = get_int(u"ButtonWidth", 0);
    text_border_ = get_int(u"TextBorder", 0);
    bottom_ = Control::get_text(u"Orientation") == u"BOTTOM";
}

// A call with the current state does nothing. Otherwise the form's menu items are kept in step:
// the header is in them exactly while the strip is hidden. The layout is then redone.
void ControlTabHeader::show_strip(bool shown) {
    if (shown == strip_shown_) return;
    strip_shown_ = shown;
    strip_.set_visible(shown);
    left_.set_visible(shown);
    right_.set_visible(shown);
    if (Form* form = get_form()) {
        if (shown)
            form->remove_menu_item(*this);
        else
            form->add_menu_item(*this);
    }
    set_rect(position(), size());
}

void ControlTabHeader::fill_width() { fill_ = true; }

bool ControlTabHeader::set_rect(Point position, Point size) {
    // Compared against the stored rect before resize_container runs.
    const bool moved = position != this->position() || size != this->size();
    const std::size_t n = pages().size();
    std::vector<std::int32_t>& widths = strip_.column_widths();
    // One zero width per page on every layout, so a hidden strip leaves all columns 0 wide.
    widths.assign(n, 0);
    resize_container(position, size);
    if (!strip_shown_) {
        for (ControlTextPanel* page : pages()) page->set_rect(position, size);
        return moved;
    }
    // The pages get the rect minus the header row, with the row above them or, when bottom_,
    // below; the height never goes below 0.
    const Point area{size.x, std::max(0, size.y - header_height_)};
    const Point area_at{position.x, bottom_ ? position.y : position.y + header_height_};
    const std::int32_t row_y = bottom_ ? position.y + size.y - header_height_ : position.y;
    for (ControlTextPanel* page : pages()) page->set_rect(area_at, area);

    std::int32_t total = 0;
    // Measuring all four selected/highlighted looks keeps a tab's width the same when its look
    // changes.
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t widest = 0;
        for (bool selected : {false, true})
            for (bool highlighted : {false, true})
                widest = std::max(
                    widest, measure_text(strip_.get_item_look(selected, highlighted).font, pages()[i]->get_text()).x);
        widths[i] = widest + 2 * text_border_;
        total += widths[i];
    }
    // The buttons get room only when the tabs overflow the width; otherwise b is 0 and the strip
    // takes the full width.
    const std::int32_t b = size.x < total ? button_width_ : 0;
    if (fill_ && n > 0) {
        // The spare (or missing) width shared out so that the tabs add up to the width.
        const double q = double(size.x - total) / double(n);
        const std::int32_t whole = std::int32_t(q);
        const double rest = q - whole;
        std::int32_t given = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // m hands out the fractional share by rounding the running total: 4 tabs totalling 91
            // in a width of 100 give q 2.25, whole 2 and m 0, 1, 0, 0, so the tabs grow by 9 to
            // fill exactly 100. A negative share can shrink a tab to no less than 0.
            const auto m = std::int32_t(std::floor(rest * double(i + 1) + 0.5 - given));
            given += m;
            widths[i] = std::max(0, widths[i] + whole + m);
        }
    }
    // The two buttons take the last 2*b pixels of the header row, the left one first.
    left_.set_rect({position.x + size.x - 2 * b, row_y}, {b, header_height_});
    right_.set_rect({position.x + size.x - b, row_y}, {b, header_height_});
    strip_.set_rect({position.x, row_y}, {std::max(0, size.x - 2 * b), header_height_});
    strip_.layout_cells();
    return moved;
}

// The strip's selection follows the shown page and is scrolled into view before the relayout; with
// no shown page nothing is updated.
void ControlTabHeader::pages_changed() {
    const std::int32_t shown = shown_index();
    if (shown < 0) return;
    strip_.select(shown);
    strip_.reveal_column(shown);
    set_rect(position(), size());
    invalidate();
}

std::intptr_t ControlTabHeader::on_event(int number, Control& source, std::intptr_t argument, std::intptr_t second) {
    // Event 0 from either button scrolls the strip by half its visible width, backwards for the
    // left one.
    if (number == 0 && (&source == &left_ || &source == &right_)) {
        ControlScrollBar& bar = strip_.horizontal_bar();
        const std::int32_t half = strip_.size().x / 2;
        bar.set_position(bar.scroll_position() + (&source == &left_ ? -half : half));
        return 0;
    }
    // Event 2 from the strip focuses the selected page and still goes on to the base handler.
    if (number == 2 && &source == &strip_) {
        const std::int32_t column = strip_.selected_column();
        if (column >= 0 && column < std::int32_t(pages().size())) pages()[std::size_t(column)]->focus();
    }
    // Event 13 carries a pointer to a page name and shows the first page with that name; an
    // unknown name falls through.
    if (number == 13 && argument) {
        const auto& id = *reinterpret_cast<const std::u16string*>(argument);
        for (ControlTextPanel* page : pages())
            if (page->name() == id) {
                show_page(*page);
                return 0;
            }
    }
    // Event 21 appends one entry per page to the record that argument points to, ticked for the
    // shown page, and then still reaches the base handler.
    if (number == 21 && argument) {
        auto& record = *reinterpret_cast<VBCollection*>(argument);
        for (ControlTextPanel* page : pages()) {
            VBCollection entry;
            entry.id = page->name();
            entry.text = page->get_text();
            entry.checked = page->is_shown();
            entry.owner = this;
            record.children.push_back(std::move(entry));
        }
    }
    return ControlKindPanel::on_event(number, source, argument, second);
}

// The record has no entries of its own; event 21 in on_event supplies them.
VBCollection ControlTabHeader::get_menu_item() const {
    VBCollection record;
    record.id = category::kTab;
    record.owner = const_cast<ControlTabHeader*>(this);
    return record;
}

}  // namespace skinner::additions
