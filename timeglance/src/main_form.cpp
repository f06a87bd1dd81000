/*
 * Builds the clock's form from the skin: one watch control, plus a label for each name in
 * kLabelNames that the skin form lists. A quarter-second timer drives update_time, which gives
 * every label the same local time and that label's own ControlOptions. Every way out goes through
 * close_once: action or close events, a key, losing focus, or a work-area change. Its closing_
 * flag lets close() run at most once.
 */
#include "main_form.h"

#include <set>

#include "skinner/platform.h"
#include "utility/date_time.h"
#include "utility/log.h"

namespace timeglance {
namespace {

constexpr int kActionEvent = 0;
constexpr int kCloseEvent = 13;
constexpr int kMenuPopupEvent = 21;

// A label's options as its skin entry, then its kind, gives them.
class ControlOptions : public LabelOptions {
public:
    // Holds only a reference, so the control must outlive it; update_time builds a fresh one per
    // label on each call.
    explicit ControlOptions(const skinner::Control& control) : control_(control) {}
    bool flag(std::u16string_view name) const override {
        // A missing option, or a text truth_from_name cannot read, counts as false.
        return skinner::truth_from_name(control_.get_text(name)).value_or(false);
    }
    std::u16string text(std::u16string_view name, std::u16string_view fallback) const override {
        return control_.get_text(name, fallback);
    }

private:
    const skinner::Control& control_;
};

}  // namespace

MainForm::MainForm(skinner::Properties& properties, const skinner::Stopwatch& stopwatch)
    : Form(nullptr, properties, u"Main", nullptr), stopwatch_(stopwatch), screen_(skinner::screen_size()) {
    watch_ = std::make_unique<skinner::ControlWatch>(*this, u"watch");
    // A label the skin leaves out is not made: the framework ends a program that asks
    // the skin for a control it lacks.
    std::set<std::u16string, std::less<>> in_skin;
    for (std::int32_t i = 0; i < properties.get_control_count(name()); ++i)
        in_skin.insert(properties.get_control_entry(name(), i).name);
    // The transparent comparator lets contains take kLabelNames entries without building a string
    // for each lookup.
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (in_skin.contains(kLabelNames[i]))
            labels_[i] = std::make_unique<skinner::ControlFrame>(*this, kLabelNames[i]);
    // The id is kept so on_timer can tell this timer from any other the form receives.
    timer_ = set_timer(0.25);
}

MainForm::~MainForm() {
    // Runs before the members and the base are destroyed: the labels go last-made first, then the
    // face.
    for (auto label = labels_.rbegin(); label != labels_.rend(); ++label) label->reset();
    watch_.reset();
}

std::intptr_t MainForm::on_event(int number, skinner::Control& source, std::intptr_t argument, std::intptr_t second) {
    if (number == kActionEvent || number == kCloseEvent) {
        close_once();
        return 0;
    }
    // The menu popup is only logged and is not passed on to Form.
    if (number == kMenuPopupEvent) {
        os::Log::instance() << u"before_menu_popup_broadcast\n";
        return 0;
    }
    return Form::on_event(number, source, argument, second);
}

void MainForm::close_once() {
    // A second request, or one after the loop has stopped running, does nothing.
    if (closing_ || !is_running()) return;
    closing_ = true;
    close();
}

void MainForm::set_focus(bool focus) {
    // Losing focus closes the clock, but the base still gets the change.
    if (!focus) close_once();
    Form::set_focus(focus);
}

bool MainForm::on_key_down(int) {
    close_once();
    return true;
}

void MainForm::on_workarea_changed() {
    // Before the first tick only a change in screen size closes it; after that, any work-area
    // change does.
    if (ticked_ || skinner::screen_size() != screen_) close_once();
}

void MainForm::layout() {
    Form::layout();
    // The labels read their skin texts again: the time goes in at once, not at the next tick.
    update_time();
}

void MainForm::on_timer(std::uint32_t id) {
    // Other timer ids go only to the base.
    if (id == timer_) {
        ticked_ = true;
        update_time();
    }
    Form::on_timer(id);
}

void MainForm::on_paint_done() { os::Log::instance() << u"paint ='" << stopwatch_.elapsed() << u"'\n"; }

void MainForm::update_time() {
    // Read once so every label shows the same instant; the watch reads the clock itself when it
    // paints.
    const ce::SYSTEMTIME now = liba::DateTime::now_local().calendar();
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i]) labels_[i]->set_text(label_text(kLabelNames[i], now, ControlOptions(*labels_[i])));
    watch_->invalidate();
}

}  // namespace timeglance
