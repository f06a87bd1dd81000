/*
 * Keeps a named shared memory block holding a 4-byte length in bytes followed by that many bytes
 * of UTF-16 text. A 64-byte buffer holds up to 30 characters.
 */
#include "engine/shared_buffer.h"

#include <cstdint>
#include <cstring>

#include "ce/kernel.h"

namespace engine {

namespace {
constexpr ce::DWORD kLengthBytes = 4;
}

SharedBuffer::SharedBuffer(std::u16string_view name, ce::DWORD size) {
    // Too small even for the length: the buffer stays unmapped, and every Write and Read fails.
    if (size < kLengthBytes) return;
    const std::u16string mapping_name(name);
    const ce::HANDLE mapping = ce::create_file_mapping(ce::INVALID_HANDLE_VALUE, ce::PAGE_READWRITE, size,
                                                       mapping_name.c_str());
    if (!mapping) return;
    // Mapped by this object's size, not the mapping's: a mapping of the same name made
    // smaller elsewhere fails here instead of being written past its end.
    view_ = static_cast<unsigned char*>(ce::map_view_of_file(mapping, ce::FILE_MAP_WRITE, 0, size));
    // Only the view is kept; the mapping handle is closed at once.
    ce::close_handle(mapping);
    if (view_) size_ = size;
}

SharedBuffer::~SharedBuffer() {
    if (view_) ce::unmap_view_of_file(view_);
}

bool SharedBuffer::Write(std::u16string_view text) {
    if (!view_) return false;
    const std::size_t bytes = text.size() * sizeof(char16_t);
    if (bytes > size_ - kLengthBytes) return false;
    const std::uint32_t length = std::uint32_t(bytes);
    std::memcpy(view_, &length, kLengthBytes);
    std::memcpy(view_ + kLengthBytes, text.data(), bytes);
    return true;
}

bool SharedBuffer::Read(void* destination, ce::DWORD capacity) const {
    if (!view_) return false;
    std::uint32_t length = 0;
    std::memcpy(&length, view_, kLengthBytes);
    // The stored length is checked against the mapping, for evenness and against the caller's
    // capacity before any copy; no terminator is written.
    if (length > size_ - kLengthBytes || length % 2 != 0 || length > capacity) return false;
    std::memcpy(destination, view_ + kLengthBytes, length);
    return true;
}

}  // namespace engine
