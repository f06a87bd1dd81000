/*
 * Builds a ZIP archive in memory: add appends each entry's local header and data to one buffer and
 * its central-directory entry to another, and bytes joins the two and appends the end record.
 * Entries are either stored or raw-deflated, with zero time and date, no extra fields and no
 * comments.
 */
#include "skinwriter/zip_writer.h"

#include <zlib.h>

namespace skinwriter {
namespace {

void put16(std::string& out, std::uint32_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::string deflated(std::string_view data) {
    z_stream z{};
    // Negative window bits give a raw deflate stream without a zlib wrapper, the form ZIP method 8
    // holds; deflateBound sizes the buffer so one Z_FINISH call can finish the stream.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

void ZipWriter::add(std::string_view name, std::string_view data, Options options) {
    // The CRC always covers the uncompressed data, whichever method stores it.
    const std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    const std::string body = options.deflate ? deflated(data) : std::string(data);
    // Flag bit 3 moves the CRC and sizes into a descriptor after the data, so the local header
    // carries zeros for them; method 8 is deflate, 0 is stored.
    const std::uint32_t flags = options.data_descriptor ? 8 : 0, method = options.deflate ? 8 : 0;
    // The local header's position, which the central entry records so readers can find the entry.
    const std::uint32_t offset = std::uint32_t(local_.size());
    auto common = [&](std::string& out, bool sizes) {
        put16(out, 20);  // version needed
        put16(out, flags);
        put16(out, method);
        put32(out, 0);  // time and date
        put32(out, sizes ? crc : 0);
        put32(out, sizes ? std::uint32_t(body.size()) : 0);
        put32(out, sizes ? std::uint32_t(data.size()) : 0);
        put16(out, std::uint32_t(name.size()));
        put16(out, 0);  // extra field
    };
    put32(local_, 0x04034B50);
    common(local_, !options.data_descriptor);
    local_ += name;
    local_ += body;
    if (options.data_descriptor) {
        put32(local_, 0x08074B50);
        put32(local_, crc);
        put32(local_, std::uint32_t(body.size()));
        put32(local_, std::uint32_t(data.size()));
    }
    put32(central_, 0x02014B50);
    put16(central_, 20);  // made by
    common(central_, true);
    put16(central_, 0);  // comment
    put16(central_, 0);  // disk
    put16(central_, 0);  // internal attributes
    put32(central_, 0);  // external attributes
    put32(central_, offset);
    central_ += name;
    ++count_;
}

std::string ZipWriter::bytes() const {
    std::string out = local_ + central_;
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count_);
    put16(out, count_);
    put32(out, std::uint32_t(central_.size()));
    // The central directory starts right after the last local entry, so its offset is the local
    // buffer's size.
    put32(out, std::uint32_t(local_.size()));
    put16(out, 0);
    return out;
}

}  // namespace skinwriter
