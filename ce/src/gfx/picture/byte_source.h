// The bytes of a picture, from memory or from a caller's read callback, as the
// decoders want them: exact reads (libpng, giflib), whole chunks in place (libjpeg),
// a look at the first bytes without using them up (format recognition), or all of it
// (the BMP reader).
//
// A callback is asked for up to 4 KiB at a time and may return fewer bytes; 0 means
// the end of the picture. Should the callback throw (an emulated process ending while
// it reads), the throw is held and the source reports end of data, so that the C
// decoders unwind by their own means; the decoder front door rethrows it afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <vector>

namespace ce::gfx {

using PictureReadFn = std::function<std::size_t(void* buffer, std::size_t bytes)>;

class ByteSource {
public:
    explicit ByteSource(std::span<const std::uint8_t> bytes) : rest_(bytes) {}
    // The callback is used in place and must outlive the source.
    explicit ByteSource(const PictureReadFn& read) : read_(&read), buffer_(kChunk) {}
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Up to n bytes ahead, not consumed; fewer only at the end of the picture.
    std::span<const std::uint8_t> peek(std::size_t n);
    // Copies up to n bytes; fewer only at the end of the picture.
    std::size_t read(void* out, std::size_t n);
    // The next bytes in place (empty at the end); they count as consumed.
    std::span<const std::uint8_t> next_chunk();
    // Everything left, but no more than `cap` bytes.
    std::vector<std::uint8_t> read_rest(std::size_t cap);
    // Memory input only: everything left, in place.
    bool in_memory() const { return !read_; }
    std::span<const std::uint8_t> rest() const { return rest_; }

    // Set when the callback misbehaved (returned more than asked) or threw.
    bool callback_failed() const { return callback_failed_; }
    std::exception_ptr pending_exception() const { return pending_; }

private:
    static constexpr std::size_t kChunk = 4096;
    std::size_t call(std::uint8_t* out, std::size_t n);
    bool refill();

    const PictureReadFn* read_ = nullptr;
    std::vector<std::uint8_t> buffer_;
    std::span<const std::uint8_t> rest_;  // unread bytes: the memory input or the buffer
    bool ended_ = false;
    bool callback_failed_ = false;
    std::exception_ptr pending_;
};

}  // namespace ce::gfx
