/*
 * The program's entry and its main form. run installs the additions when asked, loads skin and
 * language, and shows one form modally, chosen by the command line. SampleForm makes a SampleTile
 * for each control of type SampleTile. Each tile logs its text, rect, taps, holds and keys.
 * EventLog logs every event the forms pass on to it. image wraps run, together with the menu
 * resources, into the program image that install places.
 */
#include <memory>
#include <vector>

#include "escape_closes.h"
#include "skinner/additions/install.h"
#include "skinner/application.h"
#include "skinner/button.h"
#include "skinner/form.h"
#include "skinner/grid.h"
#include "skinner/keys.h"
#include "skinner/menu_manager.h"
#include "skinsample/skinsample.h"
#include "utility/log.h"

namespace skinsample {
namespace {

using skinner::Point;

// Every line this file logs goes through the one os::Log instance.
liba::WideStream& log() { return os::Log::instance(); }

// A tile of the skin: its "Normal" picture with its "Text" over it in the "Normal" font
// and colour. It tells the log what it is given.
class SampleTile : public skinner::Control {
public:
    SampleTile(skinner::Container& container, std::u16string_view name) : Control(container, name) {}

    // Reads its properties after the base has loaded. It logs the text only when the text is not
    // empty.
    void load() override {
        Control::load();
        picture_ = get_picture(u"Normal");
        font_ = get_font(u"Normal");
        color_ = get_color(u"Normal");
        text_ = get_text(u"Text");
        if (!text_.empty()) log() << u"text " << name() << u" " << text_ << u"\n";
    }

    // The picture fills the whole rect, and any text is centred over it before the base paints.
    void paint(skinner::Canvas& canvas, Point clip_position, Point clip_size) override {
        picture_.draw(canvas, position(), size());
        if (!text_.empty())
            skinner::draw_text(font_, canvas, color_, text_, position(), size(), skinner::HAlign::CENTER,
                               skinner::VAlign::VCENTER);
        Control::paint(canvas, clip_position, clip_size);
    }

    // Logs only when the base accepts the new rect.
    bool set_rect(Point position, Point size) override {
        if (!Control::set_rect(position, size)) return false;
        log() << u"rect " << name() << u" " << position.x << u" " << position.y << u" " << size.x << u" " << size.y
              << u"\n";
        return true;
    }

    // Kind 0 is logged only when the point hits the tile; kind 2 is logged wherever it falls.
    void on_button_up(int kind, Point point, std::uint32_t flags) override {
        if (kind == 0 && hit_test(point)) log() << u"tap " << name() << u" " << point.x << u" " << point.y << u"\n";
        if (kind == 2) log() << u"hold " << name() << u" " << point.x << u" " << point.y << u"\n";
    }

    // Logs every key but claims only Enter, so other keys, Escape among them, are not taken by the
    // tile.
    bool on_key_down(int key) override {
        log() << u"key " << name() << u" " << key << u"\n";
        return key == skinner::key::kEnter;
    }

private:
    skinner::Picture picture_;
    skinner::Font font_;
    skinner::Color color_;
    std::u16string text_;
};

// "event N NAME"; a click adds its flags and point, a command its id.
struct EventLog : skinner::Listener {
    // argument is read as a pointer whose type depends on the event number: 0 is a ClickRecord, 2
    // an ItemRecord and 13 a u16string. Null arguments are skipped. Event 19 adds the row only
    // when the source is a single-row selection.
    std::intptr_t on_event(int number, skinner::Control& source, std::intptr_t argument, std::intptr_t) override {
        auto& line = log() << u"event " << number << u" " << source.name();
        if (number == 0 && argument) {
            const auto& click = *reinterpret_cast<const skinner::ClickRecord*>(argument);
            line << u" " << int(click.flags) << u" " << click.x << u" " << click.y;
        }
        if (number == 2 && argument) {
            const auto& item = *reinterpret_cast<const skinner::ControlGrid::ItemRecord*>(argument);
            line << u" " << item.column << u" " << item.row;
        }
        if (const auto* list = dynamic_cast<skinner::GridSelectionStrategySingleRow*>(&source); number == 19 && list)
            line << u" row=" << list->selected_row();
        if (number == 13 && argument) line << u" " << *reinterpret_cast<const std::u16string*>(argument);
        line << u"\n";
        return 0;
    }
};

// Form "Main" with a tile for each "SampleTile" of the skin; Escape closes it.
class SampleForm : public EscapeClosesForm {
public:
    // Walks the control entries of "Main" and makes a tile for each of type "SampleTile", Back
    // included.
    SampleForm(skinner::Properties& properties, skinner::Listener* events)
        : EscapeClosesForm(nullptr, properties, u"Main", events) {
        for (int i = 0; i < properties.get_control_count(u"Main"); ++i) {
            const auto entry = properties.get_control_entry(u"Main", i);
            if (entry.type == u"SampleTile") tiles_.push_back(std::make_unique<SampleTile>(*this, entry.name));
        }
    }

    void bring_to_front(std::u16string_view command_line) override {
        log() << u"bring_to_front " << command_line << u"\n";
        Form::bring_to_front(command_line);
    }

private:
    std::vector<std::unique_ptr<SampleTile>> tiles_;
};

// Skin and language are loaded from kAlternativeSkin first, then the skin beside the program. The
// program returns at once when is_running reports true. The form is picked by an exact match of
// the command line.
int run(ce::HINSTANCE instance, std::u16string_view command_line) {
    // The additions' pictures may be PNG files beside the skin.
    if (command_line == u"additions") skinner::additions::install();
    os::use_shell_folders();
    os::Application app(instance, u"skinsample");
    if (app.is_running(command_line)) return 0;
    skinner::Properties properties;
    os::load_skin_and_language(properties, kAlternativeSkin, u"%app_path%/skinsample.skin");
    app.end_startup();
    EventLog events;
    if (command_line == u"widgets")
        make_widgets_form(properties, &events)->do_modal();
    else if (command_line == u"additions")
        make_additions_form(properties, &events)->do_modal();
    else
        make_main_form(properties, &events)->do_modal();
    return 0;
}

}  // namespace

std::unique_ptr<skinner::Form> make_main_form(skinner::Properties& properties, skinner::Listener* events) {
    return std::make_unique<SampleForm>(properties, events);
}

ce::ProgramImage image() {
    ce::ProgramImage program;
    skinner::add_menu_resources(program.resources);
    // The entry ignores its third argument.
    program.entry = [](ce::Instance instance, std::u16string_view command_line, int) {
        return run(instance, command_line);
    };
    return program;
}

}  // namespace skinsample
