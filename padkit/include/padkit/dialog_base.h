// The base of every dialog of the applet: a modal dialog from an empty in-memory
// template that fills the screen above the input panel, with an empty menu bar, the
// window text "Settings" and a painted title (blue, bold) over a black rule.
// Subclasses create their controls at WM_INITDIALOG and place them by code for the
// portrait or the landscape screen.
#pragma once

#include <string>
#include <string_view>

#include "ce/dialog.h"
#include "ce/gdi.h"
#include "padkit/gdi_object.h"
#include "utility/suite_utils.h"

namespace padkit {

class DialogBase {
public:
    // `proc` is the subclass's dialog procedure; it calls Shared first for every message.
    DialogBase(ce::HINSTANCE instance, std::u16string_view title, ce::DLGPROC proc);
    virtual ~DialogBase() = default;
    DialogBase(const DialogBase&) = delete;
    DialogBase& operator=(const DialogBase&) = delete;

    // Runs the dialog over `parent` until it ends. `window_out` (may be null) receives
    // the dialog's handle when it starts and is cleared when it is destroyed.
    virtual void DoModal(ce::HWND parent, ce::HWND* window_out);
    // The title area: the rule and the title.
    virtual void Paint(ce::HDC dc);
    // Placement for a screen taller than wide; the base drops the scroll-bar styles.
    virtual void LayoutPortrait(ce::HWND dialog);
    // Placement for a screen at least as wide as tall (square counts as landscape).
    virtual void LayoutLandscape(ce::HWND dialog);

    // Replaces the title and repaints `dialog`.
    void SetTitle(std::u16string_view title, ce::HWND dialog);
    // A screen whose shorter side is under 240 pixels (a Smartphone's): the layouts give
    // it places of its own.
    static bool NarrowScreen();
    // Calls the layout that fits the screen as it is now.
    void Relayout(ce::HWND dialog);

    // The part of the procedure every dialog shares. Each dialog window is bound to
    // the object given at WM_INITDIALOG, so a nested dialog never takes its parent's
    // bar, title or layout. Activation shows the window's own menu bar (and relays it
    // out for the current orientation), deactivation hides it; WM_PAINT and
    // WM_USER + 1 paint; an orientation change fits the dialog to the turned
    // screen and relays it out; IDOK ends the dialog with 0
    // and returns 1. Everything else returns 0.
    static ce::BOOL Shared(ce::HWND dialog, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    // The object bound to `dialog`, or null.
    static DialogBase* Of(ce::HWND dialog);

    const std::u16string& title() const { return title_; }
    ce::HINSTANCE instance() const { return instance_; }
    ce::HWND menu_bar() const { return menu_bar_; }

private:
    void Start(ce::HWND dialog);
    static void DropScrollBars(ce::HWND dialog);

    ce::HINSTANCE instance_;
    std::u16string title_;
    ce::DLGPROC proc_;
    ce::HWND* window_out_ = nullptr;
    ce::HWND menu_bar_ = 0;
    GdiObject pen_;
    GdiObject font_;
};

}  // namespace padkit
