/*
 * Copies, scales and combines pixels between surfaces with raster operations. Each axis of a blit
 * becomes an Axis that says which source column or row feeds each destination one, limited first
 * to the destination and then, in transfer, to the source. transfer fills operations without a
 * source as a pattern and takes a per-row memcpy path for unscaled SRCCOPY between 32-bit
 * surfaces. Otherwise SourceRows turns source pixels into operands, and apply_rop combines them
 * with the pattern and destination in each clipped part. A source that overlaps the destination is
 * read from a copy of its bits.
 */
#include "gfx/blit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "gfx/paint.h"

namespace ce::gfx {

namespace {

// Which source coordinate feeds destination coordinate c, for c in [first, last),
// which is kept inside the destination surface (so no arithmetic below overflows).
struct Axis {
    int first = 0;
    int last = 0;
    std::int64_t offset = 0;  // source = c + offset, when map is empty
    std::vector<int> map;     // else source = map[c - first]

    int at(int c) const { return map.empty() ? int(c + offset) : map[std::size_t(c - first)]; }

    // Keeps only the coordinates whose source lies in [0, size).
    void clip_to_source(int size) {
        if (map.empty()) {
            // Example: first 0, last 10, offset -3 and size 5 give lo 3 and hi 8, so destination
            // 3..7 reads source 0..4. An empty result collapses to [first, first).
            std::int64_t lo = std::max<std::int64_t>(first, -offset), hi = std::min<std::int64_t>(last, size - offset);
            if (hi <= lo) hi = lo = first;
            first = int(lo);
            last = int(hi);
            return;
        }
        // Maps from scaled_axis run in one direction, so out-of-range entries can only sit at the
        // ends, and trimming the ends removes them all.
        std::size_t begin = 0, end = map.size();
        while (begin < end && (map[begin] < 0 || map[begin] >= size)) ++begin;
        while (end > begin && (map[end - 1] < 0 || map[end - 1] >= size)) --end;
        map = std::vector<int>(map.begin() + std::ptrdiff_t(begin), map.begin() + std::ptrdiff_t(end));
        first += int(begin);
        last = first + int(map.size());
    }
};

// The coordinates [pos, pos + size) (or [pos + size, pos) for a negative size) that
// fall inside [0, limit).
std::pair<int, int> visible(std::int64_t pos, std::int64_t size, int limit) {
    // For pos 5 and size -3 the span is [2, 5) before clamping to [0, limit).
    std::int64_t a = size < 0 ? pos + size : pos, b = size < 0 ? pos : pos + size;
    return {int(std::clamp<std::int64_t>(a, 0, limit)), int(std::clamp<std::int64_t>(b, 0, limit))};
}

Axis identity_axis(std::int64_t pos, std::int64_t size, std::int64_t src_pos, int limit) {
    auto [first, last] = visible(pos, size, limit);
    // The source position lines up with the low end of the span, whichever sign size has.
    std::int64_t start = size < 0 ? pos + size : pos;
    return Axis{first, std::max(first, last), src_pos - start, {}};
}

// Nearest neighbour: destination pixel k of n samples source pixel (2k + 1) * m / 2n
// of m, the image of its centre.
Axis scaled_axis(int pos, int size, int src_pos, int src_size, int limit) {
    std::int64_t n = std::abs(std::int64_t(size)), m = std::abs(std::int64_t(src_size));
    std::int64_t src_start = src_size < 0 ? std::int64_t(src_pos) + src_size : src_pos;
    // Equal sizes with equal signs need no map and use the cheaper offset form.
    if (n == m && (size < 0) == (src_size < 0)) return identity_axis(pos, size, src_start, limit);
    std::int64_t start = size < 0 ? std::int64_t(pos) + size : pos;
    auto [first, last] = visible(pos, size, limit);
    bool mirror = (size < 0) != (src_size < 0);
    Axis axis{first, std::max(first, last), 0, {}};
    for (int c = axis.first; c < axis.last; ++c) {
        std::int64_t k = c - start;
        // Growing 2 source pixels to 4 gives j = 0, 0, 1, 1; shrinking 4 to 2 gives j = 1, 3.
        std::int64_t j = (2 * k + 1) * m / (2 * n);
        // When exactly one of the sizes is negative the image is mirrored, so j counts back from
        // the far end.
        std::int64_t source = src_start + (mirror ? m - 1 - j : j);
        // Clamping negative sources to -1 marks them for trimming by clip_to_source while keeping
        // every value inside int.
        axis.map.push_back(int(std::clamp<std::int64_t>(source, -1, std::numeric_limits<int>::max())));
    }
    return axis;
}

// Source pixels as operands of the operation on dst.
class SourceRows {
public:
    SourceRows(const Surface& src, const Surface& dst, const DrawContext& ctx) : src_(src) {
        bool mono_src = src.format() == Format::mono1;
        // Onto a bit-domain destination, a mono source passes its index bits, and any other source
        // gives a set bit where a pixel equals the source background and a clear bit elsewhere.
        // Onto other surfaces, a mono source without a palette takes the context's background
        // colour for index 1 and its text colour for index 0.
        if (bit_domain(dst))
            mode_ = mono_src ? Mode::bits : Mode::match_background;
        else if (mono_src && src.palette().empty())
            mode_ = Mode::context_colors;
        else
            mode_ = src.format() == Format::argb32 ? Mode::direct : Mode::colors;
        text_ = ctx.text_color & 0x00FFFFFF;
        background_ = ctx.bk_color & 0x00FFFFFF;
        // The source background is quantized to the source's format so it compares equal to the
        // pixels read from it.
        source_background_ = src.quantize(ctx.source_bk_color) & 0x00FFFFFF;
    }

