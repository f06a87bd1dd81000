// Paths as text: macros at the start of a path ("%app_path%", "%my_documents%", ...)
// that name the program's own file or a device folder, and the small functions that
// take paths apart and put them together. Both '\' and '/' separate; expansion writes
// '\'. Opening the files is os::File's business.
#pragma once

#include <string>
#include <string_view>

namespace os {

// The folder texts the macros expand to, once per process. Filled on first use from
// the shell's special folders, with "\windows" and "\Program Files" fixed; the
// skinned programs' start-up may put the shell's own folders there instead.
struct SpecialFolderTexts {
    std::u16string my_documents, windows, startup, programs, start_menu, program_files;
};
SpecialFolderTexts& special_folder_texts();

// Replaces a macro at the very start of `path` ("%app_full_name%", "%app_path%",
// "%app_name%", "%my_documents%", "%windows%", "%startup%", "%programs%",
// "%start_menu%", "%program_files%", in exactly this letter case) and writes every
// separator as '\'. A folder the shell cannot name expands to nothing.
std::u16string expand_path_macros(std::u16string_view path);
// The path every file operation of the library opens: the expansion.
std::u16string full_path(std::u16string_view path);
// The running program's full path; empty on failure.
std::u16string get_module_file_name();
// The shell's folder for a special folder id; empty when it cannot name it.
std::u16string get_special_folder(int csidl);

// Without one trailing separator (only one is removed).
std::u16string strip_trailing_separator(std::u16string_view path);
// Up to and including the last separator; empty when there is none.
std::u16string path_directory(std::u16string_view path);
// After the last separator; the whole path when there is none.
std::u16string path_file_name(std::u16string_view path);
std::u16string parent_directory(std::u16string_view path);
// The text after the last '.' of the file name; empty when the name has none.
std::u16string path_extension(std::u16string_view path);
std::u16string strip_extension(std::u16string_view path);
std::u16string file_title(std::u16string_view path);
std::u16string replace_extension(std::u16string_view path, std::u16string_view extension);
// The name alone for an empty folder; else folder, one '\', name.
std::u16string join_path(std::u16string_view folder, std::u16string_view name);
// The form paths are compared in: expanded, without a trailing separator, lower case.
std::u16string comparable_path(std::u16string_view path);
void append_comparable_path(std::u16string& out, std::u16string_view path);
// Whether that form is the path's characters each made comparable: unless it starts
// with a macro or ends with a separator.
bool compares_by_character(std::u16string_view path);
// A character of a path as paths compare: '/' is '\', letters are in lower case.
char16_t comparable_char(char16_t c);
// Equal in their comparable forms.
bool same_path(std::u16string_view a, std::u16string_view b);
// True when the file name's extension (a trailing separator aside) is the same path as
// `extension`.
bool has_extension(std::u16string_view path, std::u16string_view extension);
// True when `path` is `folder` or lies inside it (both expanded; "\a\bc" is not
// inside "\a\b").
bool path_starts_with(std::u16string_view path, std::u16string_view folder);
// True when the path holds ":/", ":\" or "\\".
bool is_absolute_path(std::u16string_view path);
// Creates the folder and every missing parent, outermost first; failures are ignored.
void make_directories(std::u16string_view path);

}  // namespace os
