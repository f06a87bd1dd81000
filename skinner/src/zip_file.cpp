#include "skinner/zip_file.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "ce/process_local.h"
#include "ce/text.h"
#include "utility/path_text.h"
#include "utility/threads.h"

namespace liba {
namespace {

// Each byte of a name as a character (the code page has one for each) and as its
// comparable form: worked out once in a process, copied into every index it makes.
struct CodePage {
    std::array<char16_t, 256> plain{}, folded{};

    CodePage() {
        std::string bytes(256, '\0');
        for (int b = 0; b < 256; ++b) bytes[std::size_t(b)] = char(b);
        const std::u16string chars = ce::from_cp1252(bytes);
        std::copy(chars.begin(), chars.end(), plain.begin());
        std::transform(chars.begin(), chars.end(), folded.begin(), os::comparable_char);
    }
};
constexpr ce::ProcessLocal<CodePage> kCodePage;

}  // namespace

struct ZipIndex {
    struct Entry {
        std::uint32_t start, size;
        std::uint32_t name_at, name_length;  // in `names`
        std::uint32_t key_at, key_length;    // in `long_keys` when `long_key`
        std::uint32_t hash;                  // of the key
        bool long_key;
    };
    // The archive's path in its comparable form, with the file's size and time then.
    std::u16string path;
    std::uint32_t file_size = 0;
    std::uint64_t written = 0;
    std::vector<Entry> entries;  // in archive order
    std::string names;           // the entries' names' bytes, one after another
    // The comparable forms of names that are more than their folded characters (a
    // macro, a trailing separator); every other key is its name's bytes, each folded.
    std::u16string long_keys;
    // A hash table with open addressing: the first entry of each key as its index + 1,
    // 0 where free.
    std::vector<std::uint32_t> slots;
    // Each byte of a name as a character and as its comparable form.
    std::array<char16_t, 256> plain, folded;

    ZipIndex() {
        const CodePage& page = kCodePage.get();
        plain = page.plain;
        folded = page.folded;
    }

    std::string_view raw_name(const Entry& e) const { return std::string_view(names).substr(e.name_at, e.name_length); }
    void append_name(std::u16string& out, const Entry& e) const { append_chars(out, raw_name(e), plain); }

    void add(std::uint32_t start, std::uint32_t size, std::string_view raw) {
        Entry e{start, size, std::uint32_t(names.size()), std::uint32_t(raw.size()), 0, 0, 0, false};
        names += raw;
        // Whether a name compares by character shows in its first and last characters.
        const char16_t ends[] = {plain[std::uint8_t(raw.front())], plain[std::uint8_t(raw.back())]};
        e.long_key = !os::compares_by_character(std::u16string_view(ends, 2));
        if (e.long_key) {
            std::u16string name;
            append_name(name, e);
            e.key_at = std::uint32_t(long_keys.size());
            os::append_comparable_path(long_keys, name);
            e.key_length = std::uint32_t(long_keys.size() - e.key_at);
            e.hash = hash_of(std::u16string_view(long_keys).substr(e.key_at));
        } else {
            Hash hash;
            for (char b : raw) hash.add(folded[std::uint8_t(b)]);
            e.hash = hash.value;
        }
        entries.push_back(e);
    }

    // Once every entry is in: the table.
    void finish() {
        std::size_t size = 16;
        while (size < 2 * entries.size()) size *= 2;
        slots.assign(size, 0);
        std::u16string key;
        for (std::uint32_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            std::size_t at = e.hash & (size - 1);
            for (; slots[at]; at = (at + 1) & (size - 1))
                if (const Entry& other = entries[slots[at] - 1]; other.hash == e.hash) {
                    key.clear();
                    append_key(key, e);
                    if (same_key(other, e.hash, key)) break;
                }
            if (!slots[at]) slots[at] = i + 1;
        }
    }

