/*
 * Form "Widgets" with a SampleList. A Relay passes each event to the caller's listener first and
 * closes the form after event 0 from "Ok". The list enters itself as a menu item of its form when
 * built and takes itself out when destroyed.
 */
#include <algorithm>
#include <string>

#include "skinner/button.h"
#include "skinner/string_list.h"
#include "skinsample/skinsample.h"
#include "utility/codecs.h"
#include "utility/log.h"

namespace skinsample {
namespace {

// The list of rows "Row 0" to "Row 999", one selected; its menu entry "Sort" (under
// "Tools") turns the rows round, and each move of its vertical bar is logged.
class SampleList : public skinner::ControlListString,
                   public skinner::GridSelectionStrategySingleRow,
                   public skinner::MenuManager::Item {
public:
    SampleList(skinner::Container& container, std::u16string_view name) : ControlListString(container, name) {
        // Numbers go through UTF-8 to wide text, giving "Row 0" to "Row 999".
        for (int i = 0; i < 1000; ++i) rows().push_back(u"Row " + liba::utf8_to_wide(std::to_string(i)));
        // Registers only when get_form finds a form; the destructor removes it under the same
        // test.
        if (skinner::Form* form = get_form()) form->add_menu_item(*this);
    }
    ~SampleList() override {
        if (skinner::Form* form = get_form()) form->remove_menu_item(*this);
    }

    std::intptr_t on_event(int number, skinner::Control& source, std::intptr_t argument,
                           std::intptr_t second) override {
        // Any event 12 invalidates the list and returns 0 without reaching the base. Only one from
        // the vertical bar is logged.
        if (number == 12) {
            if (&source == &vertical_bar())
                os::Log::instance() << u"scroll " << name() << u" " << int(argument) << u"\n";
            invalidate();
            return 0;
        }
        // Event 13 with the command "Sort" reverses the rows, so "Row 999" comes first, and still
        // falls through to the base.
        if (number == 13 && &source == this && argument &&
            *reinterpret_cast<const std::u16string*>(argument) == u"Sort") {
            std::reverse(rows().begin(), rows().end());
            invalidate();
        }
        return ControlListString::on_event(number, source, argument, second);
    }

    skinner::VBCollection get_menu_item() const override {
        skinner::VBCollection record;
        record.id = u"Sort";
        record.text = u"Sort";
        record.owner = const_cast<SampleList*>(this);
        return record;
    }
    bool has_submenu() const override { return false; }
    std::u16string get_category() const override { return u"Tools"; }
    // The command id is offset from id(): an id of 5 gives 1000005.
    std::int32_t get_command_id() const override { return id() + 1000000; }
};

// Form "Widgets"; a click of "Ok" closes it.
class WidgetsForm : public skinner::Form {
public:
    WidgetsForm(skinner::Properties& properties, skinner::Listener* events)
        : Form(nullptr, properties, u"Widgets", &relay_), relay_(*this, events), list_(*this, u"List") {}

private:
    struct Relay : skinner::Listener {
        Relay(WidgetsForm& form, skinner::Listener* events) : form(form), events(events) {}
        std::intptr_t on_event(int number, skinner::Control& source, std::intptr_t argument,
                               std::intptr_t second) override {
            // The caller's listener hears the click before the form closes, and its result is
            // returned.
            const std::intptr_t result = events ? events->on_event(number, source, argument, second) : 0;
            if (number == 0 && source.name() == u"Ok") form.close();
            return result;
        }
        WidgetsForm& form;
        skinner::Listener* events;
    };
    Relay relay_;
    SampleList list_;
};

}  // namespace

std::unique_ptr<skinner::Form> make_widgets_form(skinner::Properties& properties, skinner::Listener* events) {
    return std::make_unique<WidgetsForm>(properties, events);
}

}  // namespace skinsample
