/*
 * Lays out text without drawing it: the text is split into paragraphs at line breaks while "&"
 * prefixes are resolved, each paragraph is optionally word-wrapped into pieces, over-wide lines
 * get an end ellipsis, marked characters get underline spans, and then lines are placed vertically
 * and aligned horizontally. Every width comes from the caller's measure function, so the result
 * depends only on it.
 */
#include "gfx/text_layout.h"

#include <algorithm>
#include <cstdint>

#include "ce/text.h"

namespace ce::gfx {

namespace {

// One paragraph with its "&" prefixes resolved: the indexes of marked characters.
struct Paragraph {
    std::u16string text;
    std::vector<std::size_t> marks;
};

// Only space and tab separate words for wrapping and trimming.
bool is_space(char16_t c) { return c == u' ' || c == u'\t'; }

std::vector<Paragraph> paragraphs(std::u16string_view text, unsigned format) {
    bool prefixes = !(format & DT_NOPREFIX), single = format & DT_SINGLELINE;
    // Starts with one paragraph, so empty text still gives one line and a trailing break gives an
    // empty last line.
    std::vector<Paragraph> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (!single && (c == u'\r' || c == u'\n')) {
            // CR LF is one break, so "a\r\nb" gives two paragraphs and "a\r\rb" gives three. With
            // DT_SINGLELINE CR and LF stay in the text.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out.emplace_back();
            continue;
        }
        Paragraph& p = out.back();
        if (prefixes && c == u'&') {
            // "&&" becomes a literal "&" with no mark; "&File" gives the text "File" with a mark
            // at index 0. A trailing "&" marks the text's end, a position layout_text never
            // underlines.
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                p.text += u'&';
                ++i;
            } else {
                p.marks.push_back(p.text.size());  // the next character; none at the end
            }
            continue;
        }
        p.text += c;
    }
    return out;
}

struct Piece {
    std::size_t begin = 0, end = 0;  // in the paragraph's text
};

// Greedy word wrap: as many words as fit; a word that alone is too wide keeps its
// own line. The spaces where a line breaks belong to neither line.
std::vector<Piece> wrap(const std::u16string& text, int max_width, const MeasureText& measure) {
    std::vector<Piece> pieces;
    std::size_t pos = 0, n = text.size();
    std::u16string_view view(text);
    while (pos < n) {
        std::size_t end = 0;  // 0: nothing taken yet
        std::size_t next = pos;
        while (next < n) {
            std::size_t word_end = next;
            while (word_end < n && is_space(text[word_end])) ++word_end;
            while (word_end < n && !is_space(text[word_end])) ++word_end;
            // Each step takes the next word with its leading spaces and measures the whole
            // candidate line from pos. With 10 pixels per character and max 50, "aa bbb cc" wraps
            // to "aa", "bbb", "cc".
            bool fits = measure(view.substr(pos, word_end - pos)) <= max_width;
            // The first word of a line is always taken, even when it alone is too wide, so each
            // pass advances pos.
            if (!fits && end != 0) break;
            end = word_end;
            next = word_end;
            if (!fits) break;
        }
        std::size_t trimmed = end;
        while (trimmed > pos && is_space(text[trimmed - 1])) --trimmed;
        pieces.push_back({pos, trimmed});
        pos = end;
        while (pos < n && is_space(text[pos])) ++pos;
    }
    // An empty paragraph still yields one empty piece.
    if (pieces.empty()) pieces.push_back({0, 0});
    return pieces;
}

