// What stands behind an edit control. The plain implementation does nothing and lets
// the control draw and edit by itself; the native one puts a platform EDIT window over
// the control, keeps it in step and copies its text back. Which one a control gets is
// the process's smartphone mode, off unless a test forces it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "skinner/control.h"
#include "skinner/control_subclass.h"

namespace skinner::additions {

class ControlEdit;

bool smartphone_mode();
// For tests: the native implementation and its focus handling for the calling process.
void force_smartphone_mode(bool on);

class ControlEditImpl {
public:
    ControlEditImpl() = default;
    virtual ~ControlEditImpl() = default;
    ControlEditImpl(const ControlEditImpl&) = delete;
    ControlEditImpl& operator=(const ControlEditImpl&) = delete;

    virtual void set_input_mode(std::u16string_view mode) {}
    virtual void set_text(std::u16string_view text) {}
    // Whether a native window took the keyboard focus.
    virtual bool take_focus() { return false; }
    virtual void set_selection(std::int32_t anchor, std::int32_t caret) {}
    virtual void set_readonly(bool readonly) {}
    virtual void set_visible(bool visible) {}
    virtual void on_focus_gained() {}
    virtual void on_focus_lost() {}
    virtual void set_rect(Point position, Point size) {}

    // The control paints, hit-tests and edits by itself.
    bool draws_itself() const { return draws_itself_; }

protected:
    bool draws_itself_ = true;
};

class ControlEditNativeImpl : public ControlEditImpl {
public:
    explicit ControlEditNativeImpl(ControlEdit& owner);
    ~ControlEditNativeImpl() override;

    void set_text(std::u16string_view text) override;
    bool take_focus() override;
    void set_selection(std::int32_t anchor, std::int32_t caret) override;
    void set_readonly(bool readonly) override;
    void set_visible(bool visible) override;
    void on_focus_gained() override;
    void set_rect(Point position, Point size) override;

    // The native window's text changed: a new text becomes the control's.
    void on_en_change();
    ce::HWND window() const { return window_hook_.window(); }

private:
    // Watches one window's messages for the implementation and leaves them to the window.
    class Hook : public ControlSubclass {
    public:
        using Handler = void (ControlEditNativeImpl::*)(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
        Hook(ControlEditNativeImpl& impl, Handler handler) : impl_(impl), handler_(handler) {}
        ce::LRESULT window_proc(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam, bool& not_handled) override {
            (impl_.*handler_)(message, wparam, lparam);
            return 0;
        }

    private:
        ControlEditNativeImpl& impl_;
        Handler handler_;
    };

    // The native window's own messages: focus moves are logged, keys go to the
    // control's container.
    void on_window_message(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    // The form window's: the native window's change notifications.
    void on_form_message(ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    ce::HWND form_window() const { return form_hook_.window(); }
    void log_focus_move(const char16_t* what, const char16_t* other_name, ce::HWND other);

    Hook window_hook_{*this, &ControlEditNativeImpl::on_window_message};
    ControlEdit& owner_;
    Hook form_hook_{*this, &ControlEditNativeImpl::on_form_message};
};

}  // namespace skinner::additions
