#include "registry/registry_journal.h"

#include <charconv>
#include <cstdio>

#include "kernel/durable_file.h"
#include "registry/registry_file.h"

namespace ce {
namespace {

constexpr std::string_view kMagic = "ce-journal 1 ";
constexpr std::string_view kCommit = "commit ";

std::string hex64(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

bool parse_hex64(std::string_view s, std::uint64_t& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return s.size() == 16 && ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

void ChangeLog::mark(RegNode& node) {
    if (node.logged) return;
    node.logged = true;
    nodes_.push_back(node.shared_from_this());
}

void ChangeLog::key_added(RegNode& node) { mark(node); }

void ChangeLog::value_set(RegNode& node, RegValue& value) {
    value.logged = true;
    mark(node);
}

void ChangeLog::value_removed(const RegNode& node, std::u16string_view name) {
    append_key_line(removals_, node);
    append_value_removal(removals_, name);
}

void ChangeLog::key_removed(const RegNode& parent, std::u16string_view name) {
    append_key_removal(removals_, parent, name);
}

std::string ChangeLog::take() {
    std::string out = std::move(removals_);
    removals_.clear();
    for (const auto& node : nodes_) {
        node->logged = false;
        if (node->deleted()) continue;
        append_key_line(out, *node);
        for (auto& v : node->values()) {
            if (!v.logged) continue;
            v.logged = false;
            append_value_line(out, v);
        }
    }
    nodes_.clear();
    return out;
}

void ChangeLog::clear() {
    for (const auto& node : nodes_) {
        node->logged = false;
        for (auto& v : node->values()) v.logged = false;
    }
    nodes_.clear();
    removals_.clear();
}

std::string journal_header(std::uint64_t base_checksum) {
    return std::string(kMagic) + hex64(base_checksum) + '\n';
}

std::string journal_record(std::string_view lines) {
    std::string out(lines);
    out += kCommit;
    out += hex64(durable::checksum(lines));
    out += '\n';
    return out;
}

JournalReplay replay_journal(std::string_view bytes, std::uint64_t base_checksum,
                             RegistryTree& tree) {
    JournalReplay r;
    std::size_t eol = bytes.find('\n');
    std::uint64_t named = 0;
    if (eol == std::string_view::npos || !bytes.starts_with(kMagic) ||
        !parse_hex64(bytes.substr(kMagic.size(), eol - kMagic.size()), named)) {
        r.problem = "not a journal";
        return r;
    }
    if (named != base_checksum) {
        r.stale = true;
        return r;
    }
    r.good = eol + 1;
    std::size_t start = r.good, pos = r.good;
    while (pos < bytes.size()) {
        eol = bytes.find('\n', pos);
        if (eol == std::string_view::npos) break;  // a line cut short
        std::string_view line = bytes.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.starts_with(kCommit)) continue;
        std::string_view lines = bytes.substr(start, pos - start - line.size() - 1);
        std::uint64_t sum = 0;
        if (!parse_hex64(line.substr(kCommit.size()), sum) || sum != durable::checksum(lines)) {
            r.problem = "record " + std::to_string(r.records + 1) + " damaged";
            return r;
        }
        std::string error;
        if (!apply_change_lines(lines, tree, error)) {
            r.problem = "record " + std::to_string(r.records + 1) + " " + error;
            r.part_applied = true;
            return r;
        }
        ++r.records;
        r.good = start = pos;
    }
    if (start < bytes.size())
        r.problem = "record " + std::to_string(r.records + 1) + " cut short";
    return r;
}

}  // namespace ce
