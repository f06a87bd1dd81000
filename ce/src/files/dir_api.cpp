// Work on names: attributes, folders, delete, copy, move, search, free space.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "ce/kernel.h"
#include "ce/text.h"
#include "files/files_area.h"

namespace ce {
using files::FilesArea;
using files::FindObject;
using files::Resolved;
namespace fs = std::filesystem;

namespace {

using State = Resolved::State;

BOOL fail(DWORD error) {
    set_last_error(error);
    return FALSE;
}

// A host call on a name failed: the device's word for why.
BOOL fail_host(const std::error_code& ec) {
    // An empty error code means the host call failed without giving a reason, as
    // fs::create_directory does when the name already exists. That case becomes
    // ERROR_ACCESS_DENIED.
    return fail(ec ? files::error_from_errno(ec.value()) : ERROR_ACCESS_DENIED);
}

HANDLE no_search(DWORD error) {
    set_last_error(error);
    return INVALID_HANDLE_VALUE;
}

std::uint64_t host_size(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // A failed stat leaves the zeroed struct, so the size is then 0.
    return std::uint64_t(st.st_size);
}

// Resolves a name that must exist.
DWORD existing(FilesArea& a, std::u16string_view path, Resolved& r) {
    if (DWORD e = a.resolve(path, r)) return e;
    // A name that resolves but does not exist gets the not-found error that fits its resolved
    // state.
    return r.exists() ? ERROR_SUCCESS : files::not_found_error(r);
}

}  // namespace

DWORD get_file_attributes(std::u16string_view path) {
    FilesArea* a = FilesArea::current();
    if (!a) return INVALID_FILE_ATTRIBUTES;
    std::lock_guard lk(a->mu);
    Resolved r;
    if (DWORD e = existing(*a, path, r)) {
        set_last_error(e);
        return INVALID_FILE_ATTRIBUTES;
    }
    return a->attributes_of(r);
}

BOOL set_file_attributes(std::u16string_view path, DWORD attributes) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    Resolved r;
    if (DWORD e = existing(*a, path, r)) return fail(e);
    if (r.is_root()) return fail(ERROR_ACCESS_DENIED);
    auto m = a->meta(r.key);
    // Attributes are replaced, not merged, and bits outside the kept set are dropped. Passing true
    // saves the change at once.
    m.attributes = attributes & files::kKeptAttributes;
    a->set_meta(r.key, m, true);
    return TRUE;
}

BOOL create_directory(std::u16string_view path) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    Resolved r;
    if (DWORD e = a->resolve(path, r)) return fail(e);
    if (r.exists()) return fail(ERROR_ALREADY_EXISTS);
    if (r.state == State::NoParent) return fail(ERROR_PATH_NOT_FOUND);
    std::error_code ec;
    if (!fs::create_directory(r.host, ec)) return fail_host(ec);
    // The new folder gets no attributes and a creation time of now. With no attributes it is only
    // marked for saving, not saved at once.
    a->born(r.key, 0);
    return TRUE;
}

BOOL remove_directory(std::u16string_view path) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    Resolved r;
    if (DWORD e = existing(*a, path, r)) return fail(e);
    if (r.state != State::Directory) return fail(ERROR_DIRECTORY);
    // The root, a storage card's folder and read-only folders are never removed.
    if (r.is_root() || a->is_card(r.key) || a->read_only(r)) return fail(ERROR_ACCESS_DENIED);
    std::error_code ec;
    if (!fs::is_empty(r.host, ec)) return fail(ERROR_DIR_NOT_EMPTY);
    if (!fs::remove(r.host, ec)) return fail_host(ec);
    a->forget(r.key);
    return TRUE;
}

BOOL delete_file(std::u16string_view path) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    Resolved r;
    if (DWORD e = existing(*a, path, r)) return fail(e);
    if (r.state == State::Directory || a->read_only(r)) return fail(ERROR_ACCESS_DENIED);
    if (a->busy(r.key)) return fail(ERROR_SHARING_VIOLATION);
    // The size is read before removal so that the growth count can be lowered by it afterwards.
    std::uint64_t size = host_size(r.host);
    std::error_code ec;
    if (!fs::remove(r.host, ec)) return fail_host(ec);
    a->growth -= std::int64_t(size);
    // forget clears kept metadata and cached contents for the name and for anything below it.
    a->forget(r.key);
    return TRUE;
}

