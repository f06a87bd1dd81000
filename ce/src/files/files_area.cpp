/*
 * Keeps the device's files in a host folder and carries what the host cannot hold: kept attributes
 * and creation times. These live in a map that is loaded from the store file at start, saved at
 * once when attributes change, and otherwise saved on idle or at shutdown. Open handles are
 * FileObjects, listed per folded key as weak references in open_, which the sharing and busy
 * checks walk and prune. growth tracks bytes added against the profile's free space. Read-only
 * descriptors return to a kept pool when their handle dies, for later opens of the same file;
 * handles with write access register with the contents cache.
 */
#include "files/files_area.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ce/device_path.h"
#include "ce/text.h"
#include "files/special_folders.h"
#include "kernel/durable_file.h"

namespace ce::files {
namespace fs = std::filesystem;

// Host errors not listed here, such as EACCES, become ERROR_ACCESS_DENIED.
DWORD error_from_errno(int e) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ERROR_DISK_FULL;
        case ENAMETOOLONG:
            return ERROR_INVALID_NAME;
        default:
            return ERROR_ACCESS_DENIED;
    }
}

namespace {

constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;  // 1970-01-01 in 100 ns units
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Loops over partial writes. An error or a zero-byte write returns false.
bool write_fully(int fd, const char* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
        offset += std::uint64_t(n);
    }
    return true;
}

// Errors from creating the folder are ignored here; opening the folder afterwards reports them
// through root_.error().
fs::path made_folder(fs::path folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

}  // namespace

std::uint64_t to_file_time(const struct timespec& t) {
    // tv_nsec is cut to 100 ns units, so {1, 250} gives 10000002 ticks past the 1970 mark. Results
    // before the FILETIME epoch are clamped to 0.
    std::int64_t v = std::int64_t(t.tv_sec) * kTicksPerSecond + t.tv_nsec / 100 + kUnixEpochAsFileTime;
    return v < 0 ? 0 : std::uint64_t(v);
}

struct timespec to_timespec(std::uint64_t file_time) {
    std::int64_t d = std::int64_t(file_time) - kUnixEpochAsFileTime;
    std::int64_t sec = d / kTicksPerSecond, rem = d % kTicksPerSecond;
    // This is floor division: one tick before 1970 gives sec -1 and nsec 999999900, not sec 0 with
    // a negative nsec.
    if (rem < 0) {
        rem += kTicksPerSecond;
        --sec;
    }
    struct timespec t {};
    t.tv_sec = time_t(sec);
    t.tv_nsec = long(rem * 100);
    return t;
}

FileObject::FileObject(int fd, DWORD access, DWORD share, std::u16string key, const struct stat& opened,
                       std::shared_ptr<ContentsCache> cache, std::shared_ptr<KeptDescriptors> kept)
    : fd(fd),
      access(access),
      share(share),
      key(std::move(key)),
      opened(opened),
      cache_(std::move(cache)),
      kept_(std::move(kept)) {
    // Every handle with write access registers as a writer, so the cache never serves a stored
    // copy while such a handle is open.
    if (access & GENERIC_WRITE) cache_->writer_opened(this->key);
}

FileObject::~FileObject() {
    // Writers close their descriptor. Readers hand theirs to the kept pool under the device and
    // inode seen at open, for a later read-only open of the same file.
    if (access & GENERIC_WRITE) {
        ::close(fd);
        cache_->writer_closed(key);
    } else {
        kept_->give(fd, opened.st_dev, opened.st_ino);
    }
}

struct stat FileObject::host_stat() const {
    // A handle that only reads and does not share writing returns the stat taken at open. Any
    // other handle asks the host again, and a failed fstat gives zeroed fields.
    if ((access & kReadWrite) == GENERIC_READ && !(share & FILE_SHARE_WRITE)) return opened;
    struct stat st {};
    ::fstat(fd, &st);
    return st;
}

std::shared_ptr<const std::vector<std::byte>> FileObject::contents() {
    // Only readable handles get contents, and the cache checks them against the file's current
    // stat.
    return access & GENERIC_READ ? cache_->read(key, fd) : nullptr;
}

