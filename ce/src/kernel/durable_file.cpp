#include "kernel/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ce::durable {
namespace {

// write may take fewer bytes than asked, so it loops over the rest and retries on EINTR. A
// zero-byte write becomes EIO, so the loop cannot spin forever.
int write_fully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        bytes.remove_prefix(std::size_t(n));
    }
    return 0;
}

std::filesystem::path with_suffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

}  // namespace

// Reads to end of file in 64 KiB chunks. On a read error it returns errno, and `bytes` keeps
// whatever was read before the error.
int read_file(const std::filesystem::path& file, std::string& bytes) {
    bytes.clear();
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buffer[65536];
    int error = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return error;
}

int write_atomically(const std::filesystem::path& file, std::string_view bytes, bool sync) {
    return write_atomically(
        file, [bytes](const auto& write) { return write(bytes); }, sync);
}

int write_atomically(const std::filesystem::path& file, const Pieces& produce, bool sync) {
    const std::filesystem::path tmp = with_suffix(file, ".tmp");
    // O_TRUNC overwrites a temporary left by an earlier crash instead of appending to it.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = produce([fd](std::string_view bytes) { return write_fully(fd, bytes); });
    // The sync comes before the rename, so the name never points at data not yet on disk. A failed
    // close counts as an error too.
    if (!error && sync && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(tmp.c_str(), file.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(tmp.c_str());
        return error;
    }
    // Syncing the folder makes the rename itself last. Failing to open or sync the folder is
    // ignored, and 0 is still returned.
    if (sync) {
        int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return 0;
}

int append(int fd, std::string_view bytes, bool sync) {
    if (int error = write_fully(fd, bytes)) return error;
    return sync && ::fdatasync(fd) != 0 ? errno : 0;
}

// A stale temporary is removed first because link fails when its target exists. The final unlink
// clears the temporary when the rename failed, or when copy and file were already one file.
int keep_copy(const std::filesystem::path& file, const std::filesystem::path& copy) {
    const std::filesystem::path tmp = with_suffix(copy, ".tmp");
    ::unlink(tmp.c_str());
    if (::link(file.c_str(), tmp.c_str()) != 0) return errno;
    // When `copy` already is `file` the rename does nothing and leaves the new name.
    const int error = ::rename(tmp.c_str(), copy.c_str()) == 0 ? 0 : errno;
    ::unlink(tmp.c_str());
    return error;
}

std::filesystem::path set_aside(const std::filesystem::path& file) {
    for (int i = 0; i < 10000; ++i) {
        std::filesystem::path bad = with_suffix(file, i ? ".bad" + std::to_string(i) : ".bad");
        std::error_code ec;
        // A name whose existence cannot be checked is skipped like a taken one. A failed rename,
        // by contrast, gives up at once with an empty path.
        if (std::filesystem::exists(bad, ec) || ec) continue;
        std::filesystem::rename(file, bad, ec);
        return ec ? std::filesystem::path() : bad;
    }
    return {};
}

void remove_leftover(const std::filesystem::path& file) { ::unlink(with_suffix(file, ".tmp").c_str()); }

std::string error_text(int e) { return std::strerror(e); }

// FNV-1a: xor in each byte, then multiply by the FNV prime. Chaining holds: checksum(b,
// checksum(a)) equals checksum(a followed by b).
std::uint64_t checksum(std::string_view bytes, std::uint64_t start) {
    std::uint64_t h = start;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string checksum_text(std::string_view bytes) { return checksum_text(checksum(bytes)); }

std::string checksum_text(std::uint64_t v) {
    std::string out(16, '0');
    // Fills from the last digit, four bits at a time, zero-padded: 0x1f becomes
    // "000000000000001f".
    for (int i = 15; i >= 0; --i, v >>= 4) out[std::size_t(i)] = "0123456789abcdef"[v & 0xF];
    return out;
}

}  // namespace ce::durable
