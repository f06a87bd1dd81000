/*
 * Entry point for the clock: image() hands the loader a lambda that calls run. run leaves at once
 * when another instance is found, then loads the skin and any language file and logs each start-up
 * step's stopwatch lap. Last, it shows MainForm modally over a TransparentBackground built from a
 * screen capture.
 */
#include "ce/kernel.h"
#include "main_form.h"
#include "skinner/application.h"
#include "timeglance/background.h"
#include "timeglance/timeglance.h"
#include "utility/log.h"

namespace timeglance {
namespace {

constexpr char16_t kAlternativeSkin[] = u"KORU/timeglance/skin/alternative.skin";

liba::WideStream& log() { return os::Log::instance(); }

int run(ce::HINSTANCE instance, std::u16string_view command_line) {
    skinner::Stopwatch stopwatch;
    os::use_shell_folders();
    os::Application app(instance, u"timeglance");
    // A second start returns 0 here, before any skin is loaded.
    if (app.is_running(command_line)) return 0;
    log() << u"application create = '" << stopwatch.lap() << u"'\n";
    skinner::Properties skin;
    os::load_skin(skin, kAlternativeSkin, u"%app_path%/timeglance.skin");
    log() << u"search skin = '" << stopwatch.lap() << u"'\n";
    // Without a language file the load-language lap is still logged, but no language line is.
    if (const auto language = os::language_file()) {
        log() << u"language = '" << *language << u"'\n";
        skin.load_language(*language);
    }
    log() << u"load language = '" << stopwatch.lap() << u"'\n";
    app.end_startup();
    MainForm form(skin, stopwatch);
    {
        TransparentBackground background(form, capture_screen());
        log() << u"TransparentBackground = '" << stopwatch.lap() << u"'\n";
        form.do_modal();
    }
    return 0;
}

}  // namespace

std::unique_ptr<skinner::Form> make_main_form(skinner::Properties& properties, const skinner::Stopwatch& stopwatch) {
    return std::make_unique<MainForm>(properties, stopwatch);
}

ce::ProgramImage image() {
    ce::ProgramImage program;
    // The third argument is ignored.
    program.entry = [](ce::Instance instance, std::u16string_view command_line, int) {
        return run(instance, command_line);
    };
    return program;
}

}  // namespace timeglance
