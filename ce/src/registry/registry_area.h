// The device's registry state: the key tree, the table of open key handles and what
// changed since the files were last written. One mutex of its own guards tree and handles; the device lock is
// taken only to draw a new handle value (never while the registry mutex is held), so
// the registry can be read from code that holds the device lock.
// The reg_* functions (registry.h) are thin wrappers over the methods below.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "ce/device.h"
#include "registry/registry_journal.h"
#include "registry/registry_store.h"
#include "registry/registry_tree.h"

namespace ce {

class RegistryArea : public DeviceArea {
public:
    explicit RegistryArea(Device& device);

    // Loads registry.dat and its journal the first time it is called; later calls
    // return at once. A file that does not parse is renamed aside (registry.dat.bad,
    // .bad1, ...), reported as "registry-corrupt", and the registry starts empty. Throws
    // BootError when the files cannot be read or written.
    void boot();

    void on_process_end(Process& process) override;
    // Appends what changed since the last idle point to the journal.
    std::function<void()> on_idle() override;
    // Writes the whole tree to registry.dat.
    void on_shutdown() override;

    LONG create_key(HKEY key, const char16_t* sub_key, HKEY* result, DWORD* disposition);
    LONG open_key(HKEY key, const char16_t* sub_key, HKEY* result);
    LONG close_key(HKEY key);
    LONG query_value(HKEY key, const char16_t* name, DWORD* type, BYTE* data, DWORD* size);
    LONG set_value(HKEY key, const char16_t* name, DWORD type, const BYTE* data, DWORD size);
    LONG delete_value(HKEY key, const char16_t* name);
    LONG delete_key(HKEY key, const char16_t* sub_key);
    LONG enum_key(HKEY key, DWORD index, char16_t* name, DWORD* name_size);
    LONG enum_value(HKEY key, DWORD index, char16_t* name, DWORD* name_size, DWORD* type, BYTE* data, DWORD* data_size);
    LONG query_info(HKEY key, DWORD* sub_keys, DWORD* max_sub_key_len, DWORD* values, DWORD* max_value_name_len,
                    DWORD* max_value_len);
    // Puts every change so far on disk.
    LONG flush(HKEY key);

    // Calls fn with the key `sub_key` under `key`, the registry locked (exports, device
    // services that read a setting). ERROR_FILE_NOT_FOUND when there is no such key.
    LONG visit(HKEY key, std::u16string_view sub_key, const std::function<void(const RegNode&)>& fn);

    std::size_t open_handle_count();

    // Change notification (registry_watch.cpp), as the platform's shell watches its
    // settings: `on_change` runs after each change of the key `sub_key` of `root` (made
    // when missing) or of a key below it, with no registry lock held. signal_changes runs
    // what is due; the changing calls call it once they have released the mutex.
    void watch(HKEY root, std::u16string_view sub_key, std::function<void()> on_change);
    void signal_changes() {
        if (changes_to_signal_.load(std::memory_order_relaxed)) signal_pending();
    }
    // Moves with every change of the tree (see reg_change_count).
    std::uint64_t change_count() const { return changes_.load(std::memory_order_acquire); }

private:
    // All below with mu_ held.
    LONG resolve(HKEY key, RegNode*& node);
    void forget_last_key();
    HKEY add_handle(HKEY value, RegNode& node);

    // A change of `node`'s values or subkeys: counted, and the watches it reaches are to
    // be signalled.
    void note_change(const RegNode& node);
    // Only ever moved under mu_: a plain store, no locked add, publishes it.
    void count_change() { changes_.store(changes_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    void signal_pending();

    // Moves what changed into the writes waiting for the disk: the journal lines, or
    // with `whole` (or a journal grown past the file) the whole tree. True when there
    // is something to write.
    bool cut(bool whole);

    // Not under mu_: writes what cut() took, in the order it was taken. 0 or errno.
    int write();
    // Under save_mu_: reports the first of a run of failed writes.
    void note_write(int error);

    Device& device_;
    std::once_flag booted_;
    std::mutex save_mu_;    // orders the writes; taken before mu_
    RegistryStore store_;   // under save_mu_ once booted
    bool failing_ = false;  // under save_mu_: the last write failed and was reported

    std::mutex mu_;
    RegistryTree tree_;
    struct OpenKey {
        NodeRef node;
        DWORD owner_pid;
    };
    std::unordered_map<HKEY, OpenKey> open_;
    // The handle resolved last and its key: a caller mostly uses one handle for several
    // calls in a row. Forgotten (nullptr) when the handle closes.
    HKEY last_key_ = 0;
    RegNode* last_node_ = nullptr;
    ChangeLog log_;                    // changes not yet cut
    std::string lines_;                // cut, waiting for the journal
    std::optional<std::string> base_;  // a whole tree waiting for registry.dat
    struct Watch {
        NodeRef node;  // dropped once deleted
        std::shared_ptr<std::function<void()>> on_change;
    };
    std::vector<Watch> watches_;
    std::vector<std::shared_ptr<std::function<void()>>> to_signal_;
    std::atomic<bool> changes_to_signal_ = false;
    std::atomic<std::uint64_t> changes_ = 0;
};

// The booted registry of Device::current(); nullptr without a device.
RegistryArea* current_registry();

}  // namespace ce
