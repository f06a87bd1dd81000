// The language table of each module (a program, a DLL) in each process: the
// singleton, loading through a read-only file mapping, and lookup.
#include "utility/language_table.h"

#include <memory>
#include <utility>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/process_local.h"
#include "utility/threads.h"

namespace {

struct ModuleTable {
    // Held while the table is made and its pending file loaded, so threads meeting at
    // the first use make and load it once.
    os::CriticalSection first_use;
    std::unique_ptr<LanguageTable> table;
    std::u16string (*pending_path)() = nullptr;  // a file still to be loaded
};

constexpr ce::ModuleLocal<ModuleTable> module_table;

// Parses the file's bytes into `table`; false when they cannot be read.
bool parse_file(ce::HANDLE file, LanguageTable& table) {
    const ce::DWORD size = ce::get_file_size(file, nullptr);
    if (size == ce::INVALID_FILE_SIZE) return false;
    if (size == 0) return true;  // nothing to map, nothing to parse
    const ce::HANDLE mapping = ce::create_file_mapping(file, ce::PAGE_READONLY, 0, nullptr);
    if (!mapping) return false;
    // Asking for exactly `size` bytes makes the view fail rather than come up short.
    const void* view = ce::map_view_of_file(mapping, ce::FILE_MAP_READ, 0, size);
    if (view) {
        table.parse({static_cast<const std::uint8_t*>(view), size});
        ce::unmap_view_of_file(view);
    }
    ce::close_handle(mapping);
    return view != nullptr;
}

}  // namespace

LanguageTable& LanguageTable::instance() {
    ModuleTable& module = module_table.get();
    os::Lock lock(module.first_use);
    if (!module.table) module.table = std::make_unique<LanguageTable>();
    if (const auto path = std::exchange(module.pending_path, nullptr)) module.table->load(path());
    return *module.table;
}

void LanguageTable::release() {
    ModuleTable& module = module_table.get();
    os::Lock lock(module.first_use);
    module.table.reset();
    module.pending_path = nullptr;
}

void LanguageTable::load_on_first_use(std::u16string (*path)()) {
    ModuleTable& module = module_table.get();
    os::Lock lock(module.first_use);
    module.pending_path = path;
}

void LanguageTable::clear() {
    pairs_.clear();
    text_.reset();
}

bool LanguageTable::load(std::u16string_view path) {
    clear();
    const ce::HANDLE file = ce::create_file(path, ce::GENERIC_READ, 0, ce::OPEN_EXISTING, ce::FILE_ATTRIBUTE_NORMAL);
    if (file == ce::INVALID_HANDLE_VALUE) return false;
    const bool read = parse_file(file, *this);
    ce::close_handle(file);
    return read;
}

const char16_t* LanguageTable::lookup(const char16_t* key, const char16_t* default_text) const {
    if (!key) return default_text;
    const std::u16string_view wanted(key);
    for (const Pair& pair : pairs_)
        if (std::u16string_view(text_.get() + pair.key, pair.key_length) == wanted) return text_.get() + pair.text;
    return default_text;
}
