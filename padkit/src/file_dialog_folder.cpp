/*
 * Lists one folder's entries for the file dialog and supplies its path and icon helpers.
 * ListFolder splits a ";" pattern text and runs one find search per pattern through Search,
 * turning each result into a FolderEntry with a size text and a local short creation date.
 * CompareEntries orders two entries with folders first, SubFolders gives the folder tree its names
 * in the order found, and ShellIcon copies shell icons into an image list, with the caller's map
 * serving as the cache between calls.
 */
#include "file_dialog_folder.h"

#include "ce/files.h"
#include "ce/gdi.h"
#include "ce/locale.h"
#include "ce/shell.h"
#include "ce/text.h"
#include "ce/time.h"
#include "file_dialog.h"

namespace padkit {
namespace {

// The cap on ";"-separated patterns that ListFolder searches; any pattern after the twentieth is
// ignored.
constexpr std::size_t kMaxPatterns = 20;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Turns the UTC creation time into local time, then asks for the system locale's short date twice:
// first with no buffer to learn the length, which counts the terminating 0, then into a string of
// that length. The result is empty when either conversion or the length query fails.
std::u16string DateText(const ce::FILETIME& created) {
    ce::FILETIME local;
    ce::SYSTEMTIME time;
    if (!ce::file_time_to_local_file_time(&created, &local) || !ce::file_time_to_system_time(&local, &time)) return {};
    const int length = ce::get_date_format(ce::LOCALE_SYSTEM_DEFAULT, ce::DATE_SHORTDATE, &time, nullptr, nullptr, 0);
    if (length <= 0) return {};
    std::u16string text(std::size_t(length), u'\0');
    ce::get_date_format(ce::LOCALE_SYSTEM_DEFAULT, ce::DATE_SHORTDATE, &time, nullptr, text.data(), length);
    // Drops the terminator counted in the length: a date of 8 characters is reported as 9.
    text.resize(std::size_t(length - 1));
    return text;
}

// Calls `found` for each match of `pattern` in `folder` (which ends with a separator).
template <class Found>
void Search(const std::u16string& folder, std::u16string_view pattern, Found found) {
    ce::WIN32_FIND_DATA data;
    const ce::HANDLE search = ce::find_first_file(folder + std::u16string(pattern), &data);
    // With no match the handle is invalid and `found` is never called; otherwise the first result
    // is already in `data`, so the do-while reports it before asking for the next.
    if (search == ce::INVALID_HANDLE_VALUE) return;
    do found(data);
    while (ce::find_next_file(search, &data));
    ce::find_close(search);
}

}  // namespace

std::u16string FileSizeText(std::uint64_t size) {
    // Integer division truncates: 2047 gives "1 K" and 1048576 gives "1024 K", since there is no
    // larger unit.
    if (size < 1024) return ce::from_utf8(std::to_string(size)) + u" B";
    return ce::from_utf8(std::to_string(size / 1024)) + u" K";
}

std::u16string FolderDisplayText(std::u16string_view folder) {
    // A trailing separator counts as the root, so "\Windows\" gives "My Device", not "Windows".
    if (folder.empty() || IsSeparator(folder.back())) return u"My Device";
    const std::size_t cut = folder.find_last_of(u"\\/");
    return std::u16string(cut == std::u16string_view::npos ? folder : folder.substr(cut + 1));
}

std::u16string WithSeparator(std::u16string_view folder) {
    std::u16string out(folder);
    // An empty folder becomes "\", the root.
    if (out.empty() || !IsSeparator(out.back())) out += u'\\';
    return out;
}

std::vector<FolderEntry> ListFolder(std::u16string_view folder, std::u16string_view patterns) {
    const std::u16string base = WithSeparator(folder);
    std::vector<FolderEntry> entries;
    std::size_t start = 0;
    // Because `start` may equal the size, an empty text, or one ending in ";", still gets one pass
    // with an empty pattern. For "*.exe;*.lnk" the passes are "*.exe" and "*.lnk", after which
    // `start` is 12 and the loop ends; a file matching two patterns is listed twice.
    for (std::size_t count = 0; count < kMaxPatterns && start <= patterns.size(); ++count) {
        const std::size_t end = std::min(patterns.find(u';', start), patterns.size());
        Search(base, patterns.substr(start, end - start), [&](const ce::WIN32_FIND_DATA& data) {
            FolderEntry entry;
            entry.name = data.cFileName;
            entry.folder = data.dwFileAttributes & ce::FILE_ATTRIBUTE_DIRECTORY;
            // Joins the two 32-bit halves of the size; a folder keeps an empty size.
            if (!entry.folder) entry.size = FileSizeText(std::uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
            entry.date = DateText(data.ftCreationTime);
            entries.push_back(std::move(entry));
        });
        start = end + 1;
    }
    return entries;
}

int CompareEntries(const FolderEntry& a, const FolderEntry& b) {
    if (a.folder != b.folder) return a.folder ? -1 : 1;
    // compare_string returns less-than, equal or greater-than as consecutive values, so
    // subtracting CSTR_EQUAL maps them to negative, zero and positive.
    return ce::compare_string(ce::LOCALE_SYSTEM_DEFAULT, 0, a.name, b.name) - ce::CSTR_EQUAL;
}

std::vector<std::u16string> SubFolders(std::u16string_view folder) {
    std::vector<std::u16string> names;
    Search(WithSeparator(folder), u"*", [&](const ce::WIN32_FIND_DATA& data) {
        if (data.dwFileAttributes & ce::FILE_ATTRIBUTE_DIRECTORY) names.emplace_back(data.cFileName);
    });
    return names;
}

int ShellIcon(const std::u16string& path, ce::HIMAGELIST images, std::map<int, int>& known) {
    ce::SHFILEINFO info;
    // Asks only for the shell's icon index first, so an icon that was already added is found in
    // `known` without loading it again.
    if (!ce::sh_get_file_info(path, 0, &info, sizeof info, ce::SHGFI_SYSICONINDEX | ce::SHGFI_SMALLICON)) return -1;
    if (const auto found = known.find(info.iIcon); found != known.end()) return found->second;
    ce::SHFILEINFO icon;
    if (!ce::sh_get_file_info(path, 0, &icon, sizeof icon, ce::SHGFI_ICON | ce::SHGFI_SMALLICON)) return -1;
    const int index = ce::image_list_add_icon(images, icon.hIcon);
    // The icon is destroyed once the image list holds its copy; the new index is then recorded
    // under the shell's index.
    ce::destroy_icon(icon.hIcon);
    known[info.iIcon] = index;
    return index;
}

}  // namespace padkit
