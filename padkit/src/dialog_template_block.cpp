/*
 * Builds a dialog template in one pass to size it and one to fill it. The first pass sums the
 * aligned header and each item's aligned record size and allocates a single zero-filled block of
 * that total. The second pass writes the header, then for each item its fixed part, its class
 * (either an ordinal pair or a name) and its text. Because the block starts zeroed, the
 * terminators, the empty menu, class and title words, and each item's creation-data word are never
 * written. ItemBytes both sizes each record and steps to the next one, which keeps the two passes
 * in step.
 */
#include "dialog_template_block.h"

#include <cstring>

namespace padkit {
namespace {

// Rounds up to a multiple of 4: 0 stays 0, 5 becomes 8, 8 stays 8.
constexpr std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

// Header: DLGTEMPLATE, then empty menu, class and title words.
constexpr std::size_t kHeaderBytes = Align4(sizeof(ce::DLGTEMPLATE) + 3 * sizeof(ce::WORD));

std::size_t ClassBytes(const TemplateItem& item) {
    // An ordinal class takes two words, 0xFFFF and the atom, which is 4 bytes. A named class takes
    // its characters plus a terminator, so 13 characters take 28 bytes.
    return item.atom ? 2 * sizeof(ce::WORD) : (item.class_name.size() + 1) * sizeof(char16_t);
}

std::size_t ItemBytes(const TemplateItem& item) {
    // The fixed part, the class, the text and its terminator, and one zero word for creation data.
    // The total is rounded to 4 so that the next record starts on a 4-byte boundary.
    return Align4(sizeof(ce::DLGITEMTEMPLATE) + ClassBytes(item) + (item.text.size() + 1) * sizeof(char16_t) +
                  sizeof(ce::WORD));
}

// Writes `text` and its terminating 0 (already zero in the block) at `at`.
unsigned char* PutText(unsigned char* at, const std::u16string& text) {
    std::memcpy(at, text.data(), text.size() * sizeof(char16_t));
    // The return skips past the terminator without writing it, relying on the block's zero fill.
    return at + (text.size() + 1) * sizeof(char16_t);
}

}  // namespace

TemplateBlock BuildTemplate(ce::DWORD style, short cx, short cy, const std::vector<TemplateItem>& items) {
    std::size_t size = kHeaderBytes;
    for (const TemplateItem& item : items) size += ItemBytes(item);
    TemplateBlock result;
    result.block = ce::local_alloc(ce::LPTR, size);
    // On failure both block and size stay 0, so callers must check block.
    if (!result.block) return result;
    result.size = size;

    auto* base = reinterpret_cast<unsigned char*>(result.block);
    // Fields in order: style, extended style 0, item count, x 0, y 0, then cx and cy. The count is
    // cut to a WORD.
    ce::DLGTEMPLATE header{style, 0, ce::WORD(items.size()), 0, 0, cx, cy};
    std::memcpy(base, &header, sizeof header);
    unsigned char* at = base + kHeaderBytes;
    for (const TemplateItem& item : items) {
        unsigned char* const start = at;
        const ce::DLGITEMTEMPLATE fixed{item.style, 0, item.x, item.y, item.cx, item.cy, item.id};
        std::memcpy(at, &fixed, sizeof fixed);
        at += sizeof fixed;
        if (item.atom) {
            const ce::WORD ordinal[2] = {0xFFFF, item.atom};
            std::memcpy(at, ordinal, sizeof ordinal);
            at += sizeof ordinal;
        } else {
            at = PutText(at, item.class_name);
        }
        PutText(at, item.text);  // then a zero word: no creation data
        // The step is measured from the record's start, not from `at`, so the creation-data word
        // and the padding are skipped.
        at = start + ItemBytes(item);
    }
    return result;
}

}  // namespace padkit
