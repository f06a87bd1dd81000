#include "skinner/additions/inflater.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "ce/process_local.h"

namespace skinner::additions {

namespace {

constexpr ce::ProcessLocal<long> kLiveNodes;

constexpr int kMaxBits = 15;
// The symbol of an inner node: no symbol decodes to it.
constexpr std::int32_t kInner = 0x7FFFFFFF;

enum class CodeKind { code_lengths, literals, distances };

// A code as a binary tree (bit 0 leads left), read through a table indexed by the
// next `table_bits` bits: a short code's entry holds its symbol and length, a long
// code's entry the tree node the walk goes on from.
class HuffmanTree {
  public:
    static constexpr std::uint32_t kLeaf = 0x80000000u, kSubtree = 0x40000000u;

    explicit HuffmanTree(int table_bits)
        : table_bits_(table_bits), table_(std::size_t(1) << table_bits) {}
    ~HuffmanTree() { release(); }
    HuffmanTree(const HuffmanTree&) = delete;
    HuffmanTree& operator=(const HuffmanTree&) = delete;

    // The canonical code of the lengths. False for an over-subscribed set and for an
    // incomplete one, except a lone code of one bit among literals or distances. A set
    // without codes builds; decoding through it then fails.
    bool build(const std::uint8_t* lengths, int count, CodeKind kind);

    // The symbol at the front of `bits` and its length in `used`; -1 for no code.
    int decode(std::uint64_t bits, int& used) const {
        const std::uint32_t e = table_[std::size_t(bits & ((1u << table_bits_) - 1))];
        if (e & kLeaf) {
            used = int(e >> 16 & 0xFF);
            return int(e & 0xFFFF);
        }
        if (!(e & kSubtree)) return -1;
        std::int32_t node = std::int32_t(e & 0xFFFF);
        for (used = table_bits_; used < kMaxBits;) {
            const Node& n = nodes_[std::size_t(node)];
            node = (bits >> used++ & 1) ? n.right : n.left;
            if (node < 0) return -1;
            if (nodes_[std::size_t(node)].symbol != kInner) return nodes_[std::size_t(node)].symbol;
        }
        return -1;
    }

  private:
    struct Node {
        std::int32_t left = -1, right = -1, symbol = kInner;
    };

    void release() {
        if (!nodes_.empty()) kLiveNodes.get() -= long(nodes_.size());
        nodes_.clear();
    }
    void fill_table();

    int table_bits_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> table_;
};

bool HuffmanTree::build(const std::uint8_t* lengths, int count, CodeKind kind) {
    release();
    std::array<int, kMaxBits + 1> per_length{};
    for (int i = 0; i < count; ++i) ++per_length[lengths[i]];
    per_length[0] = 0;
    int longest = kMaxBits;
    while (longest > 0 && per_length[std::size_t(longest)] == 0) --longest;
    if (longest > 0) {
        int left = 1;
        for (int len = 1; len <= kMaxBits; ++len) {
            left = (left << 1) - per_length[std::size_t(len)];
            if (left < 0) return false;
        }
        if (left > 0 && (kind == CodeKind::code_lengths || longest != 1)) return false;
    }
    std::array<int, kMaxBits + 2> next{};
    for (int len = 1, code = 0; len <= kMaxBits; ++len) {
        code = (code + per_length[std::size_t(len - 1)]) << 1;
        next[std::size_t(len)] = code;
    }
    nodes_.reserve(std::size_t(2 * count + 1));
    nodes_.emplace_back();
    for (int symbol = 0; symbol < count; ++symbol) {
        const int len = lengths[symbol];
        if (!len) continue;
        const int code = next[std::size_t(len)]++;
        std::size_t at = 0;
        for (int bit = len - 1; bit >= 0; --bit) {
            std::int32_t& child = (code >> bit & 1) ? nodes_[at].right : nodes_[at].left;
            if (child < 0) {
                child = std::int32_t(nodes_.size());
                nodes_.emplace_back();  // `child` is not used after this
            }
            at = std::size_t((code >> bit & 1) ? nodes_[at].right : nodes_[at].left);
        }
        nodes_[at].symbol = symbol;
    }
    kLiveNodes.get() += long(nodes_.size());
    fill_table();
    return true;
}

void HuffmanTree::fill_table() {
    std::fill(table_.begin(), table_.end(), 0u);
    struct Step {
        std::int32_t node;
        int depth;
        std::uint32_t bits;  // the path so far, first bit lowest
    };
    std::vector<Step> steps{{nodes_[0].left, 1, 0}, {nodes_[0].right, 1, 1}};
    while (!steps.empty()) {
        const Step s = steps.back();
        steps.pop_back();
        if (s.node < 0) continue;
        const Node& n = nodes_[std::size_t(s.node)];
        if (n.symbol != kInner) {
            for (std::size_t i = s.bits; i < table_.size(); i += std::size_t(1) << s.depth)
                table_[i] = kLeaf | std::uint32_t(s.depth) << 16 | std::uint32_t(n.symbol);
        } else if (s.depth == table_bits_) {
            table_[s.bits] = kSubtree | std::uint32_t(s.node);
        } else {
            steps.push_back({n.left, s.depth + 1, s.bits});
            steps.push_back({n.right, s.depth + 1, s.bits | 1u << s.depth});
        }
    }
}

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

class Inflater {
  public:
    Inflater(std::span<const std::uint8_t> in, InflateSink& sink)
        : at_(in.data()), end_(in.data() + in.size()), sink_(sink), out_(kWindow + kRun + kSlack) {}