FilesArea::FilesArea(Device& device)
    : device_(device),
      core_(device.core()),
      root_(made_folder(device.config().root / "files")),
      store_file_(device.config().root / "attributes.dat") {
    // A root folder that cannot be opened stops the boot.
    if (root_.error())
        throw BootError(root_.path().string() + " cannot be opened: " + durable::error_text(root_.error()));
    load();
    std::lock_guard lk(mu);
    for (const auto& folder : kSpecialFolders) make_folders(folder.path);
    make_folders(device.profile().my_documents);
    for (const auto& card : device.profile().storage_cards) {
        Resolved r;
        // The card must be a single part directly under the root, so rfind finding the only
        // backslash at index 0 is required.
        std::u16string path = u"\\" + card.name;
        // A card is a folder of the root; a name that is not one is ignored.
        if (resolve(path, r) == ERROR_SUCCESS && !r.is_root() && r.device.rfind(u'\\') == 0) make_folders(r.device);
    }
}

void FilesArea::load() {
    durable::remove_leftover(store_file_);
    std::string bytes, problem;
    // A missing store means there is no metadata yet. Any other read error stops the boot.
    if (int error = durable::read_file(store_file_, bytes); error == ENOENT) {
        return;
    } else if (error) {
        throw BootError(store_file_.string() + " cannot be read: " + durable::error_text(error));
    }
    meta_ = parse_attribute_store(bytes, &problem);
    if (problem.empty()) return;
    // A damaged store is moved aside and reported. Its readable entries are marked for saving, so
    // the next save writes a sound store in its place.
    const fs::path bad = durable::set_aside(store_file_);
    const std::string where = bad.empty() ? "could not be kept aside" : "kept as " + bad.string();
    device_.report("attributes-corrupt",
                   store_file_.string() + " is damaged (" + problem + "); " + where + "; " +
                       std::to_string(meta_.size()) + " readable entries kept",
                   false);
    dirty_ = true;
}

std::function<void()> FilesArea::on_idle() {
    if (!dirty_) return {};
    return [this] {
        std::lock_guard lk(mu);
        // dirty_ is checked again under the lock, because a save may have run between handing out
        // the task and running it.
        if (dirty_) save();
    };
}

void FilesArea::on_shutdown() {
    std::lock_guard lk(mu);
    if (dirty_) save();
}

FilesArea* FilesArea::current() {
    Device* d = Device::current();
    return d ? &d->area<FilesArea>() : nullptr;
}

void FilesArea::save() {
    const int error = durable::write_atomically(store_file_, format_attribute_store(meta_),
                                                device_.config().sync_writes);
    // A failed save leaves dirty_ set, so a later idle retries. Only the first failure in a row is
    // reported, and a success clears failing_.
    dirty_ = error != 0;
    if (error && !failing_)
        device_.report("attributes-save-failed",
                       store_file_.string() + " could not be written: " + durable::error_text(error), true);
    failing_ = error != 0;
}

bool FilesArea::is_card(std::u16string_view key) {
    // Card names are folded the same way as keys before they are compared.
    for (const auto& card : device_.profile().storage_cards)
        if (device_path_key(u"\\" + card.name) == key) return true;
    return false;
}

DWORD FilesArea::attributes_of(const Resolved& r) {
    // The root is a bare directory. Other folders add their kept bits, plus TEMPORARY when they
    // belong to a card. A file without kept bits reports NORMAL.
    if (r.is_root()) return FILE_ATTRIBUTE_DIRECTORY;
    DWORD kept = meta(r.key).attributes;
    if (r.state == Resolved::State::Directory)
        return FILE_ATTRIBUTE_DIRECTORY | kept | (is_card(r.key) ? FILE_ATTRIBUTE_TEMPORARY : 0);
    return kept ? kept : FILE_ATTRIBUTE_NORMAL;
}

