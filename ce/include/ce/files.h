// The device's file system as programs see it: device paths ("\Windows\x.lnk"; "/"
// is "\"; every path is rooted, there is no current folder) name files kept in the
// device root's files/ folder, matched without regard to case. Attributes are the
// layer's own and read-only is enforced. File handles are kernel handles and are
// closed with ce::close_handle; search handles with find_close.
// Callable from emulated threads and from host threads inside a HostScope.
#pragma once

#include <cstdint>
#include <string_view>

#include "ce/time.h"
#include "ce/types.h"

namespace ce {

inline constexpr DWORD MAX_PATH = 260;

// Access and sharing.
inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;

// Dispositions.
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

// Attributes.
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// File pointer.
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// ---- open files
// INVALID_HANDLE_VALUE on failure. After CREATE_ALWAYS or OPEN_ALWAYS the last
// error is ERROR_ALREADY_EXISTS when the file was there, else 0. The attribute bits
// of flags_and_attributes are given to a file this call creates.
HANDLE create_file(std::u16string_view path, DWORD access, DWORD share, DWORD disposition, DWORD flags_and_attributes);
// Reading at or past the end succeeds with 0 bytes. `overlapped` must be null.
BOOL read_file(HANDLE file, void* buffer, DWORD bytes_to_read, DWORD* bytes_read, void* overlapped = nullptr);
// Writes past the end zero-fill the gap. Nothing is written when the device lacks
// the room for it (ERROR_DISK_FULL).
BOOL write_file(HANDLE file, const void* buffer, DWORD bytes_to_write, DWORD* bytes_written,
                void* overlapped = nullptr);
// The new position's low 32 bits (high ones into *distance_high when given), or
// INVALID_SET_FILE_POINTER with the last error set.
DWORD set_file_pointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method);
BOOL set_end_of_file(HANDLE file);
DWORD get_file_size(HANDLE file, DWORD* size_high);
BOOL flush_file_buffers(HANDLE file);
// Null pointers are skipped. Setting needs a handle opened for writing.
BOOL get_file_time(HANDLE file, FILETIME* creation, FILETIME* last_access, FILETIME* last_write);
BOOL set_file_time(HANDLE file, const FILETIME* creation, const FILETIME* last_access, const FILETIME* last_write);

// ---- names
DWORD get_file_attributes(std::u16string_view path);  // INVALID_FILE_ATTRIBUTES on failure
BOOL set_file_attributes(std::u16string_view path, DWORD attributes);
BOOL create_directory(std::u16string_view path);
BOOL remove_directory(std::u16string_view path);  // only an empty folder
BOOL delete_file(std::u16string_view path);
BOOL copy_file(std::u16string_view source, std::u16string_view target, BOOL fail_if_exists);
// Renames a file or folder; the target must not exist (a change of case only is fine).
BOOL move_file(std::u16string_view source, std::u16string_view target);
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// move_file, or with MOVEFILE_REPLACE_EXISTING a file moved over an existing file in one
// step (not a read-only or open one): the target name always names the old file or the
// new one.
BOOL move_file_ex(std::u16string_view source, std::u16string_view target, DWORD flags);
// Bytes free and the size of the store holding `folder` (empty: the root).
BOOL get_disk_free_space_ex(std::u16string_view folder, std::uint64_t* free_to_caller, std::uint64_t* total_bytes,
                            std::uint64_t* total_free);

// ---- search
struct WIN32_FIND_DATA {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD dwOID = 0;
    char16_t cFileName[MAX_PATH] = {};
};

// `pattern` is a folder and a name in which "*" and "?" match without regard to case
// ("*.*" matches every name). Entries come sorted by name; "." and ".." never.
HANDLE find_first_file(std::u16string_view pattern, WIN32_FIND_DATA* data);
BOOL find_next_file(HANDLE search, WIN32_FIND_DATA* data);  // ERROR_NO_MORE_FILES at the end
BOOL find_close(HANDLE search);

class Device;
// Puts a file on the device from the host side, as an installer leaves it: its folders
// made, a file already there replaced. Takes no handle, so what the device numbers
// afterwards is the same with or without it.
void install_file(Device& device, std::u16string_view path, std::string_view contents);

}  // namespace ce
