/*
 * Provides a byte stream held in memory with a movable position, plus free functions over any
 * StreamReader or StreamWriter. Those functions move little-endian integers of one to four bytes
 * and length-prefixed UTF-16 strings, and read the rest of a stream as wide or narrow text, taking
 * it as UTF-16 when it begins with the FF FE byte-order mark. Problems are reported through
 * add_error and good(), and readers then return zero or an empty value.
 */
#include "utility/octet_stream.h"

#include <algorithm>
#include <cstring>

#include "utility/conversions.h"
#include "utility/log.h"

namespace liba {

std::uint32_t MemoryStream::read(void* buffer, std::uint32_t count) {
    // A position at or past the end reads nothing; otherwise the count is clipped to the bytes
    // left.
    if (!good() || position_ >= bytes_.size()) return 0;
    std::uint32_t n = std::min<std::uint32_t>(count, std::uint32_t(bytes_.size()) - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

std::uint32_t MemoryStream::skip(std::int32_t count) {
    if (!good()) return 0;
    // The target is clamped to the data: at 10 of 12 bytes, a skip of 5 stops at 12 and returns 2.
    std::int64_t target = std::clamp<std::int64_t>(std::int64_t(position_) + count, 0, std::int64_t(bytes_.size()));
    std::uint32_t before = position_;
    position_ = std::uint32_t(target);
    return position_ - before;
}

std::uint32_t MemoryStream::write(const void* buffer, std::uint32_t count) {
    if (!good() || count == 0) return 0;
    // Grows the data to reach the write's end; a gap left by a seek past the end is zero-filled.
    if (bytes_.size() < std::size_t(position_) + count) bytes_.resize(std::size_t(position_) + count);
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += count;
    return count;
}

bool MemoryStream::seek(std::uint32_t offset) {
    if (!good()) return false;
    // Any offset is accepted, and read returns 0 until the position is inside the data again.
    position_ = offset;
    return true;
}

namespace Stream {

std::uint32_t read_integer(StreamReader& in, unsigned octets) {
    if (octets > 4) {
        in.add_error(u"Stream::read_integer - asked too much");
        return 0;
    }
    std::uint8_t bytes[4] = {};
    if (in.read(bytes, octets) != octets) {
        in.add_error(u"Stream::read_integer - can't read some octets");
        return 0;
    }
    std::uint32_t value = 0;
    // Little-endian: bytes 34 12 with two octets give 0x1234.
    for (unsigned i = octets; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

void write_integer(StreamWriter& out, std::uint32_t value, unsigned octets) {
    // fatal_error ends the process.
    if (octets > 4) os::fatal_error(u"", u"OctetStreamOut::write - octets > sizeof(int)");
    const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
    if (out.write(bytes, octets) != octets) out.add_error(u"Stream::write_integer - can't read some octets");
}

std::u16string read_string(StreamReader& in) {
    std::uint32_t length = read_integer(in, 1);
    // A first byte up to 245 is the byte length itself; 246 to 249 say the length follows in 1 to
    // 4 bytes. Higher values ask read_integer for more than 4 octets, which is an error.
    if (length > 245) length = read_integer(in, length - 245);
    if (!in.good()) return {};
    const std::uint32_t position = in.tell();
    const std::uint32_t left = in.size() > position ? in.size() - position : 0;
    // Checked against what the stream still holds before anything is allocated.
    if (length > left) {
        in.add_error(u"Stream::read_integer - can't read some octets");
        return {};
    }
    // The length counts bytes, two for each character.
    std::u16string text(length / 2, u'\0');
    for (char16_t& c : text) c = char16_t(read_integer(in, 2));
    return in.good() ? text : std::u16string();
}

void write_string(StreamWriter& out, std::u16string_view text) {
    const std::uint32_t length = std::uint32_t(text.size() * 2);
    if (length <= 245) {
        write_integer(out, length, 1);
    } else {
        unsigned octets = 1;
        while (octets < 4 && (length >> (8 * octets)) != 0) ++octets;
        write_integer(out, 245 + octets, 1);
        write_integer(out, length, octets);
    }
    for (char16_t c : text) write_integer(out, c, 2);
}

}  // namespace Stream

namespace {

// The rest of the stream, at most `limit` bytes.
std::string read_rest(StreamReader& in, std::uint32_t limit) {
    const std::uint32_t position = in.tell();
    const std::uint32_t left = in.size() > position ? in.size() - position : 0;
    std::string bytes(std::min(left, limit), '\0');
    // Trims to what the read actually delivered.
    bytes.resize(in.read(bytes.data(), std::uint32_t(bytes.size())));
    return bytes;
}

bool is_utf16(const std::string& bytes) {
    return bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xFE;
}

std::u16string utf16_after_mark(const std::string& bytes) {
    // is_utf16 has already checked for the two mark bytes; an odd byte at the end is dropped.
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(std::uint8_t(bytes[2 + 2 * i]) | std::uint8_t(bytes[3 + 2 * i]) << 8);
    return text;
}

}  // namespace

std::u16string read_file_as_wide(StreamReader& in, std::uint32_t limit) {
    std::string bytes = read_rest(in, limit);
    return is_utf16(bytes) ? utf16_after_mark(bytes) : widen(bytes);
}

std::string read_file_as_narrow(StreamReader& in, std::uint32_t limit) {
    std::string bytes = read_rest(in, limit);
    return is_utf16(bytes) ? narrow(utf16_after_mark(bytes)) : bytes;
}

}  // namespace liba
