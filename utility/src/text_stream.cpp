#include "utility/text_stream.h"

#include <cstdio>
#include <string>

#include "ce/text.h"

namespace liba {
namespace {

WideStream& write_ascii(WideStream& out, const char* text, int length) {
    std::u16string wide(text, text + length);
    out.write(wide.data(), wide.data() + wide.size());
    return out;
}

}  // namespace

WideStream& operator<<(WideStream& out, const char16_t* text) {
    return text ? out << std::u16string_view(text) : out;
}

WideStream& operator<<(WideStream& out, std::u16string_view text) {
    out.write(text.data(), text.data() + text.size());
    return out;
}

WideStream& operator<<(WideStream& out, const std::u16string& text) { return out << std::u16string_view(text); }

WideStream& operator<<(WideStream& out, const char* text) {
    return text ? out << ce::from_cp1252(text) : out;
}

WideStream& operator<<(WideStream& out, int value) {
    char text[16];
    return write_ascii(out, text, std::snprintf(text, sizeof text, "%d", value));
}

WideStream& operator<<(WideStream& out, long value) {
    char text[24];
    return write_ascii(out, text, std::snprintf(text, sizeof text, "%ld", value));
}

WideStream& operator<<(WideStream& out, double value) {
    std::string text(std::snprintf(nullptr, 0, "%f", value) + 1, '\0');
    return write_ascii(out, text.data(), std::snprintf(text.data(), text.size(), "%f", value));
}

WideStream& operator<<(WideStream& out, bool value) { return out << (value ? u"true" : u"false"); }

}  // namespace liba

namespace os {

TextOStreamFile::TextOStreamFile(std::u16string_view path) : file_(path, File::kCreate) {
    const std::uint8_t mark[2] = {0xFF, 0xFE};
    file_.write(mark, 2);
}

void TextOStreamFile::write(const char16_t* begin, const char16_t* end) {
    std::string bytes;
    bytes.reserve(std::size_t(end - begin) * 2);
    for (const char16_t* c = begin; c != end; ++c) {
        bytes.push_back(char(*c & 0xFF));
        bytes.push_back(char(*c >> 8));
    }
    file_.write(bytes.data(), std::uint32_t(bytes.size()));
}

void TextOStreamFile::flush() { file_.flush(); }

}  // namespace os
