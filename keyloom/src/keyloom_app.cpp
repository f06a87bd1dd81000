// The program's start (the application object's InitInstance): the language, then the
// sheet; the program ends when the sheet closes.
#include <string>

#include "ce/gdi.h"
#include "ce/kernel.h"
#include "ce/module.h"
#include "ce/registry.h"
#include "engine/reg_key.h"
#include "keyloom/keyloom.h"
#include "keyloom_dlg.h"
#include "keyloom_resources.h"
#include "padkit/padkit.h"
#include "skinner/application.h"
#include "utility/language_table.h"

using engine::RegKey;

namespace keyloom {
namespace {

// "Lang", stored as English when it is empty or missing.
std::u16string UserLanguage() {
    // With kCreate the key is made when missing, so the English fallback below can be written back
    // into it.
    RegKey key(RegKey(ce::HKEY_LOCAL_MACHINE), kLanguageKey, RegKey::kCreate);
    std::u16string language;
    // A value that is missing, empty or unreadable within kLanguageReadBytes counts as absent and
    // is replaced by English in the registry.
    if (!key.GetString(kLanguageValue, &language, kLanguageReadBytes) || language.empty()) {
        language = kDefaultLanguage;
        key.SetString(kLanguageValue, language);
    }
    return language;
}

ce::DialogTemplate PageTemplate(const char16_t* title) {
    ce::DialogTemplate page;
    page.style = ce::WS_POPUP | ce::WS_CAPTION;
    page.title = title;
    return page;
}

int InitInstance(ce::HINSTANCE instance) {
    os::Application application(instance, u"KoruKeyloom");
    // The table is loaded before the sheet exists, so every Text() call made by the pages sees it;
    // for example, "Deutsch" loads <program folder>\Deutsch.lng.
    LanguageTable::instance().load(ProgramFolder() + u"\\" + UserLanguage() + u".lng");
    {
        CKeyloomDlg sheet(AppName());
        sheet.DoModal();
    }
    LanguageTable::release();
    return 0;
}

}  // namespace

std::u16string ProgramFolder() {
    std::u16string folder = ce::get_module_file_name(0);
    const std::size_t slash = folder.rfind(u'\\');
    // The path is cut at the last backslash, which drops both the file name and the slash; a path
    // without a backslash gives an empty folder.
    folder.resize(slash == std::u16string::npos ? 0 : slash);
    return folder;
}

ce::ProgramImage image() {
    ce::ProgramImage program;
    // The entry ignores the command line and the show flag and returns InitInstance's result,
    // which is always 0.
    program.entry = [](ce::Instance instance, std::u16string_view, int) { return InitInstance(instance); };
    program.imports = {std::u16string(padkit::kPadkitPath)};
    program.resources[{ce::RT_DIALOG, kMainTemplate}] = PageTemplate(u"Main");
    program.resources[{ce::RT_DIALOG, kLanguagesTemplate}] = PageTemplate(u"Languages");
    program.resources[{ce::RT_BITMAP, kLogoBitmap}] = ce::BitmapResource{LogoBitmapBytes()};
    return program;
}

void install(ce::Device& device, std::u16string_view folder) {
    device.install_program(std::u16string(folder) + u"\\" + kProgramFile, image());
}

}  // namespace keyloom
