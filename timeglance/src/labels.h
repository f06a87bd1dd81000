// What the clock's text labels show: each label's text for a local time, shaped by
// the label's own options, through the platform's time and date formatters.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ce/time.h"

namespace timeglance {

// The labels in the order they are made and filled.
inline constexpr std::array<std::u16string_view, 12> kLabelNames = {
    u"Second", u"Minute", u"Hour", u"AmPm", u"Day",        u"DayWeek",
    u"Month",  u"Year",   u"Time", u"Date", u"TimeSystem", u"DateSystem"};

// A label's options, read afresh on every call.
class LabelOptions {
public:
    virtual ~LabelOptions() = default;
    // A truth option; false when the label has none.
    virtual bool flag(std::u16string_view name) const = 0;
    virtual std::u16string text(std::u16string_view name, std::u16string_view fallback) const = 0;
};

// The text of label `label` at `time`; a formatter's result as it left its buffer of
// 32 characters (cut on overflow, empty when it wrote nothing). Empty for an unknown label.
std::u16string label_text(std::u16string_view label, const ce::SYSTEMTIME& time, const LabelOptions& options);

}  // namespace timeglance
