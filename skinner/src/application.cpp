/*
 * Starts a single-instance application on Windows CE, then finds its skin and language.
 * Application stores itself in a process-local pointer and initialises COM. Through is_running, it
 * holds a named mutex while it looks for an earlier instance's top-level window of the same class,
 * and sends that window this command line with WM_COPYDATA. end_startup releases the mutex and the
 * wait cursor. The free functions fill the shell folder macros, list candidate skin paths and load
 * the first that loads, then load a language file named in the registry.
 */
#include "skinner/application.h"

#include "ce/com.h"
#include "ce/files.h"
#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/process_local.h"
#include "ce/shell.h"
#include "ce/system.h"
#include "ce/window.h"
#include "utility/finder.h"
#include "utility/log.h"
#include "utility/path_text.h"
#include "utility/registry_path.h"

namespace os {
namespace {

// Holds the one Application of the process; the constructor refuses a second.
constexpr ce::ProcessLocal<Application*> kApplication;
// Class names are read back into a buffer of this size, so class_name_ must be shorter.
// "SkinnerClass_" takes 13 characters, which leaves room for program names of up to 25.
constexpr std::size_t kClassNameLimit = 39;  // with its terminator

struct Search {
    const std::u16string* class_name;
    const std::u16string* command_line;
    bool found = false;
};

// Returns TRUE to keep enumerating, and FALSE to stop at the first top-level window whose class
// matches; the parent check skips child windows. The byte count is the size times 2, one char16_t
// being two bytes, and send_message waits, so the string outlives the copy.
ce::BOOL visit_window(ce::HWND window, ce::LPARAM param) {
    auto& search = *reinterpret_cast<Search*>(param);
    char16_t name[kClassNameLimit] = {};
    ce::get_class_name(window, name, int(kClassNameLimit));
    if (*search.class_name != name || ce::get_parent(window) != 0) return ce::TRUE;
    search.found = true;
    ce::COPYDATASTRUCT data{0, ce::DWORD(search.command_line->size() * 2),
                            const_cast<char16_t*>(search.command_line->data())};
    ce::send_message(window, ce::WM_COPYDATA, 0, reinterpret_cast<ce::LPARAM>(&data));
    return ce::FALSE;
}

// Gives an empty string when the folder can't be located or its path can't be read; the item list
// is freed once it has been got, whatever the result.
std::u16string shell_folder(int csidl) {
    ce::ITEMIDLIST* list = nullptr;
    if (ce::sh_get_special_folder_location(0, csidl, &list) != 0 || !list) return {};
    char16_t path[ce::MAX_PATH] = {};
    const bool ok = ce::sh_get_path_from_id_list(list, path);
    ce::sh_free(list);
    return ok ? std::u16string(path) : std::u16string();
}

}  // namespace

// COM is initialised before either check. A name too long for the class buffer, or a second
// Application, ends in fatal_error.
Application::Application(ce::HINSTANCE instance, std::u16string_view program_name)
    : instance_(instance), class_name_(u"SkinnerClass_" + std::u16string(program_name)) {
    ce::co_initialize_ex(nullptr, ce::COINIT_MULTITHREADED);
    if (class_name_.size() >= kClassNameLimit)
        fatal_error(u"Application::Application", u"Application name is too long. Sorry.");
    if (kApplication.get() != nullptr) fatal_error(u"Application::Application", u"instance != 0");
    kApplication.get() = this;
}

// Releases the mutex if startup wasn't ended, clears the process pointer only while it still
// points here, and uninitialises COM to pair with the constructor.
Application::~Application() {
    end_startup();
    if (kApplication.get() == this) kApplication.get() = nullptr;
    ce::co_uninitialize();
}

Application* Application::instance() { return kApplication.get(); }

// The mutex named after the class makes starting instances wait in turn: a later one blocks in
// wait_for_single_object until the first calls end_startup. The command line is copied into the
// member so that Search points at stable text. If the mutex can't be created, this returns false
// without searching or setting the cursor.
bool Application::is_running(std::u16string_view command_line) {
    mutex_ = ce::create_mutex(ce::FALSE, class_name_.c_str());
    if (!mutex_) return false;
    ce::wait_for_single_object(mutex_, ce::INFINITE);
    command_line_ = command_line;
    Search search{&class_name_, &command_line_};
    ce::enum_windows(&visit_window, reinterpret_cast<ce::LPARAM>(&search));
    found_ = search.found;
    ce::set_cursor(ce::load_cursor(0, ce::IDC_WAIT));
    return found_;
}

// A second call only resets the cursor, since mutex_ is then 0.
void Application::end_startup() {
    ce::set_cursor(0);
    if (!mutex_) return;
    ce::release_mutex(mutex_);
    ce::close_handle(mutex_);
    mutex_ = 0;
}

void use_shell_folders() {
    SpecialFolderTexts& texts = special_folder_texts();
    texts.my_documents = shell_folder(ce::CSIDL_PERSONAL);
    texts.startup = shell_folder(ce::CSIDL_STARTUP);
    texts.programs = shell_folder(ce::CSIDL_PROGRAMS);
    texts.start_menu = shell_folder(ce::CSIDL_STARTMENU);
    texts.windows = shell_folder(ce::CSIDL_WINDOWS);
    texts.program_files = shell_folder(ce::CSIDL_PROGRAM_FILES);
}

// The list's order is the search order: the alternative skin under the app path, then rel under
// Program Files, then on each storage card rel under a folder named like Program Files' last part,
// then rel at each card's root, and last default_skin. A card C and a Program Files path ending in
// P give C/P/rel.
std::vector<std::u16string> skin_candidates(std::u16string_view rel, std::u16string_view default_skin) {
    std::vector<std::u16string> out = {u"%app_path%/skin/alternative.skin",
                                       join_path(strip_trailing_separator(u"%program_files%"), rel)};
    const std::vector<std::u16string> cards = storage_card_names();
    const std::u16string program_files = path_file_name(
        strip_trailing_separator(expand_path_macros(u"%program_files%")));
    for (const auto& card : cards) out.push_back(join_path(join_path(card, program_files), rel));
    for (const auto& card : cards) out.push_back(join_path(card, rel));
    out.emplace_back(default_skin);
    return out;
}

// Loads each candidate at the screen's resolution, read from the screen DC and released before
// loading, and stops at the first one after which is_loaded is true.
bool load_skin(skinner::Properties& properties, std::u16string_view rel, std::u16string_view default_skin) {
    const ce::HDC screen = ce::get_window_dc(0);
    const skinner::Point size{ce::get_device_caps(screen, ce::HORZRES), ce::get_device_caps(screen, ce::VERTRES)};
    ce::release_dc(0, screen);
    for (const auto& path : skin_candidates(rel, default_skin)) {
        properties.load(path, size);
        if (properties.is_loaded()) return true;
    }
    return false;
}

// With no Lang value there is no language file; otherwise Lang names a file under the app path,
// with .lng appended.
std::optional<std::u16string> language_file() {
    std::u16string language;
    if (!read_registry_string(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\KORU\\Keyloom", u"Lang", language)) return std::nullopt;
    return join_path(u"%app_path%", language) + u".lng";
}

// The language is loaded whether or not a skin loaded; the result reports the skin alone.
bool load_skin_and_language(skinner::Properties& properties, std::u16string_view rel,
                            std::u16string_view default_skin) {
    const bool loaded = load_skin(properties, rel, default_skin);
    if (const auto language = language_file()) properties.load_language(*language);
    return loaded;
}

}  // namespace os
