// Wide text output streams and their inserters: the stream that discards, and the
// stream that writes UTF-16 LE text (with the FF FE mark) to a file. The diagnostic
// log (utility/log.h) is one of them.
#pragma once

#include <string>
#include <string_view>

#include "utility/os_file.h"

namespace liba {

template <class Char>
class TextOStream {
public:
    virtual ~TextOStream() = default;
    virtual void write(const Char* begin, const Char* end) = 0;
    virtual void flush() = 0;
};

class TextOStreamEmpty : public TextOStream<char16_t> {
public:
    void write(const char16_t*, const char16_t*) override {}
    void flush() override {}
};

using WideStream = TextOStream<char16_t>;

// What the string writers (utility/conversions.h) append: texts as they are (a null C
// string writes nothing), 8-bit text through the device's code page, numbers as "%d",
// "%ld" and "%f" print them; and truth values as "true" or "false".
WideStream& operator<<(WideStream& out, const char16_t* text);
WideStream& operator<<(WideStream& out, std::u16string_view text);
WideStream& operator<<(WideStream& out, const char* text);
WideStream& operator<<(WideStream& out, int value);
WideStream& operator<<(WideStream& out, long value);
WideStream& operator<<(WideStream& out, double value);
WideStream& operator<<(WideStream& out, bool value);

}  // namespace liba

namespace os {

// Writes each character's two bytes (little-endian) to a file made afresh (its
// contents replaced) with the FF FE mark. A file that cannot be made takes nothing.
class TextOStreamFile : public liba::TextOStream<char16_t> {
public:
    explicit TextOStreamFile(std::u16string_view path);
    void write(const char16_t* begin, const char16_t* end) override;
    void flush() override;
    // Closes the file; later writes are discarded.
    void close() { file_.close(); }

private:
    File file_;
};

}  // namespace os
