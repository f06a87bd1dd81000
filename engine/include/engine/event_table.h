// EventTable: what the engine knows of each hardware button by key code — a fixed
// press kind (0 = measure the press) and the icon shown for it, with a 16x16 image
// list of those icons for the applet's button list.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "ce/gdi.h"
#include "ce/types.h"

namespace engine {

struct EventRecord {
    ce::DWORD event_type = 0;
    std::u16string icon_module;
    std::int32_t icon_index = 0;
    // The icon's place in the image list, in memory only; -1 while it has none.
    std::int32_t image_index = -1;
};

class EventTable {
public:
    EventTable() = default;
    EventTable(const EventTable&) = delete;
    EventTable& operator=(const EventTable&) = delete;
    ~EventTable();

    // Creates the code's record when missing.
    void SetEventType(ce::DWORD code, ce::DWORD event_type);
    // Sets the icon and puts its picture into the image list: in the record's place
    // when it has one, else at the end. A module the device lacks, or one without
    // that icon, gets the shell's picture for a file of its type.
    void SetIcon(ce::DWORD code, std::u16string_view module, std::int32_t index);
    // 0 when the code has no record.
    ce::DWORD EventType(ce::DWORD code) const;
    // -1 when the code has no record or its icon has no picture.
    std::int32_t ImageIndex(ce::DWORD code) const;
    const std::map<ce::DWORD, EventRecord>& Records() const { return records_; }
    // The buttons' pictures, owned by the table; 0 until an icon is set.
    ce::HIMAGELIST ImageList() const { return images_; }
    // Forgets every record and destroys the image list.
    void Clear();

private:
    std::map<ce::DWORD, EventRecord> records_;
    ce::HIMAGELIST images_ = 0;
};

}  // namespace engine
