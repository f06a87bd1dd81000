// The launcher's item lists (in memory and in the registry), its icon lists and the
// module's shared instances of them.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ce/process_local.h"
#include "ce/registry.h"
#include "ce/shell.h"
#include "ce/text.h"
#include "padkit/launcher_items.h"

using engine::RefHandle;

namespace padkit {
namespace {

// Icon sizes in pixels for the small and large image lists.
constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;
// How many images each image list grows by when it must grow.
constexpr int kIconGrowth = 100;

// The negative check comes before the cast, so -1 cannot wrap to a huge unsigned index and pass.
bool InRange(int index, std::size_t count) { return index >= 0 && std::size_t(index) < count; }

// An all-transparent picture for an item without an icon.
int AddBlank(ce::HIMAGELIST list, int size) {
    // One bit per pixel gives size*size/8 bytes: 32 bytes for 16 pixels and 128 bytes for 32. The
    // picture is all zero bits and the mask is all one bits, so every pixel is transparent.
    const std::vector<std::uint8_t> clear(std::size_t(size) * size / 8, 0);
    const std::vector<std::uint8_t> transparent(clear.size(), 0xFF);
    const ce::HBITMAP image = ce::create_bitmap(size, size, 1, 1, clear.data());
    const ce::HBITMAP mask = ce::create_bitmap(size, size, 1, 1, transparent.data());
    // The image list holds its own copy, so both bitmaps are deleted right after the add.
    const int index = ce::image_list_add(list, image, mask);
    ce::delete_object(image);
    ce::delete_object(mask);
    return index;
}

// Puts the icon at `index` (-1: at the end), a blank picture when there is none.
int PutIcon(ce::HIMAGELIST list, int index, ce::HICON icon, int size) {
    // With no icon, a blank is appended. When a slot was asked for, the blank is copied onto it
    // and the appended entry is removed, so the count stays the same: with 5 images and index 2,
    // the blank lands at 5, is copied to 2, and 5 is removed.
    if (!icon) {
        const int added = AddBlank(list, size);
        if (index < 0 || added < 0) return added;
        ce::image_list_copy(list, index, list, added, ce::ILCF_MOVE);
        ce::image_list_remove(list, added);
        return index;
    }
    // With index -1 the icon is appended. The icon is destroyed here in either case, so the caller
    // gives up the handle it passed in.
    const int put = ce::image_list_replace_icon(list, index, icon);
    ce::destroy_icon(icon);
    return put;
}

// Per-module holders, each created lazily by its The* accessor below.
struct LauncherShared {
    std::unique_ptr<LauncherItemFactory> factory;
    std::unique_ptr<LauncherIconLists> icons;
    RefHandle<LauncherItemList> working;
};

constexpr ce::ModuleLocal<LauncherShared> launcher_shared;

}  // namespace

// size is reset on every pass because each call overwrites it with the length of the name it
// wrote. Enumeration stops at the first failure.
std::vector<std::u16string> SubkeyNames(ce::HKEY key) {
    std::vector<std::u16string> names;
    for (ce::DWORD i = 0;; ++i) {
        char16_t name[256];
        ce::DWORD size = 256;
        if (ce::reg_enum_key_ex(key, i, name, &size) != ce::ERROR_SUCCESS) break;
        names.emplace_back(name, size);
    }
    return names;
}

// Nine digits at most, so the value never exceeds 999,999,999, well under the DWORD limit: "12"
// gives 1*10+2 = 12. Leading zeros are accepted, so "7" and "007" give the same number.
std::optional<ce::DWORD> DecimalKeyNumber(std::u16string_view name) {
    // Nine digits always fit; longer names are no item's.
    if (name.empty() || name.size() > 9) return std::nullopt;
    ce::DWORD number = 0;
    for (char16_t c : name) {
        if (c < u'0' || c > u'9') return std::nullopt;
        number = number * 10 + ce::DWORD(c - u'0');
    }
    return number;
}

// Returns the new index, or -1 for an empty handle or for a file already listed when duplicates
// are rejected. Files are compared ignoring case.
int LauncherItemList::Add(LauncherItemHandle item, bool reject_duplicates) {
    if (!item) return -1;
    if (reject_duplicates)
        for (const LauncherItemHandle& listed : items_)
            if (ce::equal_no_case(listed->file(), item->file())) return -1;
    items_.push_back(std::move(item));
    return int(items_.size()) - 1;
}

void LauncherItemList::RemoveAt(int index) {
    if (InRange(index, items_.size())) items_.erase(items_.begin() + index);
}

void LauncherItemList::RemoveAll() { items_.clear(); }

// Index 0 and out-of-range indexes leave the list unchanged; MoveDown does the same for the last
// index.
void LauncherItemList::MoveUp(int index) {
    if (index >= 1 && InRange(index, items_.size())) std::swap(items_[index], items_[index - 1]);
}

void LauncherItemList::MoveDown(int index) {
    if (index >= 0 && InRange(index + 1, items_.size())) std::swap(items_[index], items_[index + 1]);
}

LauncherItemHandle LauncherItemList::At(int index) const {
    return InRange(index, items_.size()) ? items_[index] : LauncherItemHandle();
}

int LauncherItemList::Count() const { return int(items_.size()); }

// An in-memory list stores nothing. LauncherDatabase has its own Save, which writes to the
// registry.
void LauncherItemList::Save() {}

// Empty handles and out-of-range indexes are ignored.
void LauncherItemList::Replace(int index, LauncherItemHandle item) {
    if (item && InRange(index, items_.size())) items_[index] = std::move(item);
}

// When the database key cannot be created or opened, key_ is 0, the list stays empty and Save does
// nothing.
LauncherDatabase::LauncherDatabase() {
    if (ce::reg_create_key_ex(ce::HKEY_LOCAL_MACHINE, kLauncherDbKey, 0, &key_) != ce::ERROR_SUCCESS) {
        key_ = 0;
        return;
    }
    // A std::map orders items by number rather than by name, so "10" loads after "9". A number
    // seen twice, such as "7" and "007", keeps the item enumerated last.
    std::map<ce::DWORD, LauncherItemHandle> numbered;
    for (const std::u16string& name : SubkeyNames(key_)) {
        const std::optional<ce::DWORD> number = DecimalKeyNumber(name);
        if (!number) continue;
        ce::HKEY subkey = 0;
        if (ce::reg_open_key_ex(key_, name.c_str(), 0, &subkey) != ce::ERROR_SUCCESS) continue;
        // Subkeys whose kind the factory rejects are dropped. Gaps in the numbering close up once
        // the items are appended.
        if (LauncherItemHandle item = TheLauncherItemFactory().FromKey(subkey)) numbered[*number] = std::move(item);
        ce::reg_close_key(subkey);
    }
    for (auto& [number, item] : numbered) items_.push_back(std::move(item));
}

LauncherDatabase::~LauncherDatabase() {
    if (key_) ce::reg_close_key(key_);
}

// Every subkey is deleted, numbered or not, and the items are then rewritten as 0 to n-1 in list
// order. An item whose subkey cannot be created is skipped.
void LauncherDatabase::Save() {
    if (!key_) return;
    for (const std::u16string& name : SubkeyNames(key_)) ce::reg_delete_key(key_, name.c_str());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        ce::HKEY subkey = 0;
        const std::u16string name = ce::from_utf8(std::to_string(i));
        if (ce::reg_create_key_ex(key_, name.c_str(), 0, &subkey) != ce::ERROR_SUCCESS) continue;
        items_[i]->Save(subkey);
        ce::reg_close_key(subkey);
    }
}

