/*
 * Wraps the platform's file handle calls in File, which opens a path in one of several modes and
 * reads, writes and positions it in 32-bit units, next to free functions that checksum, replace,
 * delete and measure files, and FileEntry, which looks one path up once. Every path goes through
 * full_path first, so a leading %name% macro and either slash are accepted. File's read, write,
 * skip, size, seek, tell and write_time return 0 or false without a system call when usable() is
 * false. FileEntry stores the last system error after the system calls it makes.
 */
#include "utility/os_file.h"

#include <vector>

#include "ce/files.h"
#include "ce/kernel.h"
#include "utility/path_text.h"

namespace os {
namespace {

constexpr ce::DWORD kFlagRandomAccess = 0x10000000;

}  // namespace

// Any mode other than kRead, kCreate or kAppend opens for reading and writing and creates a
// missing file. kRead needs an existing file, kCreate truncates or creates, and kAppend keeps the
// contents and creates the file when missing.
File::File(std::u16string_view path, int mode) {
    ce::DWORD access = ce::GENERIC_READ | ce::GENERIC_WRITE, disposition = ce::OPEN_ALWAYS;
    if (mode == kRead) {
        access = ce::GENERIC_READ;
        disposition = ce::OPEN_EXISTING;
    } else if (mode == kCreate || mode == kAppend) {
        access = ce::GENERIC_WRITE;
        disposition = mode == kCreate ? ce::CREATE_ALWAYS : ce::OPEN_ALWAYS;
    }
    handle_ = ce::create_file(full_path(path), access, ce::FILE_SHARE_READ, disposition,
                              ce::FILE_ATTRIBUTE_NORMAL | kFlagRandomAccess);
    // For kAppend the pointer moves to the end once, here. If that move fails the handle is
    // closed, so the object reports the same error as a failed open.
    if (handle_ != ce::INVALID_HANDLE_VALUE && mode == kAppend &&
        ce::set_file_pointer(handle_, 0, nullptr, ce::FILE_END) == ce::INVALID_SET_FILE_POINTER)
        close();
    if (handle_ == ce::INVALID_HANDLE_VALUE) add_error(u"can't open file");
}

File::~File() { close(); }

void File::close() {
    if (handle_ != ce::INVALID_HANDLE_VALUE) ce::close_handle(handle_);
    handle_ = ce::INVALID_HANDLE_VALUE;
}

std::uint32_t File::read(void* buffer, std::uint32_t count) {
    ce::DWORD done = 0;
    // A zero count returns 0 without a system call. Otherwise the result is the byte count the
    // system reports, which can be below count.
    if (!usable() || count == 0 || !ce::read_file(handle_, buffer, count, &done)) return 0;
    return done;
}

std::uint32_t File::write(const void* buffer, std::uint32_t count) {
    ce::DWORD done = 0;
    if (!usable() || count == 0 || !ce::write_file(handle_, buffer, count, &done)) return 0;
    return done;
}

std::uint32_t File::skip(std::int32_t count) {
    if (!usable()) return 0;
    // The position is read with a zero move and then moved, and the result is the distance
    // covered. For example, from 100 forward by 20 the result is 120 - 100 = 20.
    ce::DWORD before = ce::set_file_pointer(handle_, 0, nullptr, ce::FILE_CURRENT);
    ce::DWORD after = ce::set_file_pointer(handle_, count, nullptr, ce::FILE_CURRENT);
    if (before == ce::INVALID_SET_FILE_POINTER || after == ce::INVALID_SET_FILE_POINTER) return 0;
    return after - before;
}

std::uint32_t File::size() {
    if (!usable()) return 0;
    ce::DWORD size = ce::get_file_size(handle_, nullptr);
    return size == ce::INVALID_FILE_SIZE ? 0 : size;
}

bool File::seek(std::uint32_t offset) {
    if (!usable()) return false;
    // A non-null high part of 0 makes the system treat offset as an unsigned 32-bit distance, so
    // positions above 2^31 are not taken as negative.
    ce::LONG high = 0;
    return ce::set_file_pointer(handle_, ce::LONG(offset), &high, ce::FILE_BEGIN) != ce::INVALID_SET_FILE_POINTER;
}

std::uint32_t File::tell() {
    if (!usable()) return 0;
    ce::DWORD position = ce::set_file_pointer(handle_, 0, nullptr, ce::FILE_CURRENT);
    return position == ce::INVALID_SET_FILE_POINTER ? 0 : position;
}

void File::flush() {
    if (usable()) ce::flush_file_buffers(handle_);
}

std::uint64_t File::write_time() {
    ce::FILETIME written;
    if (!usable() || !ce::get_file_time(handle_, nullptr, nullptr, &written)) return 0;
    return std::uint64_t(written.dwHighDateTime) << 32 | written.dwLowDateTime;
}

// The file is fed through liba::crc32 in 4096-byte blocks, carrying the running value. Reading
// stops at the first zero-byte read, so a missing file gives the same 0 as an empty one.
std::uint32_t file_crc32(std::u16string_view path) {
    File file(path, File::kRead);
    std::vector<std::uint8_t> block(4096);
    std::uint32_t crc = 0;
    while (std::uint32_t n = file.read(block.data(), std::uint32_t(block.size())))
        crc = liba::crc32(crc, block.data(), n);
    return crc;
}

bool delete_file(std::u16string_view path) { return ce::delete_file(full_path(path)); }

// The whole buffer is written to a sibling named target plus .new, then flushed and closed, and
// only then moved over the target. The target therefore changes only after a complete write. On
// any failure the .new file is deleted and false is returned.
bool replace_file(std::u16string_view path, const void* data, std::size_t size, ce::DWORD attributes) {
    const std::u16string target = full_path(path), fresh = target + u".new";
    const ce::HANDLE file = ce::create_file(fresh, ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS, attributes);
    if (file == ce::INVALID_HANDLE_VALUE) return false;
    ce::DWORD written = 0;
    const bool whole = ce::write_file(file, data, ce::DWORD(size), &written) && written == size &&
                       ce::flush_file_buffers(file);
    if (ce::close_handle(file) && whole && ce::move_file_ex(fresh, target, ce::MOVEFILE_REPLACE_EXISTING)) return true;
    ce::delete_file(fresh);
    return false;
}

double free_space(std::u16string_view path) {
    std::uint64_t free_to_caller = 0;
    if (!ce::get_disk_free_space_ex(full_path(path), &free_to_caller, nullptr, nullptr)) return 0;
    return double(free_to_caller);
}

FileEntry::FileEntry(std::u16string_view path) : path_(full_path(path)) {
    ce::WIN32_FIND_DATA data;
    ce::HANDLE search = ce::find_first_file(path_, &data);
    last_error_ = ce::get_last_error();
    if (search == ce::INVALID_HANDLE_VALUE) return;
    ce::find_close(search);
    attributes_ = data.dwFileAttributes;
    size_ = data.nFileSizeLow;
    ce::FILETIME local;
    if (ce::file_time_to_local_file_time(&data.ftLastWriteTime, &local))
        last_write_ = liba::DateTime::from_file_time(local);
}

bool FileEntry::record(ce::BOOL ok) {
    last_error_ = ce::get_last_error();
    return ok;
}

bool FileEntry::create_folder(std::u16string_view name) { return record(ce::create_directory(join_path(path_, name))); }

bool FileEntry::set_read_only(bool read_only) {
    // A missing entry gives false, and an entry already in the wanted state gives true; neither
    // case touches the system. attributes_ changes only after the system accepts the new
    // attributes.
    if (!exists() || is_read_only() == read_only) return exists();
    ce::DWORD attributes = read_only ? attributes_ | ce::FILE_ATTRIBUTE_READONLY
                                     : attributes_ & ~ce::FILE_ATTRIBUTE_READONLY;
    if (!record(ce::set_file_attributes(path_, attributes))) return false;
    attributes_ = attributes;
    return true;
}

bool FileEntry::remove() { return record(is_folder() ? ce::remove_directory(path_) : ce::delete_file(path_)); }

bool FileEntry::copy_to(std::u16string_view target) {
    return record(ce::copy_file(path_, full_path(target), ce::FALSE));
}

bool FileEntry::move_to(std::u16string_view target) { return record(ce::move_file(path_, full_path(target))); }

}  // namespace os
