#include "skinner/frame.h"

#include <algorithm>

#include "skinner/button.h"
#include "skinner/container.h"

namespace skinner {

void ControlFrame::load() {
    Control::load();
    border_min_ = get_point(u"BorderMin", {});
    border_max_ = get_point(u"BorderMax", border_min_);
    horizontal_ = halign_from_name(get_text(u"HAlignment"), HAlign::CENTER);
    vertical_ = valign_from_name(get_text(u"VAlignment"), VAlign::VCENTER);
    background_ = get_picture(u"Normal");
    font_ = get_font(u"Normal");
    color_ = get_color(u"Normal", color_);
    wrap_ = get_int(u"Wrap", 0) != 0;
    auto_size_ = get_int(u"AutoSize", 0) != 0;
    ellipsis_ = get_int(u"Ellipsis", 0) != 0;
    // The text is cut again for the skin's font and borders even when it is the same.
    const std::u16string text = get_text(u"Text", text_);
    text_.clear();
    set_text(text);
}

std::int32_t ControlFrame::line_height() const { return measure_text(font_, u"").y; }

void ControlFrame::set_text(std::u16string_view text) {
    const bool changed = text != text_;
    text_ = text;
    lines_.clear();
    if (wrap_)
        wrap();
    else
        lines_.push_back(text_);
    preferred_size_ = {};
    if (auto_size_) {
        for (const auto& line : lines_) preferred_size_.x = std::max(preferred_size_.x, measure_text(font_, line).x);
        preferred_size_.y = std::int32_t(lines_.size()) * line_height();
    }
    preferred_size_.x += border_min_.x + border_max_.x;
    preferred_size_.y += border_min_.y + border_max_.y;
    if (changed) invalidate();
}

// Lines end at line feeds and at "\n" marks, and before the last space that keeps a
// line within the design width less the borders. A word wider than that stays whole.
void ControlFrame::wrap() {
    const std::u16string_view text = text_;
    const std::int32_t available = design_size().x - border_min_.x - border_max_.x;
    std::size_t start = 0, candidate = 0, i = 0;
    auto forced = [&](std::size_t at, std::size_t next) {
        lines_.emplace_back(text.substr(start, at - start));
        start = candidate = next;
    };
    // True when a line was cut at the earlier candidate.
    auto may_break = [&](std::size_t at) {
        if (candidate == start || measure_text(font_, text.substr(start, at - start)).x <= available) return false;
        lines_.emplace_back(text.substr(start, candidate - start));
        start = candidate = candidate + 1;
        return true;
    };
    while (i < text.size()) {
        if (text[i] == u'\n') {
            forced(i, i + 1);
            ++i;
        } else if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
            forced(i, i + 2);
            i += 2;
        } else if (text[i] <= 32) {
            if (may_break(i)) continue;
            candidate = i++;
        } else {
            ++i;
        }
    }
    may_break(text.size());
    forced(text.size(), text.size());
}

void ControlFrame::paint(Canvas& canvas, Point clip_position, Point clip_size) {
    background_.draw(canvas, position(), size());
    const std::int32_t height = line_height();
    const std::int32_t total = height * std::int32_t(lines_.size());
    std::int32_t top = position().y + border_min_.y;
    if (vertical_ == VAlign::VCENTER) top += std::max(0, (size().y - total) / 2);
    if (vertical_ == VAlign::BOTTOM) top = position().y + size().y - border_max_.y - total;
    const std::int32_t left = position().x + border_min_.x;
    // Each line's box lies between the side borders, as wide as the lines were wrapped
    // for, and is one whole line high: the bottom border only keeps the block of lines
    // off the bottom edge, and a shorter box would cut every line's descenders.
    const Point box{size().x - border_min_.x - border_max_.x, height};
    for (const auto& line : lines_) {
        // Each line is placed by itself: a vertical alignment of its own would move it.
        if (ellipsis_)
            draw_text_ellipsis(font_, canvas, color_, line, {left, top}, box, horizontal_, VAlign::TOP);
        else
            draw_text(font_, canvas, color_, line, {left, top}, box, horizontal_, VAlign::TOP);
        top += height;
    }
    Control::paint(canvas, clip_position, clip_size);
}

}  // namespace skinner
