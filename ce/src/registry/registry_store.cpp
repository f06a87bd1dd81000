#include "registry/registry_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "kernel/durable_file.h"

namespace ce {
namespace {

// Below this the journal is never folded in: small registries are not rewritten
// every few changes.
constexpr std::size_t kJournalFloor = 256 * 1024;

// Whether `rest` holds a whole commit line: then it is more than the one record a crash
// cut short.
bool has_whole_commit_line(std::string_view rest) {
    for (std::size_t at = 0; (at = rest.find("commit ", at)) != std::string_view::npos; ++at)
        if ((at == 0 || rest[at - 1] == '\n') && rest.find('\n', at) != std::string_view::npos) return true;
    return false;
}

}  // namespace

RegistryStore::RegistryStore(Device& device, const std::filesystem::path& root)
    : device_(device),
      file_(root / "registry.dat"),
      journal_(root / "registry.journal"),
      previous_(root / "registry.dat.prev"),
      sync_(device.config().sync_writes) {}

RegistryStore::~RegistryStore() {
    if (fd_ >= 0) ::close(fd_);
}

void RegistryStore::load(RegistryTree& tree) {
    for (const auto* file : {&file_, &journal_, &previous_}) durable::remove_leftover(*file);
    std::string base, journal;
    int error = durable::read_file(file_, base);
    if (error && error != ENOENT) throw BootError(file_.string() + " cannot be read: " + durable::error_text(error));
    base_exists_ = !error;
    error = durable::read_file(journal_, journal);
    if (error && error != ENOENT) throw BootError(journal_.string() + " cannot be read: " + durable::error_text(error));
    const bool has_journal = !error && !journal.empty();  // an empty one holds nothing

    RegistryFileRead read;
    std::string earlier;             // registry.dat.prev's bytes, when `tree` came from them
    std::string_view source = base;  // what `tree` was read from (a copy of a large file
                                     // would stay with the device as free heap)
    std::string damage;              // what was kept aside and what recovered, when anything was
    if (base_exists_) {
        read = read_registry_file(base, tree);
        if (!read.whole) {
            damage = file_.string() + " is damaged (" + read.problem + ")";
            const std::filesystem::path bad = durable::set_aside(file_);
            if (bad.empty()) {
                if (!read.understood) tree = RegistryTree();
                device_.report("registry-corrupt",
                               damage + " and could not be kept aside; " +
                                   (read.understood ? "its keys read whole are used" : "the registry starts empty") +
                                   " and nothing will be saved",
                               true);
                return;  // fd_ stays closed: nothing is written over the file
            }
            base_exists_ = false;
            damage += "; kept as " + bad.string() + "; " + recover(read, earlier, source, tree);
        }
    }
    generation_ = journal_generation_ = read.generation;
    base_size_ = base.size();

    std::size_t keep = 0;  // bytes of the journal that go on
    const JournalHeader header = read_journal_header(journal);
    if (has_journal) {
        using Kind = JournalHeader::Kind;
        const bool recovered = !damage.empty();
        std::string mismatch;  // why it follows no file at hand
        bool stale = false;    // it follows an older registry.dat, whose changes this one holds
        if (header.kind == Kind::Damaged) {
            mismatch = "its first line is damaged";
        } else if (header.kind == Kind::BaseChecksum) {  // written before generations
            stale = header.value != durable::checksum(base);
            if (stale && recovered) mismatch = "it follows another registry.dat";
        } else if (header.value < read.generation && !recovered) {
            stale = true;
        } else if (header.value != read.generation && !(recovered && header.value > read.generation)) {
            // A newer generation, or an older one than a damaged file named
            mismatch = "it follows generation " + std::to_string(header.value) + " of registry.dat, not " +
                       std::to_string(read.generation);
        }
        if (!mismatch.empty()) {
            const std::filesystem::path bad = durable::set_aside(journal_);
            if (bad.empty())
                throw BootError(journal_.string() + " is not replayed (" + mismatch + ") and cannot be kept aside");
            const std::string text = journal_.string() + " is not replayed (" + mismatch + "); kept as " + bad.string();
            if (recovered)
                damage += "; " + text;
            else
                device_.report("registry-journal", text, false);
        } else if (!stale) {
            keep = replay(source, journal, header, tree);
            if (recovered) damage += "; its journal is replayed over them";
            // The file written next names a generation newer than any the journal follows.
            if (header.kind == Kind::Generation && header.value > generation_) generation_ = header.value;
        }
    }
    if (!damage.empty()) {
        device_.report("registry-corrupt", damage, false);
        // What was recovered is put on disk at once, as a new registry.dat.
        if (int e = compact(format_registry_file(tree, new_generation())))
            throw BootError("device root " + file_.parent_path().string() +
                            " cannot be written: " + durable::error_text(e));
        return;
    }
    if (keep > 0) {
        if (keep < journal.size() && ::truncate(journal_.c_str(), off_t(keep)) != 0)
            throw BootError(journal_.string() + " cannot be written: " + durable::error_text(errno));
        journal_size_ = keep;
        header_size_ = header.size;
        if (int e = open_journal())
            throw BootError("device root " + file_.parent_path().string() +
                            " cannot be written: " + durable::error_text(e));
        return;
    }
    if (int e = restart_journal())
        throw BootError("device root " + file_.parent_path().string() +
                        " cannot be written: " + durable::error_text(e));
}

std::string RegistryStore::recover(RegistryFileRead& read, std::string& earlier, std::string_view& source,
                                   RegistryTree& tree) {
    if (read.understood) return "its keys read whole are kept";
    if (!durable::read_file(previous_, earlier)) {
        RegistryFileRead previous = read_registry_file(earlier, tree);
        if (previous.whole) {
            read = previous;
            source = earlier;
            return "nothing of it can be read: " + previous_.string() + " (generation " +
                   std::to_string(read.generation) + ") is used";
        }
    }
    tree = RegistryTree();
    read = RegistryFileRead();
    source = {};
    return "nothing of it can be read and there is no sound earlier copy: the registry starts empty";
}

std::size_t RegistryStore::replay(std::string_view source, std::string& journal, const JournalHeader& header,
                                  RegistryTree& tree) {
    JournalReplay r = replay_journal(journal, header, tree);
    if (r.part_applied) {  // start again without the record that failed halfway
        read_registry_file(source, tree);
        r = replay_journal(std::string_view(journal).substr(0, r.good), header, tree);
        r.problem = "a record does not apply";
    }
    if (!r.problem.empty()) {
        // A record cut short by a crash is dropped; a journal damaged otherwise is
        // kept aside as it was, and its whole records are used.
        const bool torn = !r.part_applied && !has_whole_commit_line(std::string_view(journal).substr(r.good));
        std::string text = journal_.string() + ": " + r.problem;
        if (!torn) {
            const std::filesystem::path bad = durable::set_aside(journal_);
            if (bad.empty())
                throw BootError(journal_.string() + " is damaged (" + r.problem + ") and cannot be kept aside");
            text += "; kept as " + bad.string();
            journal.resize(r.good);
            if (int e = durable::write_atomically(journal_, journal, sync_))
                throw BootError(journal_.string() + " cannot be written: " + durable::error_text(e));
        }
        text += "; the changes after its " + std::to_string(r.records) + " whole records are ignored";
        device_.report("registry-journal", text, false);
    }
    return r.good;
}

int RegistryStore::open_journal() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(journal_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return fd_ < 0 ? errno : 0;
}

int RegistryStore::restart_journal() {
    const std::string header = journal_header(journal_generation_);
    if (int e = durable::write_atomically(journal_, header, sync_)) return e;
    header_size_ = header.size();
    journal_size_ = header.size();
    return open_journal();
}

bool RegistryStore::behind() const { return !base_exists_ || journal_size_ > header_size_; }

bool RegistryStore::outgrown() const { return journal_size_ > std::max<std::size_t>(base_size_, kJournalFloor); }

std::size_t RegistryStore::expected_size() const {
    const std::size_t journal = journal_size_;
    return base_size_ + (journal == SIZE_MAX ? 0 : journal);
}

int RegistryStore::append(std::string_view lines) {
    if (fd_ < 0) return EBADF;
    if (journal_size_ == SIZE_MAX) return EIO;  // a record could not be taken back
    const std::string record = journal_record(lines);
    if (int e = durable::append(fd_, record, sync_)) {
        // A record cut short would hide the ones after it: take it back, or when that
        // fails too, have the next write start from a whole registry.dat.
        if (::ftruncate(fd_, off_t(journal_size_.load())) != 0) journal_size_ = SIZE_MAX;
        return e;
    }
    journal_size_ += record.size();
    return 0;
}

int RegistryStore::compact(std::string_view base) {
    return write_base(registry_file_generation(base), [base](const auto& write) { return write(base); });
}

int RegistryStore::compact(const RegistryTree& tree) {
    const std::uint64_t generation = new_generation();
    return write_base(generation, [&](const auto& write) { return write_registry_file(tree, generation, write); });
}

int RegistryStore::write_base(std::uint64_t generation, const durable::Pieces& produce) {
    // An older copy stays when this one cannot be made.
    if (base_exists_) durable::keep_copy(file_, previous_);
    std::size_t size = 0;
    const auto counted = [&](const auto& write) {
        return produce([&](std::string_view piece) {
            size += piece.size();
            return write(piece);
        });
    };
    if (int e = durable::write_atomically(file_, counted, sync_)) return e;
    base_exists_ = true;
    journal_generation_ = generation;
    base_size_ = size;
    return restart_journal();
}

}  // namespace ce
