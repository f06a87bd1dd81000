// The platform's parts a skinned button can play: the window caption, the close
// button, the title bar's OK, and entries of the menu bar or the soft keys.
// ControlButton::create_button_impl chooses one by the button's action and platform.
#pragma once

#include <string>

#include "skinner/button.h"
#include "skinner/control_subclass.h"
#include "skinner/menu_item.h"

namespace skinner {

// Mirrors the button's text into the form window's caption.
class ControlButtonImplCaptionPocket : public ControlButtonImpl {
public:
    explicit ControlButtonImplCaptionPocket(ControlButton& button);
    void on_text_change() override;
};
using ControlButtonImplCaptionSmartphone = ControlButtonImplCaptionPocket;

// Asks the form window to close.
class ControlButtonImplClosePocket : public ControlButtonImpl {
public:
    explicit ControlButtonImplClosePocket(ControlButton& button) : ControlButtonImpl(button, true, true) {}
    void on_click(const ClickRecord& record) override;
};

// The title bar's OK button, shown while the behaviour lives; tapping it clicks the
// button.
class TitleBarOk : public ControlSubclass {
public:
    explicit TitleBarOk(ControlButton& button);
    ~TitleBarOk() override;
    ce::LRESULT window_proc(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam, bool& not_handled) override;

private:
    ControlButton& button_;
};

class ControlButtonImplOKPocket : public ControlButtonImpl {
public:
    explicit ControlButtonImplOKPocket(ControlButton& button) : ControlButtonImpl(button, true, true), ok_(button) {}

private:
    TitleBarOk ok_;
};

// An entry of the form's menu while the button is visible.
class ControlButtonImplMenu5Pocket : public ControlButtonImpl, public MenuManager::Item {
public:
    ControlButtonImplMenu5Pocket(ControlButton& button, std::u16string category, bool drawn = true,
                                 bool focusable = true);
    ~ControlButtonImplMenu5Pocket() override;

    void on_visibility_change(bool visible) override;
    // The entry shows the button's text and state.
    void on_text_change() override { refresh_menu(); }
    void on_enabled_change(bool) override { refresh_menu(); }
    void refresh_menu();

    VBCollection get_menu_item() const override;
    bool has_submenu() const override { return false; }
    std::u16string get_category() const override { return category_; }
    std::int32_t get_command_id() const override;

private:
    std::u16string category_;
};

class ControlButtonImplMenuSmartphone : public ControlButtonImplMenu5Pocket {
public:
    ControlButtonImplMenuSmartphone(ControlButton& button, std::u16string category)
        : ControlButtonImplMenu5Pocket(button, std::move(category)) {}
    void on_visibility_change(bool visible) override;
};

// A soft-key entry that asks the form window to close.
class ControlButtonCloseSmartphone : public ControlButtonImplMenuSmartphone {
public:
    explicit ControlButtonCloseSmartphone(ControlButton& button) : ControlButtonImplMenuSmartphone(button, u"") {}
    void on_click(const ClickRecord& record) override;
};

class ControlButtonImplMenu5PocketOK : public ControlButtonImplMenu5Pocket {
public:
    explicit ControlButtonImplMenu5PocketOK(ControlButton& button)
        : ControlButtonImplMenu5Pocket(button, category::kOk), ok_(button) {}

private:
    TitleBarOk ok_;
};

}  // namespace skinner
