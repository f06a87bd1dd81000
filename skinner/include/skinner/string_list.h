// Lists: a grid of one column whose rows a container holds, and the list of texts that
// paints each row in its look, past an indent. A concrete list adds its selection
// behaviour (GridSelectionStrategySingleRow, for one).
#pragma once

#include <string>
#include <vector>

#include "skinner/grid.h"

namespace skinner {

template <class Rows>
class ControlListGeneric : public ControlGrid {
public:
    using ControlGrid::ControlGrid;

    std::int32_t get_row_count() override { return std::int32_t(rows_.size()); }
    std::int32_t get_column_count() override { return 1; }

    // The owner fills and resizes the rows, then lays the list out.
    Rows& rows() { return rows_; }

private:
    Rows rows_;
};

class ControlListString : public ControlListGeneric<std::vector<std::u16string>> {
public:
    using ControlListGeneric::ControlListGeneric;

    void load() override;
    void paint_item(std::int32_t column, std::int32_t row, Canvas& canvas, Point position, Point size, bool selected,
                    bool highlighted) override;

private:
    std::int32_t indent_ = 0;
};

}  // namespace skinner
