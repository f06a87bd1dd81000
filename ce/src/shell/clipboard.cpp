// The device's clipboard: its data by format, the thread holding it open and the
// registered format names. Guarded by the device lock.
#include "ce/clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "ce/text.h"
#include "kernel/core.h"

namespace ce {
namespace {

class ClipboardArea : public DeviceArea {
public:
    explicit ClipboardArea(Device& device) : device(device) {}
    // A thread that ends while holding the clipboard releases it.
    void on_thread_end(Thread& t) override {
        std::lock_guard lk(device.core().mu);
        if (holder == t.tid) {
            holder = 0;
            lent.clear();  // the process frees its blocks when it ends
        }
    }

    Device& device;
    DWORD holder = 0;  // the thread holding it open
    // Each format's bytes are a copy taken when set, independent of any caller block.
    std::map<UINT, std::vector<std::byte>> data;
    std::vector<HLOCAL> lent;                // blocks get_clipboard_data gave the holder
    std::map<std::u16string, UINT> formats;  // by lower-case name
    // Registered formats are numbered upward from this value, one number per new name.
    UINT next_format = 0xC000;
};

// The area, when the calling emulated thread holds the clipboard (lock held).
ClipboardArea* held(ClipboardArea& a, DWORD tid) {
    // Checking holder first means a caller with tid 0 never passes while the clipboard is unheld.
    if (a.holder && a.holder == tid) return &a;
    set_last_error(ERROR_ACCESS_DENIED);
    return nullptr;
}

ClipboardArea* area() {
    Device* d = Device::current();
    return d ? &d->area<ClipboardArea>() : nullptr;
}

// Returns 0 when the calling thread is not an emulated thread, which open_clipboard refuses.
DWORD caller() {
    Thread* t = this_thread_or_null();
    return t ? t->tid : 0;
}

}  // namespace

BOOL open_clipboard(HWND) {
    ClipboardArea* a = area();
    const DWORD me = caller();
    if (!a || !me) return FALSE;
    std::lock_guard lk(a->device.core().mu);
    // Opening again from the holding thread succeeds; the window handle is ignored.
    if (a->holder && a->holder != me) {
        set_last_error(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    a->holder = me;
    return TRUE;
}

BOOL close_clipboard() {
    ClipboardArea* a = area();
    if (!a) return FALSE;
    std::vector<HLOCAL> lent;
    {
        std::lock_guard lk(a->device.core().mu);
        if (!held(*a, caller())) return FALSE;
        a->holder = 0;
        lent = std::exchange(a->lent, {});
    }
    // Blocks handed out by get_clipboard_data are freed after the lock is released.
    for (HLOCAL block : lent) local_free(block);
    return TRUE;
}

BOOL empty_clipboard() {
    ClipboardArea* a = area();
    if (!a) return FALSE;
    std::lock_guard lk(a->device.core().mu);
    if (!held(*a, caller())) return FALSE;
    // Only the data is removed; the holder keeps the clipboard open and lent blocks stay lent.
    a->data.clear();
    return TRUE;
}

HLOCAL set_clipboard_data(UINT format, HLOCAL block) {
    ClipboardArea* a = area();
    if (!a) return nullptr;
    {
        std::lock_guard lk(a->device.core().mu);
        if (!held(*a, caller())) return nullptr;
    }
    // The last error is reset so that a zero size from local_size can be told apart: zero with
    // ERROR_INVALID_HANDLE means a bad block, and zero otherwise means an empty one.
    set_last_error(0);
    const std::size_t size = block ? local_size(block) : 0;
    if (!block || (size == 0 && get_last_error() == ERROR_INVALID_HANDLE)) {
        set_last_error(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const auto* first = static_cast<const std::byte*>(block);
    std::vector<std::byte> bytes(first, first + size);
    // The clipboard keeps its own copy and frees the caller's block here; the same handle value is
    // returned to report success.
    local_free(block);
    std::lock_guard lk(a->device.core().mu);
    a->data[format] = std::move(bytes);
    return block;
}

HLOCAL get_clipboard_data(UINT format) {
    ClipboardArea* a = area();
    if (!a) return nullptr;
    std::vector<std::byte> bytes;
    {
        std::lock_guard lk(a->device.core().mu);
        if (!held(*a, caller())) return nullptr;
        auto it = a->data.find(format);
        if (it == a->data.end()) return nullptr;
        bytes = it->second;
    }
    // Each call allocates a fresh block outside the lock and lends it to the holder until the
    // clipboard is closed.
    HLOCAL block = local_alloc(LMEM_MOVEABLE, bytes.size());
    if (!block) return nullptr;
    std::copy(bytes.begin(), bytes.end(), static_cast<std::byte*>(block));
    std::lock_guard lk(a->device.core().mu);
    a->lent.push_back(block);
    return block;
}

BOOL is_clipboard_format_available(UINT format) {
    ClipboardArea* a = area();
    if (!a) return FALSE;
    // This check does not require the clipboard to be open.
    std::lock_guard lk(a->device.core().mu);
    return a->data.count(format) ? TRUE : FALSE;
}

UINT register_clipboard_format(std::u16string_view name) {
    ClipboardArea* a = area();
    if (!a || name.empty()) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lk(a->device.core().mu);
    // Names are keyed in lower case, so a name registered twice, in any case, gets the same
    // number.
    auto [it, added] = a->formats.emplace(to_lower(name), a->next_format);
    if (added) ++a->next_format;
    return it->second;
}

std::optional<std::u16string> clipboard_text(Device& device) {
    ClipboardArea& a = device.area<ClipboardArea>();
    std::lock_guard lk(device.core().mu);
    auto it = a.data.find(CF_UNICODETEXT);
    if (it == a.data.end()) return std::nullopt;
    // An odd trailing byte is dropped, so 7 bytes give 3 characters, and the text ends at the
    // first NUL or, if there is none, at the end.
    std::u16string text(it->second.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), it->second.data(), text.size() * 2);
    return text.substr(0, text.find(u'\0'));
}

}  // namespace ce
