// The device's registry state: the key tree, the table of open key handles and the
// registry file. One mutex of its own guards tree and handles; the device lock is
// taken only to draw a new handle value (never while the registry mutex is held), so
// the registry can be read from code that holds the device lock.
// The reg_* functions (registry.h) are thin wrappers over the methods below.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "ce/device.h"
#include "registry/registry_tree.h"

namespace ce {

class RegistryArea : public DeviceArea {
  public:
    explicit RegistryArea(Device& device);

    // Loads registry.dat the first time it is called; later calls return at once. A
    // file that does not parse is renamed aside (registry.dat.bad, .bad1, ...), traced
    // as "registry-corrupt", and the registry starts empty.
    void boot();

    void on_process_end(Process& process) override;
    void on_shutdown() override;

    LONG create_key(HKEY key, const char16_t* sub_key, HKEY* result, DWORD* disposition);
    LONG open_key(HKEY key, const char16_t* sub_key, HKEY* result);
    LONG close_key(HKEY key);
    LONG query_value(HKEY key, const char16_t* name, DWORD* type, BYTE* data, DWORD* size);
    LONG set_value(HKEY key, const char16_t* name, DWORD type, const BYTE* data, DWORD size);
    LONG delete_value(HKEY key, const char16_t* name);
    LONG delete_key(HKEY key, const char16_t* sub_key);
    LONG enum_key(HKEY key, DWORD index, char16_t* name, DWORD* name_size);
    LONG enum_value(HKEY key, DWORD index, char16_t* name, DWORD* name_size, DWORD* type,
                    BYTE* data, DWORD* data_size);
    LONG query_info(HKEY key, DWORD* sub_keys, DWORD* max_sub_key_len, DWORD* values,
                    DWORD* max_value_name_len, DWORD* max_value_len);
    // Writes registry.dat when anything changed since it was last read or written.
    LONG flush(HKEY key);

    // Calls fn with the key `sub_key` under `key`, the registry locked (exports, device
    // services that read a setting). ERROR_FILE_NOT_FOUND when there is no such key.
    LONG visit(HKEY key, std::u16string_view sub_key,
               const std::function<void(const RegNode&)>& fn);

    std::size_t open_handle_count();

  private:
    // All below with mu_ held.
    LONG resolve(HKEY key, RegNode*& node);
    HKEY add_handle(HKEY value, RegNode& node);

    LONG save();
    void load();

    Device& device_;
    std::filesystem::path file_;
    std::once_flag booted_;
    std::mutex save_mu_;  // orders whole saves; taken before mu_

    std::mutex mu_;
    RegistryTree tree_;
    struct OpenKey {
        std::shared_ptr<RegNode> node;
        DWORD owner_pid;
    };
    std::unordered_map<HKEY, OpenKey> open_;
    bool dirty_ = true;     // the file does not hold the current tree
    bool writable_ = true;  // false when a bad file could not be set aside
};

// The booted registry of Device::current(); nullptr without a device.
RegistryArea* current_registry();

}  // namespace ce
