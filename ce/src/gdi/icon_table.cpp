// Icon handles and the system image list's indexes.
#include "gdi/icon_table.h"

#include <algorithm>

namespace ce::gdi {

void IconTable::on_process_end(Process& p) {
    std::lock_guard lk(device.core().mu);
    // Takes the device lock, which guards the table, and drops every icon record owned by the
    // ending process.
    std::erase_if(icons, [&](const auto& e) { return e.second.owner_pid == p.pid; });
}

HICON IconTable::add_icon(IconRecord r) {
    HICON h = device.core().new_handle_value();
    icons[h] = std::move(r);
    return h;
}

int IconTable::image_index(const std::u16string& kind) {
    // A new kind gets the map's size before insertion, so indexes run 0, 1, 2… in order of first
    // request and never change.
    auto [it, added] = image_indexes.try_emplace(kind, int(image_indexes.size()));
    return it->second;
}

IconTable* current_icon_table() {
    Device* d = Device::current();
    return d ? &d->area<IconTable>() : nullptr;
}

}  // namespace ce::gdi
