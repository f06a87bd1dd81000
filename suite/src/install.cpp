/*
 * Installs the suite's programs on a device, then writes the shared files and registry values they
 * rely on. Each program's own installer runs first, including the two skinned programs whose skins
 * are built in code. After that, inside a host scope, English.lng is rewritten in the install
 * folder and three registry texts are set only where the present value is unusable.
 */
#include "suite/install.h"

#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "engine/macro_recorder.h"
#include "english_texts.h"
#include "keyloom/keyloom.h"
#include "keyloomd/keyloomd.h"
#include "padkit/padkit.h"
#include "replaykit/replaykit.h"
#include "setup/klsetup.h"
#include "setup/starboard.h"
#include "suite/program_skins.h"
#include "taskhop/taskhop.h"
#include "timeglance/timeglance.h"
#include "utility/suite_utils.h"

using engine::kRecorderFolderValue;
using engine::kRecorderProductKey;

namespace suite {
namespace {

constexpr char16_t kInstallKey[] = u"SOFTWARE\\Apps\\KORU Keyloom";
constexpr char16_t kInstallDirValue[] = u"InstallDir";

void AppendUtf16(std::string& bytes, std::u16string_view text) {
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
}

// A text the suite's programs can read: a string, not empty, within their limit.
bool HoldsUsableText(ce::HKEY key, const char16_t* name) {
    // One unit larger than the query may fill and zero-filled, so the text always ends with a 0
    // and an empty value reads as text[0] == 0; a value longer than the limit makes the query
    // fail, which counts as unusable.
    std::vector<char16_t> text(kPathValueLimitBytes / sizeof(char16_t) + 1, 0);
    ce::DWORD type = 0, size = kPathValueLimitBytes;
    return ce::reg_query_value_ex(key, name, &type, reinterpret_cast<ce::BYTE*>(text.data()), &size) ==
               ce::ERROR_SUCCESS &&
           type == ce::REG_SZ && text[0] != 0;
}

// The user's (or an earlier install's) value wins; one the programs cannot use (of
// another type, empty or too long) is written anew, or the suite could not be found.
void SetTextUnlessUsable(const char16_t* key_path, const char16_t* name, std::u16string_view text) {
    ce::HKEY key = 0;
    // Opens the key, creating it when missing; if that fails, nothing is written.
    if (ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, key_path, ce::KEY_ALL_ACCESS, &key) != ce::ERROR_SUCCESS) return;
    if (!HoldsUsableText(key, name)) {
        const std::u16string value(text);
        // The size counts the terminating 0: English, 7 units, is written as 16 bytes.
        ce::reg_set_value_ex(key, name, ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(value.c_str()),
                             ce::DWORD((value.size() + 1) * sizeof(char16_t)));
    }
    ce::reg_close_key(key);
}

void WriteFile(std::u16string_view path, const std::string& bytes) {
    // CREATE_ALWAYS replaces any earlier file; if the file cannot be opened, the write is skipped.
    const ce::HANDLE file = ce::create_file(path, ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS, ce::FILE_ATTRIBUTE_NORMAL);
    if (file == ce::INVALID_HANDLE_VALUE) return;
    ce::DWORD written = 0;
    ce::write_file(file, bytes.data(), ce::DWORD(bytes.size()), &written);
    ce::close_handle(file);
}

// A skinned program with its skin and the English texts, in a folder of its own.
void install_skinned(ce::Device& device, std::u16string_view folder, std::u16string_view program,
                     ce::ProgramImage image, std::u16string_view skin_name, const std::string& skin) {
    device.install_program(program, std::move(image));
    const std::u16string path = std::u16string(folder) + u"\\";
    ce::install_file(device, path + std::u16string(skin_name), skin);
    // Each skinned program gets its own copy of the English texts beside its skin.
    ce::install_file(device, path + kEnglishFile, EnglishLanguageFile());
}

}  // namespace

std::string EnglishLanguageFile() {
    // The FF FE byte-order mark declares little-endian UTF-16, the byte order AppendUtf16 writes;
    // a comment line follows, then each entry as key, tab, text and CRLF.
    std::string bytes = "\xFF\xFE";
    AppendUtf16(bytes, u"// Keyloom: English texts\r\n");
    for (const LanguageText& entry : EnglishTexts()) {
        AppendUtf16(bytes, entry.key);
        AppendUtf16(bytes, u"\t");
        AppendUtf16(bytes, entry.text);
        AppendUtf16(bytes, u"\r\n");
    }
    return bytes;
}

void install(ce::Device& device) {
    keyloomd::install(device);
    starboard::install(device, keyloomd::kInstallFolder);
    keyloom::install(device, keyloomd::kInstallFolder);
    padkit::install(device);
    replaykit::install(device);
    klsetup::install(device);
    install_skinned(device, timeglance::kFolder, timeglance::kProgramPath, timeglance::image(), timeglance::kSkinFile,
                    timeglance_skin());
    install_skinned(device, taskhop::kFolder, taskhop::kProgramPath, taskhop::image(), taskhop::kSkinFile,
                    taskhop_skin());
    // The direct file and registry calls below run inside this scope, after every program's
    // installer has finished.
    ce::HostScope scope(device);
    // Rewritten on every boot, so the file always matches the installed programs.
    WriteFile(std::u16string(keyloomd::kInstallFolder) + u"\\" + kEnglishFile, EnglishLanguageFile());
    SetTextUnlessUsable(kInstallKey, kInstallDirValue, keyloomd::kInstallFolder);
    SetTextUnlessUsable(kRecorderProductKey, kRecorderFolderValue, replaykit::kInstallFolder);
    SetTextUnlessUsable(keyloomd::kLanguageKey, keyloomd::kLanguageValue, kEnglish);
}

}  // namespace suite