BOOL copy_file(std::u16string_view source, std::u16string_view target, BOOL fail_if_exists) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    Resolved from, to;
    if (DWORD e = existing(*a, source, from)) return fail(e);
    if (DWORD e = a->resolve(target, to)) return fail(e);
    if (from.state == State::Directory || to.state == State::Directory) return fail(ERROR_ACCESS_DENIED);
    if (to.state == State::NoParent) return fail(ERROR_PATH_NOT_FOUND);
    if (to.state == State::File) {
        if (fail_if_exists) return fail(ERROR_FILE_EXISTS);
        // Copying a file onto itself with overwrite allowed is refused as a sharing violation.
        if (to.key == from.key) return fail(ERROR_SHARING_VIOLATION);
        if (a->read_only(to)) return fail(ERROR_ACCESS_DENIED);
        if (a->busy(to.key)) return fail(ERROR_SHARING_VIOLATION);
    }
    // The source is checked as if it were opened with read access and read sharing, so a handle
    // that denies reading blocks the copy.
    if (a->share_conflict(from.key, GENERIC_READ, FILE_SHARE_READ)) return fail(ERROR_SHARING_VIOLATION);
    std::uint64_t size = host_size(from.host);
    std::uint64_t replaced = to.state == State::File ? host_size(to.host) : 0;
    // Only the net growth needs room: copying 10 bytes over a 4-byte file needs 6 free bytes.
    if (size > replaced && size - replaced > a->free_bytes()) return fail(ERROR_DISK_FULL);
    std::error_code ec;
    fs::copy_file(from.host, to.host, fs::copy_options::overwrite_existing, ec);
    if (ec) return fail_host(ec);
    a->growth += std::int64_t(size) - std::int64_t(replaced);
    // The copy keeps the source's attributes and last write time.
    struct stat st {};
    ::stat(from.host.c_str(), &st);
    // The target's access time becomes the device clock's now.
    struct timespec now = files::to_timespec(a->now());
    struct timespec times[2] = {now, st.st_mtim};
    ::utimensat(AT_FDCWD, to.host.c_str(), times, 0);
    // born drops whatever the target name had before, then records a new creation time together
    // with the source's attributes.
    a->born(to.key, a->meta(from.key).attributes);
    return TRUE;
}

BOOL move_file(std::u16string_view source, std::u16string_view target) { return move_file_ex(source, target, 0); }

BOOL move_file_ex(std::u16string_view source, std::u16string_view target, DWORD flags) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    Resolved from, to;
    if (DWORD e = existing(*a, source, from)) return fail(e);
    if (DWORD e = a->resolve(target, to)) return fail(e);
    if (from.is_root() || a->is_card(from.key)) return fail(ERROR_ACCESS_DENIED);
    if (to.state == State::NoParent) return fail(ERROR_PATH_NOT_FOUND);
    bool same = to.key == from.key;  // a change of case only
    // Only a different existing name counts as replaced. A change of case alone renames in place.
    const bool replace = to.exists() && !same;
    if (replace && !(flags & MOVEFILE_REPLACE_EXISTING)) return fail(ERROR_ALREADY_EXISTS);
    if (replace && (from.state != State::File || to.state != State::File || a->read_only(to)))
        return fail(ERROR_ACCESS_DENIED);
    // A folder cannot move below itself, so moving \a to \a\b is refused.
    if (!same && files::key_within(to.key, from.key)) return fail(ERROR_INVALID_PARAMETER);
    // An open handle on the source, or on anything below it, blocks the move. So does an open
    // handle on a target that would be replaced.
    if (a->busy(from.key) || (replace && a->busy(to.key))) return fail(ERROR_SHARING_VIOLATION);
    const std::uint64_t replaced = replace ? host_size(to.host) : 0;
    // A replaced file keeps its host name; a new name is made as the caller spells it.
    const fs::path host_target = replace ? fs::path(to.host)
                                         : fs::path(to.host).parent_path() /
                                               to_utf8(to.device.substr(to.device.rfind(u'\\') + 1));
    std::error_code ec;
    fs::rename(from.host, host_target, ec);
    if (ec) return fail_host(ec);
    // The replaced file's size leaves the growth count. Its metadata and cached contents are
    // dropped before the source's metadata moves onto its key.
    if (replace) {
        a->growth -= std::int64_t(replaced);
        a->forget(to.key);
    }
    if (!same) a->rename_meta(from.key, to.key);
    return TRUE;
}

