// The exported load, save, count and clear of the launcher's items under the
// launcher's settings key, one numbered subkey an item.
#include <string>

#include "ce/registry.h"
#include "ce/text.h"
#include "toolnest_settings.h"

namespace padkit {
namespace {

// Builds the item's subkey path as kLauncherKey, a backslash and the decimal index, so index 3
// gives the subkey "3". A negative index gives a name such as "-1", which ClearAllLauncherAppItem
// leaves in place because it deletes only all-digit names.
std::u16string ItemKey(int index) {
    return std::u16string(kLauncherKey) + u"\\" + ce::from_utf8(std::to_string(index));
}

}  // namespace

// Returns 0 when the launcher key cannot be opened or queried; otherwise returns the count that
// the key's info query reports.
ce::DWORD GetLauncherAppItemCount() {
    ce::HKEY key = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, kLauncherKey, 0, &key) != ce::ERROR_SUCCESS) return 0;
    ce::DWORD count = 0;
    if (ce::reg_query_info_key(key, &count, nullptr, nullptr, nullptr, nullptr) != ce::ERROR_SUCCESS) count = 0;
    ce::reg_close_key(key);
    return count;
}

// Returns an empty handle when the subkey cannot be opened. Otherwise it returns whatever
// LauncherItemFactory::Make gives for the kind that was read, and Make gives an empty handle for
// any kind other than the executable, shortcut and other-file ones.
LauncherItemHandle LoadLauncherAppItem(int index) {
    ce::HKEY key = 0;
    if (ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, ItemKey(index).c_str(), 0, &key) != ce::ERROR_SUCCESS) return {};
    ce::DWORD kind = 0, size = sizeof kind;
    // size starts at four bytes, so only a four-byte value is read as the kind; a failed query
    // leaves the kind at 0.
    if (ce::reg_query_value_ex(key, u"type", nullptr, reinterpret_cast<ce::BYTE*>(&kind), &size) != ce::ERROR_SUCCESS)
        kind = 0;
    LauncherItemHandle item = LauncherItemFactory::Make(kind, ReadLauncherText(key, u"file"),
                                                        ReadLauncherText(key, u"name"));
    // The key is closed only after both text reads, because ReadLauncherText reads through it.
    ce::reg_close_key(key);
    return item;
}

// An empty handle writes nothing. The kind goes in as a REG_DWORD; the readers take any four-byte
// value whatever its stored type.
void SaveLauncherAppItem(int index, LauncherItemHandle item) {
    ce::HKEY key = 0;
    if (!item || ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, ItemKey(index).c_str(), 0, &key) != ce::ERROR_SUCCESS)
        return;
    const ce::DWORD kind = item->kind();
    ce::reg_set_value_ex(key, u"type", ce::REG_DWORD, reinterpret_cast<const ce::BYTE*>(&kind), sizeof kind);
    // Each text is written with its terminator, at two bytes a unit: "calc" is 4 units, so (4 + 1)
    // * 2 = 10 bytes.
    for (const auto& [name, text] : {std::pair{u"file", &item->file()}, std::pair{u"name", &item->name()}})
        ce::reg_set_value_ex(key, name, ce::REG_SZ, reinterpret_cast<const ce::BYTE*>(text->c_str()),
                             ce::DWORD((text->size() + 1) * 2));
    ce::reg_close_key(key);
}

// Returns the open error when the key cannot be opened, otherwise the result of closing it; the
// result of each delete is ignored. Only subkeys whose names are one to nine digits are removed,
// and others stay.
ce::LONG ClearAllLauncherAppItem() {
    ce::HKEY key = 0;
    const ce::LONG opened = ce::reg_open_key_ex(ce::HKEY_LOCAL_MACHINE, kLauncherKey, 0, &key);
    if (opened != ce::ERROR_SUCCESS) return opened;
    // The names are all collected before anything is deleted, so the deletions cannot shift the
    // enumeration indexes under the loop.
    for (const std::u16string& name : SubkeyNames(key))
        if (DecimalKeyNumber(name)) ce::reg_delete_key(key, name.c_str());
    return ce::reg_close_key(key);
}

}  // namespace padkit
