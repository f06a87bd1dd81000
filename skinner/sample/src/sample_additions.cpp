/*
 * Builds form "Additions" from the skin's controls of that name and logs the volume's and the
 * field's events. The form hears events through its own Relay. The Relay handles those events
 * itself and passes every other event on to the caller's listener. Pages are made by name as
 * children of the tab header and the list button.
 */
#include <cstdio>

#include "escape_closes.h"
#include "skinner/additions/edit.h"
#include "skinner/additions/list_button.h"
#include "skinner/additions/tab_header.h"
#include "skinner/additions/track_bar.h"
#include "skinsample/skinsample.h"
#include "utility/log.h"

namespace skinsample {
namespace {

namespace add = skinner::additions;

// Formats with three decimals and widens the ASCII characters one by one, so 0.5 becomes u"0.500".
std::u16string three_decimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Form "Additions": the volume follows the stylus as the program allows, and the
// log tells the values asked for and set and each new text of the field. Escape
// closes it.
class AdditionsForm : public EscapeClosesForm {
public:
    // Members are built in declaration order: relay_ first, then each container before the panels
    // made inside it, tabs_ before one_, two_ and three_, and list_ before red_ and green_.
    AdditionsForm(skinner::Properties& properties, skinner::Listener* events)
        : EscapeClosesForm(nullptr, properties, u"Additions", &relay_),
          relay_(*this, events),
          volume_(*this, u"Volume"),
          edit_(*this, u"Edit1"),
          pic_(*this, u"Pic"),
          tabs_(*this, u"Tabs"),
          one_(tabs_, u"One"),
          two_(tabs_, u"Two"),
          three_(tabs_, u"Three"),
          list_(*this, u"List"),
          red_(list_, u"Red"),
          green_(list_, u"Green") {
        tabs_.fill_width();
    }

private:
    struct Relay : skinner::Listener {
        Relay(AdditionsForm& form, skinner::Listener* events) : form(form), events(events) {}
        std::intptr_t on_event(int number, skinner::Control& source, std::intptr_t argument,
                               std::intptr_t second) override {
            auto& log = os::Log::instance();
            // The value asked for comes from argument and second. It is logged and then set
            // unchanged, so the volume goes wherever it is asked. A later kValueChanged logs the
            // value the control then holds.
            if (number == add::event::kValueRequested && &source == &form.volume_) {
                const double value = add::requested_value(argument, second);
                log << u"event 14 " << source.name() << u" " << three_decimals(value) << u"\n";
                form.volume_.set_value(value);
                return 0;
            }
            if (number == add::event::kValueChanged && &source == &form.volume_) {
                log << u"event 15 " << source.name() << u" " << three_decimals(form.volume_.value()) << u"\n";
                return 0;
            }
            if (number == add::event::kTextChanged && &source == &form.edit_) {
                log << u"event 16 " << source.name() << u" " << form.edit_.get_text() << u"\n";
                return 0;
            }
            // Other events, and these events from other sources, reach the caller's listener, or
            // return 0 when there is none.
            return events ? events->on_event(number, source, argument, second) : 0;
        }
        AdditionsForm& form;
        skinner::Listener* events;
    };
    Relay relay_;
    add::ControlProgressBar volume_;
    add::ControlEdit edit_;
    add::ControlPicture pic_;
    add::ControlTabHeader tabs_;
    add::ControlTextPanel one_, two_, three_;
    add::ControlListButton list_;
    add::ControlTextPanel red_, green_;
};

}  // namespace

std::unique_ptr<skinner::Form> make_additions_form(skinner::Properties& properties, skinner::Listener* events) {
    return std::make_unique<AdditionsForm>(properties, events);
}

}  // namespace skinsample
