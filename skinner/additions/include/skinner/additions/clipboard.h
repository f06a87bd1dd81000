// The clipboard for the length of one object: a writer puts one block under one format,
// a reader looks at one format's block. Formats are named by a standard index (0 DIB,
// 1 RIFF, 2 text, 3 Unicode text) or by a registered name. The clipboard is opened
// without an owner window and closed again by the destructor.
#pragma once

#include <cstddef>
#include <string_view>

#include "ce/clipboard.h"

namespace skinner::additions {

// The platform's format number for a standard index; 0 (none) outside 0 to 3.
ce::UINT clipboard_format(int index);

class ClipboardWriter {
public:
    // Opens the clipboard and allocates `size` bytes, then empties the clipboard when
    // `empty_first` (not when the allocation failed).
    ClipboardWriter(int index, std::size_t size, bool empty_first);
    ClipboardWriter(std::u16string_view name, std::size_t size, bool empty_first);
    // Hands the block to the clipboard (a refused block is freed), then closes it.
    ~ClipboardWriter();
    ClipboardWriter(const ClipboardWriter&) = delete;
    ClipboardWriter& operator=(const ClipboardWriter&) = delete;

    bool opened() const { return opened_; }
    // The block to fill; none when the clipboard did not open or the allocation failed.
    void* data() const { return block_; }

private:
    void open(ce::UINT format, std::size_t size, bool empty_first);

    bool opened_ = false;
    ce::HLOCAL block_ = nullptr;
    ce::UINT format_ = 0;
};

class ClipboardReader {
public:
    explicit ClipboardReader(int index);
    explicit ClipboardReader(std::u16string_view name);
    ~ClipboardReader();
    ClipboardReader(const ClipboardReader&) = delete;
    ClipboardReader& operator=(const ClipboardReader&) = delete;

    bool opened() const { return opened_; }
    bool has_data() const { return block_ != nullptr; }
    // The block's size in bytes; 0 without data.
    std::size_t size() const;
    const void* data() const { return block_; }

private:
    void open(ce::UINT format);

    bool opened_ = false;
    ce::HLOCAL block_ = nullptr;
};

}  // namespace skinner::additions
