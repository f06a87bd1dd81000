// The exported readers of the tool family's settings.
#include <algorithm>
#include <array>

#include "ce/registry.h"
#include "ce/text.h"
#include "toolnest_settings.h"

namespace padkit {
namespace {

// An open key (0 when missing) for the reader's lifetime.
class OpenKey {
public:
    // A failed open leaves key_ at 0, and every reader checks that first, so a missing key reads
    // like a key with no values.
    explicit OpenKey(const char16_t* path) {
        if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, path, 0, &key_) != ce::ERROR_SUCCESS) key_ = 0;
    }
    // Only a key that was opened is closed.
    ~OpenKey() {
        if (key_) ce::reg_close_key(key_);
    }
    // Copying is removed so a key is closed once.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    // A value of another type is damaged, not a setting: it reads as missing.
    bool ReadDword(const char16_t* name, ce::DWORD* value) const {
        // size is the DWORD's four bytes; a value of another type fails the type check below.
        ce::DWORD read = 0, size = sizeof read, type = 0;
        if (!key_ ||
            ce::reg_query_value_ex(key_, name, &type, reinterpret_cast<ce::BYTE*>(&read), &size) != ce::ERROR_SUCCESS ||
            type != ce::REG_DWORD)
            return false;
        *value = read;
        return true;
    }
    // A missing or damaged value reads as 0.
    ce::DWORD Dword(const char16_t* name) const {
        ce::DWORD value = 0;
        ReadDword(name, &value);
        return value;
    }
    // Into a 260-character field: cleared and terminated when the value is read,
    // untouched when it is not (or is not a text).
    void ReadText(const char16_t* name, char16_t (&field)[kLauncherTextUnits]) const {
        // Read into a zeroed scratch array so a failed read leaves the field as it was and a short
        // text leaves zeros after it.
        std::array<char16_t, kLauncherTextUnits> read{};
        ce::DWORD size = kLauncherTextBytes, type = 0;
        if (!key_ ||
            ce::reg_query_value_ex(key_, name, &type, reinterpret_cast<ce::BYTE*>(read.data()), &size) !=
                ce::ERROR_SUCCESS ||
            (type != ce::REG_SZ && type != ce::REG_EXPAND_SZ))
            return;
        // Terminates even a value that fills all the units without its own terminator.
        read.back() = 0;
        std::copy(read.begin(), read.end(), field);
    }

private:
    ce::HKEY key_ = 0;
};

// The system information's one-byte fields take the low byte of their DWORD; the
// launcher's and the switcher's flags are 1 for any non-zero value.
std::uint8_t Flag(ce::DWORD value) { return std::uint8_t(value & 0xFF); }
// Unlike Flag, any non-zero value counts: Flag(0x100) is 0 but IsSet(0x100) is 1.
std::uint8_t IsSet(ce::DWORD value) { return value != 0 ? 1 : 0; }

// The caption fields that the launcher's and the switcher's records share.
template <class Record>
void ReadCaption(const OpenKey& key, Record* record) {
    // Sets the caption flag, and the file name only when it is stored.
    record->show_caption = IsSet(key.Dword(u"caption"));
    key.ReadText(u"caption file", record->caption_file);
}

// A stored DWORD action wins; without one, a value name equal to "Tap" in any case gets 4 and
// every other gesture 0. The temporary key is closed at the end of the statement.
ce::DWORD MinimizeAction(const char16_t* value) {
    ce::DWORD action = 0;
    if (OpenKey(kMinimizeButtonKey).ReadDword(value, &action)) return action;
    return ce::equal_no_case(value, u"Tap") ? 4 : 0;
}

}  // namespace

// A null record is ignored; missing numbers read as 0, while a missing caption file keeps the
// record's old text.
void GetLauncherParameters(LauncherParameters* record) {
    if (!record) return;
    const OpenKey key(kLauncherKey);
    ReadCaption(key, record);
    record->autorun = IsSet(key.Dword(u"autorun"));
    record->autorun_delay = key.Dword(u"autorun after");
    record->view = key.Dword(u"view");
}

// Reads the switcher's key in the same way, with the add-ons flag added.
void GetSwitcherParameters(SwitcherParameters* record) {
    if (!record) return;
    const OpenKey key(kSwitcherKey);
    ReadCaption(key, record);
    record->autoselect = IsSet(key.Dword(u"autoselect"));
    record->autoselect_delay = key.Dword(u"autoselect after");
    record->view = key.Dword(u"view");
    record->show_addons = IsSet(key.Dword(u"show addons"));
}

// Without "Batary Monitor" the record gets defaults; with it, each remaining field is overwritten
// only when its value is present and keeps the caller's content otherwise.
void GetSystemInfoParameters(SystemInfoParameters* record) {
    if (!record) return;
    const OpenKey key(kSystemInfoKey);
    ce::DWORD value = 0;
    // The defaults put 1 in every flag and both values and copy the padding bytes back unchanged.
    if (!key.ReadDword(u"Batary Monitor", &value)) {
        *record = {1,
                   1,
                   {record->padding1[0], record->padding1[1]},
                   1,
                   1,
                   1,
                   1,
                   1,
                   1,
                   {record->padding2[0], record->padding2[1], record->padding2[2]},
                   1};
        return;
    }
    // The flag keeps only the low byte of the stored DWORD.
    record->battery_monitor = Flag(value);
    // Shares value with the outer read; a missing name leaves the field as it was.
    const auto flag = [&](const char16_t* name, std::uint8_t& field) {
        if (key.ReadDword(name, &value)) field = Flag(value);
    };
    // The two values are stored as full DWORDs, not as bytes.
    const auto number = [&](const char16_t* name, ce::DWORD& field) { key.ReadDword(name, &field); };
    flag(u"Additional Battary Monitor", record->additional_battery_monitor);
    number(u"Additional Battary Monitor Value", record->additional_battery_value);
    flag(u"Memory Monitor", record->memory_monitor);
    flag(u"Storage", record->storage);
    flag(u"Program", record->program);
    flag(u"Storage Card", record->storage_card);
    flag(u"Additional Memory Monitor", record->additional_memory_monitor);
    number(u"Additional Memory Monitor Value", record->additional_memory_value);
}

// Each export reads one gesture from kMinimizeGestures by index, 0 to 4; the reading helper looks
// them up by each gesture's export_name.
ce::DWORD GetMinimizeButtonActionUseTap() { return MinimizeAction(kMinimizeGestures[0].value); }
ce::DWORD GetMinimizeButtonActionUseDoubleTap() { return MinimizeAction(kMinimizeGestures[1].value); }
ce::DWORD GetMinimizeButtonActionUseTapNhold() { return MinimizeAction(kMinimizeGestures[2].value); }
ce::DWORD GetMinimizeButtonActionUseShiftDown() { return MinimizeAction(kMinimizeGestures[3].value); }
ce::DWORD GetMinimizeButtonActionUseShiftLeft() { return MinimizeAction(kMinimizeGestures[4].value); }

}  // namespace padkit
