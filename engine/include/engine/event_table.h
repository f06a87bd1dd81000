// EventTable: what the engine knows of each hardware button by key code — a fixed
// press kind (0 = measure the press) and the icon shown for it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "ce/types.h"

struct EventRecord {
    ce::DWORD event_type = 0;
    std::u16string icon_module;
    std::int32_t icon_index = 0;
    std::int32_t image_index = 0;  // position in the button image list, in memory only
};

class EventTable {
public:
    // Creates the code's record when missing.
    void SetEventType(ce::DWORD code, ce::DWORD event_type);
    // Sets the icon and resets the image index.
    void SetIcon(ce::DWORD code, std::u16string_view module, std::int32_t index);
    // 0 when the code has no record.
    ce::DWORD EventType(ce::DWORD code) const;
    // -1 when the code has no record.
    std::int32_t ImageIndex(ce::DWORD code) const;
    const std::map<ce::DWORD, EventRecord>& Records() const { return records_; }
    void Clear() { records_.clear(); }

private:
    std::map<ce::DWORD, EventRecord> records_;
};
