// Shared by the resident program's tests: a booted device with the suite installed,
// the resident program watched (every action it runs is recorded by display name,
// then run), and registry helpers that go straight to ce from the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ce/input.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/text.h"
#include "ce/window.h"
#include "engine/action.h"
#include "key_hook_manager.h"
#include "keyloomd/keyloomd.h"
#include "padkit/padkit_client.h"
#include "suite/install.h"
#include "testing/device_fixture.h"

namespace residenttest {

using ce::DWORD;

inline constexpr char16_t kShellKeys[] = u"SOFTWARE\\Microsoft\\Shell\\Keys";
inline constexpr char16_t kTree[] = u"SOFTWARE\\Koru\\Keyloom";
inline constexpr char16_t kToday112[] = u"Software\\Microsoft\\Today\\Keys\\112";
inline constexpr char16_t kToday113[] = u"Software\\Microsoft\\Today\\Keys\\113";
inline constexpr char16_t kButtonsCommand[] = u"\"\\Program Files\\KORU\\Keyloom\\buttons.exe\" ";

// The display names of the actions the resident program ran, in order.
class ActionLog {
public:
    void add(std::u16string name) {
        std::lock_guard lk(mu_);
        names_.push_back(std::move(name));
    }
    std::vector<std::u16string> all() const {
        std::lock_guard lk(mu_);
        return names_;
    }

private:
    mutable std::mutex mu_;
    std::vector<std::u16string> names_;
};

// ---- registry, from the test's thread (the caller holds a HostScope)
inline void set_sz(ce::HKEY root, std::u16string_view path, const char16_t* name, std::u16string_view text) {
    ce::HKEY key = 0;
    ASSERT_EQ(ce::reg_create_key_ex(root, std::u16string(path).c_str(), 0, &key), 0);
    const std::u16string value(text);
    ce::reg_set_value_ex(key, name, ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(value.c_str()),
                         DWORD((value.size() + 1) * 2));
    ce::reg_close_key(key);
}

inline void set_dword(std::u16string_view path, const char16_t* name, DWORD value) {
    ce::HKEY key = 0;
    ASSERT_EQ(ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, std::u16string(path).c_str(), 0, &key), 0);
    ce::reg_set_value_ex(key, name, ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&value), 4);
    ce::reg_close_key(key);
}

inline std::optional<std::u16string> get_sz(ce::HKEY root, std::u16string_view path, const char16_t* name) {
    ce::HKEY key = 0;
    if (ce::reg_open_key_ex(root, std::u16string(path).c_str(), 0, &key) != 0) return std::nullopt;
    char16_t text[600] = {};
    DWORD size = sizeof text - 2;
    const ce::LONG rc = ce::reg_query_value_ex(key, name, nullptr, reinterpret_cast<ce::BYTE*>(text), &size);
    ce::reg_close_key(key);
    if (rc != 0) return std::nullopt;
    return std::u16string(text);
}

inline std::optional<DWORD> get_dword(std::u16string_view path, const char16_t* name) {
    ce::HKEY key = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, std::u16string(path).c_str(), 0, &key) != 0) return std::nullopt;
    DWORD value = 0, size = 4;
    const ce::LONG rc = ce::reg_query_value_ex(key, name, nullptr, reinterpret_cast<ce::BYTE*>(&value), &size);
    ce::reg_close_key(key);
    if (rc != 0) return std::nullopt;
    return value;
}

inline bool key_exists(std::u16string_view path) {
    ce::HKEY key = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, std::u16string(path).c_str(), 0, &key) != 0) return false;
    ce::reg_close_key(key);
    return true;
}

inline void delete_key(std::u16string_view path) {
    ce::reg_delete_key(ce::HKEY_LOCAL_MACHINE, std::u16string(path).c_str());
}

// Stores an assignment in the settings tree ("Settings" or "LandscapeSettings"),
// creating the application's entry. Kind 1 actions are named `action` and start
// \Windows\<action>.exe; other kinds show their own names.
inline void put_assignment(std::u16string_view tree, std::u16string_view app, std::u16string_view module, DWORD code,
                           DWORD press_kind, DWORD action_kind, std::u16string_view action = u"") {
    const std::u16string entry = std::u16string(kTree) + u"\\" + std::u16string(tree) + u"\\" + std::u16string(app);
    set_dword(entry, u"type", 1);
    set_sz(ce::HKEY_LOCAL_MACHINE, entry, u"name", app);
    set_sz(ce::HKEY_LOCAL_MACHINE, entry, u"module", module);
    char name[32];
    std::snprintf(name, sizeof name, "%x:%u", code, press_kind);
    const std::u16string row = entry + u"\\" + ce::from_utf8(name);
    set_sz(ce::HKEY_LOCAL_MACHINE, row, u"name", u"Button");
    set_dword(row, u"id", code);
    set_dword(row, u"type", press_kind);
    set_dword(row, u"action type", action_kind);
    if (action_kind != 1) return;
    const std::u16string program = u"\\Windows\\" + std::u16string(action) + u".exe";
    set_sz(ce::HKEY_LOCAL_MACHINE, row, u"action name", action);
    set_sz(ce::HKEY_LOCAL_MACHINE, row, u"application link", program);
    set_sz(ce::HKEY_LOCAL_MACHINE, row, u"application module", program);
}

class ResidentTest : public kltest::StandardDeviceTest {
protected:
    ResidentTest() {
        suite::install(device());
        // The installed program, with its actions watched before they run.
        ce::ProgramImage image = keyloomd::image();
        image.entry = [log = actions_](ce::Instance instance, std::u16string_view command_line, int show) {
            keyloomd::KeyHookManager::Get().SetActionRunner([log](engine::Action& action) {
                log->add(action.DisplayName());
                action.Execute();
            });
            return keyloomd::WinMain(instance, 0, command_line, show);
        };
        device().install_program(keyloomd::kProgramPath, std::move(image));
    }

    // Starts buttons.exe and lets the device settle.
    DWORD start_buttons(std::u16string_view command_line = u"") {
        const DWORD pid = device().start(keyloomd::kProgramPath, command_line);
        device().wait_idle();
        return pid;
    }

    void press(ce::BYTE vk, DWORD hold_ms) {
        {
            ce::HostScope scope(device());
            ce::press_button(device(), vk, hold_ms);
        }
        device().wait_idle();
    }

    // Another program tells the resident one (module 0) of an event.
    void notify(int event) {
        ASSERT_TRUE(padkit::notify_from_helper_process(device(), 0, event));
        device().wait_idle();
    }

    std::vector<std::u16string> actions() const { return actions_->all(); }

    // The window "resident HWND" names; 0 when the value is missing.
    ce::HWND resident_window() {
        ce::HostScope scope(device());
        return get_dword(kTree, u"resident HWND").value_or(0);
    }

    // Pids of the processes traced as started with exactly this text.
    std::vector<DWORD> started(const std::string& what) {
        std::vector<DWORD> pids;
        for (const std::string& line : trace()) {
            const std::size_t first = line.find(' '), second = line.find(' ', first + 1);
            if (line.compare(second + 1, std::string::npos, "start " + what) == 0)
                pids.push_back(DWORD(std::stoul(line.substr(first + 1, second - first - 1))));
        }
        return pids;
    }

    bool traced(const std::string& event) {
        const auto events = trace_events();
        return std::find(events.begin(), events.end(), event) != events.end();
    }

private:
    // Shared with the programs, which may outlive this object while the device shuts down.
    std::shared_ptr<ActionLog> actions_ = std::make_shared<ActionLog>();
};

}  // namespace residenttest
