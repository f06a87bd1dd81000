#include "registry/registry_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "kernel/durable_file.h"
#include "registry/registry_file.h"
#include "registry/registry_journal.h"

namespace ce {
namespace {

// Below this the journal is never folded in: small registries are not rewritten
// every few changes.
constexpr std::size_t kJournalFloor = 256 * 1024;

// Whether `rest` holds a whole commit line: then it is more than the one record a crash
// cut short.
bool has_whole_commit_line(std::string_view rest) {
    for (std::size_t at = 0; (at = rest.find("commit ", at)) != std::string_view::npos; ++at)
        if ((at == 0 || rest[at - 1] == '\n') && rest.find('\n', at) != std::string_view::npos)
            return true;
    return false;
}

}  // namespace

RegistryStore::RegistryStore(Device& device, const std::filesystem::path& root)
    : device_(device),
      file_(root / "registry.dat"),
      journal_(root / "registry.journal"),
      sync_(device.config().sync_writes) {}

RegistryStore::~RegistryStore() {
    if (fd_ >= 0) ::close(fd_);
}

void RegistryStore::load(RegistryTree& tree) {
    durable::remove_leftover(file_);
    durable::remove_leftover(journal_);
    std::string base, journal, problem;
    int error = durable::read_file(file_, base);
    if (error && error != ENOENT)
        throw BootError(file_.string() + " cannot be read: " + durable::error_text(error));
    base_exists_ = !error;
    error = durable::read_file(journal_, journal);
    if (error && error != ENOENT)
        throw BootError(journal_.string() + " cannot be read: " + durable::error_text(error));
    const bool has_journal = !error;

    if (base_exists_ && !parse_registry_file(base, tree, problem)) {
        const std::filesystem::path bad = durable::set_aside(file_);
        if (bad.empty()) {
            device_.report("registry-corrupt",
                           file_.string() + " is damaged (" + problem +
                               ") and could not be kept aside; the registry starts empty and "
                               "will not be saved",
                           true);
            return;  // fd_ stays closed: nothing is written over the file
        }
        std::string text = file_.string() + " is damaged (" + problem + "); kept as " +
                           bad.string() + "; the registry starts empty";
        // The journal holds changes to the damaged file: keep it with it.
        if (has_journal) {
            const std::filesystem::path bad_journal = durable::set_aside(journal_);
            if (!bad_journal.empty()) text += "; its journal kept as " + bad_journal.string();
        }
        device_.report("registry-corrupt", text, false);
        base.clear();
        base_exists_ = false;
        journal.clear();
    }
    base_checksum_ = durable::checksum(base);
    base_size_ = base.size();

    if (!journal.empty()) {
        JournalReplay r = replay_journal(journal, base_checksum_, tree);
        if (r.part_applied) {  // start again without the record that failed halfway
            parse_registry_file(base, tree, problem);  // empty when there is no base
            r = replay_journal(std::string_view(journal).substr(0, r.good), base_checksum_, tree);
            r.problem = "a record does not apply";
        }
        if (!r.stale && !r.problem.empty()) {
            // A record cut short by a crash is dropped; a journal damaged otherwise is
            // kept aside as it was, and its whole records are used.
            const bool torn = r.good > 0 && !r.part_applied &&
                              !has_whole_commit_line(std::string_view(journal).substr(r.good));
            std::string text = journal_.string() + ": " + r.problem;
            if (!torn) {
                const std::filesystem::path bad = durable::set_aside(journal_);
                if (bad.empty())
                    throw BootError(journal_.string() + " is damaged (" + r.problem +
                                    ") and cannot be kept aside");
                text += "; kept as " + bad.string();
                journal.resize(r.good);
                if (int e = r.good ? durable::write_atomically(journal_, journal, sync_) : 0)
                    throw BootError(journal_.string() + " cannot be written: " + durable::error_text(e));
            }
            text += "; the changes after its " + std::to_string(r.records) + " whole records are ignored";
            device_.report("registry-journal", text, false);
        }
        if (!r.stale && r.good > 0) {
            if (r.good < journal.size() && ::truncate(journal_.c_str(), off_t(r.good)) != 0)
                throw BootError(journal_.string() + " cannot be written: " +
                                durable::error_text(errno));
            journal_size_ = r.good;
            header_size_ = journal_header(base_checksum_).size();
            if (int e = open_journal())
                throw BootError("device root " + file_.parent_path().string() +
                                " cannot be written: " + durable::error_text(e));
            return;
        }
    }
    if (int e = restart_journal())
        throw BootError("device root " + file_.parent_path().string() +
                        " cannot be written: " + durable::error_text(e));
}

int RegistryStore::open_journal() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(journal_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return fd_ < 0 ? errno : 0;
}

int RegistryStore::restart_journal() {
    const std::string header = journal_header(base_checksum_);
    if (int e = durable::write_atomically(journal_, header, sync_)) return e;
    header_size_ = header.size();
    journal_size_ = header.size();
    return open_journal();
}

bool RegistryStore::behind() const { return !base_exists_ || journal_size_ > header_size_; }

bool RegistryStore::outgrown() const {
    return journal_size_ > std::max<std::size_t>(base_size_, kJournalFloor);
}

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
    return write_base([base](const auto& write) { return write(base); });
}

int RegistryStore::compact(const RegistryTree& tree) {
    return write_base([&tree](const auto& write) { return write_registry_file(tree, write); });
}

int RegistryStore::write_base(const durable::Pieces& produce) {
    if (fd_ < 0) return EBADF;
    std::uint64_t checksum = durable::kChecksumStart;
    std::size_t size = 0;
    const auto counted = [&](const auto& write) {
        return produce([&](std::string_view piece) {
            checksum = durable::checksum(piece, checksum);
            size += piece.size();
            return write(piece);
        });
    };
    if (int e = durable::write_atomically(file_, counted, sync_)) return e;
    base_exists_ = true;
    base_checksum_ = checksum;
    base_size_ = size;
    return restart_journal();
}

}  // namespace ce
