// A device file behind both byte-stream interfaces, the CRC-32 of a file, and the
// file entry: queries and operations on one path (attributes, size, time, copy,
// move, delete). Paths may begin with a path macro; what files hold is the callers'
// business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ce/files.h"
#include "ce/types.h"
#include "utility/date_time.h"
#include "utility/octet_stream.h"

namespace os {

class File : public liba::ResourceReaderWriterBase {
public:
    static constexpr int kRead = 0;    // an existing file
    static constexpr int kCreate = 1;  // a new or emptied file, for writing
    static constexpr int kAppend = 2;  // writing at the end, made when missing
    // Any other mode: reading and writing, made when missing.

    // A file that does not open records "can't open file".
    File(std::u16string_view path, int mode);
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::uint32_t read(void* buffer, std::uint32_t count) override;
    std::uint32_t skip(std::int32_t count) override;
    std::uint32_t write(const void* buffer, std::uint32_t count) override;
    std::uint32_t size() override;
    bool seek(std::uint32_t offset) override;
    std::uint32_t tell() override;
    void flush();
    // The last write time as the device keeps it (a FILETIME's value); 0 when unknown.
    std::uint64_t write_time();
    // Closes the file now; later operations do nothing.
    void close();

private:
    bool usable() { return good() && handle_ != ce::INVALID_HANDLE_VALUE; }
    ce::HANDLE handle_ = ce::INVALID_HANDLE_VALUE;
};

// CRC-32 of the whole file; 0 for a file that does not open (as for an empty one).
std::uint32_t file_crc32(std::u16string_view path);
bool delete_file(std::u16string_view path);
// Gives `path` the `size` bytes at `data` whole or not at all: they are written and
// flushed beside it first (`path` + ".new", with `attributes`), then moved over it in
// one step. False, with nothing left beside it, when either step fails.
bool replace_file(std::u16string_view path, const void* data, std::size_t size, ce::DWORD attributes);
// Bytes free for the caller on the store holding `path`; 0 on failure.
double free_space(std::u16string_view path);

// One path, looked up once when made. Operations record the device's last error.
class FileEntry {
public:
    explicit FileEntry(std::u16string_view path);

    bool exists() const { return attributes_ != ce::INVALID_FILE_ATTRIBUTES; }
    bool is_folder() const { return exists() && (attributes_ & ce::FILE_ATTRIBUTE_DIRECTORY); }
    bool is_read_only() const { return exists() && (attributes_ & ce::FILE_ATTRIBUTE_READONLY); }
    ce::DWORD size() const { return size_; }
    // Last write time, local.
    const liba::DateTime& last_write_time() const { return last_write_; }
    ce::DWORD last_error() const { return last_error_; }

    bool create_folder(std::u16string_view name);
    bool set_read_only(bool read_only);
    bool remove();
    bool copy_to(std::u16string_view target);  // overwrites
    bool move_to(std::u16string_view target);

private:
    bool record(ce::BOOL ok);
    std::u16string path_;
    ce::DWORD attributes_ = ce::INVALID_FILE_ATTRIBUTES;
    ce::DWORD size_ = 0;
    liba::DateTime last_write_;
    ce::DWORD last_error_ = 0;
};

}  // namespace os