    // The operands for destination columns x0 .. x0 + n - 1 from source row sy.
    const Pixel* row(const Axis& xs, int x0, int sy, int n) {
        // An unscaled axis reads one contiguous span starting at the mapped first column.
        if (xs.map.empty()) return span(sy, xs.at(x0), n, out_);
        // Consecutive destination rows that sample the same source row, as when enlarging
        // vertically, reuse the last result.
        if (sy == cached_y_ && x0 == cached_x_ && n == cached_n_) return out_.data();
        int a = xs.at(x0), b = xs.at(x0 + n - 1);
        int lo = std::min(a, b), hi = std::max(a, b);
        // The span from the lowest to the highest mapped column is read once and then picked from
        // per column; with a mirrored map, a is the higher end.
        const Pixel* line = span(sy, lo, hi - lo + 1, line_);
        if (out_.size() < std::size_t(n)) out_.resize(std::size_t(n));
        const int* map = &xs.map[std::size_t(x0 - xs.first)];
        for (int i = 0; i < n; ++i) out_[std::size_t(i)] = line[map[i] - lo];
        cached_y_ = sy;
        cached_x_ = x0;
        cached_n_ = n;
        return out_.data();
    }

private:
    enum class Mode { direct, colors, context_colors, bits, match_background };

    const Pixel* span(int sy, int sx, int n, std::vector<Pixel>& buffer) {
        // 32-bit sources are not copied: the returned pointer points into the source row itself.
        if (mode_ == Mode::direct) return src_.row32(sy) + sx;
        if (buffer.size() < std::size_t(n)) buffer.resize(std::size_t(n));
        Pixel* out = buffer.data();
        switch (mode_) {
            case Mode::context_colors:
                for (int i = 0; i < n; ++i) out[i] = src_.index_at(sx + i, sy) ? background_ : text_;
                break;
            case Mode::bits:
                for (int i = 0; i < n; ++i) out[i] = widen_bit(src_.index_at(sx + i, sy));
                break;
            case Mode::match_background:
                src_.read(sx, sy, n, out);
                for (int i = 0; i < n; ++i) out[i] = widen_bit((out[i] & 0x00FFFFFF) == source_background_);
                break;
            default:
                src_.read(sx, sy, n, out);
        }
        return out;
    }

