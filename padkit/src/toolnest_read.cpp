// The helper program that reads the tool family's settings through the DLL's exports
// on behalf of the host, as a companion program would.
#include <string>
#include <vector>

#include "ce/kernel.h"
#include "ce/text.h"
#include "padkit/padkit_client.h"
#include "toolnest_settings.h"

namespace padkit {
namespace {

// Where the helper program is installed on the device and started from.
constexpr std::u16string_view kReadHelperPath = u"\\Windows\\toolnestread.exe";

// One output line, "name value"; for example Line("view", 2) gives "view 2".
std::string Line(const char* name, ce::DWORD value) { return std::string(name) + " " + std::to_string(value); }
// Text values are converted to UTF-8 so every line is a plain string.
std::string Line(const char* name, const char16_t* text) { return std::string(name) + " " + ce::to_utf8(text); }

// The export's address cast to the expected function type; null when the DLL has no such export.
template <class F>
F Export(ce::HMODULE module, const char* name) {
    return reinterpret_cast<F>(ce::get_proc_address(module, name));
}

// The lines for `what`; false when it names nothing or the export is missing.
bool ReadThrough(ce::HMODULE module, std::string_view what, std::vector<std::string>& out) {
    // Each branch fills a zero-initialised record through the DLL's reader and lists its fields
    // under the registry value names; records replace out, while the minimize and items branches
    // append to it.
    if (what == "launcher") {
        const auto read = Export<GetLauncherParametersProc>(module, "GetLauncherParameters");
        if (!read) return false;
        LauncherParameters r{};
        read(&r);
        out = {Line("caption", r.show_caption), Line("caption file", r.caption_file), Line("autorun", r.autorun),
               Line("autorun after", r.autorun_delay), Line("view", r.view)};
    } else if (what == "switcher") {
        const auto read = Export<GetSwitcherParametersProc>(module, "GetSwitcherParameters");
        if (!read) return false;
        SwitcherParameters r{};
        read(&r);
        out = {Line("caption", r.show_caption),
               Line("caption file", r.caption_file),
               Line("autoselect", r.autoselect),
               Line("autoselect after", r.autoselect_delay),
               Line("view", r.view),
               Line("show addons", r.show_addons)};
    } else if (what == "sysinfo") {
        const auto read = Export<GetSystemInfoParametersProc>(module, "GetSystemInfoParameters");
        if (!read) return false;
        SystemInfoParameters r{};
        read(&r);
        out = {Line("Batary Monitor", r.battery_monitor),
               Line("Additional Battary Monitor", r.additional_battery_monitor),
               Line("Additional Battary Monitor Value", r.additional_battery_value),
               Line("Memory Monitor", r.memory_monitor),
               Line("Storage", r.storage),
               Line("Program", r.program),
               Line("Storage Card", r.storage_card),
               Line("Additional Memory Monitor", r.additional_memory_monitor),
               Line("Additional Memory Monitor Value", r.additional_memory_value)};
    } else if (what == "minimize") {
        // One line per gesture, its value name then its action; a missing export fails the whole
        // read.
        for (const MinimizeGesture& gesture : kMinimizeGestures) {
            const auto read = Export<GetMinimizeActionProc>(module, gesture.export_name);
            if (!read) return false;
            out.push_back(ce::to_utf8(gesture.value) + " " + std::to_string(read()));
        }
    } else if (what == "items") {
        // A "count n" line, then one line per slot as "index kind file|name", or "index empty" for
        // a null handle.
        const auto count = Export<GetLauncherAppItemCountProc>(module, "GetLauncherAppItemCount");
        const auto load = Export<LoadLauncherAppItemProc>(module, "LoadLauncherAppItem");
        if (!count || !load) return false;
        const ce::DWORD n = count();
        out.push_back(Line("count", n));
        for (ce::DWORD i = 0; i < n; ++i) {
            const LauncherItemHandle item = load(int(i));
            out.push_back(
                std::to_string(i) + " " +
                (item ? std::to_string(item->kind()) + " " + ce::to_utf8(item->file()) + "|" + ce::to_utf8(item->name())
                      : std::string("empty")));
        }
    } else {
        return false;
    }
    return true;
}

// Installs the helper once per device; the helper leaves its lines here.
struct ReadHelper : ce::DeviceArea {
    std::vector<std::string> lines;

    // Runs when the area is first made for a device; the entry captures this, so it depends on the
    // area living as long as the device.
    explicit ReadHelper(ce::Device& device) {
        ce::ProgramImage helper;
        helper.entry = [this](ce::Instance, std::u16string_view command_line, int) {
            // Failing to load the DLL ends the helper with exit code 1.
            const ce::HMODULE module = ce::load_library(kPadkitPath);
            if (!module) return 1;
            // The command line is the word passed to read_toolnest_from_helper_process.
            const bool read = ReadThrough(module, ce::to_utf8(command_line), lines);
            ce::free_library(module);
            // The exit code is how the result reaches the caller: 0 when read, 1 when not.
            return read ? 0 : 1;
        };
        device.install_program(kReadHelperPath, std::move(helper));
    }
};

}  // namespace

// Runs the helper with `what` as its command line and returns its lines, or nullopt when it cannot
// start or ends with a non-zero code.
std::optional<std::vector<std::string>> read_toolnest_from_helper_process(ce::Device& device, std::string_view what) {
    ReadHelper& helper = device.area<ReadHelper>();
    // Cleared first because the record branches assign but the minimize and items branches append.
    helper.lines.clear();
    const ce::DWORD pid = device.start(kReadHelperPath, ce::from_utf8(what));
    if (pid == 0 || device.wait_process(pid) != 0) return std::nullopt;
    // The lines are moved out; the next call clears them anyway.
    return std::move(helper.lines);
}

}  // namespace padkit