    bool run() {
        const bool inflated = stream();
        return flush() && inflated;
    }

  private:
    // The window kept behind the output, the output collected before it goes to the
    // sink, and room for one copy's overshoot.
    static constexpr std::size_t kWindow = 32768, kRun = 1 << 16, kSlack = 258 + 8;

    bool stream();
    bool stored();
    bool dynamic_trees();
    bool codes(const HuffmanTree& literals, const HuffmanTree& distances);

    // Bits, first bit lowest. Past the end the reader gives zero bits and counts them,
    // so running past the data shows as fewer bits held than were made up.
    void refill() {
        if (end_ - at_ >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at_, 8);
            bits_ |= word << held_;
            const int bytes = (63 - held_) >> 3;
            at_ += bytes;
            held_ += bytes * 8;
            return;
        }
        while (held_ <= 56) {
            if (at_ < end_)
                bits_ |= std::uint64_t(*at_++) << held_;
            else
                made_up_ += 8;
            held_ += 8;
        }
    }
    void drop(int n) {
        bits_ >>= n;
        held_ -= n;
    }
    std::uint32_t take(int n) {
        if (held_ < n) refill();
        const auto v = std::uint32_t(bits_ & ((std::uint64_t(1) << n) - 1));
        drop(n);
        return v;
    }
    bool overrun() const { return held_ < made_up_; }
    int symbol(const HuffmanTree& tree) {
        int used = 0;
        const int s = tree.decode(bits_, used);
        if (s >= 0) drop(used);
        return s;
    }

    bool flush() {
        if (pos_ == flushed_) return true;
        const std::size_t from = flushed_;
        flushed_ = pos_;
        return sink_.consume(out_.data() + from, pos_ - from);
    }
    // Room for `n` more bytes (at most kRun): the collected output goes to the sink
    // and the window slides to the front.
    bool make_room(std::size_t n) {
        if (pos_ + n <= kWindow + kRun) return true;
        if (!flush()) return false;
        const std::size_t keep = std::min(pos_, kWindow);
        std::memmove(out_.data(), out_.data() + pos_ - keep, keep);
        slid_ += pos_ - keep;
        pos_ = flushed_ = keep;
        return true;
    }

    const std::uint8_t* at_;
    const std::uint8_t* end_;
    std::uint64_t bits_ = 0;
    int held_ = 0, made_up_ = 0;
    InflateSink& sink_;
    std::vector<std::uint8_t> out_;
    std::size_t pos_ = 0, flushed_ = 0;
    std::uint64_t slid_ = 0;  // bytes produced before out_[0]
    HuffmanTree literals_{10}, distances_{8};
    HuffmanTree fixed_literals_{10}, fixed_distances_{8};
    bool fixed_built_ = false;
};

bool Inflater::stream() {
    if (end_ - at_ < 2) return false;
    const unsigned cmf = at_[0], flg = at_[1];
    at_ += 2;
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20))
        return false;
    for (bool last = false; !last;) {
        last = take(1);
        const std::uint32_t type = take(2);
        if (overrun()) return false;
        bool done = false;
        if (type == 0) {
            done = stored();
        } else if (type == 1) {
            if (!fixed_built_) {
                std::array<std::uint8_t, 288> lit{};
                std::fill(lit.begin(), lit.begin() + 144, 8);
                std::fill(lit.begin() + 144, lit.begin() + 256, 9);
                std::fill(lit.begin() + 256, lit.begin() + 280, 7);
                std::fill(lit.begin() + 280, lit.end(), 8);
                std::array<std::uint8_t, 32> dist;
                dist.fill(5);
                fixed_literals_.build(lit.data(), 288, CodeKind::literals);
                fixed_distances_.build(dist.data(), 32, CodeKind::distances);
                fixed_built_ = true;
            }
            done = codes(fixed_literals_, fixed_distances_);
        } else if (type == 2) {
            done = dynamic_trees() && codes(literals_, distances_);
        }
        if (!done) return false;
    }
    return true;
}