    // The key of `name` (its comparable form) into `key`; its hash.
    std::uint32_t make_key(std::u16string_view name, std::u16string& key) const {
        key.clear();
        if (!os::compares_by_character(name)) {
            os::append_comparable_path(key, name);
            return hash_of(key);
        }
        // Character by character, hashed as it goes; ASCII through the code page's table.
        key.resize(name.size());
        Hash hash;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char16_t c = name[i];
            key[i] = c < 0x80 ? folded[c] : os::comparable_char(c);
            hash.add(key[i]);
        }
        return hash.value;
    }

    // The first entry of the key that hashes to `hash`.
    const Entry* find(std::u16string_view wanted, std::uint32_t hash) const {
        for (std::size_t at = hash & (slots.size() - 1); slots[at]; at = (at + 1) & (slots.size() - 1))
            if (same_key(entries[slots[at] - 1], hash, wanted)) return &entries[slots[at] - 1];
        return nullptr;
    }

private:
    // FNV-1a over a key's characters.
    struct Hash {
        std::uint32_t value = 2166136261u;
        void add(char16_t c) { value = (value ^ c) * 16777619u; }
    };
    static std::uint32_t hash_of(std::u16string_view key) {
        Hash hash;
        for (char16_t c : key) hash.add(c);
        return hash.value;
    }

    void append_key(std::u16string& out, const Entry& e) const {
        if (e.long_key)
            out += std::u16string_view(long_keys).substr(e.key_at, e.key_length);
        else
            append_chars(out, raw_name(e), folded);
    }
    static void append_chars(std::u16string& out, std::string_view raw, const std::array<char16_t, 256>& chars) {
        const std::size_t at = out.size();
        out.resize(at + raw.size());
        std::transform(raw.begin(), raw.end(), out.begin() + std::ptrdiff_t(at),
                       [&](char b) { return chars[std::uint8_t(b)]; });
    }

    bool same_key(const Entry& e, std::uint32_t hash, std::u16string_view key) const {
        if (e.hash != hash) return false;
        if (e.long_key) return std::u16string_view(long_keys).substr(e.key_at, e.key_length) == key;
        const std::string_view raw = raw_name(e);
        return std::equal(raw.begin(), raw.end(), key.begin(), key.end(),
                          [&](char b, char16_t c) { return folded[std::uint8_t(b)] == c; });
    }
};

