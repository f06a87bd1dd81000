#include "skinner/zip_file.h"

#include <algorithm>

#include "ce/text.h"
#include "utility/path_text.h"

namespace liba {
namespace {

constexpr std::uint32_t kSignature = 0x04034B50;
constexpr std::uint32_t kHeaderSize = 30;

std::uint32_t word_at(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint32_t half_at(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }

}  // namespace

ZipFile::ZipFile(std::u16string_view path) : file_(path, os::File::kRead) {
    if (!file_.good()) add_error(u"can't open file");
}

std::u16string ZipFile::next_entry() {
    // Every position is checked against the file's size in 64 bits, so a damaged
    // header can neither point backwards (a loop) nor claim bytes the file lacks.
    const std::uint64_t file_size = file_.size();
    std::uint8_t header[kHeaderSize];
    if (!good() || !file_.seek(next_header_) || file_.read(header, kHeaderSize) != kHeaderSize ||
        word_at(header) != kSignature)
        return {};
    const std::uint32_t method = half_at(header + 8);
    const std::uint32_t compressed = word_at(header + 18), size = word_at(header + 22);
    const std::uint32_t name_length = half_at(header + 26), extra_length = half_at(header + 28);
    std::string name(name_length, '\0');
    if (file_.read(name.data(), name_length) != name_length) return {};
    const std::uint64_t start = std::uint64_t(next_header_) + kHeaderSize + name_length + extra_length;
    if (start > file_size || method != 0 || compressed != size) return {};
    const std::uint64_t next = start + size;
    if (next > file_size) return {};
    entry_start_ = std::uint32_t(start);
    entry_size_ = size;
    next_header_ = std::uint32_t(next);
    position_ = 0;
    file_.seek(entry_start_);
    name = name.substr(0, name.find('\0'));
    return ce::from_cp1252(name);
}

bool ZipFile::find_entry(std::u16string_view name) {
    next_header_ = 0;
    for (std::u16string entry = next_entry(); !entry.empty(); entry = next_entry())
        if (os::same_path(entry, name)) return true;
    entry_size_ = position_ = 0;
    return false;
}

std::uint32_t ZipFile::read(void* buffer, std::uint32_t count) {
    count = std::min(count, entry_size_ - position_);
    if (!good() || count == 0 || !file_.seek(entry_start_ + position_)) return 0;
    const std::uint32_t done = file_.read(buffer, count);
    position_ += done;
    return done;
}

std::uint32_t ZipFile::skip(std::int32_t count) {
    const std::int64_t target = std::clamp<std::int64_t>(std::int64_t(position_) + count, 0, entry_size_);
    const std::uint32_t moved = std::uint32_t(target > position_ ? target - position_ : position_ - target);
    position_ = std::uint32_t(target);
    return moved;
}

bool ZipFile::seek(std::uint32_t offset) {
    if (offset > entry_size_) return false;
    position_ = offset;
    return file_.seek(entry_start_ + offset);
}

}  // namespace liba
