// The registry's change journal ("registry.journal" beside registry.dat): what changed
// since the file was last written, appended at each idle point of the device and
// replayed at boot. Pure functions over bytes and the change log; the store
// (registry_store.h) does the file I/O.
//
//   ce-journal 2 7 <checksum of "ce-journal 2 7", 16 hex digits>
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Koru]
//   "Lang"=1:45006e0000000000
//   -"Old"
//   -[HKEY_CURRENT_USER\Gone]
//   commit <checksum of the record's lines above, 16 hex digits>
//
// The first line names the generation of the registry.dat the journal follows. A record
// is the changes of one idle point; it counts only when its commit line is there and
// its checksum matches, so a record cut by a crash is ignored whole. Journals written
// before generations ("ce-journal 1 <checksum of the registry.dat it follows>") are
// still read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "registry/registry_tree.h"

namespace ce {

// What changed in the tree since the log was last taken, kept cheaply as the calls
// happen (a flag on the changed key and value) and written out as journal lines only
// when taken.
class ChangeLog {
public:
    void key_added(RegNode& node);
    // The value at `position` among `node`'s values.
    void value_set(RegNode& node, std::uint32_t position);
    // Called before the removal, while `node` still holds the value or subkey.
    void value_removed(const RegNode& node, std::u16string_view name);
    void key_removed(const RegNode& parent, std::u16string_view name);

    bool empty() const { return removals_.empty() && nodes_.empty(); }
    // The journal lines of everything logged, in an order whose replay gives the same
    // tree: removals as they happened, then each changed key (parents before children)
    // with its changed values. Clears the log.
    std::string take();
    void clear();

private:
    void mark(RegNode& node);

    std::string removals_;
    std::vector<NodeRef> nodes_;  // in the order they first changed
};

// The journal's first line for the registry.dat of that generation.
std::string journal_header(std::uint64_t generation);
// `lines` framed as one record (commit line added).
std::string journal_record(std::string_view lines);

struct JournalHeader {
    enum class Kind { Damaged, Generation, BaseChecksum };
    Kind kind = Kind::Damaged;  // Damaged: no first line, or one that fails its checksum
    std::uint64_t value = 0;    // the generation, or (older journals) the checksum of the
                                // registry.dat bytes the journal follows
    std::size_t size = 0;       // bytes of the first line, its line break included
};
JournalHeader read_journal_header(std::string_view bytes);

struct JournalReplay {
    std::size_t good = 0;       // bytes of the header and the whole records applied
    std::size_t records = 0;    // whole records applied
    std::string problem;        // why replay stopped early: the record cut short or damaged
    bool part_applied = false;  // a record that checked out failed halfway: reload and
                                // replay only the `good` bytes
};

// Applies the whole records of `bytes` (after a first line read as `header`) to `tree`
// and stops at the first torn or damaged one.
JournalReplay replay_journal(std::string_view bytes, const JournalHeader& header, RegistryTree& tree);

}  // namespace ce
