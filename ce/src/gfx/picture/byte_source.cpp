/*
 * Implements ByteSource over either a memory span or a read callback staged through a 4096-byte
 * buffer. call is the only place the callback runs. It turns a throw or an over-long answer into
 * end of data and records which happened, and after a 0 it never calls again. rest_ holds the
 * unread bytes, so peek, read, next_chunk and read_rest can be mixed.
 */
#include "gfx/picture/byte_source.h"

#include <algorithm>
#include <cstring>

namespace ce::gfx {

std::size_t ByteSource::call(std::uint8_t* out, std::size_t n) {
    // A request for 0 bytes would come back as 0 and be taken as the end of data, so such requests
    // never reach the callback.
    if (ended_ || n == 0) return 0;
    std::size_t got = 0;
    try {
        got = (*read_)(out, n);
    } catch (...) {
        pending_ = std::current_exception();
        callback_failed_ = true;
        got = 0;
    }
    // An over-long answer is treated as end of data. The failure is recorded so that the decoder
    // front door can report it.
    if (got > n) {  // a callback that claims more than it was given room for
        callback_failed_ = true;
        got = 0;
    }
    if (got == 0) ended_ = true;
    return got;
}

bool ByteSource::refill() {
    if (in_memory()) return false;
    rest_ = std::span<const std::uint8_t>(buffer_.data(), call(buffer_.data(), kChunk));
    return !rest_.empty();
}

std::span<const std::uint8_t> ByteSource::peek(std::size_t n) {
    n = std::min(n, kChunk);
    if (!in_memory()) {
        while (rest_.size() < n && !ended_) {
            const std::size_t have = rest_.size();
            // Slides the unread bytes to the start of the buffer so the callback appends after
            // them. The loop repeats because a callback may return short counts.
            if (have != 0) std::memmove(buffer_.data(), rest_.data(), have);
            const std::size_t got = call(buffer_.data() + have, kChunk - have);
            rest_ = std::span<const std::uint8_t>(buffer_.data(), have + got);
        }
    }
    return rest_.first(std::min(n, rest_.size()));
}

std::size_t ByteSource::read(void* out, std::size_t n) {
    auto* dst = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    while (done < n) {
        if (rest_.empty()) {
            // Requests of at least a chunk go straight into the destination without a buffer copy.
            // Smaller ones refill the buffer and copy from it.
            if (!in_memory() && n - done >= kChunk) {
                const std::size_t got = call(dst + done, n - done);
                if (got == 0) break;
                done += got;
                continue;
            }
            if (!refill()) break;
        }
        const std::size_t take = std::min(n - done, rest_.size());
        std::memcpy(dst + done, rest_.data(), take);
        rest_ = rest_.subspan(take);
        done += take;
    }
    return done;
}

std::span<const std::uint8_t> ByteSource::next_chunk() {
    if (rest_.empty()) refill();
    const auto chunk = rest_;
    rest_ = {};
    return chunk;
}

std::vector<std::uint8_t> ByteSource::read_rest(std::size_t cap) {
    const std::size_t first = std::min(cap, rest_.size());
    std::vector<std::uint8_t> out(rest_.begin(), rest_.begin() + first);
    rest_ = rest_.subspan(first);
    while (out.size() < cap && !ended_ && !in_memory()) {
        const std::size_t have = out.size();
        // Each round asks for as much as is already held, with a floor of 64 KiB and a ceiling of
        // cap, so the vector roughly doubles per round. For memory input the loop never runs and
        // only the span is copied.
        const std::size_t want = std::min(cap - have, std::max<std::size_t>(have, 64 * 1024));
        out.resize(have + want);
        std::size_t got = 0;
        while (got < want) {
            const std::size_t n = call(out.data() + have + got, want - got);
            if (n == 0) break;
            got += n;
        }
        out.resize(have + got);
    }
    return out;
}

}  // namespace ce::gfx