void FilesArea::fill_find_data(const Resolved& r, std::u16string_view name, WIN32_FIND_DATA& out) {
    out = WIN32_FIND_DATA{};
    // A failed stat leaves zeroed times and sizes.
    struct stat st {};
    ::stat(r.host.c_str(), &st);
    out.dwFileAttributes = attributes_of(r);
    std::uint64_t write = to_file_time(st.st_mtim), access = to_file_time(st.st_atim);
    std::uint64_t created = meta(r.key).created;
    // A creation time of 0 is unknown and shows as the write time.
    if (created == 0) created = write;
    auto set = [](FILETIME& ft, std::uint64_t v) {
        ft.dwLowDateTime = DWORD(v);
        ft.dwHighDateTime = DWORD(v >> 32);
    };
    set(out.ftCreationTime, created);
    set(out.ftLastAccessTime, access);
    set(out.ftLastWriteTime, write);
    if (r.state == Resolved::State::File) {
        out.nFileSizeLow = DWORD(std::uint64_t(st.st_size));
        out.nFileSizeHigh = DWORD(std::uint64_t(st.st_size) >> 32);
    }
    // The name is cut to MAX_PATH - 1 characters to leave room for the terminator.
    std::size_t n = std::min<std::size_t>(name.size(), MAX_PATH - 1);
    name.copy(out.cFileName, n);
    out.cFileName[n] = 0;
}

FileMeta FilesArea::meta(std::u16string_view key) const {
    auto it = meta_.find(key);
    // An unknown key reads as all zero, the same as an erased entry.
    return it == meta_.end() ? FileMeta{} : it->second;
}

void FilesArea::set_meta(const std::u16string& key, FileMeta m, bool persist) {
    // An unchanged value neither saves nor marks the area dirty.
    if (meta(key) == m) return;
    // All-zero entries are erased rather than kept, matching the store, which never writes them.
    if (m.attributes == 0 && m.created == 0)
        meta_.erase(key);
    else
        meta_[key] = m;
    if (persist)
        save();
    else
        dirty_ = true;
}

void FilesArea::born(const std::u16string& key, DWORD attributes) {
    forget(key);  // whatever an earlier file of that name left behind
    // The entry is saved at once only when there are attributes to keep. A bare creation time
    // waits for the next idle save.
    set_meta(key, {attributes & kKeptAttributes, now()}, (attributes & kKeptAttributes) != 0);
}

void FilesArea::forget(std::u16string_view key) {
    contents->drop(key);
    bool had_attributes = false, any = false;
    // starts_with finds the candidates and key_within keeps only the key and its descendants, so
    // forgetting \a leaves \ab alone.
    for (auto it = meta_.lower_bound(key); it != meta_.end() && it->first.starts_with(key);) {
        if (!key_within(it->first, key)) {
            ++it;
            continue;
        }
        had_attributes |= it->second.attributes != 0;
        any = true;
        it = meta_.erase(it);
    }
    // Losing attributes is saved at once, while losing creation times only marks the area dirty.
    if (had_attributes)
        save();
    else if (any)
        dirty_ = true;
}

void FilesArea::rename_meta(std::u16string_view from, std::u16string_view to) {
    contents->drop(from);
    contents->drop(to);
    // Entries are collected first and inserted afterwards, so the scan never meets the new keys. A
    // collected key overwrites any entry already at its new name. For example, \a\x becomes \b\x
    // when \a moves to \b.
    std::vector<std::pair<std::u16string, FileMeta>> moved;
    for (auto it = meta_.lower_bound(from); it != meta_.end() && it->first.starts_with(from);) {
        if (!key_within(it->first, from)) {
            ++it;
            continue;
        }
        moved.emplace_back(std::u16string(to) + it->first.substr(from.size()), it->second);
        it = meta_.erase(it);
    }
    bool had_attributes = false;
    for (auto& [k, m] : moved) {
        had_attributes |= m.attributes != 0;
        meta_[k] = m;
    }
    if (had_attributes)
        save();
    else if (!moved.empty())
        dirty_ = true;
}

