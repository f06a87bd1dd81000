/*
 * The switcher's form shows itself with a refreshed task list on gaining focus and hides on losing
 * it; show and hide both restart the stopwatch, and shown_ tells TaskList's timer whether to
 * choose.
 */
#include "main_form.h"

#include "utility/log.h"

namespace taskhop {

MainForm::MainForm(skinner::Properties& properties, const ShellIconTable& icons)
    : Form(nullptr, properties, u"Main", nullptr), list_(*this, icons) {}

void MainForm::set_focus(bool focus) {
    os::Log::instance() << u"void MainForm::set_focus( bool focus_flag ) = '" << focus << u"'\n";
    if (focus)
        show();
    else
        hide();
    Form::set_focus(focus);
}

void MainForm::show() {
    list_.refresh();
    shown_ = true;
    stopwatch_.restart();
    set_window_visible(true);
}

void MainForm::hide() {
    shown_ = false;
    stopwatch_.restart();
    set_window_visible(false);
}

}  // namespace taskhop
