#include "skinner/additions/inflater.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>

#include "ce/process_local.h"

namespace skinner::additions {

namespace {

constexpr ce::ProcessLocal<std::atomic<long>> kLiveNodes;

constexpr int kMaxBits = 15;
// The symbol of an inner node: no symbol decodes to it.
constexpr std::int32_t kInner = 0x7FFFFFFF;

enum class CodeKind { code_lengths, literals, distances };

// A code of at most `MaxSymbols` symbols as a binary tree (bit 0 leads left), read
// through a table indexed by the next `TableBits` bits: a short code's entry holds its
// symbol and length, a long code's entry the tree node the walk goes on from. Nothing
// is allocated: a tree lives where it is declared, and a fixed code is built while
// compiling.
template <int TableBits, int MaxSymbols>
class HuffmanTree {
public:
    static constexpr std::uint32_t kLeaf = 0x80000000u, kSubtree = 0x40000000u;

    // The canonical code of the lengths. False for an over-subscribed set and for an
    // incomplete one, except a lone code of one bit among literals or distances. A set
    // without codes builds; decoding through it then fails.
    constexpr bool build(const std::uint8_t* lengths, int count, CodeKind kind);

    // Tree nodes made by the last build; none after a failed one.
    constexpr long nodes() const { return used_; }

    // The symbol at the front of `bits` and its length in `used`; -1 for no code.
    int decode(std::uint64_t bits, int& used) const {
        const std::uint32_t e = table_[std::size_t(bits & ((1u << TableBits) - 1))];
        if (e & kLeaf) {
            used = int(e >> 16 & 0xFF);
            return int(e & 0xFFFF);
        }
        if (!(e & kSubtree)) return -1;
        std::int32_t node = std::int32_t(e & 0xFFFF);
        for (used = TableBits; used < kMaxBits;) {
            const Node& n = nodes_[std::size_t(node)];
            node = (bits >> used++ & 1) ? n.right : n.left;
            if (node < 0) return -1;
            if (nodes_[std::size_t(node)].symbol != kInner) return nodes_[std::size_t(node)].symbol;
        }
        return -1;
    }

private:
    struct Node {
        std::int32_t left, right, symbol;
    };

    constexpr std::int32_t add_node() {
        nodes_[std::size_t(used_)] = {-1, -1, kInner};
        return used_++;
    }
    constexpr void fill_table();

