// The flat push button of the applet's pages: a "BUTTON" window drawn by its owner.
// The page offers every message to the button first (MessageHook), which paints a
// light-grey face with blue text, or a black face with light-blue text while pressed,
// and the device's focus frame while it has the focus. Enter presses it when it has the
// focus, as it does a plain push button.
// The text belongs to the caller and must outlive the button's use of it.
#pragma once

#include "ce/controls.h"
#include "ce/gdi.h"
#include "ce/window.h"
#include "padkit/gdi_object.h"

namespace padkit {

class OwnerDrawButton {
public:
    OwnerDrawButton(ce::HINSTANCE instance, int id, const char16_t* text, int x, int y, int width, int height);
    virtual ~OwnerDrawButton() = default;
    OwnerDrawButton(const OwnerDrawButton&) = delete;
    OwnerDrawButton& operator=(const OwnerDrawButton&) = delete;

    virtual void Show();
    virtual void Hide();
    // Makes the button window on `parent`, shown or not.
    virtual void Create(ce::HWND parent, bool visible);
    // 1 when the message was this button's drawing or measuring, else 0.
    virtual ce::BOOL MessageHook(ce::HWND page, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);

    // Takes effect at the next paint; the button is not repainted by this call.
    void SetText(const char16_t* text) { text_ = text; }
    void Move(int x, int y, int width, int height);

    ce::HWND window() const { return window_; }
    int id() const { return id_; }
    const char16_t* text() const { return text_; }

private:
    void Draw(const ce::DRAWITEMSTRUCT& item) const;

    ce::HINSTANCE instance_;
    ce::HWND parent_ = 0;
    ce::HWND window_ = 0;
    int id_;
    const char16_t* text_;
    GdiObject font_;
    GdiObject pressed_brush_;
    GdiObject face_brush_;
    int x_, y_, width_, height_;
};

// The frame a focused push button of the device shows, inside `rect`: owner-drawn
// buttons draw it too, so that a keyboard user sees where the focus is.
void DrawFocusFrame(ce::HDC dc, const ce::RECT& rect);

}  // namespace padkit
