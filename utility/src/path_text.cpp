/*
 * Text helpers for device paths: they expand a leading %name% macro, turn separators into
 * backslashes, split paths into folder, name and extension, and compare paths regardless of case.
 * full_path and the comparison helpers all reach real folders through expand_path_macros. The
 * special-folder texts it uses are computed once and then kept in kFolderTexts. Comparisons work
 * on the folded form built by comparable_path: ASCII letters are lowered directly, '/' becomes
 * '\', and one trailing separator is dropped.
 */
#include "utility/path_text.h"

#include <algorithm>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/process_local.h"
#include "ce/shell.h"
#include "ce/text.h"
#include "utility/conversions.h"

namespace os {
namespace {

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

std::size_t last_separator(std::u16string_view path) { return path.find_last_of(u"\\/"); }

// Position of the extension's '.', npos when the file name has none.
std::size_t extension_dot(std::u16string_view path) {
    // The scan walks back from the end and stops at the first separator, so only the last name
    // counts. For dir.v2\readme the result is npos, and for a\x.tar.gz it is the index of the dot
    // before gz.
    for (std::size_t i = path.size(); i-- > 0 && !is_separator(path[i]);)
        if (path[i] == u'.') return i;
    return std::u16string_view::npos;
}

struct FolderTextsSlot {
    bool filled = false;
    SpecialFolderTexts texts;
};
constexpr ce::ProcessLocal<FolderTextsSlot> kFolderTexts;

}  // namespace

SpecialFolderTexts& special_folder_texts() {
    FolderTextsSlot& slot = kFolderTexts.get();
    // The slot is filled on the first call and its texts are reused afterwards. windows and
    // program_files are fixed strings; the others come from get_special_folder.
    if (!slot.filled) {
        slot.filled = true;
        // The values are assigned by position, so their order must follow the member order of
        // SpecialFolderTexts.
        slot.texts = {get_special_folder(ce::CSIDL_PERSONAL),  u"\\windows",
                      get_special_folder(ce::CSIDL_STARTUP),   get_special_folder(ce::CSIDL_PROGRAMS),
                      get_special_folder(ce::CSIDL_STARTMENU), u"\\Program Files"};
    }
    return slot.texts;
}

std::u16string expand_path_macros(std::u16string_view path) {
    std::u16string out;
    std::size_t consumed = 0;
    // Only a leading macro is recognised, and the first table entry that prefixes the path wins.
    // An unknown one such as %foo%/a comes out as %foo%\a.
    if (path.starts_with(u'%')) {
        struct Macro {
            std::u16string_view name;
            std::u16string (*text)();
        };
        static constexpr Macro kMacros[] = {
            {u"%app_full_name%", [] { return get_module_file_name(); }},
            {u"%app_path%", [] { return strip_trailing_separator(path_directory(get_module_file_name())); }},
            {u"%app_name%", [] { return path_file_name(get_module_file_name()); }},
            {u"%my_documents%", [] { return special_folder_texts().my_documents; }},
            {u"%windows%", [] { return special_folder_texts().windows; }},
            {u"%startup%", [] { return special_folder_texts().startup; }},
            {u"%programs%", [] { return special_folder_texts().programs; }},
            {u"%start_menu%", [] { return special_folder_texts().start_menu; }},
            {u"%program_files%", [] { return special_folder_texts().program_files; }},
        };
        for (const Macro& m : kMacros) {
            if (path.starts_with(m.name)) {
                out = m.text();
                consumed = m.name.size();
                break;
            }
        }
    }
    out.reserve(out.size() + path.size() - consumed);
    // Separators in the remainder become backslashes, but the macro's own text is copied as it is.
    // For %app_path%/data with the module at \Apps\Tool\tool.exe, the result is \Apps\Tool\data.
    for (char16_t c : path.substr(consumed)) out.push_back(is_separator(c) ? u'\\' : c);
    return out;
}

std::u16string full_path(std::u16string_view path) { return expand_path_macros(path); }

std::u16string get_module_file_name() { return ce::get_module_file_name(0); }

std::u16string get_special_folder(int csidl) { return ce::sh_get_special_folder_path(csidl); }

std::u16string strip_trailing_separator(std::u16string_view path) {
    if (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
    return std::u16string(path);
}

// The folder keeps its trailing separator: a\b.txt gives a\. A path with no separator gives an
// empty string.
std::u16string path_directory(std::u16string_view path) {
    std::size_t sep = last_separator(path);
    return sep == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, sep + 1));
}

