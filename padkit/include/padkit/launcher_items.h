// The tool family's launcher items: the record of one program the launcher starts,
// the in-memory list the programs page edits, the registry-backed launcher database
// (HKLM SOFTWARE\Koru\Launcher\Db), the factory that makes items by kind, and the
// shared small and large icon lists. The list-view rows that show them are in
// padkit/launcher_rows.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ce/gdi.h"
#include "ce/types.h"
#include "engine/ref_handle.h"

namespace padkit {

inline constexpr ce::DWORD kLauncherExecutable = 1;
inline constexpr ce::DWORD kLauncherShortcut = 2;
inline constexpr ce::DWORD kLauncherOtherFile = 3;

// Names and files are held in fixed fields of this many characters, terminator
// included, when stored.
inline constexpr std::size_t kLauncherTextUnits = 260;
inline constexpr ce::DWORD kLauncherTextBytes = kLauncherTextUnits * 2;

inline constexpr char16_t kLauncherDbKey[] = u"SOFTWARE\\Koru\\Launcher\\Db";

// 1 for ".exe", 2 for ".lnk" (either case), 3 for anything else.
ce::DWORD LauncherKindOf(std::u16string_view file);
// The last component of `path` without its extension (the last "." of that component
// on); the extension of a folder name is never taken for the file's.
std::u16string LauncherNameOf(std::u16string_view path);
// The number a subkey named by decimal digits stands for; nothing for any other name.
std::optional<ce::DWORD> DecimalKeyNumber(std::u16string_view name);
// The names of every subkey of an open key, in enumeration order.
std::vector<std::u16string> SubkeyNames(ce::HKEY key);
// The 520-byte text field `name` of an open key, always terminated; empty when
// missing or larger than the field.
std::u16string ReadLauncherText(ce::HKEY key, const char16_t* name);
// Writes `text` as a REG_SZ of exactly 520 bytes: the text (cut to 259 characters)
// followed by zeros.
void WriteLauncherText(ce::HKEY key, const char16_t* name, std::u16string_view text);

class LauncherItem {
public:
    LauncherItem(ce::DWORD kind, std::u16string_view file, std::u16string_view name);
    virtual ~LauncherItem() = default;

    // New icon handles owned by the caller; 0 when there is none.
    virtual ce::HICON SmallIcon() const;
    virtual ce::HICON LargeIcon() const;
    // Writes "type", "file" and "name" into an open key.
    virtual void Save(ce::HKEY key) const;

    ce::DWORD kind() const { return kind_; }
    const std::u16string& name() const { return name_; }
    const std::u16string& file() const { return file_; }
    void SetName(std::u16string_view name) { name_ = name; }
    void SetFile(std::u16string_view file) { file_ = file; }

protected:
    ce::HICON FileIcon(bool small) const;

private:
    ce::DWORD kind_;
    std::u16string file_;
    std::u16string name_;
};

using LauncherItemHandle = engine::RefHandle<LauncherItem>;

// Makes items of the kind their file or stored "type" names.
class LauncherItemFactory {
public:
    virtual ~LauncherItemFactory() = default;
    virtual LauncherItemHandle FromPath(std::u16string_view path) const;
    // Empty when the key's "type" is not 1, 2 or 3.
    virtual LauncherItemHandle FromKey(ce::HKEY key) const;
    // Kind 1-3 from (file, name); empty for any other kind.
    static LauncherItemHandle Make(ce::DWORD kind, std::u16string_view file, std::u16string_view name);
};

class LauncherItemList {
public:
    virtual ~LauncherItemList() = default;
    // -1 (nothing added) when `reject_duplicates` and an item with the same file,
    // compared without case, is listed; else the new item's index.
    virtual int Add(LauncherItemHandle item, bool reject_duplicates);
    virtual void RemoveAt(int index);
    virtual void RemoveAll();
    virtual void MoveUp(int index);
    virtual void MoveDown(int index);
    virtual LauncherItemHandle At(int index) const;
    virtual int Count() const;
    virtual void Save();
    // Puts `item` in place of the item at `index` (nothing when out of range or empty).
    void Replace(int index, LauncherItemHandle item);

protected:
    std::vector<LauncherItemHandle> items_;
};

// The launcher's program list as stored under kLauncherDbKey: each item in a subkey
// named by its position.
class LauncherDatabase : public LauncherItemList {
public:
    // Creates or opens the key and loads every subkey named by a decimal number, in
    // ascending order of those numbers (gaps closed up).
    LauncherDatabase();
    ~LauncherDatabase() override;
    // Replaces every stored subkey with the items as listed, numbered from 0.
    void Save() override;

private:
    ce::HKEY key_ = 0;
};

// Two image lists, 16x16 and 32x32, whose index i belongs to the item shown at i.
class LauncherIconLists {
public:
    LauncherIconLists();
    ~LauncherIconLists();
    LauncherIconLists(const LauncherIconLists&) = delete;
    LauncherIconLists& operator=(const LauncherIconLists&) = delete;

    // Appends the item's icons (a blank picture where it has none, so indexes keep
    // matching rows); the small list's new index.
    int Add(const LauncherItem& item);
    // The item's icons in place of picture `index`.
    void Replace(int index, const LauncherItem& item);
    ce::HIMAGELIST Small() const { return small_; }
    ce::HIMAGELIST Large() const { return large_; }
    void MoveUp(int index);
    void MoveDown(int index);
    void RemoveAt(int index);
    void RemoveAll();

private:
    void Swap(int a, int b);
    ce::HIMAGELIST small_;
    ce::HIMAGELIST large_;
};

// The calling module's shared factory, icon lists and working list (the list the
// programs page edits), made on first use and kept until the module goes.
LauncherItemFactory& TheLauncherItemFactory();
LauncherIconLists& TheLauncherIconLists();
engine::RefHandle<LauncherItemList>& TheWorkingLauncherList();

}  // namespace padkit
