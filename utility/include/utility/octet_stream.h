// Byte streams: the input and output interfaces every file and archive of the suite
// offers, each with its list of error texts; a stream over memory; the compact
// little-endian integer and string format of stored records; the whole-file text
// readers that tell UTF-16 (FF FE) from 8-bit text. Files themselves are os::File.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace liba {

// A stream is good while it has recorded no error; every operation of a stream that
// is not good does nothing and returns 0 or false.
class ErrorBase {
public:
    virtual ~ErrorBase() = default;
    virtual void add_error(std::u16string_view text) { errors_.emplace_back(text); }
    std::vector<std::u16string> error_text() const { return errors_; }
    bool good() const { return errors_.empty(); }

private:
    std::vector<std::u16string> errors_;
};

class StreamReader : public ErrorBase {
public:
    virtual std::uint32_t read(void* buffer, std::uint32_t count) = 0;  // bytes read
    virtual std::uint32_t skip(std::int32_t count) = 0;                 // bytes moved
    virtual std::uint32_t size() = 0;
    virtual bool seek(std::uint32_t offset) = 0;  // from the start
    virtual std::uint32_t tell() = 0;
    std::uint32_t position() { return tell(); }
};

class StreamWriter : public ErrorBase {
public:
    virtual std::uint32_t write(const void* buffer, std::uint32_t count) = 0;  // bytes written
    virtual std::uint32_t size() = 0;
    virtual bool seek(std::uint32_t offset) = 0;
    virtual std::uint32_t tell() = 0;
    std::uint32_t position() { return tell(); }
};

using OctetStreamIn = StreamReader;
using OctetStreamOut = StreamWriter;

class ResourceReader : public StreamReader {};
class ResourceWriter : public StreamWriter {};

// Both sides over one resource. They share one error list, so a failure on either
// side stops both.
class ResourceReaderWriterBase : public ResourceReader, public ResourceWriter {
public:
    void add_error(std::u16string_view text) override { ResourceReader::add_error(text); }
    std::vector<std::u16string> error_text() const { return ResourceReader::error_text(); }
    bool good() const { return ResourceReader::good(); }
    std::uint32_t size() override = 0;
    bool seek(std::uint32_t offset) override = 0;
    std::uint32_t tell() override = 0;
    std::uint32_t position() { return tell(); }
};

// Reads and writes a byte vector in memory; writes past the end extend it.
class MemoryStream : public ResourceReaderWriterBase {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint32_t read(void* buffer, std::uint32_t count) override;
    std::uint32_t skip(std::int32_t count) override;
    std::uint32_t write(const void* buffer, std::uint32_t count) override;
    std::uint32_t size() override { return good() ? std::uint32_t(bytes_.size()) : 0; }
    bool seek(std::uint32_t offset) override;
    std::uint32_t tell() override { return good() ? position_ : 0; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t position_ = 0;
};

namespace Stream {

// The low `octets` (0 to 4) bytes of a number, least significant first. More than 4
// octets, or fewer bytes than asked, record an error and give 0.
std::uint32_t read_integer(StreamReader& in, unsigned octets);
// More than 4 octets is a programming error and ends the program.
void write_integer(StreamWriter& out, std::uint32_t value, unsigned octets);

// A length in bytes (one byte up to 245, else 245 + K and a K-octet number), then the
// UTF-16 units. A length beyond the bytes left records an error and gives "".
std::u16string read_string(StreamReader& in);
void write_string(StreamWriter& out, std::u16string_view text);

}  // namespace Stream

// Text of the rest of a stream, at most `limit` bytes: UTF-16 after an FF FE mark
// (a trailing odd byte dropped), else 8-bit text in the device's code page.
std::u16string read_file_as_wide(StreamReader& in, std::uint32_t limit);
std::string read_file_as_narrow(StreamReader& in, std::uint32_t limit);

// Continues a CRC-32 (reflected, polynomial 0xEDB88320); start with 0.
std::uint32_t crc32(std::uint32_t crc, const void* data, std::size_t size);

}  // namespace liba
