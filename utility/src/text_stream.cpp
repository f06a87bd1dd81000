/*
 * Formats values as wide text for WideStream, and provides a file stream that stores that text as
 * UTF-16 little-endian after a byte order mark. Each operator<< goes through write_appended, which
 * builds the text with the matching append overload and passes it to the stream's write in one
 * call.
 */
#include "utility/text_stream.h"

#include <string>
#include <typeinfo>

#include "utility/conversions.h"

namespace liba {
namespace {

// Writes what the string writers append for `value`; nothing is made for a stream that
// discards it (the log while it is off).
template <class T>
WideStream& write_appended(WideStream& out, T value) {
    // The test matches the exact dynamic type, so a class derived from TextOStreamEmpty still
    // formats its values.
    if (typeid(out) == typeid(TextOStreamEmpty)) return out;
    std::u16string text;
    append(text, value);
    out.write(text.data(), text.data() + text.size());
    return out;
}

}  // namespace

WideStream& operator<<(WideStream& out, const char16_t* text) { return write_appended(out, text); }
WideStream& operator<<(WideStream& out, std::u16string_view text) { return write_appended(out, text); }
WideStream& operator<<(WideStream& out, const char* text) { return write_appended(out, text); }
// int is passed on as std::int32_t so that it reaches that append overload.
WideStream& operator<<(WideStream& out, int value) { return write_appended(out, std::int32_t(value)); }
WideStream& operator<<(WideStream& out, long value) { return write_appended(out, value); }
WideStream& operator<<(WideStream& out, double value) { return write_appended(out, value); }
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
        // The low byte is written first whatever the host byte order, matching the FF FE mark
        // written at creation.
        bytes.push_back(char(*c & 0xFF));
        bytes.push_back(char(*c >> 8));
    }
    file_.write(bytes.data(), std::uint32_t(bytes.size()));
}

void TextOStreamFile::flush() { file_.flush(); }

}  // namespace os