std::u16string path_file_name(std::u16string_view path) {
    std::size_t sep = last_separator(path);
    return std::u16string(sep == std::u16string_view::npos ? path : path.substr(sep + 1));
}

std::u16string parent_directory(std::u16string_view path) { return path_directory(strip_trailing_separator(path)); }

std::u16string path_extension(std::u16string_view path) {
    std::size_t dot = extension_dot(path);
    return dot == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(dot + 1));
}

std::u16string strip_extension(std::u16string_view path) { return std::u16string(path.substr(0, extension_dot(path))); }

std::u16string file_title(std::u16string_view path) { return strip_extension(path_file_name(path)); }

std::u16string replace_extension(std::u16string_view path, std::u16string_view extension) {
    return strip_extension(path) + u"." + std::u16string(extension);
}

std::u16string join_path(std::u16string_view folder, std::u16string_view name) {
    if (folder.empty()) return std::u16string(name);
    return strip_trailing_separator(folder) + u"\\" + std::u16string(name);
}

// True when folding characters alone is enough, that is, when the path has no leading macro and no
// trailing separator.
bool compares_by_character(std::u16string_view path) {
    return !path.starts_with(u'%') && (path.empty() || !is_separator(path.back()));
}

// ASCII, as most names are, is folded without the device's case table.
char16_t comparable_char(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + (u'a' - u'A'));
    if (c < 0x80) return c == u'/' ? u'\\' : c;
    return ce::to_lower(c);
}

void append_comparable_path(std::u16string& out, std::u16string_view path) {
    std::u16string expanded;
    if (!compares_by_character(path)) {
        // expanded owns the text that path now views, so it must stay alive until the fold below
        // is done.
        if (path.starts_with(u'%')) path = expanded = expand_path_macros(path);
        if (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
    }
    const auto at = std::ptrdiff_t(out.size());
    out += path;
    std::transform(out.begin() + at, out.end(), out.begin() + at, comparable_char);
}

std::u16string comparable_path(std::u16string_view path) {
    std::u16string out;
    out.reserve(path.size());
    append_comparable_path(out, path);
    return out;
}

bool same_path(std::u16string_view a, std::u16string_view b) { return comparable_path(a) == comparable_path(b); }

// One trailing separator is ignored, and the extension is read from the last name only. Without a
// macro on either side the comparison ignores case and needs equal lengths, so Note.TXT matches
// txt but not tx.
bool has_extension(std::u16string_view path, std::u16string_view extension) {
    if (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
    const std::size_t dot = extension_dot(path);
    const std::u16string_view own = dot == std::u16string_view::npos ? std::u16string_view() : path.substr(dot + 1);
    if (own.starts_with(u'%') || extension.starts_with(u'%')) return same_path(own, extension);
    return std::equal(own.begin(), own.end(), extension.begin(), extension.end(),
                      [](char16_t a, char16_t b) { return ce::to_lower(a) == ce::to_lower(b); });
}

bool path_starts_with(std::u16string_view path, std::u16string_view folder) {
    const std::u16string p = liba::to_lower(expand_path_macros(path));
    const std::u16string f = comparable_path(folder);
    // The folder must end at a name boundary. With folder \a\b, the path \a\b\c matches but \a\bc
    // does not, because the next character there is c.
    return p.starts_with(f) && (p.size() == f.size() || p[f.size()] == u'\\');
}

bool is_absolute_path(std::u16string_view path) {
    // A drive mark or a double backslash anywhere in the text counts as absolute. A path with a
    // single leading backslash, such as \Windows, does not.
    for (std::u16string_view mark : {u":/", u":\\", u"\\\\"})
        if (path.find(mark) != std::u16string_view::npos) return true;
    return false;
}

void make_directories(std::u16string_view path) {
    const std::u16string full = strip_trailing_separator(expand_path_macros(path));
    // The search starts at index 1 so that a leading backslash gives no empty prefix. Failed
    // creations, such as of a folder that already exists, are ignored. For \A\B\C the calls create
    // \A, then \A\B, then \A\B\C.
    for (std::size_t sep = full.find(u'\\', 1); sep != std::u16string::npos; sep = full.find(u'\\', sep + 1))
        ce::create_directory(full.substr(0, sep));
    if (!full.empty()) ce::create_directory(full);
}

}  // namespace os
