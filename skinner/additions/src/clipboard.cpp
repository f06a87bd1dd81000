#include "skinner/additions/clipboard.h"

namespace skinner::additions {

ce::UINT clipboard_format(int index) {
    constexpr ce::UINT kStandard[] = {ce::CF_DIB, ce::CF_RIFF, ce::CF_TEXT, ce::CF_UNICODETEXT};
    return index >= 0 && index < 4 ? kStandard[index] : 0;
}

ClipboardWriter::ClipboardWriter(int index, std::size_t size, bool empty_first) {
    open(clipboard_format(index), size, empty_first);
}

ClipboardWriter::ClipboardWriter(std::u16string_view name, std::size_t size, bool empty_first) {
    open(ce::register_clipboard_format(name), size, empty_first);
}

void ClipboardWriter::open(ce::UINT format, std::size_t size, bool empty_first) {
    // An unknown format gets no block, so nothing of the clipboard is touched.
    if (format == 0) return;
    format_ = format;
    opened_ = ce::open_clipboard(0);
    if (!opened_) return;
    // What the clipboard holds stays unless there is a block to replace it.
    block_ = ce::local_alloc(ce::LMEM_MOVEABLE, size);
    if (block_ && empty_first) ce::empty_clipboard();
}

ClipboardWriter::~ClipboardWriter() {
    // The clipboard owns what it takes; what it refuses stays ours to free.
    if (block_ && !ce::set_clipboard_data(format_, block_)) ce::local_free(block_);
    if (opened_) ce::close_clipboard();
}

ClipboardReader::ClipboardReader(int index) { open(clipboard_format(index)); }

ClipboardReader::ClipboardReader(std::u16string_view name) { open(ce::register_clipboard_format(name)); }

void ClipboardReader::open(ce::UINT format) {
    if (format == 0) return;
    opened_ = ce::open_clipboard(0);
    if (opened_) block_ = ce::get_clipboard_data(format);
}

ClipboardReader::~ClipboardReader() {
    if (opened_) ce::close_clipboard();
}

std::size_t ClipboardReader::size() const { return block_ ? ce::local_size(block_) : 0; }

}  // namespace skinner::additions
