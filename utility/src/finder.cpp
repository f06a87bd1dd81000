/*
 * Walks folders with the platform's find-first/find-next search and hands each match to a Finder,
 * whose visit_file and visit_folder return false to stop. walk first reports the files matching
 * one pattern in a folder, then the subfolders matching another, and descends into each when
 * recursive. storage_card_names picks the root entries that carry both the directory and temporary
 * attributes. find_drives reports those cards, except the one holding the my-documents folder.
 */
#include "utility/finder.h"

#include "ce/files.h"
#include "utility/log.h"
#include "utility/path_text.h"

namespace os {
namespace {

// Calls `entry(data)` for each entry of the search until it returns false. A search
// that found nothing has no handle to close.
template <class Entry>
void search(std::u16string_view pattern, Entry entry) {
    ce::WIN32_FIND_DATA data;
    ce::HANDLE handle = ce::find_first_file(pattern, &data);
    // When nothing is found, there is no handle to close.
    if (handle == ce::INVALID_HANDLE_VALUE) return;
    do {
        if (!entry(data)) break;
    } while (ce::find_next_file(handle, &data));
    ce::find_close(handle);
}

bool is_folder(const ce::WIN32_FIND_DATA& data) { return data.dwFileAttributes & ce::FILE_ATTRIBUTE_DIRECTORY; }

}  // namespace

// The default visitors accept everything and ask to go on.
bool Finder::visit_file(const std::u16string&) { return true; }
bool Finder::visit_folder(const std::u16string&) { return true; }

void walk(Finder& visitor, std::u16string_view folder, std::u16string_view file_pattern,
          std::u16string_view folder_pattern, bool recursive) {
    bool stopped = false;
    search(full_path(join_path(folder, file_pattern)), [&](const ce::WIN32_FIND_DATA& data) {
        if (is_folder(data)) return true;
        stopped = !visitor.visit_file(join_path(folder, data.cFileName));
        return !stopped;
    });
    // A stop during the file pass skips the folder pass entirely.
    if (stopped) return;
    search(full_path(join_path(folder, folder_pattern)), [&](const ce::WIN32_FIND_DATA& data) {
        const std::u16string_view name = data.cFileName;
        // "." and ".." would lead back to this folder and its parent.
        if (!is_folder(data) || name == u"." || name == u"..") return true;
        const std::u16string path = join_path(folder, name);
        // A false here ends the search of this folder's subfolders.
        if (!visitor.visit_folder(path)) return false;
        if (recursive) walk(visitor, path, file_pattern, folder_pattern, true);
        return true;
    });
}

std::vector<std::u16string> storage_card_names() {
    std::vector<std::u16string> names;
    constexpr ce::DWORD kCard = ce::FILE_ATTRIBUTE_DIRECTORY | ce::FILE_ATTRIBUTE_TEMPORARY;
    search(u"\\*", [&](const ce::WIN32_FIND_DATA& data) {
        if ((data.dwFileAttributes & kCard) == kCard) names.emplace_back(data.cFileName);
        return true;
    });
    return names;
}

void find_drives(Finder& visitor) {
    const std::u16string my_documents = expand_path_macros(u"%my_documents%");
    Log::instance() << u"find_drives: mydoc={" << my_documents << u"}\n";
    for (const std::u16string& name : storage_card_names()) {
        const std::u16string path = u"\\" + name;
        // Skips the card that holds the documents folder: a documents path "\Card\My Documents"
        // begins with "\Card".
        if (path_starts_with(my_documents, path)) {
            Log::instance() << u"skipping result={" << path << u"}\n";
            continue;
        }
        Log::instance() << u"returning result={" << path << u"}\n";
        if (!visitor.visit_folder(path)) return;
    }
}

}  // namespace os
