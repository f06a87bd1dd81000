#include "registry/registry_file.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "ce/registry_text.h"
#include "ce/text.h"
#include "kernel/durable_file.h"

namespace ce {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool needs_escape(char16_t c) {
    return c < 0x20 || c == 0x7F || c == u'%' || c == u'"' || c == u'\\' || (c >= 0xD800 && c <= 0xDFFF);
}

void append_name(std::string& out, std::u16string_view name) {
    std::size_t run = 0;  // start of the pending run of plain characters
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !needs_escape(name[i])) continue;
        out += to_utf8(name.substr(run, i - run));
        run = i + 1;
        if (i == name.size()) break;
        out += '%';
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(name[i] >> shift) & 0xF];
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Plain UTF-8 must survive a round trip: invalid bytes would otherwise be replaced and
// lost on the next save.
bool append_utf8(std::u16string& out, std::string_view run) {
    if (std::all_of(run.begin(), run.end(), [](char c) { return c >= 0; })) {
        out.append(run.begin(), run.end());
        return true;
    }
    std::u16string decoded = from_utf8(run);
    if (to_utf8(decoded) != run) return false;
    out += decoded;
    return true;
}

bool parse_name(std::string_view text, std::u16string& out) {
    out.clear();
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (!append_utf8(out, text.substr(run, i - run)) || text.size() - i < 5) return false;
        unsigned unit = 0;
        for (std::size_t j = i + 1; j < i + 5; ++j) {
            int d = hex_digit(text[j]);
            if (d < 0) return false;
            unit = unit << 4 | unsigned(d);
        }
        out += char16_t(unit);
        i += 4;
        run = i + 1;
    }
    return append_utf8(out, text.substr(run));
}

void append_value_name(std::string& out, std::u16string_view name) {
    if (name.empty()) {
        out += '@';
    } else {
        out += '"';
        append_name(out, name);
        out += '"';
    }
}

void append_path(std::string& out, const RegNode& node) {
    if (node.parent()) {
        append_path(out, *node.parent());
        out += '\\';
        append_name(out, node.name());
    } else {
        out += to_utf8(node.name());
    }
}

// A file's text as it is made: kept whole, or handed on in pieces when it has a sink;
// the checksum of what was handed on goes with it.
struct TextOut {
    static constexpr std::size_t kPiece = 64 * 1024;
    std::string text;
    const TextSink* put = nullptr;                // nullptr: the whole text stays in `text`
    int error = 0;                                // the first the sink returned; nothing is handed on after it
    std::uint64_t sum = durable::kChecksumStart;  // of the text handed on

    void flush() {
        sum = durable::checksum(text, sum);
        if (!error) error = (*put)(text);
        text.clear();
    }
    void key_done() {
        if (put && text.size() >= kPiece) flush();
    }
    // The end line, with the checksum of every byte before it.
    void end() {
        sum = durable::checksum(text, sum);
        text += "end " + durable::checksum_text(sum) + '\n';
    }
};

void format_key(TextOut& out, const RegNode& node, std::string& path) {
    out.text += '[';
    out.text += path;
    out.text += "]\n";
    for (const auto& v : node.values()) append_value_line(out.text, v);
    out.key_done();
    for (const auto& k : node.keys()) {
        std::size_t keep = path.size();
        path += '\\';
        append_name(path, k->name());
        format_key(out, *k, path);
        path.resize(keep);
    }
}

class Parser {
public:
    // A file lists each key's subtree right after it; change lines come in the order
    // the keys changed.
    Parser(RegistryTree& tree, bool removals) : tree_(tree), removals_(removals), in_order_(!removals) {}

    // Returns an empty string when the line was understood, else what is wrong.
    const char* line(std::string_view s) {
        if (s.front() == '[') return key_line(s);
        if (s.front() == '"' || s.front() == '@') return value_line(s);
        if (removals_ && s.size() > 1 && s.front() == '-') {
            s.remove_prefix(1);
            if (s.front() == '[') return key_removal(s);
            if (s.front() == '"' || s.front() == '@') return value_removal(s);
        }
        return "unknown line";
    }