// The longest start of text that, followed by "...", fits max_width. The starts tried
// end between characters: a surrogate pair is one, and half of it would measure as a
// replacement mark, wider or narrower than the character.
std::u16string with_ellipsis(std::u16string_view text, int max_width, const MeasureText& measure) {
    std::vector<std::size_t> ends{0};
    for (std::size_t i = 0; i < text.size();) {
        i += is_surrogate_pair(text, i) ? 2 : 1;
        ends.push_back(i);
    }
    // Binary search over character boundaries for the longest prefix that fits with "..."; mid
    // rounds up so low = mid moves forward. "abcd" at 10 pixels per character and max 55 gives
    // "ab...". If nothing fits, the result is "..." alone.
    std::size_t low = 0, high = ends.size() - 1;
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (measure(std::u16string(text.substr(0, ends[mid])) + u"...") <= max_width)
            low = mid;
        else
            high = mid - 1;
    }
    return std::u16string(text.substr(0, ends[low])) + u"...";
}

}  // namespace

TextLayout layout_text(std::u16string_view text, const Rect& box, unsigned format, int line_height,
                       const MeasureText& measure) {
    TextLayout layout;
    const Rect rect = bounded(box);
    // Keeps line_height in 0..4096 so the position arithmetic below stays bounded.
    line_height = std::clamp(line_height, 0, 4096);
    bool single = format & DT_SINGLELINE;
    bool breaks = (format & DT_WORDBREAK) && !single;
    int max_width = rect.width();
    for (const Paragraph& p : paragraphs(text, format)) {
        std::vector<Piece> pieces = breaks ? wrap(p.text, max_width, measure) : std::vector<Piece>{{0, p.text.size()}};
        for (const Piece& piece : pieces) {
            TextLine line;
            line.text = p.text.substr(piece.begin, piece.end - piece.begin);
            line.width = measure(line.text);
            std::size_t kept = line.text.size();
            if ((format & DT_END_ELLIPSIS) && line.width > max_width) {
                line.text = with_ellipsis(line.text, max_width, measure);
                line.width = measure(line.text);
                // Counts only the original characters still shown, so a mark on a character cut by
                // the ellipsis gets no underline.
                kept = line.text.size() - 3;
            }
            for (std::size_t mark : p.marks) {
                // Skips marks in other pieces and past the kept text; checking mark < piece.begin
                // first keeps the unsigned subtraction from wrapping.
                if (mark < piece.begin || mark - piece.begin >= kept) continue;
                std::u16string_view view(line.text);
                std::size_t at = mark - piece.begin;
                int x = measure(view.substr(0, at));
                // The underline starts at the width of the text before the character and is as
                // wide as the difference the character adds.
                line.underlines.push_back({x, measure(view.substr(0, at + 1)) - x});
            }
            layout.lines.push_back(std::move(line));
        }
    }

    int widest = 0;
    int count = int(layout.lines.size());
    int top = rect.top;
    // Rect height 30 and line height 12 give top + 9. DT_BOTTOM is applied after, so it wins if
    // both flags are set.
    if (single && (format & DT_VCENTER)) top = rect.top + (rect.height() - line_height) / 2;
    if (single && (format & DT_BOTTOM)) top = rect.bottom - line_height;
    for (int i = 0; i < count; ++i) {
        TextLine& line = layout.lines[std::size_t(i)];
        widest = std::max(widest, line.width);
        // Computed in 64 bits and capped at kFar, so many lines cannot overflow int.
        line.y = int(std::min<std::int64_t>(top + std::int64_t(i) * line_height, kFar));
        // DT_CENTER wins over DT_RIGHT. A line wider than the rect starts left of it: (50 - 70) /
        // 2 = -10.
        if (format & DT_CENTER)
            line.x = rect.left + (max_width - line.width) / 2;
        else if (format & DT_RIGHT)
            line.x = rect.right - line.width;
        else
            line.x = rect.left;
    }
    int total = int(std::min<std::int64_t>(std::int64_t(count) * line_height, kFar));
    layout.bounds = {rect.left, rect.top, rect.left + widest, rect.top + total};
    // For a placed single line this is from the rect's top to the line's bottom: 9 + 12 = 21 in
    // the centred example.
    layout.height = single && (format & (DT_VCENTER | DT_BOTTOM)) ? top + line_height - rect.top : total;
    return layout;
}

}  // namespace ce::gfx
