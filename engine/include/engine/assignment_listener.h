// AssignmentListener: what an application's settings tell the applet's button list
// (one row per assignment: button text and assignment text) and ask of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class AssignmentListener {
public:
    virtual ~AssignmentListener() = default;
    virtual void Clear() = 0;
    virtual void AddRow(std::int32_t image_index, std::u16string button_text, std::u16string assignment_text) = 0;
    // Sets the assignment text of the first row showing `button_text`.
    virtual void SetAssignmentText(std::u16string_view button_text, std::u16string_view assignment_text) = 0;
    // The button text of the selected row; empty when none is selected.
    virtual std::u16string SelectedButtonText() = 0;
    virtual void SelectFirstRow() = 0;
};

}  // namespace engine
