// Open files: create_file and what works on a file handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ce/kernel.h"
#include "files/files_area.h"

namespace ce {
using files::FileObject;
using files::FilesArea;
using files::Resolved;

namespace {

// This is the largest value a signed 64-bit offset holds. Positions, sizes and file times are kept
// at or below it so they stay non-negative when cast to off_t or a signed 64-bit value.
constexpr std::uint64_t kMaxPosition = 0x7FFFFFFFFFFFFFFF;

template <class T>
T fail(DWORD error, T result) {
    set_last_error(error);
    return result;
}

// Goes through host_stat, which may return the stat taken when the handle was opened.
std::uint64_t host_size(const FileObject& f) { return std::uint64_t(f.host_stat().st_size); }

void stamp_write(FilesArea& a, int fd) {
    // UTIME_OMIT leaves the access time alone, so only the write time is set, to the device clock.
    struct timespec times[2] = {{0, UTIME_OMIT}, files::to_timespec(a.now())};
    ::futimens(fd, times);
}

// The high and low halves are joined: high 1 and low 2 give 0x100000002.
std::uint64_t file_time_value(const FILETIME& ft) { return std::uint64_t(ft.dwHighDateTime) << 32 | ft.dwLowDateTime; }

FILETIME file_time_of(std::uint64_t v) { return FILETIME{DWORD(v), DWORD(v >> 32)}; }

// Sets the size of the file to `size`, within the room the device has.
DWORD resize(FilesArea& a, FileObject& f, std::uint64_t size) {
    std::uint64_t old = host_size(f);
    // Room is needed only for growth, so shrinking always passes this check.
    if (size > old && size - old > a.free_bytes()) return ERROR_DISK_FULL;
    if (size > kMaxPosition || ::ftruncate(f.fd, off_t(size)) != 0) return ERROR_DISK_FULL;
    // Growing raises the growth count and shrinking lowers it.
    a.growth += std::int64_t(size) - std::int64_t(old);
    return ERROR_SUCCESS;
}

}  // namespace

HANDLE create_file(std::u16string_view path, DWORD access, DWORD share, DWORD disposition, DWORD flags_and_attributes) {
    FilesArea* a = FilesArea::current();
    if (!a) return INVALID_HANDLE_VALUE;
    std::lock_guard lk(a->mu);
    // The resolved name is kept in the area's opening member while the area lock is held.
    Resolved& r = a->opening;
    if (DWORD e = a->resolve(path, r)) return fail(e, INVALID_HANDLE_VALUE);
    // Dispositions outside the range from CREATE_NEW to TRUNCATE_EXISTING are refused.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    if (r.state == Resolved::State::NoParent) return fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    if (r.state == Resolved::State::Directory) return fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);

    bool exists = r.state == Resolved::State::File;
    // Truncation applies only to a file that exists.
    bool truncate = exists && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    if (exists) {
        if (disposition == CREATE_NEW) return fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
        if (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))
            return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
        if (((access & GENERIC_WRITE) || truncate) && a->read_only(r))
            return fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
        // Truncation counts as writing for the sharing check, even when the caller asked only to
        // read.
        if (a->share_conflict(r.key, access | (truncate ? GENERIC_WRITE : 0), share))
            return fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
    } else if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
        // A missing file is reported as not found only for these two dispositions. CREATE_NEW,
        // CREATE_ALWAYS and OPEN_ALWAYS go on to create it.
        return fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    }

    if (truncate) {
        // The file is emptied by its host path before it is opened, and growth loses the size that
        // resolve saw.
        if (::truncate(r.host.c_str(), 0) != 0) return fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
        a->growth -= std::int64_t(r.host_stat.st_size);
    }
    DWORD error = ERROR_SUCCESS;
    // A new file is opened with O_CREAT and O_EXCL, so a host file that appeared after resolve
    // makes the open fail instead of being reused.
    const auto f = a->open_file(r, access, share, exists ? 0 : O_CREAT | O_EXCL, error);
    if (!f) return fail(error, INVALID_HANDLE_VALUE);
    // Only the kept bits of the caller's flags become attributes.
    DWORD attributes = flags_and_attributes & files::kKeptAttributes;
    if (!exists) {
        a->born(f->key, attributes);
        // A new file's access time and write time both start at the device clock's now.
        struct timespec t = files::to_timespec(a->now());
        struct timespec times[2] = {t, t};
        ::futimens(f->fd, times);
    } else if (truncate) {
        stamp_write(*a, f->fd);
        // CREATE_ALWAYS replaces the attributes but keeps the stored creation time.
        // TRUNCATE_EXISTING leaves both alone.
        if (disposition == CREATE_ALWAYS) {
            auto m = a->meta(f->key);
            m.attributes = attributes;
            a->set_meta(f->key, m, true);
        }
    }
    const HANDLE h = a->add_handle(f);
    // Opening an existing file with CREATE_ALWAYS or OPEN_ALWAYS succeeds but sets
    // ERROR_ALREADY_EXISTS, so the caller can tell the file was already there.
    bool reopened = exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    set_last_error(reopened ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

BOOL read_file(HANDLE file, void* buffer, DWORD bytes_to_read, DWORD* bytes_read, void* overlapped) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    // The count is zeroed before any check, so every failure reports 0 bytes read.
    if (bytes_read) *bytes_read = 0;
    std::lock_guard lk(a->mu);
    auto f = a->object<FileObject>(file);
    if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (overlapped || (!buffer && bytes_to_read)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!(f->access & GENERIC_READ)) return fail(ERROR_ACCESS_DENIED, FALSE);
    DWORD got = 0;
    // Reading stops at end of file, after bytes_to_read bytes, or at the largest allowed position.
    while (got < bytes_to_read && f->position + got < kMaxPosition) {
        ssize_t n = ::pread(f->fd, static_cast<char*>(buffer) + got, bytes_to_read - got, off_t(f->position + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(ERROR_ACCESS_DENIED, FALSE);
        if (n == 0) break;
        got += DWORD(n);
    }
    // The position moves by the amount actually read, which is less than asked for at end of file.
    f->position += got;
    if (bytes_read) *bytes_read = got;
    return TRUE;
}

BOOL write_file(HANDLE file, const void* buffer, DWORD bytes_to_write, DWORD* bytes_written, void* overlapped) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    if (bytes_written) *bytes_written = 0;
    std::lock_guard lk(a->mu);
    auto f = a->object<FileObject>(file);
    if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (overlapped || (!buffer && bytes_to_write)) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!(f->access & GENERIC_WRITE)) return fail(ERROR_ACCESS_DENIED, FALSE);
    // An empty write succeeds without touching the file or its write time.
    if (bytes_to_write == 0) return TRUE;
    std::uint64_t end = f->position + bytes_to_write, old = host_size(*f);
    if (end > kMaxPosition) return fail(ERROR_DISK_FULL, FALSE);
    // Room is checked only for the bytes past the current end: writing 50 bytes at position 100 of
    // a 120-byte file needs 30 free bytes.
    if (end > old && end - old > a->free_bytes()) return fail(ERROR_DISK_FULL, FALSE);
    const char* data = static_cast<const char*>(buffer);
    DWORD put = 0;
    while (put < bytes_to_write) {
        ssize_t n = ::pwrite(f->fd, data + put, bytes_to_write - put, off_t(f->position + put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the host is full
        put += DWORD(n);
    }
    std::uint64_t reached = f->position + put;
    // Growth counts only bytes beyond the old size, so overwriting inside the file adds nothing.
    if (reached > old) a->growth += std::int64_t(reached - old);
    f->position = reached;
    stamp_write(*a, f->fd);
    if (bytes_written) *bytes_written = put;
    // A partial write still moves the position, stamps the write time and reports the bytes
    // written before it fails with ERROR_DISK_FULL.
    if (put < bytes_to_write) return fail(ERROR_DISK_FULL, FALSE);
    return TRUE;
}

DWORD set_file_pointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method) {
    FilesArea* a = FilesArea::current();
    if (!a) return INVALID_SET_FILE_POINTER;
    std::lock_guard lk(a->mu);
    auto f = a->object<FileObject>(file);
    if (!f) return fail(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
    // With distance_high, the two halves form one 64-bit distance. Without it, the low part is
    // sign-extended. So a distance of -1 with a high part of 0 moves forward 4294967295 bytes, but
    // with no high part it moves back 1.
    std::int64_t move = distance_high
                            ? std::int64_t(std::uint64_t(std::uint32_t(*distance_high)) << 32 | std::uint32_t(distance))
                            : std::int64_t(distance);
    std::int64_t base;
    switch (method) {
        case FILE_BEGIN:
            base = 0;
            break;
        case FILE_CURRENT:
            base = std::int64_t(f->position);
            break;
        case FILE_END:
            base = std::int64_t(host_size(*f));
            break;
        default:
            return fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    }
    // A move to before the start gives ERROR_NEGATIVE_SEEK, and one past the largest position
    // gives ERROR_INVALID_PARAMETER. Positions beyond the end of the file are allowed.
    if (move < 0 ? base < -move : std::uint64_t(move) > kMaxPosition - std::uint64_t(base))
        return fail(move < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    f->position = std::uint64_t(base + move);
    if (distance_high) *distance_high = LONG(f->position >> 32);
    set_last_error(ERROR_SUCCESS);  // the position may look like INVALID_SET_FILE_POINTER
    // Only the low 32 bits are returned; the high part goes back through distance_high.
    return DWORD(f->position);
}

BOOL set_end_of_file(HANDLE file) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    auto f = a->object<FileObject>(file);
    if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (!(f->access & GENERIC_WRITE)) return fail(ERROR_ACCESS_DENIED, FALSE);
    // The file is cut or extended to the current position.
    if (DWORD e = resize(*a, *f, f->position)) return fail(e, FALSE);
    stamp_write(*a, f->fd);
    return TRUE;
}

DWORD get_file_size(HANDLE file, DWORD* size_high) {
    FilesArea* a = FilesArea::current();
    if (!a) return INVALID_FILE_SIZE;
    // The size is the host's: the area's state is not read.
    auto f = a->object<FileObject>(file);
    if (!f) return fail(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
    std::uint64_t size = host_size(*f);
    if (size_high) *size_high = DWORD(size >> 32);
    // Last error is set to success because a size whose low half equals INVALID_FILE_SIZE is still
    // valid.
    set_last_error(ERROR_SUCCESS);
    return DWORD(size);
}

BOOL flush_file_buffers(HANDLE file) {
    // Writes reach the host file at once; there is nothing held back to flush.
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    if (!a->object<FileObject>(file)) return fail(ERROR_INVALID_HANDLE, FALSE);
    return TRUE;
}

BOOL get_file_time(HANDLE file, FILETIME* creation, FILETIME* last_access, FILETIME* last_write) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    auto f = a->object<FileObject>(file);
    if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
    const struct stat st = f->host_stat();
    std::uint64_t write = files::to_file_time(st.st_mtim);
    if (creation) {
        // Only the creation time is the area's; the others are the host's.
        std::lock_guard lk(a->mu);
        // A stored 0 means the creation time is unknown, so the write time is reported in its
        // place.
        std::uint64_t created = a->meta(f->key).created;
        *creation = file_time_of(created ? created : write);
    }
    if (last_access) *last_access = file_time_of(files::to_file_time(st.st_atim));
    if (last_write) *last_write = file_time_of(write);
    return TRUE;
}

BOOL set_file_time(HANDLE file, const FILETIME* creation, const FILETIME* last_access, const FILETIME* last_write) {
    FilesArea* a = FilesArea::current();
    if (!a) return FALSE;
    std::lock_guard lk(a->mu);
    auto f = a->object<FileObject>(file);
    if (!f) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (!(f->access & GENERIC_WRITE)) return fail(ERROR_ACCESS_DENIED, FALSE);
    // Each given time must fit a signed 64-bit value before it is converted.
    for (const FILETIME* t : {creation, last_access, last_write})
        if (t && file_time_value(*t) > kMaxPosition) return fail(ERROR_INVALID_PARAMETER, FALSE);
    // A time that is not given is left as it is on the host.
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (last_access) times[0] = files::to_timespec(file_time_value(*last_access));
    if (last_write) times[1] = files::to_timespec(file_time_value(*last_write));
    // Host times are set first. If that fails, the creation time is not changed.
    if (::futimens(f->fd, times) != 0) return fail(ERROR_INVALID_PARAMETER, FALSE);
    if (creation) {
        auto m = a->meta(f->key);
        // The creation time is saved at once. Setting it to 0 on a file without attributes erases
        // the file's entry.
        m.created = file_time_value(*creation);
        a->set_meta(f->key, m, true);
    }
    return TRUE;
}

}  // namespace ce
