// The skinned text label: a background look, a text in one font and colour inside
// inner borders, aligned both ways, optionally wrapped at spaces (and at line feeds or
// the two characters "\n"), cut with an ellipsis, or sized to its text.
#pragma once

#include <string>
#include <vector>

#include "skinner/control.h"

namespace skinner {

class ControlFrame : public Control {
public:
    using Control::Control;

    void paint(Canvas& canvas, Point clip_position, Point clip_size) override;
    Point get_preferred_size() override { return preferred_size_; }
    void load() override;
    virtual void set_text(std::u16string_view text);

    const std::u16string& text() const { return text_; }
    const std::vector<std::u16string>& lines() const { return lines_; }

private:
    void wrap();
    std::int32_t line_height() const;

    Point border_min_, border_max_;
    Picture background_;
    Font font_;
    Color color_;
    std::u16string text_;
    HAlign horizontal_ = HAlign::CENTER;
    VAlign vertical_ = VAlign::VCENTER;
    Point preferred_size_;
    std::vector<std::u16string> lines_;
    bool wrap_ = false, auto_size_ = false, ellipsis_ = false;
};

}  // namespace skinner
