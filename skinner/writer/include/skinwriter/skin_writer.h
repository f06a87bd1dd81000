// Builds compiled skins (the suite's own and the tests'): forms with their control
// arrays, kinds, the six property kinds and design sizes. The layout is computed first (every node's offset,
// 4-byte aligned, each tree balanced), then the bytes, so a test can patch any field
// of any node through the offsets.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace skinwriter {

class SkinWriter {
public:
    struct Properties {
        std::map<std::u16string, std::int32_t> ints;
        std::map<std::u16string, std::pair<std::int32_t, std::int32_t>> points;
        std::map<std::u16string, std::u16string> strings;
        std::map<std::u16string, std::u16string> pictures;
        std::map<std::u16string, std::array<std::int32_t, 3>> colors;
        std::map<std::u16string, std::u16string> fonts;
    };
    struct Element {
        std::u16string name;
        std::u16string kind;  // a control's or form's kind; a kind's parent
        Properties properties;
    };
    struct Control : Element {
        std::u16string type;
    };
    struct Form : Element {
        std::vector<Control> controls;
    };

    std::u16string name = u"Sample";
    std::vector<std::pair<std::int32_t, std::int32_t>> design_sizes;
    std::vector<Form> forms;
    std::vector<Element> kinds;

    // Offsets by path: "form:Main", "form:Main/Tile1", "kind:Tile", and a property
    // "<element path>#<type>:<name>" with type int, point, string, picture, color, font.
    std::map<std::string, std::uint32_t> layout() const;
    std::string bytes() const;
};

// Patches a little-endian word of a skin's bytes.
void put_word(std::string& bytes, std::uint32_t offset, std::int32_t value);

}  // namespace skinwriter
