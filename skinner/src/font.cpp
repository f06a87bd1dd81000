/*
 * Keeps one GDI font per (scale, description) pair in a process-wide cache, shared by
 * reference-counted Font handles, and draws and measures text with those fonts. A description is
 * four integers (size, bold, italic, underline) followed by a face name, which create_font parses
 * and scales. Constructing or copying a Font adds a user to its entry, and release deletes the GDI
 * font and erases the entry when the last user goes. draw_text selects the font and colour into a
 * canvas's DC and restores the previous ones afterwards, while measure_text works on the screen's
 * DC.
 */
#include "skinner/font.h"

#include <map>
#include <utility>

#include "ce/process_local.h"
#include "utility/conversions.h"
#include "utility/log.h"

namespace skinner {

// One cached font: its handle, 0 when creation failed, and the number of Fonts pointing at it.
// Fonts hold the map node's address, which std::map keeps stable across other inserts and
// erasures.
struct FontEntry {
    ce::HFONT handle = 0;
    int users = 0;
};

namespace {

// Keyed by (scale, text), the scale compared first.
using FontCache = std::map<std::pair<double, std::u16string>, FontEntry, std::less<>>;
constexpr ce::ProcessLocal<FontCache> kFonts;

// Null is ignored. When the count reaches zero, the entry is found by address with a linear scan,
// because a Font keeps no key; its font is then deleted and the entry erased.
void release(FontEntry* entry) {
    if (!entry || --entry->users > 0) return;
    FontCache& cache = kFonts.get();
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (&it->second == entry) {
            if (entry->handle) ce::delete_object(entry->handle);
            cache.erase(it);
            return;
        }
}

// Reads one integer; false when there is none.
bool read_int(std::u16string_view& text, int& value) {
    // On success the consumed characters are removed from the view; on failure neither the view
    // nor value changes.
    std::size_t i = 0;
    while (i < text.size() && liba::is_space(text[i])) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    long long v = 0;
    while (i < text.size() && liba::is_digit(text[i]) && v < 1000000) v = v * 10 + (text[i++] - u'0');
    // A lone sign or a non-digit fails, because the last character taken must be a digit.
    if (i == start || !liba::is_digit(text[i - 1])) return false;
    while (i < text.size() && liba::is_digit(text[i])) ++i;
    value = int(text[start] == u'-' ? -v : v);
    text.remove_prefix(i);
    return true;
}

ce::SIZE extent(ce::HDC dc, std::u16string_view text) {
    ce::SIZE size{0, 0};
    ce::get_text_extent_point32(dc, text.data(), int(text.size()), &size);
    return size;
}

// LEFT and TOP add no flag.
ce::UINT format(HAlign horizontal, VAlign vertical) {
    ce::UINT f = ce::DT_SINGLELINE | ce::DT_NOPREFIX;
    if (horizontal == HAlign::CENTER) f |= ce::DT_CENTER;
    if (horizontal == HAlign::RIGHT) f |= ce::DT_RIGHT;
    if (vertical == VAlign::VCENTER) f |= ce::DT_VCENTER;
    if (vertical == VAlign::BOTTOM) f |= ce::DT_BOTTOM;
    return f;
}

}  // namespace

// For example, "32 0 0 0 Tahoma" at scale 1.5 gives height 48, weight 400, no italic or underline,
// and face Tahoma. A missing integer returns 0 without logging.
ce::HFONT create_font(std::u16string_view text, double scale) {
    int size = 0, bold = 0, italic = 0, underline = 0;
    if (!read_int(text, size) || !read_int(text, bold) || !read_int(text, italic) || !read_int(text, underline))
        return 0;
    while (!text.empty() && liba::is_space(text.front())) text.remove_prefix(1);
    ce::LOGFONT lf;
    // The scaled height is truncated, so 13 at scale 1.5 gives 19.
    lf.lfHeight = ce::LONG(size * scale);
    lf.lfWeight = bold ? 700 : 400;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    // Spaces before the face name have been trimmed, but trailing ones are kept.
    text = text.substr(0, 31);
    std::copy(text.begin(), text.end(), lf.lfFaceName);
    const ce::HFONT font = ce::create_font_indirect(&lf);
    if (!font) os::Log::instance() << u"ERROR: FontRep::FontRep() Failed to create font\n";
    return font;
}

// Equal text and scale share one entry even when creation failed. A failed font stays cached with
// handle 0 and is not retried while any user holds it.
Font::Font(std::u16string_view text, double scale) : scale_(scale) {
    FontCache& cache = kFonts.get();
    auto key = std::make_pair(scale, std::u16string(text));
    auto found = cache.find(key);
    // A new entry starts with 0 users and gets its first one just below.
    if (found == cache.end()) found = cache.emplace(std::move(key), FontEntry{create_font(text, scale), 0}).first;
    entry_ = &found->second;
    ++entry_->users;
}

Font::Font(const Font& other) : entry_(other.entry_), scale_(other.scale_) {
    if (entry_) ++entry_->users;
}

Font& Font::operator=(const Font& other) {
    // The new entry is taken before the old one goes, so assigning a font to itself
    // (or to a handle sharing its entry) never frees it.
    FontEntry* old = entry_;
    entry_ = other.entry_;
    if (entry_) ++entry_->users;
    scale_ = other.scale_;
    release(old);
    return *this;
}

Font::~Font() { release(entry_); }

ce::HFONT Font::handle() const { return entry_ ? entry_->handle : 0; }

void draw_text(const Font& font, Canvas& canvas, Color color, std::u16string_view text, Point position, Point size,
               HAlign horizontal, VAlign vertical) {
    const ce::HDC dc = canvas.dc();
    // Only a real font is selected. Otherwise old_font stays 0 and the restore below is skipped.
    const ce::HGDIOBJ old_font = font.handle() ? ce::select_object(dc, font.handle()) : 0;
    const ce::COLORREF old_color = ce::set_text_color(dc, ce::RGB(color.r, color.g, color.b));
    // Transparent mode paints only the glyphs over what the canvas already holds.
    const int old_mode = ce::set_bk_mode(dc, ce::TRANSPARENT);
    ce::RECT rect{position.x, position.y, position.x + size.x, position.y + size.y};
    ce::draw_text(dc, text.data(), int(text.size()), &rect, format(horizontal, vertical));
    ce::set_bk_mode(dc, old_mode);
    ce::set_text_color(dc, old_color);
    if (old_font) ce::select_object(dc, old_font);
}

// Draws the whole text when it fits. Otherwise it binary-searches the longest prefix whose width
// plus an ellipsis stays under size.x, and draws that prefix followed by the ellipsis.
void draw_text_ellipsis(const Font& font, Canvas& canvas, Color color, std::u16string_view text, Point position,
                        Point size, HAlign horizontal, VAlign vertical) {
    const Point whole = measure_text(font, text);
    // Only text strictly narrower than the box counts as fitting.
    if (text.empty() || whole.x < size.x) {
        draw_text(font, canvas, color, text, position, size, horizontal, vertical);
        return;
    }
    const int ellipsis = measure_text(font, u"\u2026").x;
    // low always fits and high never does. For 10 units: mid 5 fits (low 5), mid 7 does not (high
    // 7), mid 6 fits (low 6), then mid 6 equals low and the loop stops. If nothing fits, only the
    // ellipsis is drawn.
    std::size_t low = 0, high = text.size();
    for (;;) {
        std::size_t mid = (low + high) / 2;
        // Prefixes end between characters: one beyond the 16-bit range is two code units,
        // and half of it would measure as a wider replacement mark.
        if (mid > 0 && text[mid - 1] >= 0xD800 && text[mid - 1] < 0xDC00) --mid;
        if (measure_text(font, text.substr(0, mid)).x + ellipsis >= size.x) {
            if (high == mid) break;
            high = mid;
        } else {
            if (low == mid) break;
            low = mid;
        }
    }
    draw_text(font, canvas, color, std::u16string(text.substr(0, low)) + u"\u2026", position, size, horizontal,
              vertical);
}

// A font with no handle gives {0,0}. Empty text is measured as one space so the line height still
// comes back, with the width reported as 0.
Point measure_text(const Font& font, std::u16string_view text) {
    if (!font.handle()) return {};
    const ce::HDC dc = ce::get_window_dc(0);
    const ce::HGDIOBJ old = ce::select_object(dc, font.handle());
    const ce::SIZE size = extent(dc, text.empty() ? std::u16string_view(u" ") : text);
    ce::select_object(dc, old);
    ce::release_dc(0, dc);
    return {text.empty() ? 0 : int(size.cx), int(size.cy)};
}

// Names match exactly and case-sensitively; an unknown name gives 0.
ce::HCURSOR cursor_from_name(std::u16string_view name) {
    static constexpr std::pair<std::u16string_view, int> kCursors[] = {
        {u"ARROW", ce::IDC_ARROW},     {u"HAND", ce::IDC_HAND},
        {u"IBEAM", ce::IDC_IBEAM},     {u"SIZENESW", ce::IDC_SIZENESW},
        {u"SIZENS", ce::IDC_SIZENS},   {u"SIZENWSE", ce::IDC_SIZENWSE},
        {u"SIZEWE", ce::IDC_SIZEWE},   {u"WAIT", ce::IDC_WAIT},
        {u"SIZEALL", ce::IDC_SIZEALL}, {u"NO", ce::IDC_NO},
        {u"HELP", ce::IDC_HELP},       {u"APPSTARTING", ce::IDC_APPSTARTING},
    };
    for (const auto& [cursor_name, id] : kCursors)
        if (cursor_name == name) return ce::load_cursor(0, id);
    return 0;
}

// A 0 cursor falls back to the arrow.
void apply_cursor(ce::HCURSOR cursor) { ce::set_cursor(cursor ? cursor : ce::load_cursor(0, ce::IDC_ARROW)); }

}  // namespace skinner
