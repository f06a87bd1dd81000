// A device over a fresh temporary root, entered from the test's host thread, and
// small helpers to write and read values.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ce/device.h"
#include "ce/registry.h"
#include "ce/text.h"

namespace ce::test {

// Each test gets a fresh temporary directory, and boot() starts a Device over it with a virtual
// clock, unsynced writes and a report callback that collects every message into reports_, then
// enters it through a HostScope. halt() destroys the device, which saves the registry, so tests
// can damage or replace host files before calling boot() again; reboot() is exactly halt then
// boot. The helpers read and write whole host files as raw bytes, and set or read back registry
// values.
inline std::string read_host_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_host_file(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class RegistryTest : public ::testing::Test {
public:
    RegistryTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ce-registry-XXXXXX").string();
        // mkdtemp fills in the six X's inside the buffer itself, which is why the string's own
        // writable data is passed.
        root_ = mkdtemp(pattern.data());
        boot();
    }
    ~RegistryTest() override {
        halt();
        std::filesystem::remove_all(root_);
    }

    void boot() {
        DeviceConfig config;
        config.root = root_;
        config.virtual_clock = true;
        config.sync_writes = false;
        // Failures carry a "failure: " prefix, so a report that starts with the file's path was
        // not flagged as a failure.
        config.report = [this](const std::string& message, bool failure) {
            reports_.push_back((failure ? "failure: " : "") + message);
        };
        device_ = std::make_unique<Device>(config);
        scope_ = std::make_unique<HostScope>(*device_);
    }
    void halt() {
        // The scope is dropped before the device it was entered on.
        scope_.reset();
        device_.reset();  // shuts down: the registry is saved
    }
    void reboot() {
        halt();
        boot();
    }

    std::filesystem::path file() const { return root_ / "registry.dat"; }

    HKEY create(const char16_t* path, HKEY root = HKEY_LOCAL_MACHINE) {
        HKEY key = 0;
        EXPECT_EQ(reg_create_key_ex(root, path, KEY_ALL_ACCESS, &key), LONG(ERROR_SUCCESS)) << to_utf8(path);
        return key;
    }

    static LONG set_sz(HKEY key, const char16_t* name, std::u16string_view text) {
        return reg_set_value_ex(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                                DWORD((text.size() + 1) * 2));
    }
    static LONG set_dword(HKEY key, const char16_t* name, DWORD value) {
        return reg_set_value_ex(key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    }
    // The value's bytes, or an empty optional-like result with rc set.
    static std::vector<BYTE> query(HKEY key, const char16_t* name, LONG* rc = nullptr, DWORD* type = nullptr) {
        DWORD size = 0;
        // The first call asks only for the size; if it fails, the vector keeps that size (often
        // zero) and rc carries the error.
        LONG r = reg_query_value_ex(key, name, type, nullptr, &size);
        std::vector<BYTE> data(size);
        if (r == ERROR_SUCCESS) r = reg_query_value_ex(key, name, type, data.data(), &size);
        if (rc) *rc = r;
        return data;
    }
    static std::u16string query_sz(HKEY key, const char16_t* name) {
        auto data = query(key, name);
        // An odd trailing byte is dropped: 5 bytes give 2 code units, and trailing zeros are then
        // trimmed.
        std::u16string text(data.size() / 2, u'\0');
        std::copy(data.begin(), data.begin() + text.size() * 2, reinterpret_cast<BYTE*>(text.data()));
        while (!text.empty() && text.back() == 0) text.pop_back();
        return text;
    }

    std::filesystem::path root_;
    std::vector<std::string> reports_;  // what the device told its user
    std::unique_ptr<Device> device_;
    std::unique_ptr<HostScope> scope_;
};

}  // namespace ce::test
