// File mappings: named shared memory of the paging file and read-only views of
// files (the bytes shared while the file is unchanged). A mapping lives while a handle or a view holds it.
#include <cstring>

#include "kernel/objects.h"

namespace ce {
namespace {

// Paging-file mappings own their zero-filled bytes; file mappings share the file's.
class MappingObject : public KernelObject {
public:
    std::vector<std::byte> memory;
    std::shared_ptr<const std::vector<std::byte>> file;
    std::size_t size = 0;
    bool read_only = false;

    std::byte* data() { return file ? const_cast<std::byte*>(file->data()) : memory.data(); }
};

struct View {
    std::shared_ptr<MappingObject> mapping;
    DWORD owner_pid;
};

// Views by address; several views may share an address (same mapping, same offset).
class MappingArea : public DeviceArea {
public:
    explicit MappingArea(Device& d) : core_(d.core()) {}
    void on_process_end(Process& p) override {
        std::lock_guard lk(core_.mu);
        std::erase_if(views, [&](const auto& v) { return v.second.owner_pid == p.pid; });
    }
    std::multimap<const void*, View> views;

private:
    DeviceCore& core_;
};

}  // namespace

HANDLE create_file_mapping(HANDLE file, DWORD protect, DWORD size, const char16_t* name) {
    DeviceCore& c = this_core();
    std::shared_ptr<const std::vector<std::byte>> contents;
    bool from_file = file != INVALID_HANDLE_VALUE;
    std::lock_guard lk(c.mu);
    if (from_file) {
        auto f = c.object_of(file);
        if (!f || !(contents = f->contents())) {
            set_last_error(ERROR_INVALID_HANDLE);
            return 0;
        }
    } else if (size == 0) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view n = name ? std::u16string_view(name) : std::u16string_view();
    if (!n.empty()) {
        if (auto existing = find_named(c, n)) {
            if (!std::dynamic_pointer_cast<MappingObject>(existing)) {
                set_last_error(ERROR_INVALID_HANDLE);
                return 0;
            }
            set_last_error(ERROR_ALREADY_EXISTS);
            return c.add_handle(existing, this_process().pid);
        }
    }
    auto m = std::make_shared<MappingObject>();
    m->read_only = from_file || protect == PAGE_READONLY;
    if (from_file) {
        m->size = size != 0 && size < contents->size() ? size : contents->size();
        m->file = std::move(contents);
    } else {
        m->size = size;
        m->memory.resize(size);
    }
    if (!n.empty()) add_named(c, n, m);
    set_last_error(ERROR_SUCCESS);
    return c.add_handle(m, this_process().pid);
}

void* map_view_of_file(HANDLE mapping, DWORD access, DWORD offset, std::size_t bytes) {
    DeviceCore& c = this_core();
    auto& area = c.device.area<MappingArea>();
    std::lock_guard lk(c.mu);
    auto m = c.object_as<MappingObject>(mapping);
    if (!m) {
        set_last_error(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if ((access & FILE_MAP_WRITE) && m->read_only) {
        set_last_error(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (offset > m->size || bytes > m->size - offset) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty file maps to a valid, empty view.
    void* p = m->size == 0 ? static_cast<void*>(m.get()) : m->data() + offset;
    area.views.emplace(p, View{m, this_process().pid});
    return p;
}

BOOL unmap_view_of_file(const void* view) {
    DeviceCore& c = this_core();
    auto& area = c.device.area<MappingArea>();
    std::shared_ptr<MappingObject> dropped;
    std::lock_guard lk(c.mu);
    // Another process may have a view at the same address: only the caller's own goes.
    const DWORD pid = this_process().pid;
    auto [it, end] = area.views.equal_range(view);
    while (it != end && it->second.owner_pid != pid) ++it;
    if (it == end) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dropped = std::move(it->second.mapping);
    area.views.erase(it);
    return TRUE;
}

}  // namespace ce
