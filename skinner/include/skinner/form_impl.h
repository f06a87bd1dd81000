// The window of a form: created with the application's class, hooked so that its
// messages become the form's container input, painted through a back buffer from the
// rectangle the controls made dirty.
#pragma once

#include <array>
#include <memory>

#include "ce/gdi.h"
#include "ce/system.h"
#include "ce/window.h"
#include "skinner/control_subclass.h"
#include "skinner/menu_manager.h"
#include "skinner/platform.h"

namespace skinner {

// The form window's own messages.
inline constexpr ce::UINT kPocketKeyMessage = ce::WM_USER + 2;  // key and character in one
inline constexpr ce::UINT kEndLoopMessage = ce::WM_USER + 3;
inline constexpr ce::UINT kWorkAreaMessage = ce::WM_USER + 4;
// WM_SETTINGCHANGE's code by which the forms ask each other to be placed again; the
// platform sends the same code when the input panel is shown or hidden.
inline constexpr ce::WPARAM kPlaceAgain = ce::SPI_SETSIPINFO;

class Form;

class FormImpl : public ControlSubclass {
public:
    explicit FormImpl(Form& form);
    ~FormImpl() override;

    ce::LRESULT window_proc(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam, bool& not_handled) override;

    void invalidate_rect(Point origin, Point size);
    Point get_window_size() const;
    Point get_window_position() const;
    // The rectangle the next paint draws; size (0, 0) when nothing waits.
    Point dirty_origin() const { return dirty_origin_; }
    Point dirty_size() const { return dirty_size_; }
    MenuManagerImpl& menu() const { return *menu_; }

private:
    bool handle(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam, ce::LRESULT& result);
    void paint();
    void key_down(ce::WPARAM virtual_key);
    void pocket_key(ce::WPARAM virtual_key, char16_t character);
    void on_left_down(Point point);
    void on_button_down(int button, Point point, bool double_click);
    void on_button_up(int button, Point point);
    void drop_back_buffer();

    Form& form_;
    std::array<bool, 3> pressed_{};
    std::array<bool, 3> double_click_{};
    Point last_pointer_;
    bool flicker_;
    Point dirty_origin_, dirty_size_;
    ce::HBITMAP back_buffer_ = 0;
    Point back_size_;
    std::unique_ptr<MenuManagerImpl> menu_;
};

// Whether HKCU "Software\KORU" "Flicker" asks for a fresh bitmap on each paint.
bool read_flicker_setting();

}  // namespace skinner
