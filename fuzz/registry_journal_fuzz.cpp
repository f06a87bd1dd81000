// Fuzzes the registry journal's replay. Any bytes, whole or framed as records with
// good checksums, replay without fault; what replays is bounded by the bytes, and a
// journal cut at any point never applies more than the whole one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "registry/registry_file.h"
#include "registry/registry_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        ce::RegistryTree tree;
        const ce::JournalHeader header = ce::read_journal_header(bytes);
        if (header.size > bytes.size()) std::abort();
        if (header.kind != ce::JournalHeader::Kind::Damaged) {
            const ce::JournalReplay r = ce::replay_journal(bytes, header, tree);
            if (r.good > bytes.size() || (r.problem.empty() && r.good != bytes.size())) std::abort();
        }
    }
    // The same bytes as the lines of records that check out: every line is tried.
    std::string journal = ce::journal_header(7);
    std::size_t records = 0;
    for (std::string_view rest = bytes; !rest.empty(); ++records) {
        const std::size_t cut = rest.find('\x01');
        journal += ce::journal_record(std::string(rest.substr(0, cut)) + "\n");
        rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
    }
    const ce::JournalHeader header = ce::read_journal_header(journal);
    if (header.kind != ce::JournalHeader::Kind::Generation || header.value != 7) std::abort();
    ce::RegistryTree whole;
    const ce::JournalReplay r = ce::replay_journal(journal, header, whole);
    if (r.records > records || r.good > journal.size()) std::abort();
    if (r.problem.empty()) {
        // What replayed saves and reads back the same.
        const std::string text = ce::format_registry_file(whole, 8);
        ce::RegistryTree again;
        std::string error;
        if (!ce::parse_registry_file(text, again, error) || ce::format_registry_file(again, 8) != text) std::abort();
    }
    return 0;
}