    const Surface& src_;
    Mode mode_ = Mode::colors;
    Pixel text_ = 0, background_ = 0, source_background_ = 0;
    std::vector<Pixel> line_, out_;
    int cached_y_ = -1, cached_x_ = 0, cached_n_ = 0;
};

bool transfer(Surface& dst, Axis xs, Axis ys, const Surface* src, Rop rop, const DrawContext& ctx) {
    std::uint8_t code = rop_code(rop);
    bool reads_source = rop_uses_source(code), reads_pattern = rop_uses_pattern(code);
    // The only failure: an operation that needs a source was given none.
    if (reads_source && !src) return false;
    if (dst.empty() || xs.first >= xs.last || ys.first >= ys.last) return true;
    // A pattern operation with a null brush draws nothing.
    if (reads_pattern && ctx.brush.style == Brush::Style::null) return true;
    if (!reads_source) {
        paint_rect(dst, {xs.first, ys.first, xs.last, ys.last}, code, ctx.brush, ctx);
        return true;
    }
    if (src->empty()) return true;
    // Clipping to the source comes only after pattern-only operations are handled, since those
    // ignore the source's size.
    xs.clip_to_source(src->width());
    ys.clip_to_source(src->height());
    if (xs.first >= xs.last || ys.first >= ys.last) return true;

    // Drawing a surface onto itself (or onto memory it shares): read from a copy.
    std::vector<std::uint8_t> copy;
    Surface source = *src;
    if (src->overlaps(dst)) {
        std::size_t size = src->stride() * std::size_t(src->height());
        copy.assign(src->bits(), src->bits() + size);
        source = Surface(copy.data(), src->width(), src->height(), src->format(), src->top_down(), src->palette());
    }

    // The screen's everyday case: a plain copy between 32-bit surfaces.
    if (code == rop_code(SRCCOPY) && xs.map.empty() && dst.format() == Format::argb32 &&
        source.format() == Format::argb32) {
        // Only the x axis must be unscaled here; rows may still come through a scaled y map.
        for_each_clipped(dst, {xs.first, ys.first, xs.last, ys.last}, ctx, [&](const Rect& part) {
            for (int y = part.top; y < part.bottom; ++y)
                std::memcpy(dst.row32(y) + part.left, source.row32(ys.at(y)) + xs.at(part.left),
                            std::size_t(part.width()) * 4);
        });
        return true;
    }

    SourceRows source_rows(source, dst, ctx);
    BrushRows pattern(dst, ctx.brush, ctx.brush_origin);
    std::vector<Pixel> buffer;
    bool reads_dest = rop_uses_dest(code);
    // A plain SRCCOPY skips loading the destination and writes the operands straight out.
    bool plain_copy = code == rop_code(SRCCOPY) && !bit_domain(dst);  // converts on the way in
    for_each_clipped(dst, {xs.first, ys.first, xs.last, ys.last}, ctx, [&](const Rect& part) {
        int n = part.width();
        for (int y = part.top; y < part.bottom; ++y) {
            const Pixel* s = source_rows.row(xs, part.left, ys.at(y), n);
            const Pixel* p = reads_pattern ? pattern.row(part.left, y, n) : nullptr;
            if (plain_copy) {
                dst.write(part.left, y, n, s);
                continue;
            }
            // Other operations load the destination row only when the operation reads it, combine
            // in place and store the row back.
            Pixel* d = load_dest(dst, part.left, y, n, buffer, reads_dest);
            apply_rop(code, d, s, p, n);
            store_dest(dst, part.left, y, n, d);
        }
    });
    return true;
}

}  // namespace

bool bit_blt(Surface& dst, const Rect& rect, const Surface* src, Point src_origin, Rop rop, const DrawContext& ctx) {
    std::int64_t w = std::int64_t(rect.right) - rect.left, h = std::int64_t(rect.bottom) - rect.top;
    // An empty rectangle draws nothing, but the call still fails when a source is needed and
    // missing.
    if (w <= 0 || h <= 0) return !rop_uses_source(rop_code(rop)) || src;
    return transfer(dst, identity_axis(rect.left, w, src_origin.x, dst.width()),
                    identity_axis(rect.top, h, src_origin.y, dst.height()), src, rop, ctx);
}

bool stretch_blt(Surface& dst, int x, int y, int w, int h, const Surface* src, int sx, int sy, int sw, int sh, Rop rop,
                 const DrawContext& ctx) {
    bool reads_source = rop_uses_source(rop_code(rop));
    if (reads_source && !src) return false;
    // Zero sizes draw nothing; source sizes matter only when the operation reads the source.
    if (w == 0 || h == 0 || (reads_source && (sw == 0 || sh == 0))) return true;
    // Without a source, the destination is filled unscaled, whatever sw and sh are.
    if (!reads_source)
        return transfer(dst, identity_axis(x, w, 0, dst.width()), identity_axis(y, h, 0, dst.height()), src, rop, ctx);
    return transfer(dst, scaled_axis(x, w, sx, sw, dst.width()), scaled_axis(y, h, sy, sh, dst.height()), src, rop,
                    ctx);
}

}  // namespace ce::gfx
