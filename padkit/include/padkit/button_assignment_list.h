// The Buttons page's list of assignments: one row per button (its icon and name) with
// the action assigned to it. An application's settings fill it and keep it current
// as their listener; the list only shows rows and says which one is selected.
#pragma once

#include "ce/gdi.h"
#include "ce/window.h"
#include "engine/assignment_listener.h"

namespace padkit {

class ButtonAssignmentList final : public engine::AssignmentListener {
public:
    // Replaces the list view's columns with "Button" and "Assignment" and shows the
    // buttons' pictures from `images` (neither is owned).
    ButtonAssignmentList(ce::HWND list, ce::HIMAGELIST images);

    void Clear() override;
    void AddRow(std::int32_t image_index, std::u16string button_text, std::u16string assignment_text) override;
    void SetAssignmentText(std::u16string_view button_text, std::u16string_view assignment_text) override;
    std::u16string SelectedButtonText() override;
    void SelectFirstRow() override;
    // Selects (and focuses) the row of that button alone; false when none shows it.
    bool SelectButton(std::u16string_view button_text);

private:
    int RowOf(std::u16string_view button_text);
    void SelectRow(int row);
    void SetColumn1(int row, std::u16string_view text);

    ce::HWND list_;
};

}  // namespace padkit
