// The process heap's local blocks. A block's handle is its address, moveable or not:
// blocks never move. Each belongs to the process that took it and goes with it.
#include <cstring>
#include <map>
#include <memory>

#include "kernel/objects.h"

namespace ce {
namespace {

// No block can be larger than a process's 32 MiB address space.
constexpr std::size_t kLargestBlock = std::size_t(32) << 20;

struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
    DWORD owner_pid = 0;
};

class LocalMemoryArea : public DeviceArea {
public:
    explicit LocalMemoryArea(Device& d) : core_(d.core()) {}
    void on_process_end(Process& p) override {
        std::lock_guard lk(core_.mu);
        std::erase_if(blocks, [&](const auto& b) { return b.second.owner_pid == p.pid; });
    }
    // The calling process's block at `address`, or nullptr (error set).
    Block* own(const void* address) {
        auto it = blocks.find(address);
        if (it == blocks.end() || it->second.owner_pid != this_process().pid) {
            set_last_error(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        return &it->second;
    }
    std::map<const void*, Block> blocks;

private:
    DeviceCore& core_;
};

}  // namespace

HLOCAL local_alloc(UINT flags, std::size_t bytes) {
    DeviceCore& c = this_core();
    auto& area = c.device.area<LocalMemoryArea>();
    if (flags & ~(LMEM_MOVEABLE | LMEM_ZEROINIT)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A zero-byte block still gets an address of its own.
    std::unique_ptr<std::byte[]> memory(bytes > kLargestBlock ? nullptr
                                                              : new (std::nothrow) std::byte[bytes ? bytes : 1]);
    if (!memory) {
        set_last_error(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & LMEM_ZEROINIT) std::memset(memory.get(), 0, bytes);
    std::byte* p = memory.get();
    std::lock_guard lk(c.mu);
    area.blocks.emplace(p, Block{std::move(memory), bytes, this_process().pid});
    return p;
}

std::size_t local_size(HLOCAL block) {
    DeviceCore& c = this_core();
    auto& area = c.device.area<LocalMemoryArea>();
    std::lock_guard lk(c.mu);
    const Block* b = area.own(block);
    return b ? b->size : 0;
}

HLOCAL local_free(HLOCAL block) {
    if (!block) return nullptr;
    DeviceCore& c = this_core();
    auto& area = c.device.area<LocalMemoryArea>();
    std::unique_ptr<std::byte[]> dropped;
    std::lock_guard lk(c.mu);
    Block* b = area.own(block);
    if (!b) return block;
    dropped = std::move(b->bytes);
    area.blocks.erase(block);
    return nullptr;
}

}  // namespace ce
