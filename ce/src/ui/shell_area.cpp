// Icon handles and the system image list's indexes.
#include "ui/shell_area.h"

#include <algorithm>

namespace ce::shell {

void ShellArea::on_process_end(Process& p) {
    std::lock_guard lk(device.core().mu);
    // Icons owned by the ending process are dropped with it.
    std::erase_if(icons, [&](const auto& e) { return e.second.owner_pid == p.pid; });
}

HICON ShellArea::add_icon(IconRecord r) {
    HICON h = device.core().new_handle_value();
    icons[h] = std::move(r);
    return h;
}

int ShellArea::image_index(const std::u16string& kind) {
    // A new kind gets the next index, the count of kinds before it: the first is 0, the second 1;
    // a kind seen before keeps its index.
    auto [it, added] = image_indexes.try_emplace(kind, int(image_indexes.size()));
    return it->second;
}

ShellArea* current_area() {
    Device* d = Device::current();
    return d ? &d->area<ShellArea>() : nullptr;
}

}  // namespace ce::shell
