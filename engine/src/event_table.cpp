#include "engine/event_table.h"

void EventTable::SetEventType(ce::DWORD code, ce::DWORD event_type) { records_[code].event_type = event_type; }

void EventTable::SetIcon(ce::DWORD code, std::u16string_view module, std::int32_t index) {
    EventRecord& record = records_[code];
    record.icon_module = module;
    record.icon_index = index;
    record.image_index = 0;
}

ce::DWORD EventTable::EventType(ce::DWORD code) const {
    auto it = records_.find(code);
    return it == records_.end() ? 0 : it->second.event_type;
}

std::int32_t EventTable::ImageIndex(ce::DWORD code) const {
    auto it = records_.find(code);
    return it == records_.end() ? -1 : it->second.image_index;
}
