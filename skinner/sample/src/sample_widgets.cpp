#include "skinner/button.h"
#include "skinsample/skinsample.h"

namespace skinsample {
namespace {

// Form "Widgets"; a click of "Ok" closes it.
class WidgetsForm : public skinner::Form {
  public:
    WidgetsForm(skinner::Properties& properties, skinner::Listener* events)
        : Form(nullptr, properties, u"Widgets", &relay_), relay_(*this, events) {}

  private:
    struct Relay : skinner::Listener {
        Relay(WidgetsForm& form, skinner::Listener* events) : form(form), events(events) {}
        std::intptr_t on_event(int number, skinner::Control& source, std::intptr_t argument,
                               std::intptr_t second) override {
            const std::intptr_t result =
                events ? events->on_event(number, source, argument, second) : 0;
            if (number == 0 && source.name() == u"Ok") form.close();
            return result;
        }
        WidgetsForm& form;
        skinner::Listener* events;
    };
    Relay relay_;
};

}  // namespace

std::unique_ptr<skinner::Form> make_widgets_form(skinner::Properties& properties,
                                                 skinner::Listener* events) {
    return std::make_unique<WidgetsForm>(properties, events);
}

}  // namespace skinsample
