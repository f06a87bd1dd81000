// A skinned top-level window: a container of skin controls with a window (FormImpl)
// that turns window messages into container input. A form runs modally in its own
// message loop and closes through its skin, its keys or the platform's close request.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ce/types.h"
#include "skinner/container.h"
#include "skinner/font.h"
#include "skinner/menu_item.h"
#include "skinner/picture.h"

namespace skinner {

class FormImpl;

class Form : public Container, public SkinnedForm {
public:
    // A form with an owner runs over it; the owner's window is the window's parent.
    Form(Form* owner, Properties& properties, std::u16string_view name, Listener* delegate);
    ~Form() override;

    // Rereads the skin: the controls, "StartPosition", the window's place.
    void layout() override;
    Properties* properties_handle() const override { return &properties(); }
    virtual bool can_close() { return true; }
    // A second start of the program handed over its command line.
    virtual void bring_to_front(std::u16string_view command_line);
    // A picture of the skin (its file name; empty when its text named none) did not
    // load: the user is told and the running form closes (a closing form tells no more);
    // an owned form leaves this to its owner.
    virtual void on_picture_failed_to_load(std::u16string_view name);

    // A paint of the window has reached the screen.
    virtual void on_paint_done() {}
    // The screen turned, or the work area or the input panel changed; right after, the
    // form takes the new work area (laid out from another variant, or placed again).
    virtual void on_workarea_changed() {}

    // Runs the form until it closes.
    void do_modal();
    // Asks the window to close, as the platform's close request does.
    void close();
    // A window timer of `seconds` (to the millisecond); its id, which WM_TIMER passes to
    // the controls.
    std::uint32_t set_timer(double seconds);
    void kill_timer(std::uint32_t id);
    // Shows or hides the window.
    void set_window_visible(bool visible);
    // The skin's "Background" picture (empty when it has none); a new one repaints the
    // window.
    const Picture& background() const { return background_; }
    void set_background(const Picture& picture);
    // Sizes and places the window by the start-position mode.
    void load_position();
    // Adds a rectangle of form coordinates to what the next paint draws.
    void invalidate_rect(Point origin, Point size);

    // The controls' menu entries, by command id; an item is held at most once. Each
    // change asks for the menu to be rebuilt.
    void add_menu_item(MenuManager::Item& item);
    void remove_menu_item(MenuManager::Item& item);
    void refresh_menu();
    const std::vector<MenuManager::Item*>& menu_items() const { return menu_items_; }

    ce::HWND window() const;
    FormImpl& impl() const { return *impl_; }
    Form* owner() const { return owner_; }
    bool is_running() const { return running_; }
    std::int32_t start_position() const { return start_position_; }
    const Font& font() const { return font_; }

    // The form whose loop runs innermost; none outside loops.
    static Form* modal_form();

private:
    friend class FormImpl;
    void run_loop();
    void broadcast_place_again();
    // True while broadcast_place_again runs: its code is also the input panel's.
    static bool placing_again();
    // The work area changed: a form that another of its variants fits now lays itself
    // out anew from it, any other is placed again.
    void take_workarea();
    static std::vector<Form*> live_windows();

    Form* owner_;
    Font font_;
    bool running_ = false;
    // Set by the window's close; each loop watches its own form's mark.
    bool close_requested_ = false;
    std::int32_t start_position_ = 0;
    // The skin's variant of this form the last layout read.
    std::uint32_t variant_ = 0;
    Picture background_;
    std::vector<MenuManager::Item*> menu_items_;
    std::unique_ptr<FormImpl> impl_;
};

}  // namespace skinner
