// The editors that show a catalogue's entries in a combo box or a one-column list
// view, each entry carrying its catalogue identifier, and mark ("*" in front) the
// entries for which button settings exist. Which entries have settings is the filter's
// question; HasSettingsFilter (the page) and HasAnySettingsFilter (the export dialog)
// answer it from the context each sets when it opens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ce/window.h"
#include "engine/catalogue_listener.h"

namespace engine {
class AppCatalogue;
class ButtonSettingsDb;
}  // namespace engine

namespace padkit {

// Whether an entry (by identifier) is to be marked or listed.
using CellFilter = bool (*)(std::int32_t id);

// True when the context is set and the database holds settings, in the orientation in
// force, for the catalogue's entry of that identifier.
bool HasSettingsFilter(std::int32_t id);
// The same in either orientation: the configurations an export can take.
bool HasAnySettingsFilter(std::int32_t id);
// The catalogue and database both filters ask; null clears them.
void SetHasSettingsFilterContext(const engine::AppCatalogue* catalogue, const engine::ButtonSettingsDb* db);

class ListCellEditor : public engine::CatalogueListener {
public:
    explicit ListCellEditor(CellFilter filter) : filter_(filter) {}

    // The remembered entry (the one the user leaves) is marked or unmarked as it has
    // settings now; then the selected entry becomes the remembered one.
    void RefreshRemembered();
    virtual void RefreshAllMarks() = 0;
    virtual void Mark(std::int32_t id) = 0;
    virtual void Unmark(std::int32_t id) = 0;

protected:
    bool Marked(std::int32_t id) const { return filter_ && filter_(id); }
    bool Listed(std::int32_t id) const { return !filter_ || filter_(id); }

private:
    CellFilter filter_;
    std::int32_t remembered_ = 0;
};

class ComboCellEditor final : public ListCellEditor {
public:
    ComboCellEditor(CellFilter filter, ce::HWND combo) : ListCellEditor(filter), combo_(combo) {}

    // The item data of the selected entry; -1 when none is selected.
    std::int32_t CurrentId() override;
    // The entry whose whole text equals `text`, ignoring case; when none has it, no entry
    // is selected and the field shows `text`.
    void SelectByText(std::u16string_view text) override;
    // The first entry in list order carrying `id`.
    void SelectById(std::int32_t id) override;
    void AddEntry(std::int32_t id, std::u16string_view name) override;
    void RefreshAllMarks() override;
    // Both keep the selection on the entry that was selected before.
    void Mark(std::int32_t id) override;
    void Unmark(std::int32_t id) override;

private:
    int IndexOf(std::int32_t id) const;
    void Rewrite(std::int32_t id, bool mark);
    void Insert(std::int32_t id, std::u16string_view text);

    ce::HWND combo_;
};

// Lists only the entries the filter accepts (all of them without a filter); it has no
// selection and marks nothing.
class ListViewCellEditor final : public ListCellEditor {
public:
    ListViewCellEditor(CellFilter filter, ce::HWND list);

    std::int32_t CurrentId() override { return 0; }
    void SelectByText(std::u16string_view) override {}
    void SelectById(std::int32_t) override {}
    void AddEntry(std::int32_t id, std::u16string_view name) override;
    void RefreshAllMarks() override {}
    void Mark(std::int32_t) override {}
    void Unmark(std::int32_t) override {}

private:
    ce::HWND list_;
};

}  // namespace padkit