// Milliseconds times 10000 give 100 ns ticks, which are then offset to the FILETIME epoch.
std::uint64_t FilesArea::now() { return std::uint64_t(device_.unix_time_ms() * 10'000 + kUnixEpochAsFileTime); }

bool FilesArea::share_conflict(std::u16string_view key, DWORD access, DWORD share) {
    // A request without read or write access never conflicts, and open handles without either are
    // ignored.
    if (!(access & kReadWrite)) return false;
    auto [first, last] = open_.equal_range(key);
    for (auto it = first; it != last;) {
        auto f = it->second.lock();
        ++it;
        if (!f || !(f->access & kReadWrite)) continue;
        // Each side must share what the other does. An open handle that shares only reading blocks
        // a new writer, and a new handle that shares only reading is blocked by open writers.
        if ((access & GENERIC_READ) && !(f->share & FILE_SHARE_READ)) return true;
        if ((access & GENERIC_WRITE) && !(f->share & FILE_SHARE_WRITE)) return true;
        if ((f->access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
        if ((f->access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
    }
    return false;
}

bool FilesArea::busy(std::u16string_view key) {
    // Dead entries met during the scan are erased. Any live handle on the key or below it makes
    // the key busy.
    for (auto it = open_.lower_bound(key); it != open_.end() && it->first.starts_with(key);) {
        if (it->second.expired()) {
            it = open_.erase(it);
            continue;
        }
        if (key_within(it->first, key)) return true;
        ++it;
    }
    return false;
}

HANDLE FilesArea::add_handle(std::shared_ptr<KernelObject> object) {
    Thread* t = this_thread_or_null();
    // The handle is recorded under the calling thread's process id, or under 0 when there is none.
    DWORD pid = t && t->process ? t->process->pid : 0;
    std::lock_guard g(core_.mu);
    return core_.add_handle(std::move(object), pid);
}

std::shared_ptr<FileObject> FilesArea::open_file(const Resolved& r, DWORD access, DWORD share, int host_flags,
                                                 DWORD& error) {
    // The file as resolve found it: a descriptor kept for it still reads it.
    struct stat opened = r.host_stat;
    // Only read-only opens of an existing file may reuse a kept descriptor, matched by the device
    // and inode that resolve saw.
    const bool reading = r.state == Resolved::State::File && !(access & GENERIC_WRITE);
    int fd = reading ? kept->take(opened.st_dev, opened.st_ino) : -1;
    if (fd < 0) {
        host_flags |= O_CLOEXEC | ((access & GENERIC_WRITE) ? O_RDWR : O_RDONLY);
        // Reading must not move the host's access time: it is the device's.
        fd = ::open(r.host.c_str(), host_flags | O_NOATIME, 0666);
        // O_NOATIME is refused with EPERM for files the process does not own, so the open is tried
        // again without it.
        if (fd < 0 && errno == EPERM) fd = ::open(r.host.c_str(), host_flags, 0666);
        if (fd < 0) {
            error = error_from_errno(errno);
            return nullptr;
        }
        ::fstat(fd, &opened);
    }
    // The entry of a file of that name closed since takes the new one, so a name has as
    // many entries as it ever had open files at once.
    const auto [first, last] = open_.equal_range(r.key);
    const auto closed = std::find_if(first, last, [](const auto& e) { return e.second.expired(); });
    auto f = std::make_shared<FileObject>(fd, access, share, r.key, opened, contents, kept);
    if (closed != last)
        closed->second = f;
    else
        open_.emplace_hint(last, f->key, f);
    return f;
}

std::uint64_t FilesArea::free_bytes() {
    // Free room is the profile's figure less growth, never below 0: 1000 free with growth 1200
    // reports 0.
    std::int64_t free = std::int64_t(device_.profile().free_space_bytes) - growth;
    return free < 0 ? 0 : std::uint64_t(free);
}

std::uint64_t FilesArea::used_bytes() {
    std::uint64_t used = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root_.path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code size_ec;
        if (it->is_regular_file(size_ec)) used += it->file_size(size_ec);
    }
    return used;
}

DWORD FilesArea::read_all(std::u16string_view path, std::size_t limit, std::string& out) {
    Resolved r;
    if (DWORD e = resolve(path, r)) return e;
    if (!r.exists()) return not_found_error(r);
    if (r.state == Resolved::State::Directory) return ERROR_ACCESS_DENIED;
    if (share_conflict(r.key, GENERIC_READ, FILE_SHARE_READ)) return ERROR_SHARING_VIOLATION;
    int fd = ::open(r.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return error_from_errno(errno);
    out.clear();
    char buf[4096];
    DWORD error = ERROR_SUCCESS;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = error_from_errno(errno);
        if (n <= 0) break;
        // A file larger than limit stops the read with ERROR_BAD_FORMAT, and the bytes read so far
        // stay in out.
        if (out.size() + std::size_t(n) > limit) {
            error = ERROR_BAD_FORMAT;  // bigger than anything the caller reads
            break;
        }
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return error;
}

DWORD FilesArea::write_all(std::u16string_view path, std::string_view bytes, bool replace, bool folders) {
    Resolved r;
    if (DWORD e = resolve(path, r)) return e;
    // With folders set, missing parent folders are made and the name is resolved again.
    if (folders && r.state == Resolved::State::NoParent) {
        if (DWORD e = make_folders(device_path_folder(r.device))) return e;
        resolve(path, r);
    }
    if (r.state == Resolved::State::NoParent) return ERROR_PATH_NOT_FOUND;
    if (r.state == Resolved::State::Directory) return ERROR_ACCESS_DENIED;
    bool existed = r.state == Resolved::State::File;
    struct stat st {};
    if (existed) {
        if (!replace) return ERROR_FILE_EXISTS;
        // An existing file is replaced only when replace is set and nothing is open on it or below
        // it.
        if (busy(r.key)) return ERROR_SHARING_VIOLATION;
        ::stat(r.host.c_str(), &st);
    }
    // Only net growth needs room; for a new file the old size stays 0.
    std::int64_t grows = std::int64_t(bytes.size()) - std::int64_t(st.st_size);
    if (grows > 0 && std::uint64_t(grows) > free_bytes()) return ERROR_DISK_FULL;
    int fd = ::open(r.host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return error_from_errno(errno);
    bool ok = write_fully(fd, bytes.data(), bytes.size(), 0);
    struct timespec t = to_timespec(now());
    struct timespec times[2] = {t, t};
    ::futimens(fd, times);
    struct stat after {};
    ::fstat(fd, &after);
    ::close(fd);
    // growth uses the size the host reports after writing, so a short write counts only the bytes
    // that were actually written.
    growth += std::int64_t(after.st_size) - std::int64_t(st.st_size);
    contents->drop(r.key);
    // A new file gets a creation time, while a replaced one keeps its metadata.
    if (!existed) born(r.key, 0);
    return ok ? ERROR_SUCCESS : ERROR_DISK_FULL;
}

DWORD FilesArea::make_folders(std::u16string_view folder) {
    std::u16string norm = normalize_device_path(folder);
    // Each prefix of the normalized path is resolved in turn: for \a\b\c that is \a, then \a\b,
    // then \a\b\c. Missing folders are made and recorded, and a file along the way stops the walk.
    for (std::size_t end = norm.find(u'\\', 1);; end = norm.find(u'\\', end + 1)) {
        Resolved r;
        if (DWORD e = resolve(norm.substr(0, end), r)) return e;
        if (r.state == Resolved::State::File || r.state == Resolved::State::NoParent) return ERROR_PATH_NOT_FOUND;
        if (r.state == Resolved::State::Missing) {
            std::error_code ec;
            // create_directory returning false without an error means the folder already exists,
            // which is accepted.
            if (!fs::create_directory(r.host, ec) && ec) return error_from_errno(ec.value());
            born(r.key, 0);
        }
        if (end == std::u16string::npos) return ERROR_SUCCESS;
    }
}

}  // namespace ce::files
