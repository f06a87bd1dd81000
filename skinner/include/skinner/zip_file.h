// Read-only access to the stored entries of a ZIP archive, found by their local
// headers. Nothing is decompressed and the central directory is never read. Opening
// walks the headers front to back once, reading the file in large blocks, into an
// index of the entries; the walk ends at a compressed entry, a damaged header or an
// entry without a name. Finding the skin among the entries is the property tree's
// business.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "utility/os_file.h"

namespace liba {

struct ZipIndex;

class ZipFile : public ResourceReaderWriterBase {
public:
    // Takes the index another ZipFile shares for this path (see share_index) while the
    // file's size and last write time are still those it was made from; else walks.
    explicit ZipFile(std::u16string_view path);

    // The next stored entry's name in archive order (valid until the next call), which
    // becomes the current entry; empty when the walk has no more entries.
    std::u16string_view next_entry();
    // The first entry whose name is the same path (as os::same_path compares).
    bool find_entry(std::u16string_view name);

    // Lets ZipFiles opened on the same unchanged file while the returned handle lives
    // (a loaded skin's pictures) use this archive's index instead of walking again.
    std::shared_ptr<const ZipIndex> share_index() const;

    // Within the current entry.
    std::uint32_t read(void* buffer, std::uint32_t count) override;
    std::uint32_t skip(std::int32_t count) override;
    std::uint32_t size() override { return entry_size_; }
    bool seek(std::uint32_t offset) override;
    std::uint32_t tell() override { return position_; }
    // Archives are never written.
    std::uint32_t write(const void*, std::uint32_t) override { return 0; }

private:
    void enter(std::size_t entry);

    os::File file_;
    std::shared_ptr<const ZipIndex> index_;
    // The archive's path, then each name sought, folded as the index folds its names:
    // one buffer for them all.
    std::u16string folded_;
    std::u16string name_;   // the name next_entry gave last
    std::size_t next_ = 0;  // the entry next_entry gives
    std::uint32_t position_ = 0;
    std::uint32_t entry_start_ = 0;
    std::uint32_t entry_size_ = 0;
};

}  // namespace liba
