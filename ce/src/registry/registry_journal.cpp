/*
 * Turns the change log into journal text and reads that text back. ChangeLog keeps changes cheaply
 * as flags on the changed nodes and values, but writes removals as text at once. take() then
 * writes the removals, followed by a key line and value lines for each flagged node.
 * journal_header and journal_record frame that text with checksums, and read_journal_header then
 * replay_journal check those frames before applying whole records to a tree. The `logged` flags on
 * nodes are state shared with the tree: take() and clear() reset every flag that was set, so a
 * node is listed at most once between takes.
 */
#include "registry/registry_journal.h"

#include <charconv>

#include "kernel/durable_file.h"
#include "registry/registry_file.h"

namespace ce {
namespace {

// The trailing space is part of the prefix, so read_journal_header's starts_with also checks the
// space before the number.
constexpr std::string_view kMagic = "ce-journal 2 ";
constexpr std::string_view kOldMagic = "ce-journal 1 ";
constexpr std::string_view kCommit = "commit ";

}  // namespace

// The node's own flag keeps it from being listed twice, so nodes_ holds each changed node once, in
// the order it first changed.
void ChangeLog::mark(RegNode& node) {
    if (node.logged) return;
    node.logged = true;
    nodes_.emplace_back(&node);
}

void ChangeLog::key_added(RegNode& node) { mark(node); }

// Only values flagged here are written by take(); the node is marked so take() visits it.
void ChangeLog::value_set(RegNode& node, std::uint32_t position) {
    node.set_value_logged(position, true);
    mark(node);
}

// Written as text now, while the node still exists, because take() cannot reach a removed value.
// The key line comes first since "-\"name\"" applies to the current key.
void ChangeLog::value_removed(const RegNode& node, std::u16string_view name) {
    append_key_line(removals_, node);
    append_value_removal(removals_, name);
}

void ChangeLog::key_removed(const RegNode& parent, std::u16string_view name) {
    append_key_removal(removals_, parent, name);
}

// Removals go first. For example, if a value is removed and then set again, replay applies
// "-\"name\"" and then the new value line, so the value ends up present.
std::string ChangeLog::take() {
    std::string out = std::move(removals_);
    // A moved-from string is valid but unspecified, so it is emptied before more removals are
    // appended.
    removals_.clear();
    for (const auto& node : nodes_) {
        node->logged = false;
        // A key removed after it changed is skipped; its removal line is already in `out`.
        if (node->deleted()) continue;
        append_key_line(out, *node);
        for (std::uint32_t i = 0; i < node->values().size(); ++i) {
            if (!node->values()[i].logged()) continue;
            node->set_value_logged(i, false);
            append_value_line(out, node->values()[i]);
        }
    }
    nodes_.clear();
    return out;
}

// Drops everything without writing it, and resets the flags so that later changes mark their nodes
// again.
void ChangeLog::clear() {
    for (const auto& node : nodes_) {
        node->logged = false;
        for (std::uint32_t i = 0; i < node->values().size(); ++i) node->set_value_logged(i, false);
    }
    nodes_.clear();
    removals_.clear();
}

std::string journal_header(std::uint64_t generation) {
    const std::string named = std::string(kMagic) + std::to_string(generation);
    // The checksum covers "ce-journal 2 <generation>" without the space before it, which is the
    // same text read_journal_header checks.
    return named + ' ' + durable::checksum_text(named) + '\n';
}

std::string journal_record(std::string_view lines) {
    std::string out(lines);
    out += kCommit;
    // The checksum is over exactly `lines`, the same byte range that replay_journal cuts out
    // before the commit line.
    out += durable::checksum_text(lines);
    out += '\n';
    return out;
}

JournalHeader read_journal_header(std::string_view bytes) {
    JournalHeader h;
    const std::size_t eol = bytes.find('\n');
    // Any failure returns Kind::Damaged with size 0.
    if (eol == std::string_view::npos) return h;
    const std::string_view line = bytes.substr(0, eol);
    std::string_view number;
    JournalHeader::Kind kind;
    if (line.starts_with(kOldMagic)) {
        number = line.substr(kOldMagic.size());
        kind = JournalHeader::Kind::BaseChecksum;
        // The old form holds the registry.dat checksum as exactly 16 hex digits.
        if (number.size() != 16) return h;
    } else {
        const std::size_t space = line.rfind(' ');
        const std::string_view named = line.substr(0, space);
        // Without a space, `named` is the whole line, and the checks below reject it.
        if (space == std::string_view::npos || !named.starts_with(kMagic) ||
            line.substr(space + 1) != durable::checksum_text(named))
            return h;
        number = named.substr(kMagic.size());
        kind = JournalHeader::Kind::Generation;
    }
    const int base = kind == JournalHeader::Kind::Generation ? 10 : 16;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), h.value, base);
    // The number is rejected if it is empty or has trailing characters; for example, "7x" stops
    // from_chars at 'x'.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size()) return h;
    h.kind = kind;
    h.size = eol + 1;
    return h;
}

JournalReplay replay_journal(std::string_view bytes, const JournalHeader& header, RegistryTree& tree) {
    JournalReplay r;
    r.good = header.size;
    // `start` is where the current record begins; `pos` scans line by line until a commit line
    // closes the record.
    std::size_t start = r.good, pos = r.good;
    while (pos < bytes.size()) {
        const std::size_t eol = bytes.find('\n', pos);
        if (eol == std::string_view::npos) break;  // a line cut short
        std::string_view line = bytes.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.starts_with(kCommit)) continue;
        // Everything from `start` up to the commit line, excluding that line and its line break.
        std::string_view lines = bytes.substr(start, pos - start - line.size() - 1);
        if (line.substr(kCommit.size()) != durable::checksum_text(lines)) {
            r.problem = "record " + std::to_string(r.records + 1) + " damaged";
            return r;
        }
        std::string error;
        if (!apply_change_lines(lines, tree, error)) {
            r.problem = "record " + std::to_string(r.records + 1) + " " + error;
            // The tree holds part of the record, so the caller must rebuild it from `good`.
            r.part_applied = true;
            return r;
        }
        ++r.records;
        // `good` moves only past records that were applied whole.
        r.good = start = pos;
    }
    // Bytes after the last commit, such as uncommitted lines or a line with no line break, are
    // left out of `good`.
    if (start < bytes.size()) r.problem = "record " + std::to_string(r.records + 1) + " cut short";
    return r;
}

}  // namespace ce
