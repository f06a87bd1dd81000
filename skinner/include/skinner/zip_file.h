// Read-only access to the stored entries of a ZIP archive, walked front to back by
// their local headers. Nothing is decompressed and the central directory is never
// read: a compressed entry ends the walk. Finding the skin among the entries is the
// property tree's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "utility/os_file.h"

namespace liba {

class ZipFile : public ResourceReaderWriterBase {
public:
    explicit ZipFile(std::u16string_view path);

    // The next stored entry's name, which becomes the current entry; empty when the
    // walk ends (no more headers, a damaged header, a compressed entry).
    std::u16string next_entry();
    // Walks from the first header to the entry whose name is the same path.
    bool find_entry(std::u16string_view name);

    // Within the current entry.
    std::uint32_t read(void* buffer, std::uint32_t count) override;
    std::uint32_t skip(std::int32_t count) override;
    std::uint32_t size() override { return entry_size_; }
    bool seek(std::uint32_t offset) override;
    std::uint32_t tell() override { return position_; }
    // Archives are never written.
    std::uint32_t write(const void*, std::uint32_t) override { return 0; }

private:
    os::File file_;
    std::uint32_t next_header_ = 0;
    std::uint32_t position_ = 0;
    std::uint32_t entry_start_ = 0;
    std::uint32_t entry_size_ = 0;
};

}  // namespace liba