    // Only the first `used_` nodes are set; the table is filled by each build.
    std::array<Node, 2 * MaxSymbols + 1> nodes_;
    std::array<std::uint32_t, std::size_t(1) << TableBits> table_;
    std::int32_t used_ = 0;
};

template <int TableBits, int MaxSymbols>
constexpr bool HuffmanTree<TableBits, MaxSymbols>::build(const std::uint8_t* lengths, int count, CodeKind kind) {
    used_ = 0;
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
    add_node();
    for (int symbol = 0; symbol < count; ++symbol) {
        const int len = lengths[symbol];
        if (!len) continue;
        const int code = next[std::size_t(len)]++;
        std::size_t at = 0;
        for (int bit = len - 1; bit >= 0; --bit) {
            const bool right = code >> bit & 1;
            std::int32_t child = right ? nodes_[at].right : nodes_[at].left;
            if (child < 0) {
                child = add_node();
                (right ? nodes_[at].right : nodes_[at].left) = child;
            }
            at = std::size_t(child);
        }
        nodes_[at].symbol = symbol;
    }
    fill_table();
    return true;
}

template <int TableBits, int MaxSymbols>
constexpr void HuffmanTree<TableBits, MaxSymbols>::fill_table() {
    for (auto& e : table_) e = 0;
    struct Step {
        std::int32_t node;
        int depth;
        std::uint32_t bits;  // the path so far, first bit lowest
    };
    // Depth first: each step leaves at most one sibling behind per level.
    std::array<Step, TableBits + 2> steps{};
    int held = 0;
    steps[std::size_t(held++)] = {nodes_[0].left, 1, 0};
    steps[std::size_t(held++)] = {nodes_[0].right, 1, 1};
    while (held > 0) {
        const Step s = steps[std::size_t(--held)];
        if (s.node < 0) continue;
        const Node& n = nodes_[std::size_t(s.node)];
        if (n.symbol != kInner) {
            for (std::size_t i = s.bits; i < table_.size(); i += std::size_t(1) << s.depth)
                table_[i] = kLeaf | std::uint32_t(s.depth) << 16 | std::uint32_t(n.symbol);
        } else if (s.depth == TableBits) {
            table_[s.bits] = kSubtree | std::uint32_t(s.node);
        } else {
            steps[std::size_t(held++)] = {n.left, s.depth + 1, s.bits};
            steps[std::size_t(held++)] = {n.right, s.depth + 1, s.bits | 1u << s.depth};
        }
    }
}

using LiteralTree = HuffmanTree<10, 288>;
using DistanceTree = HuffmanTree<8, 32>;
using CodeLengthTree = HuffmanTree<7, 19>;

// The fixed codes of block type 1.
constexpr LiteralTree kFixedLiterals = [] {
    std::array<std::uint8_t, 288> lengths{};
    for (std::size_t i = 0; i < lengths.size(); ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    LiteralTree tree{};
    tree.build(lengths.data(), 288, CodeKind::literals);
    return tree;
}();
constexpr DistanceTree kFixedDistances = [] {
    std::array<std::uint8_t, 32> lengths{};
    for (auto& l : lengths) l = 5;
    DistanceTree tree{};
    tree.build(lengths.data(), 32, CodeKind::distances);
    return tree;
}();

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

class Inflater {
public:
    Inflater(std::span<const std::uint8_t> in, InflateSink& sink)
        : at_(in.data()), end_(in.data() + in.size()), sink_(sink), live_nodes_(kLiveNodes.get()) {}
    ~Inflater() { live_nodes_ -= literals_.nodes() + distances_.nodes(); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool run() {
        const bool inflated = stream();
        return flush() && inflated;
    }

private:
    // The window kept behind the output, the output collected before it goes to the
    // sink, and room for one copy's overshoot. The buffer starts small and grows to
    // the whole as the output does.
    static constexpr std::size_t kWindow = 32768, kRun = 1 << 16, kSlack = 258 + 8, kFirstSize = 4096;

    bool stream();
    bool stored();
    bool dynamic_trees();
    // The code lengths of a dynamic block's codes, through its code-length code.
    bool read_lengths(const CodeLengthTree& code_tree, int count, std::uint8_t* lengths);
    template <class Literals, class Distances>
    bool codes(const Literals& literals, const Distances& distances);
    // Builds `tree`, counting the nodes it drops and makes.
    template <class Tree>
    bool build(Tree& tree, const std::uint8_t* lengths, int count, CodeKind kind) {
        const long before = tree.nodes();
        const bool built = tree.build(lengths, count, kind);
        live_nodes_ += tree.nodes() - before;
        return built;
    }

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
    template <class Tree>
    int symbol(const Tree& tree) {
        int used = 0;
        const int s = tree.decode(bits_, used);
        if (s >= 0) drop(used);
        return s;
    }

    bool flush() {
        if (pos_ == flushed_) return true;
        const std::size_t from = flushed_;
        flushed_ = pos_;
        return sink_.consume(out_.get() + from, pos_ - from);
    }
    // Room for `n` more bytes (at most kRun) and a copy's overshoot: the buffer grows,
    // or once whole, the collected output goes to the sink and the window slides to
    // the front.
    bool make_room(std::size_t n) {
        if (pos_ + n + kSlack <= size_) return true;
        if (size_ < kWindow + kRun + kSlack) {
            const std::size_t size = std::min(kWindow + kRun + kSlack,
                                              std::max({kFirstSize, 2 * size_, pos_ + n + kSlack}));
            auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(size);
            if (pos_) std::memcpy(grown.get(), out_.get(), pos_);
            out_ = std::move(grown);
            size_ = size;
            if (pos_ + n + kSlack <= size_) return true;
        }
        if (!flush()) return false;
        const std::size_t keep = std::min(pos_, kWindow);
        std::memmove(out_.get(), out_.get() + pos_ - keep, keep);
        slid_ += pos_ - keep;
        pos_ = flushed_ = keep;
        return true;
    }

    const std::uint8_t* at_;
    const std::uint8_t* end_;
    std::uint64_t bits_ = 0;
    int held_ = 0, made_up_ = 0;
    InflateSink& sink_;
    std::atomic<long>& live_nodes_;
    std::unique_ptr<std::uint8_t[]> out_;
    std::size_t size_ = 0, pos_ = 0, flushed_ = 0;
    std::uint64_t slid_ = 0;  // bytes produced before out_[0]
    // Set by each dynamic block; left uninitialised until then.
    LiteralTree literals_;
    DistanceTree distances_;
};

bool Inflater::stream() {
    if (end_ - at_ < 2) return false;
    const unsigned cmf = at_[0], flg = at_[1];
    at_ += 2;
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20)) return false;
    for (bool last = false; !last;) {
        last = take(1);
        const std::uint32_t type = take(2);
        if (overrun()) return false;
        bool done = false;
        if (type == 0) {
            done = stored();
        } else if (type == 1) {
            done = codes(kFixedLiterals, kFixedDistances);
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
    const std::size_t len = std::size_t(at_[0] | at_[1] << 8), nlen = std::size_t(at_[2] | at_[3] << 8);
    at_ += 4;
    if ((len ^ 0xFFFF) != nlen) return false;
    for (std::size_t left = len; left > 0;) {
        if (at_ == end_) return false;
        const std::size_t n = std::min({left, kRun, std::size_t(end_ - at_)});
        if (!make_room(n)) return false;
        std::memcpy(out_.get() + pos_, at_, n);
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
    for (int i = 0; i < ncode; ++i) code_lengths[kCodeLengthOrder[std::size_t(i)]] = std::uint8_t(take(3));
    if (overrun()) return false;
    CodeLengthTree code_tree;
    std::array<std::uint8_t, 286 + 30> lengths{};
    const bool read = build(code_tree, code_lengths.data(), 19, CodeKind::code_lengths) &&
                      read_lengths(code_tree, nlit + ndist, lengths.data());
    live_nodes_ -= code_tree.nodes();
    if (!read || overrun() || lengths[256] == 0) return false;
    return build(literals_, lengths.data(), nlit, CodeKind::literals) &&
           build(distances_, lengths.data() + nlit, ndist, CodeKind::distances);
}

bool Inflater::read_lengths(const CodeLengthTree& code_tree, int count, std::uint8_t* lengths) {
    for (int i = 0; i < count;) {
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
        if (i + repeat > count) return false;
        std::fill_n(lengths + i, repeat, value);
        i += repeat;
    }
    return true;
}

template <class Literals, class Distances>
bool Inflater::codes(const Literals& literals, const Distances& distances) {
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
        const std::size_t distance = kDistanceBase[std::size_t(d)] + take(kDistanceExtra[std::size_t(d)]);
        if (overrun() || distance > slid_ + pos_ || !make_room(length)) return false;
        std::uint8_t* to = out_.get() + pos_;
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

bool inflate(std::span<const std::uint8_t> stream, InflateSink& sink) { return Inflater(stream, sink).run(); }

long live_huffman_nodes() { return kLiveNodes.exists() ? kLiveNodes.get().load() : 0; }

}  // namespace skinner::additions
