// The platform's dialog template bytes read into a DialogTemplate: DLGTEMPLATE, its
// menu, class and title (each a word 0, 0xFFFF and an ordinal, or a terminated
// string), the font when DS_SETFONT asks for one, then DWORD-aligned
// DLGITEMTEMPLATEs with their class, text and creation data. Nothing is read past
// the size given; a template that needs more is refused whole.
#include <cstring>
#include <optional>

#include "dialogs/dialog_manager.h"

namespace ce {
namespace {

// The predefined classes a template names by atom.
const char16_t* atom_class(WORD atom) {
    switch (atom) {
        case 0x80:
            return u"BUTTON";
        case 0x81:
            return u"EDIT";
        case 0x82:
            return u"STATIC";
        case 0x83:
            return u"LISTBOX";
        case 0x84:
            return u"SCROLLBAR";
        case 0x85:
            return u"COMBOBOX";
        default:
            return nullptr;
    }
}

class Reader {
public:
    Reader(const void* data, std::size_t size) : base_(static_cast<const unsigned char*>(data)), size_(size) {}

    std::optional<WORD> word() {
        if (size_ - at_ < 2) return std::nullopt;
        WORD w;
        std::memcpy(&w, base_ + at_, 2);
        at_ += 2;
        return w;
    }
    std::optional<DWORD> dword() {
        auto lo = word();
        auto hi = lo ? word() : std::nullopt;
        if (!hi) return std::nullopt;
        return DWORD(*lo) | DWORD(*hi) << 16;
    }
    std::optional<int> coordinate() {
        auto w = word();
        if (!w) return std::nullopt;
        return int(static_cast<std::int16_t>(*w));
    }
    // A terminated string of 16-bit characters.
    std::optional<std::u16string> string() {
        std::u16string s;
        for (;;) {
            auto ch = word();
            if (!ch) return std::nullopt;
            if (*ch == 0) return s;
            s.push_back(char16_t(*ch));
        }
    }
    // A word 0 (nothing), 0xFFFF and an ordinal, or a string. The ordinal comes back
    // in `ordinal`, a string in the result.
    std::optional<std::u16string> name_or_ordinal(std::optional<WORD>& ordinal) {
        ordinal.reset();
        if (size_ - at_ < 2) return std::nullopt;
        WORD first;
        std::memcpy(&first, base_ + at_, 2);
        if (first == 0xFFFF) {
            at_ += 2;
            ordinal = word();
            if (!ordinal) return std::nullopt;
            return std::u16string();
        }
        return string();
    }
    bool skip(std::size_t bytes) {
        if (size_ - at_ < bytes) return false;
        at_ += bytes;
        return true;
    }
    bool align_dword() { return skip((4 - at_ % 4) % 4); }

private:
    const unsigned char* base_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// x, y, cx, cy as signed words.
bool read_box(Reader& r, int& x, int& y, int& cx, int& cy) {
    for (int* field : {&x, &y, &cx, &cy}) {
        auto v = r.coordinate();
        if (!v) return false;
        *field = *v;
    }
    return true;
}

// A class by name or by a predefined atom.
std::optional<std::u16string> read_class(Reader& r) {
    std::optional<WORD> ordinal;
    auto name = r.name_or_ordinal(ordinal);
    if (!name || !ordinal) return name;
    const char16_t* predefined = atom_class(*ordinal);
    if (!predefined) return std::nullopt;
    return predefined;
}

std::optional<DialogItem> read_item(Reader& r) {
    DialogItem item;
    auto style = r.dword();
    auto ex_style = style ? r.dword() : std::nullopt;
    if (!ex_style) return std::nullopt;
    item.style = *style;
    item.ex_style = *ex_style;
    if (!read_box(r, item.x, item.y, item.cx, item.cy)) return std::nullopt;
    auto id = r.word();
    auto class_name = id ? read_class(r) : std::nullopt;
    if (!class_name) return std::nullopt;
    item.id = *id;
    item.class_name = std::move(*class_name);
    // A text given as an ordinal names a resource (a static's icon): no text.
    std::optional<WORD> ordinal;
    auto text = r.name_or_ordinal(ordinal);
    auto extra = text ? r.word() : std::nullopt;
    if (!extra || !r.skip(*extra)) return std::nullopt;
    item.text = std::move(*text);
    return item;
}

}  // namespace

std::optional<DialogTemplate> read_dialog_template(const void* bytes, std::size_t size) {
    if (!bytes) return std::nullopt;
    Reader r(bytes, size);
    DialogTemplate t;
    auto style = r.dword();
    auto ex_style = style ? r.dword() : std::nullopt;
    auto count = ex_style ? r.word() : std::nullopt;
    if (!count) return std::nullopt;
    // The extended form (a version word of 1 and a 0xFFFF signature) is not read.
    if ((*style & 0xFFFF) == 1 && *style >> 16 == 0xFFFF) return std::nullopt;
    t.style = *style;
    t.ex_style = *ex_style;
    if (!read_box(r, t.x, t.y, t.cx, t.cy)) return std::nullopt;
    std::optional<WORD> menu;  // not kept
    if (!r.name_or_ordinal(menu)) return std::nullopt;
    auto class_name = read_class(r);
    if (!class_name) return std::nullopt;
    t.class_name = std::move(*class_name);
    auto title = r.string();
    if (!title) return std::nullopt;
    t.title = std::move(*title);
    if (t.style & DS_SETFONT) {
        auto points = r.word();
        auto face = points ? r.string() : std::nullopt;
        if (!face) return std::nullopt;
        t.font_size = *points;
        t.font_name = std::move(*face);
    }
    for (WORD i = 0; i < *count; ++i) {
        if (!r.align_dword()) return std::nullopt;
        auto item = read_item(r);
        if (!item) return std::nullopt;
        t.items.push_back(std::move(*item));
    }
    return t;
}

}  // namespace ce
