// The registry's files in the device root: registry.dat holds the whole tree (written
// atomically, see registry_file.h), registry.journal the changes since (records
// appended at idle points, see registry_journal.h), registry.dat.prev the registry.dat
// before the last fold. Boot reads them; a write costs what changed, and the journal is
// folded into registry.dat once it outgrows it.
// Not locked: the area (registry_area.h) orders the calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "ce/device.h"
#include "kernel/durable_file.h"
#include "registry/registry_file.h"
#include "registry/registry_journal.h"
#include "registry/registry_tree.h"

namespace ce {

class RegistryStore {
public:
    RegistryStore(Device& device, const std::filesystem::path& root);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // Removes what unfinished writes left, loads registry.dat into `tree` and replays
    // the journal that follows it (one naming an older generation is already folded
    // in). A damaged registry.dat is kept aside, its keys read whole are kept (or, when
    // nothing of it can be read, registry.dat.prev is used, else the registry starts
    // empty), the journal is replayed over them, the result written as a new
    // registry.dat, and one line reports it. A journal that follows no file at hand is
    // kept aside and reported; a record cut short is ignored and reported. Throws
    // BootError when a file cannot be read for another reason than damage, or the
    // journal cannot be written.
    void load(RegistryTree& tree);

    // False when a damaged file could not be kept aside: nothing is written over it.
    bool writable() const { return fd_.load() >= 0; }
    // True when registry.dat does not hold everything: the journal has records, or
    // there is no registry.dat yet.
    bool behind() const;
    // True when the journal has outgrown registry.dat: time to write the whole tree.
    bool outgrown() const;
    // About the size of a registry.dat written now, or more: registry.dat and its journal.
    std::size_t expected_size() const;

    // Appends one record. 0 or errno; on failure the journal is left as it was.
    int append(std::string_view lines);
    // A generation for the next formatted tree: one more than any before.
    std::uint64_t new_generation() { return ++generation_; }
    // Writes `base` (a formatted tree) as registry.dat, the file it replaces kept as
    // registry.dat.prev, and restarts the journal after it. 0 or errno.
    int compact(std::string_view base);
    // The same for `tree`, its text written as it is made, never held whole.
    int compact(const RegistryTree& tree);

    const std::filesystem::path& file() const { return file_; }

private:
    int write_base(std::uint64_t generation, const durable::Pieces& produce);
    // What can be recovered of a damaged registry.dat (`read` from it into `tree`): its
    // keys read whole, else registry.dat.prev (its bytes read into `earlier`), else
    // nothing. `source` becomes the bytes `tree` came from. Returns what the report says.
    std::string recover(RegistryFileRead& read, std::string& earlier, std::string_view& source, RegistryTree& tree);
    // Replays the journal over `tree` (read from `source`), reports records that do not
    // count, and returns the bytes of it that go on.
    std::size_t replay(std::string_view source, std::string& journal, const JournalHeader& header, RegistryTree& tree);
    int restart_journal();
    int open_journal();

    Device& device_;
    const std::filesystem::path file_;
    const std::filesystem::path journal_;
    const std::filesystem::path previous_;
    const bool sync_;
    std::atomic<int> fd_ = -1;
    std::atomic<std::uint64_t> generation_ = 0;  // the last one handed out or loaded
    std::uint64_t journal_generation_ = 0;       // of the registry.dat the journal follows
    std::atomic<std::size_t> base_size_ = 0;
    std::atomic<std::size_t> journal_size_ = 0;
    std::atomic<std::size_t> header_size_ = 0;
    std::atomic<bool> base_exists_ = false;
};

}  // namespace ce