BOOL get_disk_free_space_ex(std::u16string_view folder, std::uint64_t* free_to_caller, std::uint64_t* total_bytes,
                            std::uint64_t* total_free) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    Resolved r;
    // An empty folder means the root. Any failure to resolve the name is reported as
    // ERROR_PATH_NOT_FOUND.
    if (existing(*a, folder.empty() ? u"\\" : folder, r)) return fail(ERROR_PATH_NOT_FOUND);
    if (r.state != State::Directory) return fail(ERROR_DIRECTORY);
    std::uint64_t free = a->free_bytes();
    if (free_to_caller) *free_to_caller = free;
    if (total_free) *total_free = free;
    // The total is the free room plus the bytes of every regular file under the host folder,
    // walked again on each call.
    if (total_bytes) *total_bytes = free + a->used_bytes();
    return TRUE;
}

HANDLE find_first_file(std::u16string_view pattern, WIN32_FIND_DATA* data) {
    FilesArea* a = FilesArea::current();
    if (!a) return INVALID_HANDLE_VALUE;
    std::lock_guard lk(a->mu);
    Resolved r;
    if (!data) return no_search(ERROR_INVALID_PARAMETER);
    if (DWORD e = a->resolve(pattern, r, true)) return no_search(e);
    if (r.state == State::NoParent) return no_search(ERROR_PATH_NOT_FOUND);
    // The root has no last part to match, so a search on it finds nothing.
    if (r.is_root()) return no_search(ERROR_FILE_NOT_FOUND);

    // The pattern is the last part of the device path. The same index also cuts the key down to
    // its folder part.
    std::size_t cut = r.device.rfind(u'\\');
    std::u16string name_pattern = r.device.substr(cut + 1);
    std::u16string folder_key = r.key.substr(0, cut);
    auto search = std::make_shared<FindObject>();
    std::error_code ec;
    // A host error ends the listing quietly, and whatever was gathered up to that point is still
    // returned.
    for (fs::directory_iterator it(fs::path(r.host).parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::u16string name = from_utf8(it->path().filename().string());
        // Names too long for cFileName are left out.
        if (name.size() >= MAX_PATH || !files::matches_pattern(name_pattern, name)) continue;
        Resolved entry;
        entry.device = u"\\" + name;  // only its length matters: never the root
        entry.key = folder_key + u"\\" + to_lower(name);
        entry.host = it->path().native();
        std::error_code kind_ec;
        // An entry whose kind cannot be read is listed as a file.
        entry.state = it->is_directory(kind_ec) ? State::Directory : State::File;
        a->fill_find_data(entry, name, search->entries.emplace_back());
    }
    if (search->entries.empty()) return no_search(ERROR_FILE_NOT_FOUND);
    // Entries are sorted without regard to case. The whole listing is taken now, so find_next_file
    // never sees later changes.
    std::sort(search->entries.begin(), search->entries.end(),
              [](const auto& x, const auto& y) { return compare_no_case(x.cFileName, y.cFileName) < 0; });
    *data = search->entries[0];
    // The first entry is returned here, so the next call starts at index 1.
    search->next = 1;
    return a->add_handle(std::move(search));
}

BOOL find_next_file(HANDLE search, WIN32_FIND_DATA* data) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    auto s = a->object<FindObject>(search);
    if (!s) return fail(ERROR_INVALID_HANDLE);
    if (!data) return fail(ERROR_INVALID_PARAMETER);
    // The snapshot is used up once next reaches its size.
    if (s->next >= s->entries.size()) return fail(ERROR_NO_MORE_FILES);
    *data = s->entries[s->next++];
    return TRUE;
}

BOOL find_close(HANDLE search) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    // The handle is checked to be a search before it is closed, so a file handle is refused here.
    if (!a->object<FindObject>(search)) return fail(ERROR_INVALID_HANDLE);
    return close_handle(search);
}

}  // namespace ce
