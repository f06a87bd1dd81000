/*
 * Caches whole file contents by device key and checks each cached copy against a fresh fstat of
 * the handle being read. The read itself runs outside the lock. The result is stored only when the
 * file is small and no writer is open on it. writer_opened and writer_closed keep a count per key,
 * and drop removes a key together with every key below it.
 */
#include "files/contents_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/path_map.h"

namespace ce::files {
namespace {

// Only small files are kept, and only so many of them.
constexpr off_t kMaxKeptSize = 1 << 20;
constexpr std::size_t kMaxKept = 64;

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

Contents read_whole(int fd, off_t size) {
    // If the file ends early or pread fails, the buffer is cut down to the bytes actually read.
    auto bytes = std::make_shared<std::vector<std::byte>>(std::size_t(size));
    std::size_t got = 0;
    while (got < bytes->size()) {
        ssize_t n = ::pread(fd, bytes->data() + got, bytes->size() - got, off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    bytes->resize(got);
    return bytes;
}

}  // namespace

bool ContentsCache::Stamp::operator==(const Stamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && same_time(modified, o.modified) &&
           same_time(changed, o.changed);
}

Contents ContentsCache::read(const std::u16string& key, int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return nullptr;
    const Stamp stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    {
        std::lock_guard lk(mu_);
        auto it = entries_.find(key);
        // A stored copy is used only when the device, inode, size and both times all match. Even a
        // change to the file's metadata therefore forces a fresh read.
        if (it != entries_.end() && it->second.stamp == stamp && !writers_.contains(key)) return it->second.bytes;
    }
    Contents bytes = read_whole(fd, st.st_size);
    std::lock_guard lk(mu_);
    if (st.st_size > kMaxKeptSize || writers_.contains(key)) return bytes;
    // There is no eviction per entry: once 64 entries are held, the next store empties the whole
    // map first.
    if (entries_.size() >= kMaxKept) entries_.clear();
    entries_[key] = {stamp, bytes};
    return bytes;
}

void ContentsCache::writer_opened(const std::u16string& key) {
    std::lock_guard lk(mu_);
    ++writers_[key];
    entries_.erase(key);
}

void ContentsCache::writer_closed(const std::u16string& key) {
    std::lock_guard lk(mu_);
    auto it = writers_.find(key);
    if (it != writers_.end() && --it->second == 0) writers_.erase(it);
}

void ContentsCache::drop(std::u16string_view key) {
    std::lock_guard lk(mu_);
    for (auto it = entries_.lower_bound(key); it != entries_.end() && it->first.starts_with(key);)
        it = key_within(it->first, key) ? entries_.erase(it) : std::next(it);
}

}  // namespace ce::files
