// What the installed-program catalogue feeds: a list or combo editor that shows its
// entries and knows which one the user picked.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class CatalogueListener {
public:
    virtual ~CatalogueListener() = default;
    // The identifier of the entry picked now.
    virtual std::int32_t CurrentId() = 0;
    virtual void SelectByText(std::u16string_view text) = 0;
    virtual void SelectById(std::int32_t id) = 0;
    virtual void AddEntry(std::int32_t id, std::u16string_view name) = 0;
};

}  // namespace engine
