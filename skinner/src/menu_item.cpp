/*
 * Bounds-checked child access: an index outside children ends the program instead of reading past
 * the vector.
 */
#include "skinner/menu_item.h"

#include "utility/log.h"

namespace skinner {

const VBCollection& VBCollection::operator[](std::int32_t position) const {
    if (position < 0 || std::size_t(position) >= children.size())
        os::fatal_error(u"VBCollection::operator[]", u"pos is invalid");
    return children[std::size_t(position)];
}

}  // namespace skinner
