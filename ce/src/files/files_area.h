// Device-wide state of the file system: where the files live on the host, the
// attribute store, the open files (for sharing rules) and the space accounting.
// Lock order: the area's `mu` first, the device lock (DeviceCore::mu) after it; no
// code holding the device lock takes `mu` (file objects need neither to close or to
// give their contents to a mapping).
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ce/files.h"
#include "files/attribute_store.h"
#include "files/contents_cache.h"
#include "files/kept_descriptors.h"
#include "files/path_map.h"
#include "kernel/core.h"

namespace ce::files {

inline constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                         FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY;
inline constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

// The device's error for a host error number (access denied for one it has no word for).
DWORD error_from_errno(int e);

// FILETIME (100 ns since 1601) <-> host time.
std::uint64_t to_file_time(const struct timespec& t);
struct timespec to_timespec(std::uint64_t file_time);

// An open file. The position is guarded by the area's lock; the descriptor is
// fixed for the object's life. `opened` is what the host said of the file at the open.
class FileObject final : public KernelObject {
public:
    FileObject(int fd, DWORD access, DWORD share, std::u16string key, const struct stat& opened,
               std::shared_ptr<ContentsCache> cache, std::shared_ptr<KeptDescriptors> kept);
    ~FileObject() override;
    std::shared_ptr<const std::vector<std::byte>> contents() override;
    // The file's size and times now. A handle that reads and shares the file for
    // reading alone keeps every writer out while it is open, so what the host said at
    // the open still holds; others ask the host.
    struct stat host_stat() const;

    const int fd;
    const DWORD access;
    const DWORD share;
    const std::u16string key;
    const struct stat opened;
    std::uint64_t position = 0;

private:
    // Shared: a handle may outlive the area.
    std::shared_ptr<ContentsCache> cache_;
    std::shared_ptr<KeptDescriptors> kept_;
};

// A search: its results, taken when it started.
class FindObject final : public KernelObject {
public:
    std::vector<WIN32_FIND_DATA> entries;
    std::size_t next = 0;
};

class FilesArea : public DeviceArea {
public:
    // Reads attributes.dat: a damaged one is kept aside and reported (its readable
    // entries kept); one that cannot be read, or a files folder that cannot be made
    // or opened, throws BootError.
    explicit FilesArea(Device& device);
    std::function<void()> on_idle() override;
    void on_shutdown() override;

    // The area of the calling thread's device; nullptr outside any device.
    static FilesArea* current();

    std::mutex mu;

    // The object of `h` when it is a T (`mu` held or not).
    template <class T>
    std::shared_ptr<T> object(HANDLE h) {
        std::lock_guard g(core_.mu);
        return core_.object_as<T>(h);
    }

    // ---- everything below: `mu` held
    DWORD resolve(std::u16string_view path, Resolved& out, bool wildcards = false) {
        return files::resolve(root_, path, out, wildcards);
    }
    // Attributes as programs see them (DIRECTORY, NORMAL, TEMPORARY of cards added).
    DWORD attributes_of(const Resolved& r);
    bool read_only(const Resolved& r) { return attributes_of(r) & FILE_ATTRIBUTE_READONLY; }
    bool is_card(std::u16string_view key);
    void fill_find_data(const Resolved& r, std::u16string_view name, WIN32_FIND_DATA& out);

    // Attribute store. `persist` saves now; otherwise the change is saved at the next
    // idle point.
    FileMeta meta(std::u16string_view key) const;
    void set_meta(const std::u16string& key, FileMeta m, bool persist);
    void born(const std::u16string& key, DWORD attributes);  // a new file or folder
    void forget(std::u16string_view key);                    // and everything inside it
    void rename_meta(std::u16string_view from, std::u16string_view to);
    std::uint64_t now();  // the device clock as FILETIME

    // Open files.
    bool share_conflict(std::u16string_view key, DWORD access, DWORD share);
    bool busy(std::u16string_view key);  // a file at or below key is open
    HANDLE add_handle(std::shared_ptr<KernelObject> object);
    // The file resolve found, open and among the open files; nullptr with `error` set
    // when the host refuses it. The caller gives it its handle.
    std::shared_ptr<FileObject> open_file(const Resolved& r, DWORD access, DWORD share, int host_flags, DWORD& error);
    // What create_file resolves into: kept, so that its texts keep their room.
    Resolved opening;

    // Bytes of files mapped read-only (its own lock; any thread).
    const std::shared_ptr<ContentsCache> contents = std::make_shared<ContentsCache>();
    // Descriptors of files lately read, for opening them again (its own lock).
    const std::shared_ptr<KeptDescriptors> kept = std::make_shared<KeptDescriptors>();

    // Space: the profile's free bytes at boot, less what the files grew since.
    std::uint64_t free_bytes();
    std::uint64_t used_bytes();
    std::int64_t growth = 0;

    // Whole-file helpers for shortcuts and installed files (sharing rules apply).
    DWORD read_all(std::u16string_view path, std::size_t limit, std::string& out);
    DWORD write_all(std::u16string_view path, std::string_view bytes, bool replace, bool make_folders);
    DWORD make_folders(std::u16string_view folder);  // creates what is missing

private:
    void load();
    void save();

    Device& device_;
    DeviceCore& core_;
    HostRoot root_;
    std::filesystem::path store_file_;
    MetaMap meta_;
    std::atomic<bool> dirty_ = false;  // read without `mu` at idle points
    bool failing_ = false;             // the last save failed and was reported
    std::multimap<std::u16string, std::weak_ptr<FileObject>, std::less<>> open_;
};

}  // namespace ce::files
