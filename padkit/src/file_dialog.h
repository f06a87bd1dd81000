// The applet's own file dialog: one folder of the device as a sorted list of folders
// and files with size and date, a file-name edit, a file-type combo built from a
// filter list, a path combo whose drop-down is a folder tree rooted at "My Device",
// a button that goes up one folder, and Open (or Save) and Cancel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ce/types.h"

namespace padkit {

// The dialog's texts, in the caller's language.
struct FileDialogCaptions {
    std::u16string_view name = u"Name";
    std::u16string_view type = u"Type";
    std::u16string_view path = u"Path";
    std::u16string_view open = u"Open";
    std::u16string_view save = u"Save";
    std::u16string_view cancel = u"Cancel";
    std::u16string_view size = u"Size";
    std::u16string_view date = u"Date";
};

struct FileDialogRequest {
    ce::HWND owner = 0;
    ce::HINSTANCE instance = 0;
    // The folder shown first; empty: "\My Documents".
    std::u16string_view folder;
    // Pairs of a display name and a pattern, each followed by a 0, the list ended by
    // one more 0 ("Export files (*.reg)\0*.reg\0\0"); a pattern may hold several,
    // separated by ";". Empty: "All files(*.*)" with "*.*".
    std::u16string_view filters;
    // Receives the chosen full path, terminated.
    char16_t* file = nullptr;
    // In characters: the room at `file`; after a path that did not fit, the room it needs.
    ce::DWORD* file_size = nullptr;
};

// With `flags` 0 OK needs a name in the edit (non-zero: an empty one). True when the
// user chose a file and its full path fitted the caller's buffer.
bool RunFileDialog(FileDialogRequest& request, bool save, ce::DWORD flags, const FileDialogCaptions& captions = {});

// "1023 B" below 1024 bytes, else whole kilobytes: "1 K" for 1024 to 2047.
std::u16string FileSizeText(std::uint64_t size);
// The last name of a folder path; "My Device" for the root (empty, or ending with a
// separator).
std::u16string FolderDisplayText(std::u16string_view folder);

}  // namespace padkit
