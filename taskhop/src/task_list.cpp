#include "task_list.h"

#include <algorithm>
#include <string>

#include "ce/gdi.h"
#include "ce/system.h"
#include "main_form.h"
#include "skinner/keys.h"
#include "skinner/platform.h"
#include "utility/log.h"

namespace taskhop {

using skinner::Point;

namespace {

constexpr double kAutomaticChoice = 3.0;  // seconds

liba::WideStream& log() { return os::Log::instance(); }

// The largest allowed row counts, from the skin's "MaxRowCount0", "MaxRowCount1", …
std::vector<std::int32_t> max_row_counts(const skinner::Control& list) {
    std::vector<std::int32_t> counts;
    for (int i = 0;; ++i) {
        std::u16string name = u"MaxRowCount";
        for (char c : std::to_string(i)) name.push_back(char16_t(c));
        const std::int32_t count = list.get_int(name, 0);
        if (count <= 0) break;
        counts.push_back(count);
    }
    std::sort(counts.begin(), counts.end());
    return counts;
}

// A picture in its own size, centred in the square of side `side` at `at`.
void draw_centred(const skinner::Picture& picture, skinner::Canvas& canvas, Point at, int side) {
    const Point size = picture.get_natural_size();
    picture.draw(canvas, {at.x + (side - size.x) / 2, at.y + (side - size.y) / 2}, size);
}

}  // namespace

std::vector<std::int32_t> fitting_row_counts(const std::vector<std::int32_t>& sorted, std::int32_t max) {
    std::vector<std::int32_t> fitting;
    for (std::int32_t value : sorted) {
        if (value >= max - 1) break;
        fitting.push_back(value);
    }
    return fitting;
}

TaskList::TaskList(MainForm& form, const ShellIconTable& icons)
    : ControlListString(form, u"ListTasks"), form_(form), model_(icons, skinner::is_smartphone()) {
    model_.collect_tasks();
    resize_rows();
    select_row(1);
    set_timer(0.3);
}

void TaskList::resize_rows() { rows().assign(std::size_t(model_.row_count()), u":)"); }

void TaskList::refresh() {
    model_.collect_tasks();
    resize_rows();
    layout_cells();
    select_row(1);
    // A fresh list starts at its top, whatever the last showing scrolled to.
    reveal_column(0);
    reveal_row(0);
    reveal_row(1);
    invalidate();
}

void TaskList::load() {
    width0_ = get_int(u"width0", 0);
    width1_ = get_int(u"width1", 0);
    today_ = get_picture(u"Today");
    close_all_ = get_picture(u"CloseAll");
    close_active_ = get_picture(u"CloseActive");
    close_icon_ = get_picture(u"CloseIcon");
    ControlListString::load();
    form_.stopwatch().restart();
}

void TaskList::run_action(int row) {
    form_.hide();
    model_.run_action(row);
}

void TaskList::close_row(int row) {
    form_.hide();
    model_.close_row(row);
}

bool TaskList::on_key_down(int key) {
    form_.stopwatch().restart();
    if (key == skinner::key::kEnter) {
        run_action(selected_row());
        return true;
    }
    if (key == skinner::key::kLeft) {
        form_.close();
        return true;
    }
    // Escape, a Smartphone's Back key, puts the list away and chooses nothing: the
    // program that was in front comes back.
    if (key == skinner::key::kEscape) {
        form_.hide();
        return true;
    }
    if (key == skinner::key::kRight) {
        close_row(selected_row());
        return true;
    }
    const std::int32_t before = selected_row();
    const bool taken = ControlListString::on_key_down(key);
    if ((key == skinner::key::kUp || key == skinner::key::kDown) && selected_row() == before) {
        select_row(before > 0 ? 0 : get_row_count() - 1);
        reveal_column(0);
        reveal_row(selected_row());
    }
    return taken;
}

std::intptr_t TaskList::on_event(int number, skinner::Control& source, std::intptr_t argument, std::intptr_t second) {
    // The list scrolled (by its bar): the user is still looking, so the choice waits.
    if (number == skinner::kScrolledEvent && &source == &vertical_bar()) form_.stopwatch().restart();
    return ControlListString::on_event(number, source, argument, second);
}

void TaskList::on_timer(std::uint32_t id) {
    if (form_.is_shown() && form_.stopwatch().elapsed() > kAutomaticChoice) run_action(selected_row());
}

Point TaskList::get_preferred_size() {
    const std::vector<std::int32_t> counts = max_row_counts(*this);
    const ce::HDC screen = ce::get_dc(0);
    const std::int32_t row_height = std::max(1, get_row_height());
    const std::int32_t max = ce::get_device_caps(screen, ce::VERTRES) / row_height;
    ce::release_dc(0, screen);
    log() << u"max = '" << (max - 1) << u"'\n";
    const std::vector<std::int32_t> fitting = fitting_row_counts(counts, max);
    for (std::int32_t value : fitting) log() << u"cnt = '" << value << u"'\n";
    const std::int32_t borders = border_min().y + border_max().y;
    // The count suits the whole screen; an input panel that shows leaves room for fewer.
    const std::int32_t room = (skinner::get_workarea(true).size.y - borders) / row_height;
    const std::int32_t rows = std::min({fitting.empty() ? 0 : fitting.back(), get_row_count(), std::max(0, room)});
    return {0, rows * get_row_height() + borders};
}

bool TaskList::set_rect(Point position, Point size) {
    const bool changed = ControlListString::set_rect(position, size);
    // Enter and the automatic choice run the selected row: placed again (the screen
    // turned), the list keeps it in view.
    if (changed) reveal_row(selected_row());
    return changed;
}

void TaskList::paint_item(std::int32_t, std::int32_t row, skinner::Canvas& canvas, Point position, Point size,
                          bool selected, bool highlighted) {
    log() << u"item_size = '" << size.y << u"'\n";
    const int icon_size = model_.icon_size();
    const Point close_size = close_icon_.get_natural_size();
    const Point icon_at{position.x + width0_, position.y + (size.y - icon_size) / 2};
    const Point close_at{position.x + size.x - width0_ - close_size.x, position.y + (size.y - close_size.y) / 2};
    const skinner::ControlLook& look = get_item_look(selected, highlighted);
    look.picture.draw(canvas, position, size);
    std::u16string text;
    if (row == 0) {
        draw_centred(close_active_, canvas, icon_at, icon_size);
        text = translate(u"CLOSE_ACTIVE", u"Close active");
    } else if (row == model_.row_count() - 1) {
        draw_centred(close_all_, canvas, icon_at, icon_size);
        text = translate(u"CLOSE_ALL", u"Close all");
    } else {
        const TaskEntry& task = model_.tasks()[std::size_t(row - 1)];
        text = task.title;
        // Like the pictures of "Close active" and "Close all", centred in the icon square.
        if (task.class_name == u"DesktopExplorerWindow") {
            draw_centred(today_, canvas, icon_at, icon_size);
            text = translate(u"TODAY", u"Today");
        } else if (task.icon) {
            // Every row icon is a small one: the file's and the shell table's alike.
            const int inset = (icon_size - ce::get_system_metrics(ce::SM_CXSMICON)) / 2;
            ce::draw_icon_ex(canvas.dc(), icon_at.x + inset, icon_at.y + inset, task.icon, 0, 0, 0, 0, ce::DI_NORMAL);
        }
        if (task.closable) close_icon_.draw(canvas, close_at, close_size);
    }
    const int left = position.x + width1_;
    skinner::draw_text_ellipsis(look.font, canvas, look.color, text, {left, position.y},
                                {close_at.x - width0_ - left, size.y}, skinner::HAlign::LEFT, skinner::VAlign::VCENTER);
}

bool TaskList::on_close_icon(int x, int width) const {
    const int right = width - width0_;
    return x > right - close_icon_.get_natural_size().x && x < right;
}

void TaskList::on_item_choose(const ItemRecord& record) {
    // Only a row that draws a close icon can be closed through it.
    if (model_.has_close_icon(record.row) && on_close_icon(record.cell.x, painter().size().x))
        close_row(record.row);
    else
        run_action(record.row);
}

}  // namespace taskhop