    // The key being read is not whole: its values read so far go, and so do the lines
    // up to the next key line.
    void drop_key() {
        in_order_ = false;
        if (!current_) return;
        if (had_values_) {
            for (const auto& name : block_) current_->remove_value(name);
        } else {
            current_->clear_values();
        }
        current_ = nullptr;
        block_.clear();
    }

private:
    // Walks "[root\path]" from its root, making the keys that are missing when `make`;
    // `node` is nullptr when a key is missing and not made.
    const char* walk(std::string_view s, bool make, RegNode*& node) {
        if (s.back() != ']') return "key line without ]";
        s = s.substr(1, s.size() - 2);
        std::size_t cut = s.find('\\');
        std::u16string root_name;
        if (!parse_name(s.substr(0, cut), root_name)) return "bad key name";
        HKEY root = registry_root_from_name(root_name);
        if (!root) return "unknown root key";
        node = tree_.root(root);
        while (cut != std::string_view::npos) {
            s.remove_prefix(cut + 1);
            cut = s.find('\\');
            if (!parse_name(s.substr(0, cut), name_) || name_.empty() || name_.size() > kMaxKeyNameLength ||
                name_.find(u'\\') != std::u16string::npos)
                return "bad key name";
            if (!node) continue;  // the rest is still checked
            if (node->depth() >= kMaxKeyDepth) return "keys nested too deep";
            node = make ? &node->add_key(name_) : node->find_key(name_);
        }
        return "";
    }

    const char* key_line(std::string_view s) {
        RegNode* node;
        const char* problem = walk(s, true, node);
        if (current_ && !*problem && in_order_) settle(*node);
        current_ = nullptr;
        block_.clear();
        if (!*problem) {
            current_ = node;
            had_values_ = !node->values().empty();
        }
        return problem;
    }

    // In a file read in order, with `next` read, the key read before has all its
    // values, and the keys on its path that `next` is not below have all their
    // subkeys: they take no more room than they need, and what they leave is there for
    // the keys read next. A key met again would grow from a tight fit each time, so
    // from the first key out of order on, the keys keep their room (the boot gives it
    // back once the tree is read).
    void settle(const RegNode& next) {
        in_order_ = next.values().empty() && next.keys().empty() && on_path(next.parent());
        if (!in_order_) return;
        current_->shrink_values_to_fit();
        for (RegNode* p = current_; p != next.parent(); p = p->parent()) p->shrink_subkeys_to_fit();
    }
    // Whether `key` is the key read before or one of its parents; true for none.
    bool on_path(const RegNode* key) const {
        if (!key) return true;
        const RegNode* p = current_;
        while (p && p->depth() > key->depth()) p = p->parent();
        return p == key;
    }

    const char* key_removal(std::string_view s) {
        RegNode* node;
        const char* problem = walk(s, false, node);
        if (*problem) return problem;
        if (node && !node->parent()) return "a root key cannot be removed";
        if (node) node->parent()->remove_key(node->name());
        current_ = nullptr;
        return "";
    }

    // Reads the "name" or @ that starts `s`; returns where the rest starts, npos when
    // the name is bad (`problem` says why).
    std::size_t value_name(std::string_view s, const char*& problem) {
        if (s.front() == '@') {
            name_.clear();
            return 1;
        }
        std::size_t close = s.find('"', 1);
        if (close == std::string_view::npos) {
            problem = "value name without closing quote";
            return close;
        }
        if (!parse_name(s.substr(1, close - 1), name_) || name_.size() > kMaxValueNameLength) {
            problem = "bad value name";
            return std::string_view::npos;
        }
        return close + 1;
    }

    const char* value_removal(std::string_view s) {
        if (!current_) return "value before the first key";
        const char* problem = "";
        std::size_t end = value_name(s, problem);
        if (end == std::string_view::npos) return problem;
        if (end != s.size()) return "text after the value name";
        current_->remove_value(name_);
        return "";
    }

    const char* value_line(std::string_view s) {
        if (!current_) return "value before the first key";
        const char* problem = "";
        std::size_t eq = value_name(s, problem);
        if (eq == std::string_view::npos) return problem;
        if (eq >= s.size() || s[eq] != '=') return "value without =";
        std::string_view rest = s.substr(eq + 1);
        DWORD type = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), type);
        if (ec != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != ':')
            return "bad value type";
        std::string_view hex = rest.substr(std::size_t(end - rest.data()) + 1);
        if (hex.size() % 2) return "bad value data";
        data_.resize(hex.size() / 2);
        for (std::size_t i = 0; i < data_.size(); ++i) {
            int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) return "bad value data";
            data_[i] = BYTE(hi << 4 | lo);
        }
        if (current_->set_value(name_, type, data_.data(), data_.size()) == HashedPositions::kNone)
            return "value data too large";
        block_.push_back(name_);
        return "";
    }

    RegistryTree& tree_;
    const bool removals_;
    bool in_order_;  // every key line so far named a new key below the one before or its parents
    RegNode* current_ = nullptr;
    bool had_values_ = false;            // the current key held values before its line
    std::vector<std::u16string> block_;  // the values set since the current key's line
    std::u16string name_;
    std::vector<BYTE> data_;
};

// Cuts the next line off `bytes` (without its line break).
std::string_view next_line(std::string_view& bytes) {
    std::size_t cut = bytes.find('\n');
    std::string_view s = bytes.substr(0, cut);
    bytes.remove_prefix(cut == std::string_view::npos ? bytes.size() : cut + 1);
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    return s;
}