namespace {

constexpr std::uint32_t kSignature = 0x04034B50;
constexpr std::uint32_t kHeaderSize = 30;
constexpr std::uint32_t kBlock = 1 << 16;

std::uint32_t word_at(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint32_t half_at(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }

// The file of `size` bytes read a block at a time (never past its end), from wherever
// a header starts that the block held last does not hold whole.
class Blocks {
public:
    Blocks(os::File& file, std::uint32_t size) : file_(file), size_(size) {}

    // `count` bytes at `offset`, valid until the next call; nullptr past the end.
    const std::uint8_t* at(std::uint64_t offset, std::uint32_t count) {
        if (offset < start_ || offset + count > start_ + bytes_.size()) {
            if (offset + count > size_ || !file_.seek(std::uint32_t(offset))) return nullptr;
            bytes_.resize(std::size_t(std::min<std::uint64_t>(std::max(kBlock, count), size_ - offset)));
            bytes_.resize(file_.read(bytes_.data(), std::uint32_t(bytes_.size())));
            start_ = offset;
            if (bytes_.size() < count) return nullptr;
        }
        return bytes_.data() + (offset - start_);
    }

private:
    os::File& file_;
    const std::uint32_t size_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t start_ = 0;
};

// The stored entries from the first header on, into the index. Every position is
// checked against the file's size in 64 bits, so a damaged header can neither point
// backwards (a loop) nor claim bytes the file lacks.
void walk(os::File& file, ZipIndex& index) {
    const std::uint64_t file_size = index.file_size;
    Blocks blocks(file, index.file_size);
    for (std::uint64_t header = 0;;) {
        const std::uint8_t* h = blocks.at(header, kHeaderSize);
        if (!h || word_at(h) != kSignature) return;
        const std::uint32_t method = half_at(h + 8);
        const std::uint32_t compressed = word_at(h + 18), size = word_at(h + 22);
        const std::uint32_t name_length = half_at(h + 26), extra_length = half_at(h + 28);
        const auto* name_bytes = reinterpret_cast<const char*>(blocks.at(header + kHeaderSize, name_length));
        if (!name_bytes) return;
        const std::uint64_t start = header + kHeaderSize + name_length + extra_length;
        if (start > file_size || method != 0 || compressed != size || start + size > file_size) return;
        const std::string_view name(name_bytes, std::find(name_bytes, name_bytes + name_length, '\0'));
        if (name.empty()) return;
        index.add(std::uint32_t(start), size, name);
        header = start + size;
    }
}

// Looked into once for every picture a skin opens.
struct SharedIndexes {
    os::CriticalSection lock;
    std::vector<std::weak_ptr<const ZipIndex>> live;
};
constexpr ce::ProcessLocal<SharedIndexes> kShared;

// The index shared for the archive at `path` (comparable) while its file is as it was.
std::shared_ptr<const ZipIndex> shared_index(std::u16string_view path, std::uint32_t file_size, std::uint64_t written) {
    SharedIndexes& shared = kShared.get();
    os::Lock lock(shared.lock);
    std::erase_if(shared.live, [](const auto& w) { return w.expired(); });
    for (const auto& w : shared.live)
        if (auto index = w.lock();
            index && index->path == path && index->file_size == file_size && index->written == written)
            return index;
    return nullptr;
}

}  // namespace

ZipFile::ZipFile(std::u16string_view path) : file_(path, os::File::kRead) {
    if (!file_.good()) {
        add_error(u"can't open file");
        return;
    }
    os::append_comparable_path(folded_, path);
    const std::uint32_t file_size = file_.size();
    const std::uint64_t written = file_.write_time();
    index_ = shared_index(folded_, file_size, written);
    if (index_) return;
    auto index = std::make_shared<ZipIndex>();
    index->path = folded_;
    index->file_size = file_size;
    index->written = written;
    walk(file_, *index);
    index->finish();
    index_ = std::move(index);
}

std::shared_ptr<const ZipIndex> ZipFile::share_index() const {
    if (!index_) return nullptr;
    SharedIndexes& shared = kShared.get();
    os::Lock lock(shared.lock);
    if (std::none_of(shared.live.begin(), shared.live.end(), [&](const auto& w) { return w.lock() == index_; }))
        shared.live.push_back(index_);
    return index_;
}

void ZipFile::enter(std::size_t entry) {
    const ZipIndex::Entry& e = index_->entries[entry];
    entry_start_ = e.start;
    entry_size_ = e.size;
    position_ = 0;
    next_ = entry + 1;
}

std::u16string_view ZipFile::next_entry() {
    if (!index_ || next_ >= index_->entries.size()) return {};
    enter(next_);
    name_.clear();
    index_->append_name(name_, index_->entries[next_ - 1]);
    return name_;
}

bool ZipFile::find_entry(std::u16string_view name) {
    const ZipIndex::Entry* e = nullptr;
    if (index_) {
        const std::uint32_t hash = index_->make_key(name, folded_);
        e = index_->find(folded_, hash);
    }
    if (e) {
        enter(std::size_t(e - index_->entries.data()));
        return true;
    }
    entry_size_ = position_ = 0;
    return false;
}

std::uint32_t ZipFile::read(void* buffer, std::uint32_t count) {
    count = std::min(count, entry_size_ - position_);
    if (!good() || count == 0 || !file_.seek(entry_start_ + position_)) return 0;
    const std::uint32_t done = file_.read(buffer, count);
    position_ += done;
    return done;
}

std::uint32_t ZipFile::skip(std::int32_t count) {
    const std::int64_t target = std::clamp<std::int64_t>(std::int64_t(position_) + count, 0, entry_size_);
    const std::uint32_t moved = std::uint32_t(target > position_ ? target - position_ : position_ - target);
    position_ = std::uint32_t(target);
    return moved;
}

bool ZipFile::seek(std::uint32_t offset) {
    if (offset > entry_size_) return false;
    position_ = offset;
    return file_.seek(entry_start_ + offset);
}

}  // namespace liba
