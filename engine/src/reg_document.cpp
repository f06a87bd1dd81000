#include "engine/reg_document.h"

#include <algorithm>

#include "ce/text.h"
#include "text_numbers.h"

namespace engine {

namespace {

// The bytes 0D 0A that end a line, read as one little-endian code unit.
constexpr char16_t kLineEnd = 0x0A0D;
constexpr char16_t kByteOrderMark = 0xFEFF;
// More hexadecimal digits than a 32-bit value holds make a line unreadable.
constexpr std::size_t kMaxHexDigits = 8;
// Sections nest at most this deep below the document: far below what a configuration
// uses (three levels), and shallow enough that walking or dropping a tree is no danger
// to the stack.
constexpr std::size_t kMaxSectionDepth = 512;

bool blank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view trimmed(std::u16string_view line) {
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

// Moves past spaces and tabs; false when the line ends there.
bool skip_blanks(std::u16string_view line, std::size_t& at) {
    while (at < line.size() && blank(line[at])) ++at;
    return at < line.size();
}

// Reads a file line by line into the document: values go to the section of the last
// section line (the document itself before the first). A section line nested deeper
// than kMaxSectionDepth is skipped, and the values under it with it.
class LineReader {
public:
    explicit LineReader(RegDocument& document) : document_(document), current_(&document) {}

    void Read(std::u16string_view line) {
        line = trimmed(line);
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']')
            Section(line.substr(1, line.size() - 2));
        else if (line.size() >= 2 && line.front() == u'"')
            Value(line);
    }

private:
    // The document's own path and a backslash lead every path; they are not compared.
    void Section(std::u16string_view path) {
        current_ = &document_;
        const std::size_t own = document_.Path().size();
        if (path.size() <= own) return;
        path.remove_prefix(own + 1);
        if (std::size_t(std::count(path.begin(), path.end(), u'\\')) >= kMaxSectionDepth) {
            current_ = nullptr;
            return;
        }
        for (;;) {
            const std::size_t slash = path.find(u'\\');
            held_ = current_->Child(path.substr(0, slash));
            current_ = held_.get();
            if (slash == std::u16string_view::npos) return;
            path.remove_prefix(slash + 1);
        }
    }

    void Value(std::u16string_view line) {
        if (!current_) return;
        const std::size_t close = line.find(u'"', 1);
        if (close == std::u16string_view::npos) return;
        const std::u16string_view name = line.substr(1, close - 1);
        std::size_t at = close + 1;
        if (!skip_blanks(line, at) || line[at] != u'=') return;
        if (!skip_blanks(line, ++at)) return;
        if (line[at] == u'"') {
            // A text runs to the line's last quote, so quotes inside it read back.
            const std::size_t last = line.rfind(u'"');
            if (last > at) current_->PutString(name, line.substr(at + 1, last - at - 1));
            return;
        }
        constexpr std::u16string_view kDword = u"DWORD";
        if (line.size() - at < kDword.size() || !ce::equal_no_case(line.substr(at, kDword.size()), kDword)) return;
        at += kDword.size();
        if (!skip_blanks(line, at) || line[at] != u':') return;
        if (!skip_blanks(line, ++at)) return;
        const std::u16string_view digits = line.substr(at);
        if (detail::significant_hex_digits(digits) > kMaxHexDigits) return;
        current_->PutDword(name, detail::parse_hex(digits));
    }

    RegDocument& document_;
    RegSection* current_;  // nullptr under a skipped section line
    SectionHandle held_;
};

}  // namespace

bool RegSection::DeleteAllChildren() {
    children_.Clear();
    return true;
}

void RegSection::PutString(std::u16string_view name, std::u16string_view text) {
    strings_.Put(name, std::u16string(text));
}

void RegSection::PutDword(std::u16string_view name, ce::DWORD value) { dwords_.Put(name, value); }

bool RegSection::SetString(const char16_t* name, std::u16string_view text) {
    PutString(name ? name : u"", text);
    return true;
}

bool RegSection::SetDword(const char16_t* name, ce::DWORD value) {
    PutDword(name ? name : u"", value);
    return true;
}

bool RegSection::GetString(const char16_t* name, char16_t* buffer, ce::DWORD* byte_size) {
    const std::u16string* text = strings_.Find(name ? name : u"");
    if (!buffer || !byte_size || !text) return false;
    const std::size_t needed = (text->size() + 1) * sizeof(char16_t);
    const bool fits = needed <= *byte_size;
    *byte_size = ce::DWORD(needed);
    if (!fits) return false;
    std::copy(text->begin(), text->end(), buffer);
    buffer[text->size()] = u'\0';
    return true;
}

bool RegSection::GetDword(const char16_t* name, ce::DWORD* value) {
    const ce::DWORD* found = dwords_.Find(name ? name : u"");
    if (!value || !found) return false;
    *value = *found;
    return true;
}

SectionHandle RegSection::Child(std::u16string_view name) {
    return children_.Get(name, [&] { return std::make_shared<RegSection>(std::u16string(name)); });
}

NodeHandle RegSection::ChildAt(int index) {
    const auto& children = children_.Entries();
    if (index < 0 || std::size_t(index) >= children.size()) return {};
    return children[std::size_t(index)].second;
}

NodeHandle RegSection::OpenChild(std::u16string_view name) {
    const SectionHandle* child = children_.Find(name);
    return child ? *child : NodeHandle();
}

bool operator==(const RegSection& a, const RegSection& b) {
    const auto& x = a.children_.Entries();
    const auto& y = b.children_.Entries();
    return a.name_ == b.name_ && a.dwords_.Entries() == b.dwords_.Entries() &&
           a.strings_.Entries() == b.strings_.Entries() &&
           std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const auto& p, const auto& q) { return p.first == q.first && *p.second == *q.second; });
}

void RegSection::Write(const std::u16string& path, std::u16string& out) const {
    out += u'[';
    out += path;
    out += u']';
    out += kLineEnd;
    for (const auto& [name, value] : dwords_.Entries()) {
        out += u'"';
        out += name;
        out += u"\"=DWORD:";
        out += detail::hex_lower(value);
        out += kLineEnd;
    }
    for (const auto& [name, text] : strings_.Entries()) {
        out += u'"';
        out += name;
        out += u"\"=\"";
        out += text;
        out += u'"';
        out += kLineEnd;
    }
    std::u16string child_path;
    for (const auto& [name, child] : children_.Entries()) {
        child_path.assign(path).append(u"\\").append(name);
        child->Write(child_path, out);
    }
}

void RegDocument::Parse(std::span<const unsigned char> bytes) {
    LineReader reader(*this);
    std::u16string line;
    // Whole code units only: an odd last byte is dropped. A last line without its end
    // is kept whole. A file saved again by a text editor starts with a byte-order mark
    // and ends its lines with the characters CR LF; it reads as the file it was.
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t at) { return char16_t(bytes[2 * at] | bytes[2 * at + 1] << 8); };
    for (std::size_t at = units > 0 && unit(0) == kByteOrderMark ? 1 : 0; at < units;) {
        line.clear();
        for (; at < units; ++at) {
            const char16_t c = unit(at);
            if (c == kLineEnd) break;
            if (c == u'\n' && !line.empty() && line.back() == u'\r') {
                line.pop_back();
                break;
            }
            line += c;
        }
        reader.Read(line);
        ++at;
    }
}

std::string RegDocument::Bytes() const {
    std::u16string text;
    Write(path_, text);
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = char(text[i] & 0xFF);
        bytes[2 * i + 1] = char(text[i] >> 8);
    }
    return bytes;
}

}  // namespace engine
