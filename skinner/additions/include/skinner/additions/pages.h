// A picture shown at its natural size inside a button, and page sets: panels whose
// pages (panels with a title) are shown one at a time, switched by the Left and Right
// keys or by whatever the set offers.
#pragma once

#include <string>
#include <vector>

#include "skinner/button.h"
#include "skinner/panel.h"

namespace skinner::additions {

class ControlPicture : public ControlButton {
public:
    using ControlButton::ControlButton;

    void set_picture(const Picture& picture);
    const Picture& picture() const { return picture_; }
    void paint(Canvas& canvas, Point clip_position, Point clip_size) override;
    void load() override;

private:
    Picture picture_;
    HAlign horizontal_ = HAlign::CENTER;
    VAlign vertical_ = VAlign::VCENTER;
};

class ControlTextPanel;

class ControlKindPanel : public ControlPanel {
public:
    using ControlPanel::ControlPanel;

    // The first page shows and takes the focus; later ones start hidden.
    void add_page(ControlTextPanel& page);
    // Shows the last page when the removed one was the one shown.
    void remove_page(ControlTextPanel& page);
    void next_page();
    void previous_page();
    // Shows `page` and hides the others, also while the set itself is hidden.
    void show_page(ControlTextPanel& page);
    // The page shown (by the pages' own flags, so also while the set is hidden); none
    // without pages.
    ControlTextPanel* shown_page() const;
    std::int32_t shown_index() const;
    const std::vector<ControlTextPanel*>& pages() const { return pages_; }

    // A page was added or shown.
    virtual void pages_changed() {}

private:
    friend class ControlTextPanel;
    void hide_all_but(const ControlTextPanel& page);
    // Shows page `index` with the focus.
    void step_to(std::int32_t index);

    std::vector<ControlTextPanel*> pages_;
};

class ControlTextPanel : public ControlPanel {
public:
    // A page of `owner`, made in its inner container.
    ControlTextPanel(ControlKindPanel& owner, std::u16string_view name, Creation mode = Creation::kSkin);
    ~ControlTextPanel() override;

    using Control::get_text;
    const std::u16string& get_text() const { return text_; }
    void set_text(std::u16string_view text);
    ControlKindPanel& owner() const { return owner_; }

    // A page that shows hides the others.
    void on_visibility_change(bool visible) override;
    // Left and Right the inner controls leave go to the previous and next page.
    bool on_key_down(int key) override;

private:
    ControlKindPanel& owner_;
    std::u16string text_;
};

}  // namespace skinner::additions
