// Host files that hold the device's state (the registry, the attribute store): whole
// reads that tell a missing file from one that cannot be read, whole-file writes a
// crash leaves either old or new (temporary file, sync, rename), appends that reach
// the disk, and keeping a damaged file aside instead of overwriting it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ce::durable {

// 0 when read, ENOENT when missing, else the host's errno.
int read_file(const std::filesystem::path& file, std::string& bytes);

// Writes `bytes` to "<file>.tmp", syncs it (with `sync`), renames it over `file` and
// syncs the folder. 0 or errno; on failure the old file is untouched.
int write_atomically(const std::filesystem::path& file, std::string_view bytes, bool sync);
// The same for bytes made as they are written: `produce` hands them to its argument in
// pieces, each written at once, and returns 0 or the errno that piece writing gave it.
using Pieces = std::function<int(const std::function<int(std::string_view)>& write)>;
int write_atomically(const std::filesystem::path& file, const Pieces& produce, bool sync);

// Writes all of `bytes` at the end of an open file, then syncs its data (with `sync`).
// 0 or errno.
int append(int fd, std::string_view bytes, bool sync);

// Makes `copy` a second name of `file` as it stands (a hard link made beside it, then
// renamed over `copy`): a later atomic write of `file` leaves `copy` as it was. 0 or
// errno.
int keep_copy(const std::filesystem::path& file, const std::filesystem::path& copy);

// Renames a damaged file to the first free "<file>.bad", "<file>.bad1", ...; returns
// the new path, empty when it could not be moved.
std::filesystem::path set_aside(const std::filesystem::path& file);

// Removes "<file>.tmp" left by a write that never finished.
void remove_leftover(const std::filesystem::path& file);

// The host's text for errno `e` ("Permission denied").
std::string error_text(int e);

// 64-bit FNV-1a: a checksum that tells a torn or edited record from a whole one. Bytes
// checked in pieces: each piece's checksum started from the one before.
inline constexpr std::uint64_t kChecksumStart = 0xcbf29ce484222325ull;
std::uint64_t checksum(std::string_view bytes, std::uint64_t start = kChecksumStart);
// The checksum as 16 lower-case hex digits, as the files write it.
std::string checksum_text(std::string_view bytes);
std::string checksum_text(std::uint64_t sum);

}  // namespace ce::durable
