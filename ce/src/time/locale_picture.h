// The picture reader behind get_date_format and get_time_format: turns a picture and
// already validated fields into text. Pictures come from skins and users, so any
// text is read safely to its end.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "ce/time.h"
#include "ce/types.h"

namespace ce::locale {

// Where formatted text goes: a buffer of `capacity` units that keeps what fits, while
// size() counts the whole text, so one pass both sizes and writes.
class TextSink {
public:
    TextSink(char16_t* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
    void put(char16_t c) {
        if (size_ < capacity_) buffer_[size_] = c;
        ++size_;
    }
    void put(std::u16string_view text) {
        if (size_ < capacity_) std::copy_n(text.data(), std::min(text.size(), capacity_ - size_), buffer_ + size_);
        size_ += text.size();
    }
    std::size_t size() const { return size_; }
    void truncate(std::size_t size) { size_ = size; }  // to a size it had before

private:
    char16_t* buffer_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

// Fields of a date picture; the day of week is worked out from the date.
void format_date(std::u16string_view picture, const SYSTEMTIME& date, TextSink& out);
// Fields of a time picture; `flags` are the TIME_* flags.
void format_time(std::u16string_view picture, const SYSTEMTIME& time, DWORD flags, TextSink& out);

}  // namespace ce::locale
