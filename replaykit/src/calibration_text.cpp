/*
 * Reads the calibration texts with two small scanners over a std::string_view, with no platform
 * calls: Scanner copies how the C library's "%d" and format literals consume text, and LineReader
 * copies its line reader with a fixed buffer size. ParseCalibrationData drives Scanner through the
 * five "x,y" pairs, FindDevicePoints takes LineReader lines two at a time as name and numbers, and
 * TurnPoints only reindexes points. Results go to the caller's record only on success.
 */
#include "replaykit/calibration_text.h"

#include <cstdint>
#include <limits>

#include "ce/system.h"

namespace {

// Space plus '\t' through '\r' (tab, line feed, vertical tab, form feed, carriage return), the C
// locale's white space.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a number as "%d" does: blanks skipped, a sign, at least one digit.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Leading blanks are consumed even when no number follows, but pos_ moves past a sign and
    // digits only on success.
    bool number(int& out) {
        skip_spaces();
        std::size_t at = pos_;
        bool negative = false;
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) negative = text_[at++] == '-';
        std::int64_t value = 0;
        const std::size_t digits = at;
        while (at < text_.size() && text_[at] >= '0' && text_[at] <= '9') {
            value = value * 10 + (text_[at++] - '0');
            // Accumulation stops just past INT_MAX + 1 so the int64 never overflows, and
            // "-2147483648" still fits: it passes here, is negated, and stays within int, while
            // "2147483648" is refused below.
            if (value > std::int64_t(std::numeric_limits<int>::max()) + 1) return false;
        }
        // A sign with no digit after it reads as no number.
        if (at == digits) return false;
        value = negative ? -value : value;
        if (value > std::numeric_limits<int>::max()) return false;
        out = int(value);
        pos_ = at;
        return true;
    }

    // A literal character of the format.
    bool literal(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    // A blank in the format: any run of white space, none included.
    void skip_spaces() {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The C library's line reader with a buffer of `limit` bytes: up to limit - 1 bytes,
// through the line feed when it comes first.
class LineReader {
public:
    LineReader(std::string_view text, std::size_t limit) : text_(text), limit_(limit) {}

    // Returns false only at the end of the text; a last line without '\n' is still returned. A
    // line of 1500 bytes comes back as 999 bytes and then the remaining 501 as the next line.
    bool next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        std::size_t end = pos_;
        // The post-increment in the test keeps the '\n' inside the line, as the C library's reader
        // does.
        while (end < text_.size() && end - pos_ < limit_ - 1 && text_[end++] != '\n') {
        }
        line = text_.substr(pos_, end - pos_);
        pos_ = end;
        return true;
    }

private:
    std::string_view text_;
    std::size_t limit_;
    std::size_t pos_ = 0;
};

constexpr std::size_t kLineLimit = 1000;

}  // namespace

bool ParseCalibrationData(std::string_view text, CalibrationPoints& touch) {
    Scanner in(text);
    // Points go into a local record first, so `touch` is untouched when any number or comma fails.
    CalibrationPoints read;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) in.skip_spaces();
        // literal does not skip blanks, so "1 ,2" fails at the comma as the format would, while
        // blanks after the comma are skipped by number.
        if (!in.number(read.x[i]) || !in.literal(',') || !in.number(read.y[i])) return false;
    }
    touch = read;
    return true;
}

bool FindDevicePoints(std::string_view file, std::string_view oem, CalibrationPoints& screen) {
    LineReader lines(file, kLineLimit);
    std::string_view name, numbers;
    // An odd last line has no numbers line and ends the search.
    while (lines.next(name) && lines.next(numbers)) {
        while (!name.empty() &&
               (name.back() == ' ' || name.back() == '\t' || name.back() == '\r' || name.back() == '\n'))
            name.remove_suffix(1);
        // A pair whose name does not match is skipped whole, so the name/numbers pairing never
        // shifts.
        if (name != oem) continue;
        Scanner in(numbers);
        std::array<int, 10> v{};
        bool whole = true;
        // Once one number fails, the && stops further scanning; the ten numbers need only white
        // space between them.
        for (int& n : v) whole = whole && in.number(n);
        if (!whole) continue;
        // The first five numbers are the x values and the next five the y values.
        for (int i = 0; i < 5; ++i) {
            screen.x[i] = v[i];
            screen.y[i] = v[5 + i];
        }
        return true;
    }
    return false;
}

// DMDO_90 swaps x and y and exchanges corners 1 with 2 and 3 with 4, keeping point 0 first; the
// defaults become x {160,256,64,64,256} and y {120,24,24,216,216}.
CalibrationPoints TurnPoints(const CalibrationPoints& p, ce::DWORD orientation) {
    if (orientation == ce::DMDO_90)
        return {{p.y[0], p.y[2], p.y[1], p.y[4], p.y[3]}, {p.x[0], p.x[2], p.x[1], p.x[4], p.x[3]}};
    if (orientation == ce::DMDO_270)
        return {{p.y[0], p.y[4], p.y[3], p.y[2], p.y[1]}, {p.x[0], p.x[4], p.x[3], p.x[2], p.x[1]}};
    // Upside down each corner stands where the opposite one stood.
    if (orientation == ce::DMDO_180)
        return {{p.x[0], p.x[3], p.x[4], p.x[1], p.x[2]}, {p.y[0], p.y[3], p.y[4], p.y[1], p.y[2]}};
    // Any other orientation, DMDO_0 included, returns the points unchanged.
    return p;
}