// Both lists start empty and grow by kIconGrowth images at a time.
LauncherIconLists::LauncherIconLists()
    : small_(ce::image_list_create(kSmallIcon, kSmallIcon, ce::ILC_MASK, 0, kIconGrowth)),
      large_(ce::image_list_create(kLargeIcon, kLargeIcon, ce::ILC_MASK, 0, kIconGrowth)) {}

LauncherIconLists::~LauncherIconLists() {
    ce::image_list_destroy(small_);
    ce::image_list_destroy(large_);
}

// Both lists get one image per item, so they stay the same length and an item's index is the same
// in each; the small list's index is returned.
int LauncherIconLists::Add(const LauncherItem& item) {
    const int index = PutIcon(small_, -1, item.SmallIcon(), kSmallIcon);
    PutIcon(large_, -1, item.LargeIcon(), kLargeIcon);
    return index;
}

// Only the small list's count is checked; the large list is assumed to match it.
void LauncherIconLists::Replace(int index, const LauncherItem& item) {
    if (index < 0 || index >= ce::image_list_get_image_count(small_)) return;
    PutIcon(small_, index, item.SmallIcon(), kSmallIcon);
    PutIcon(large_, index, item.LargeIcon(), kLargeIcon);
}

void LauncherIconLists::Swap(int a, int b) {
    ce::image_list_copy(small_, a, small_, b, ce::ILCF_SWAP);
    ce::image_list_copy(large_, a, large_, b, ce::ILCF_SWAP);
}

void LauncherIconLists::MoveUp(int index) {
    if (index > 0 && index < ce::image_list_get_image_count(small_)) Swap(index, index - 1);
}

void LauncherIconLists::MoveDown(int index) {
    if (index >= 0 && index < ce::image_list_get_image_count(small_) - 1) Swap(index, index + 1);
}

// -1 is refused here because -1 is what RemoveAll passes to remove every image.
void LauncherIconLists::RemoveAt(int index) {
    if (index < 0) return;
    ce::image_list_remove(small_, index);
    ce::image_list_remove(large_, index);
}

void LauncherIconLists::RemoveAll() {
    ce::image_list_remove(small_, -1);
    ce::image_list_remove(large_, -1);
}

// The accessors create their object on first use and keep it for the module.
LauncherItemFactory& TheLauncherItemFactory() {
    auto& factory = launcher_shared->factory;
    if (!factory) factory = std::make_unique<LauncherItemFactory>();
    return *factory;
}

LauncherIconLists& TheLauncherIconLists() {
    auto& icons = launcher_shared->icons;
    if (!icons) icons = std::make_unique<LauncherIconLists>();
    return *icons;
}

// Returns a reference to the handle itself, so callers can replace the working list or reset it.
RefHandle<LauncherItemList>& TheWorkingLauncherList() {
    auto& working = launcher_shared->working;
    if (!working) working = std::make_shared<LauncherItemList>();
    return working;
}

}  // namespace padkit
