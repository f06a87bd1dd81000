// One text passed between programs through named shared memory: a 4-byte byte length L,
// then L bytes of UTF-16 without a terminator. The recorder writes a macro's name into
// the exchange buffer; the resident program reads it after the recorder's end event.
// No lock: the event that follows a write orders it before the read.
#pragma once

#include <string_view>

#include "ce/types.h"

namespace engine {

inline constexpr char16_t kExchangeBufferName[] = u"KoruReplaykit_ExchangeBuffer";
inline constexpr ce::DWORD kExchangeBufferSize = 520;

class SharedBuffer {
public:
    // Creates or opens the named paging-file mapping of `size` bytes and maps it whole;
    // the view keeps the memory alive, so the mapping handle is closed at once.
    SharedBuffer(std::u16string_view name, ce::DWORD size);
    virtual ~SharedBuffer();
    SharedBuffer(const SharedBuffer&) = delete;
    SharedBuffer& operator=(const SharedBuffer&) = delete;

    // False without a view or when the text does not fit in size - 4 bytes.
    bool Write(std::u16string_view text);
    // Copies the stored text's L bytes to `destination` (no terminator; the caller clears
    // it first). False without a view, when L exceeds `capacity`, or when the stored L
    // cannot be a text of this buffer (odd, or past size - 4): the memory is another
    // program's to write, so it is checked before any byte is copied.
    bool Read(void* destination, ce::DWORD capacity) const;

private:
    unsigned char* view_ = nullptr;
    ce::DWORD size_ = 0;
};

}  // namespace engine