bool Inflater::stored() {
    // Back to whole bytes: what the bit buffer holds beyond the boundary is read again.
    drop(held_ & 7);
    at_ -= (held_ - std::min(held_, made_up_)) >> 3;
    if (made_up_ > held_) return false;
    bits_ = 0;
    held_ = made_up_ = 0;
    if (end_ - at_ < 4) return false;
    const std::size_t len = std::size_t(at_[0] | at_[1] << 8),
                      nlen = std::size_t(at_[2] | at_[3] << 8);
    at_ += 4;
    if ((len ^ 0xFFFF) != nlen) return false;
    for (std::size_t left = len; left > 0;) {
        if (at_ == end_) return false;
        const std::size_t n = std::min({left, kRun, std::size_t(end_ - at_)});
        if (!make_room(n)) return false;
        std::memcpy(out_.data() + pos_, at_, n);
        pos_ += n;
        at_ += n;
        left -= n;
    }
    return true;
}

bool Inflater::dynamic_trees() {
    const int nlit = int(take(5)) + 257, ndist = int(take(5)) + 1, ncode = int(take(4)) + 4;
    if (nlit > 286 || ndist > 30) return false;
    std::array<std::uint8_t, 19> code_lengths{};
    for (int i = 0; i < ncode; ++i)
        code_lengths[kCodeLengthOrder[std::size_t(i)]] = std::uint8_t(take(3));
    if (overrun()) return false;
    HuffmanTree code_tree(7);
    if (!code_tree.build(code_lengths.data(), 19, CodeKind::code_lengths)) return false;
    std::array<std::uint8_t, 286 + 30> lengths{};
    for (int i = 0; i < nlit + ndist;) {
        refill();
        const int s = symbol(code_tree);
        if (s < 0) return false;
        if (s < 16) {
            lengths[std::size_t(i++)] = std::uint8_t(s);
            continue;
        }
        std::uint8_t value = 0;
        int repeat;
        if (s == 16) {
            if (i == 0) return false;
            value = lengths[std::size_t(i - 1)];
            repeat = 3 + int(take(2));
        } else if (s == 17) {
            repeat = 3 + int(take(3));
        } else {
            repeat = 11 + int(take(7));
        }
        if (i + repeat > nlit + ndist) return false;
        std::fill_n(lengths.begin() + i, repeat, value);
        i += repeat;
    }
    if (overrun() || lengths[256] == 0) return false;
    return literals_.build(lengths.data(), nlit, CodeKind::literals) &&
           distances_.build(lengths.data() + nlit, ndist, CodeKind::distances);
}

bool Inflater::codes(const HuffmanTree& literals, const HuffmanTree& distances) {
    for (;;) {
        if (held_ < 48) refill();
        int s = symbol(literals);
        if (s < 256) {
            if (s < 0 || overrun() || !make_room(1)) return false;
            out_[pos_++] = std::uint8_t(s);
            continue;
        }
        if (s == 256) return !overrun();
        s -= 257;
        if (s >= 29) return false;
        const std::size_t length = kLengthBase[std::size_t(s)] + take(kLengthExtra[std::size_t(s)]);
        const int d = symbol(distances);
        if (d < 0 || d >= 30) return false;
        const std::size_t distance =
            kDistanceBase[std::size_t(d)] + take(kDistanceExtra[std::size_t(d)]);
        if (overrun() || distance > slid_ + pos_ || !make_room(length)) return false;
        std::uint8_t* to = out_.data() + pos_;
        const std::uint8_t* from = to - distance;
        if (distance >= 8) {
            // Eight bytes at a time; each word reads only bytes already written.
            for (std::size_t i = 0; i < length; i += 8) std::memcpy(to + i, from + i, 8);
        } else if (distance == 1) {
            std::memset(to, *from, length);
        } else {
            for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
        }
        pos_ += length;
    }
}

}  // namespace

bool inflate(std::span<const std::uint8_t> stream, InflateSink& sink) {
    return Inflater(stream, sink).run();
}

long live_huffman_nodes() { return kLiveNodes.exists() ? kLiveNodes.get() : 0; }

}  // namespace skinner::additions