// "ce-registry 2 <generation>" or "ce-registry 1": the version, 0 when not understood.
int read_header(std::string_view s, std::uint64_t& generation) {
    generation = 0;
    const std::string magic = std::string(kRegistryFileMagic) + ' ';
    if (!s.starts_with(magic)) return 0;
    s.remove_prefix(magic.size());
    if (s == "1") return 1;
    if (!s.starts_with("2 ")) return 0;
    s.remove_prefix(2);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), generation);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty() ? 2 : 0;
}

void format_tree(TextOut& out, const RegistryTree& tree, std::uint64_t generation) {
    out.text += kRegistryFileMagic;
    out.text += ' ' + std::to_string(kRegistryFileVersion) + ' ' + std::to_string(generation) + '\n';
    out.text += "; Device registry. Keys: [root\\path]; values: \"name\"=type:hex data, @ is the\n";
    out.text += "; default value; %XXXX in a name is one UTF-16 unit. Keep the end line.\n";
    std::string path;
    for (HKEY root : kRootOrder) {
        const RegNode& node = *tree.root(root);
        path = to_utf8(node.name());
        format_key(out, node, path);
    }
    out.end();
}

}  // namespace

std::string format_registry_file(const RegistryTree& tree, std::uint64_t generation, std::size_t room) {
    TextOut out;
    out.text.reserve(room);
    format_tree(out, tree, generation);
    return std::move(out.text);
}

int write_registry_file(const RegistryTree& tree, std::uint64_t generation, const TextSink& put) {
    TextOut out;
    out.put = &put;
    out.text.reserve(2 * TextOut::kPiece);
    format_tree(out, tree, generation);
    out.flush();
    return out.error;
}

std::uint64_t registry_file_generation(std::string_view bytes) {
    std::uint64_t generation;
    read_header(next_line(bytes), generation);
    return generation;
}

RegistryFileRead read_registry_file(std::string_view bytes, RegistryTree& tree) {
    tree = RegistryTree();
    RegistryFileRead r;
    const std::string_view all = bytes;
    r.version = read_header(next_line(bytes), r.generation);
    if (!r.version) {
        r.problem = all.empty() ? "empty file" : "line 1: not a registry file of a known version";
        return r;
    }
    r.understood = true;
    Parser parser(tree, false);
    bool ended = false;
    auto fault = [&](std::size_t number, const char* problem) {
        if (r.problem.empty()) r.problem = "line " + std::to_string(number) + ": " + problem;
    };
    for (std::size_t number = 2; !bytes.empty() && !ended; ++number) {
        const std::size_t at = all.size() - bytes.size();
        std::string_view s = next_line(bytes);
        if (s.empty() || s.front() == ';') continue;
        if (s.starts_with("end") && (s.size() == 3 || s[3] == ' ')) {
            ended = true;
            const std::string_view sum = s.substr(std::min<std::size_t>(s.size(), 4));
            if (r.version == 2 ? sum != durable::checksum_text(all.substr(0, at)) : s.size() != 3)
                fault(number, "checksum does not match");
            if (!bytes.empty()) fault(number + 1, "text after the end line");
        } else if (const char* problem = parser.line(s); *problem) {
            fault(number, problem);
            parser.drop_key();
        }
    }
    if (!ended) {
        if (r.problem.empty()) r.problem = "cut short (no end line)";
        parser.drop_key();
    }
    r.whole = r.problem.empty();
    return r;
}

bool parse_registry_file(std::string_view bytes, RegistryTree& tree, std::string& error) {
    const RegistryFileRead r = read_registry_file(bytes, tree);
    if (r.whole) return true;
    error = r.problem;
    tree = RegistryTree();
    return false;
}

void append_value_line(std::string& out, const RegValue& value) {
    append_value_name(out, value.name());
    out += '=';
    out += std::to_string(value.type());
    out += ':';
    for (BYTE b : value.data()) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    out += '\n';
}

void append_key_line(std::string& out, const RegNode& node) {
    out += '[';
    append_path(out, node);
    out += "]\n";
}

void append_key_removal(std::string& out, const RegNode& parent, std::u16string_view name) {
    out += "-[";
    append_path(out, parent);
    out += '\\';
    append_name(out, name);
    out += "]\n";
}

void append_value_removal(std::string& out, std::u16string_view name) {
    out += '-';
    append_value_name(out, name);
    out += '\n';
}

bool apply_change_lines(std::string_view lines, RegistryTree& tree, std::string& error) {
    Parser parser(tree, true);
    for (std::size_t number = 1; !lines.empty(); ++number) {
        std::string_view s = next_line(lines);
        if (s.empty()) continue;
        if (const char* problem = parser.line(s); *problem) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace ce
