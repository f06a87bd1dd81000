// The skinned programs' start: one application object a process, one running copy
// (a second start hands its command line to the first and ends), and the search for
// the skin and the user's language.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"
#include "skinner/properties.h"

namespace os {

class Application {
public:
    // A name over 25 characters, or a second object in one process, ends the program.
    Application(ce::HINSTANCE instance, std::u16string_view program_name);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();
    ce::HINSTANCE get_instance_handle() const { return instance_; }
    // "SkinnerClass_" + the program name: the forms' window class and the mutex.
    const std::u16string& class_name() const { return class_name_; }

    // True when a running copy was found and handed `command_line`; this copy should end.
    // Waits while another copy is still starting.
    bool is_running(std::u16string_view command_line);
    void end_startup();

private:
    ce::HINSTANCE instance_;
    ce::HANDLE mutex_ = 0;
    std::u16string class_name_;
    std::u16string command_line_;
    bool found_ = false;
};

// The folder macros as the shell names them; a folder it cannot name expands to "".
void use_shell_folders();

// The skin paths tried, in order: the program's alternative skin, the one under
// Program Files, under each card's Program Files folder, under each card, then the
// default. `rel` is the alternative skin's path below Program Files.
std::vector<std::u16string> skin_candidates(std::u16string_view rel, std::u16string_view default_skin);
// Loads the first candidate that holds a skin for the screen; false when none does.
bool load_skin(skinner::Properties& properties, std::u16string_view rel, std::u16string_view default_skin);
// "%app_path%\<Lang>.lng" for the language HKLM "SOFTWARE\KORU\Keyloom" "Lang" names;
// none when it names none.
std::optional<std::u16string> language_file();
// load_skin, then the language file. False when no candidate loads.
bool load_skin_and_language(skinner::Properties& properties, std::u16string_view rel, std::u16string_view default_skin);

}  // namespace os
