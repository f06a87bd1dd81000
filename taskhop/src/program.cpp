/*
 * Starts taskhop. A second start ends at once, either through os::Application's check of the
 * command line or by bringing an existing SkinnerClass_taskhop window to the front. Otherwise it
 * loads the skin and any language file, ends start-up and runs the main form modally until it
 * closes.
 */
#include "ce/window.h"
#include "main_form.h"
#include "skinner/application.h"
#include "taskhop/taskhop.h"
#include "utility/log.h"

namespace taskhop {
namespace {

constexpr char16_t kAlternativeSkin[] = u"KORU/taskhop/skin/alternative.skin";

int run(ce::HINSTANCE instance, std::u16string_view command_line) {
    os::use_shell_folders();
    os::Application app(instance, u"taskhop");
    if (app.is_running(command_line)) return 0;
    const ShellIconTable icons;
    if (const ce::HWND running = ce::find_window(u"SkinnerClass_taskhop", nullptr)) {
        ce::set_foreground_window(running);
        return 0;
    }
    skinner::Properties skin;
    os::load_skin(skin, kAlternativeSkin, u"%app_path%/taskhop.skin");
    if (const auto language = os::language_file()) {
        os::Log::instance() << u"language = '" << *language << u"'\n";
        skin.load_language(*language);
    }
    app.end_startup();
    MainForm form(skin, icons);
    form.do_modal();
    return 0;
}

}  // namespace

ce::ProgramImage image() {
    ce::ProgramImage program;
    // The entry ignores its third argument.
    program.entry = [](ce::Instance instance, std::u16string_view command_line, int) {
        return run(instance, command_line);
    };
    return program;
}

}  // namespace taskhop
