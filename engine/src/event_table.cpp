/*
 * Keeps one record per key code holding its event type and icon, together with one image list
 * shared by every record. The list is created by the first SetIcon and destroyed by Clear or the
 * destructor.
 */
#include "engine/event_table.h"

#include "button_icons.h"

namespace engine {

EventTable::~EventTable() {
    if (images_) ce::image_list_destroy(images_);
}

// operator[] creates a record for a code not seen before.
void EventTable::SetEventType(ce::DWORD code, ce::DWORD event_type) { records_[code].event_type = event_type; }

void EventTable::SetIcon(ce::DWORD code, std::u16string_view module, std::int32_t index) {
    EventRecord& record = records_[code];
    record.icon_module = module;
    record.icon_index = index;
    if (!images_) images_ = detail::CreateButtonImageList();
    // The record's current image index is passed in so PutButtonIcon can reuse its slot, and the
    // returned index is stored.
    record.image_index = detail::PutButtonIcon(images_, record.image_index, module, index);
}

ce::DWORD EventTable::EventType(ce::DWORD code) const {
    auto it = records_.find(code);
    // An unknown code gives 0 here, while ImageIndex gives -1.
    return it == records_.end() ? 0 : it->second.event_type;
}

std::int32_t EventTable::ImageIndex(ce::DWORD code) const {
    auto it = records_.find(code);
    return it == records_.end() ? -1 : it->second.image_index;
}

void EventTable::Clear() {
    records_.clear();
    if (images_) ce::image_list_destroy(images_);
    // Zeroed so the next SetIcon creates a new list and the destructor does not destroy this one
    // again.
    images_ = 0;
}

}  // namespace engine
