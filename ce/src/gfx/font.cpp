/*
 * Turns a program's font request into a FreeType face and draws text with it. FontCache::get maps
 * the requested face name to a family and a style file, tries files from the most exact to the
 * plainest, and keeps the first Font that opens under its key. A Font sizes its face once, in its
 * constructor, and derives the platform's metrics from it. Each glyph is rendered the first time a
 * character is measured or drawn, then kept in the face's own cache under the face's lock. Drawing
 * measures the line, paints an opaque cell if asked, blends each glyph's coverage onto the
 * surface, then adds the underline and strike-out rules.
 */
#include "gfx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ce/text.h"
#include "gfx/paint.h"

namespace ce::gfx {

// One FreeType instance, shared by the fonts opened from it. Opening and closing
// faces goes through its lock; each face then has a lock of its own.
class FontLibrary {
public:
    FontLibrary() {
        // A failed init leaves the handle null. Every Font opened through this library then fails
        // in its constructor and reports not ok, so FontCache::get skips each candidate and
        // returns null.
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FontLibrary() {
        if (library) FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    std::mutex mutex;
};

struct Font::Glyph {
    int left = 0;  // from the pen position to the bitmap's first column
    int top = 0;   // from the baseline up to the bitmap's first row
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;  // width * rows, 0 .. 255
};

// The opened face with its glyph cache. An unordered_map keeps references to its elements when it
// rehashes, so glyph() can hand out a reference after it drops the lock.
struct Font::Face {
    FT_Face face = nullptr;
    bool synthetic_bold = false;
    std::mutex mutex;
    std::unordered_map<char32_t, Glyph> glyphs;
};

namespace {

constexpr int kSystemHeight = 13;  // cell height of the system font
constexpr int kLargestHeight = 1024;

enum class Family { sans, mono, serif };

// Lower-cases ASCII letters and turns each non-ASCII unit into '?', so matching ignores case and a
// non-ASCII name falls through to sans. For example, "Courier New" becomes "courier new" and reads
// as mono.
Family family_of(std::u16string_view face) {
    std::string name;
    for (char16_t c : face) name += c < 0x80 ? char(c >= 'A' && c <= 'Z' ? c + 32 : c) : '?';
    static constexpr std::array<std::string_view, 9> kMono = {"courier new",      "courier",   "lucida console",
                                                              "terminal",         "fixedsys",  "consolas",
                                                              "dejavu sans mono", "monospace", "fixed"};
    static constexpr std::array<std::string_view, 7> kSerif = {
        "times new roman", "times", "georgia", "ms serif", "serif", "dejavu serif", "bookman old style"};
    if (std::find(kMono.begin(), kMono.end(), name) != kMono.end()) return Family::mono;
    if (std::find(kSerif.begin(), kSerif.end(), name) != kSerif.end()) return Family::serif;
    return Family::sans;  // Tahoma, System, Arial, MS Sans Serif, ... and every unknown face
}

// The sans faces are the condensed cut: the regular cut's advances run about a
// tenth wider than those of the faces the dialogs were laid out for, and their
// labels would be cut at the edges of their controls.
std::string face_file(Family family, bool bold, bool italic) {
    static constexpr std::array<std::array<std::string_view, 4>, 3> kFiles = {{
        {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensed-Oblique.ttf",
         "DejaVuSansCondensed-BoldOblique.ttf"},
        {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
         "DejaVuSansMono-BoldOblique.ttf"},
        {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"},
    }};
    // The row is the Family value, so the table rows must follow the enum order sans, mono, serif.
    // In the column, bold adds 1 and italic adds 2, so bold italic takes the fourth name.
    return std::string(kFiles[std::size_t(family)][(bold ? 1 : 0) + (italic ? 2 : 0)]);
}

// Tried when no face of the table opens: the regular sans cut of the base font set,
// so that a folder without the condensed faces still draws text.
constexpr std::string_view kLastResort = "DejaVuSans.ttf";

bool is_bold(const FontKey& key) { return key.weight >= 600; }

// Decodes UTF-16; a lone surrogate reads as U+FFFD.
template <class F>
void each_char(std::u16string_view text, F f) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (is_surrogate_pair(text, i)) {
            // For example, 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
            // ++i consumes the low unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        f(c);
    }
}

// Moves each of the four bytes from d toward c by a/255 and rounds to nearest. The ±127 makes the
// truncating division round symmetrically. For example, d = 0, c = 255, a = 128 gives (32640 +
// 127) / 255 = 128.
inline Pixel mix(Pixel d, Pixel c, unsigned a) {
    Pixel out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int dv = int((d >> shift) & 0xFF), cv = int((c >> shift) & 0xFF);
        out |= Pixel(dv + ((cv - dv) * int(a) + (cv > dv ? 127 : -127)) / 255) << shift;
    }
    return out;
}

}  // namespace

Font::Font(FontKey key, std::shared_ptr<FontLibrary> library, std::filesystem::path file, bool synthetic_bold,
           bool synthetic_italic)
    : key_(std::move(key)), library_(std::move(library)), file_(std::move(file)) {
    FT_Face face = nullptr;
    {
        std::lock_guard lock(library_->mutex);
        if (!library_->library || FT_New_Face(library_->library, file_.c_str(), 0, &face) != 0) return;
    }
    face_ = std::make_unique<Face>();
    face_->face = face;
    face_->synthetic_bold = synthetic_bold;

    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Prefers the OS/2 table's Windows ascent and descent. A missing table or a zero value falls
    // back to the face's own ascender and negated descender.
    double ascender = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    double descender = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
    double units = face->units_per_EM ? face->units_per_EM : 2048;
    int height = std::clamp(key_.height == 0 ? kSystemHeight : key_.height, -kLargestHeight, kLargestHeight);
    // A positive height is a cell height, so the em shrinks by the share of ascent plus descent in
    // the font's units. For example, height 24 with 2048 units and ascent + descent 2400 gives an
    // em of 20.48 pixels. A negative height is the character height, which is the em itself.
    double em = height > 0 ? height * units / std::max(1.0, ascender + descender) : -height;
    em = std::max(em, 1.0);
    // The size is 26.6 fixed point at 72 dpi, so one point is one pixel.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72);
    if (synthetic_italic) {
        // A 16.16 fixed-point shear: x grows by 0.21875 times y.
        FT_Matrix slant{0x10000, 0x3800, 0, 0x10000};  // about 12 degrees
        FT_Set_Transform(face, &slant, nullptr);
    }

    double scale = em / units;
    auto px = [scale](double v) { return int(std::lround(v * scale)); };
    TextMetrics& m = metrics_;
    m.ascent = px(ascender);
    // For a positive height, the descent takes what the rounded ascent leaves, so the cell matches
    // the request exactly. For example, 1900 units at scale 0.01 gives an ascent of 19 and a
    // descent of 24 - 19 = 5.
    m.descent = height > 0 ? std::max(0, height - m.ascent) : px(descender);
    m.height = m.ascent + m.descent;
    // The cell less the rounded em: 24 - round(20.48) = 4.
    m.internal_leading = std::max(0, m.height - int(std::lround(em)));
    m.external_leading = std::max(0, px(face->height - (face->ascender - face->descender)));
    m.ave_char_width = os2 ? px(os2->xAvgCharWidth) : px(face->max_advance_width) / 2;
    m.max_char_width = px(face->max_advance_width);
    m.weight = key_.weight > 0 ? std::clamp(key_.weight, 1, 1000) : 400;
    m.italic = key_.italic;
    m.underlined = key_.underline;
    m.struck_out = key_.strikeout;
    m.fixed_pitch = FT_IS_FIXED_WIDTH(face);
    if (synthetic_bold) {
        // Synthetic bold widens the glyphs, so the reported widths grow by em / 24, at least one
        // pixel.
        int extra = std::max(1, int(std::lround(em / 24)));
        m.ave_char_width += extra;
        m.max_char_width += extra;
    }
    underline_thickness_ = std::max(1, px(face->underline_thickness));
    // Centres the rule on the face's underline position. It stays at least one pixel below the
    // baseline. Where the descent allows, the upper bound keeps the whole thickness inside the
    // descent.
    underline_offset_ = std::clamp(px(-face->underline_position) - underline_thickness_ / 2, 1,
                                   std::max(1, m.descent - underline_thickness_));
    // The value is negative because offsets count downward from the baseline. Without an OS/2
    // strike-out position, the rule sits a third of the ascent above the baseline.
    strikeout_offset_ = -(os2 && os2->yStrikeoutPosition ? px(os2->yStrikeoutPosition) : m.ascent / 3);
}

Font::~Font() {
    if (!face_) return;
    std::lock_guard lock(library_->mutex);
    FT_Done_Face(face_->face);
}

const Font::Glyph& Font::glyph(char32_t c) const {
    // Each face has its own lock, so different fonts render in parallel while each cache stays
    // consistent.
    std::lock_guard lock(face_->mutex);
    auto found = face_->glyphs.find(c);
    if (found != face_->glyphs.end()) return found->second;
    // The entry is created before loading. A character that fails to load or render therefore
    // stays cached as an empty glyph with zero advance, and is not tried again.
    Glyph& g = face_->glyphs[c];
    if (c < 0x20 || c == 0x7F) return g;  // control characters take no room
    FT_Face face = face_->face;
    // Loads the outline rather than any embedded bitmap, so synthetic bold and slant act on it.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong(c)), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return g;
    if (face_->synthetic_bold) FT_GlyphSlot_Embolden(face->glyph);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    // The advance is in 26.6 units, and adding 32 rounds it to the nearest pixel. For example, an
    // advance of 456 is 7.125 pixels, and (456 + 32) >> 6 = 7.
    g.advance = int((face->glyph->advance.x + 32) >> 6);
    // Only 8-bit grey bitmaps are copied. Any other mode leaves a glyph with a position and an
    // advance but no coverage, and draw() then only moves the pen.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
        g.width = int(bitmap.width);
        g.rows = int(bitmap.rows);
        g.coverage.resize(std::size_t(g.width) * std::size_t(g.rows));
        for (int y = 0; y < g.rows; ++y) {
            // Rows are read by pitch, which can include padding, and packed tightly into width *
            // rows bytes.
            const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
            std::copy(row, row + g.width, g.coverage.begin() + std::ptrdiff_t(y) * g.width);
        }
    }
    return g;
}

Size Font::measure(std::u16string_view text) const {
    if (!ok()) return {};
    int total = 0;
    // The cap at kFar keeps a long text from overflowing the sum.
    each_char(text, [&](char32_t c) { total = std::min(total + glyph(c).advance, kFar); });
    return {total, metrics_.height};
}

void Font::blend(Surface& dst, int x, int y, const Glyph& g, Pixel color, const DrawContext& ctx) const {
    std::vector<Pixel> buffer;
    for_each_clipped(dst, {x, y, x + g.width, y + g.rows}, ctx, [&](const Rect& part) {
        int n = part.width();
        for (int row = part.top; row < part.bottom; ++row) {
            const std::uint8_t* coverage = &g.coverage[std::size_t(row - y) * g.width + (part.left - x)];
            // A 32-bit surface is blended in place. Other formats pass each row through the buffer
            // by read and write.
            Pixel* d = dst.format() == Format::argb32 ? dst.row32(row) + part.left : nullptr;
            if (!d) {
                buffer.resize(std::size_t(n));
                dst.read(part.left, row, n, buffer.data());
                d = buffer.data();
            }
            for (int i = 0; i < n; ++i) {
                if (coverage[i] == 255)
                    d[i] = color;
                else if (coverage[i])
                    d[i] = mix(d[i], color, coverage[i]);
            }
            if (d == buffer.data()) dst.write(part.left, row, n, d);
        }
    });
}

int Font::draw(Surface& dst, int x, int y, std::u16string_view text, const DrawContext& ctx) const {
    if (!ok()) return 0;
    int w = measure(text).cx;
    const TextMetrics& m = metrics_;
    // Nothing to do for a cell wholly off the surface (this also keeps the
    // arithmetic below from overflowing).
    if (std::int64_t(x) + w + m.max_char_width < 0 || x - std::int64_t(m.max_char_width) >= dst.width() ||
        std::int64_t(y) + m.height < 0 || y >= dst.height())
        return w;
    // Clears the alpha byte. Fully covered pixels take this value unchanged.
    Pixel color = ctx.text_color & 0x00FFFFFF;
    const std::uint8_t copy = rop_code(PATCOPY);
    // The cell is filled before any glyph is drawn, so edge pixels blend into the background
    // colour.
    if (ctx.opaque_background) paint_rect(dst, {x, y, x + w, y + m.height}, copy, Brush::solid(ctx.bk_color), ctx);
    int baseline = y + m.ascent, pen = x;
    each_char(text, [&](char32_t c) {
        const Glyph& g = glyph(c);
        // Places the bitmap left or right of the pen by its bearing and above the baseline by top.
        if (!g.coverage.empty()) blend(dst, pen + g.left, baseline - g.top, g, color, ctx);
        pen += g.advance;
    });
    // The rules span the whole measured width. Strike-out uses the underline's thickness.
    auto rule = [&](int offset) {
        paint_rect(dst, {x, baseline + offset, x + w, baseline + offset + underline_thickness_}, copy,
                   Brush::solid(color), ctx);
    };
    if (key_.underline) rule(underline_offset_);
    if (key_.strikeout) rule(strikeout_offset_);
    return w;
}

FontCache::FontCache(std::filesystem::path font_folder)
    : folder_(std::move(font_folder)), library_(std::make_shared<FontLibrary>()) {}

FontCache::~FontCache() = default;

std::string FontCache::substitute(std::u16string_view face, bool bold, bool italic) {
    return face_file(family_of(face), bold, italic);
}

std::shared_ptr<const Font> FontCache::get(const FontKey& key) {
    // One lock covers lookup, opening and insertion, so concurrent requests for a key open it only
    // once.
    std::lock_guard lock(mutex_);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    // The styled face when present, else a plainer one with the style synthesized.
    Family family = family_of(key.face);
    bool bold = is_bold(key), italic = key.italic;
    struct Candidate {
        std::string file;
        bool bold_file, italic_file;
    } candidates[] = {
        {face_file(family, bold, italic), bold, italic},       {face_file(family, bold, false), bold, false},
        {face_file(family, false, italic), false, italic},     {face_file(family, false, false), false, false},
        {face_file(Family::sans, false, false), false, false}, {std::string(kLastResort), false, false}};
    // Tries the exact style, then the plainer cuts of the family, then plain sans, then the last
    // resort. A file that is present but fails to open is skipped. For example, a serif bold
    // italic request with only DejaVuSerif-Bold.ttf present opens that file with synthetic italic.
    for (const Candidate& c : candidates) {
        std::filesystem::path file = folder_ / c.file;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) continue;
        std::shared_ptr<Font> font(new Font(key, library_, file, bold && !c.bold_file, italic && !c.italic_file));
        if (!font->ok()) continue;
        fonts_.emplace(key, font);
        return font;
    }
    // Failures are not cached, so a later call searches the folder again.
    return nullptr;
}

}  // namespace ce::gfx
