// A key's packed values against a plain list of the same values: whatever the mix of
// new values, data that grows, shrinks or comes from the block itself, removals and
// shrinking, every value keeps its name's case, its place in the order, its type,
// its data and its logged flag, and is found by any case.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "registry/registry_values.h"

namespace ce::test {
namespace {

struct Model {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
    bool logged;
};

std::u16string random_case(std::u16string name, std::mt19937& rng) {
    for (auto& c : name)
        if (c >= u'a' && c <= u'z' && rng() % 2) c = char16_t(c - 32);
    return name;
}

void expect_same(const ValueBlock& block, const std::vector<Model>& model, std::mt19937& rng) {
    ASSERT_EQ(block.size(), model.size());
    std::uint32_t i = 0;
    for (const RegValue v : block) {
        const Model& m = model[i++];
        ASSERT_EQ(v.name(), m.name);
        EXPECT_EQ(v.type(), m.type);
        EXPECT_EQ(std::vector<BYTE>(v.data().begin(), v.data().end()), m.data);
        EXPECT_EQ(v.logged(), m.logged);
        const auto found = block.find(random_case(m.name, rng).c_str());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name(), m.name);
    }
}

TEST(ValueBlockTest, KeepsEveryValueThroughAnyMixOfChanges) {
    std::mt19937 rng(27);
    ValueBlock block;
    std::vector<Model> model;
    // Phases that grow the values past the few that are scanned and thin them out
    // again, so the table of positions is made and dropped.
    const std::size_t names = 2 * HashedPositions::kScanned + 7;
    bool above = false, below = false;  // past the table's threshold, then back below it
    for (int step = 0; step < 8000; ++step) {
        const bool growing = step / 1000 % 2 == 0;
        const unsigned sets = growing ? 6 : 1, removes = growing ? 2 : 7;  // of ten steps
        std::u16string name = step % 997 == 0 ? u"" : u"value " + std::u16string(1, char16_t(u'a' + rng() % names));
        if (rng() % 4 == 0) name += u" with a longer name";
        auto in_model = std::find_if(model.begin(), model.end(),
                                     [&](const Model& m) { return FoldedEqual{}(m.name, name); });
        const unsigned op = rng() % 10;
        if (op < sets) {
            const DWORD type = rng() % 5;
            std::vector<BYTE> data(rng() % 3 == 0 ? rng() % 120 : rng() % 6);
            for (auto& b : data) b = BYTE(rng());
            const BYTE* from = data.data();
            // Now and then another value's own bytes, which may move as this one is set.
            if (op == 0 && !model.empty()) {
                const RegValue other = block[std::uint32_t(rng() % block.size())];
                data.assign(other.data().begin(), other.data().end());
                from = other.data().data();
            }
            const std::u16string given = random_case(name, rng);  // the case kept when new
            const std::uint32_t at = block.set(given, type, from, data.size());
            if (in_model == model.end()) in_model = model.insert(model.end(), {given, type, {}, false});
            in_model->type = type;
            in_model->data = data;
            ASSERT_EQ(at, std::uint32_t(in_model - model.begin()));
        } else if (op < sets + removes) {
            EXPECT_EQ(block.remove(random_case(name, rng)), in_model != model.end());
            if (in_model != model.end()) model.erase(in_model);
        } else if (op == 8 && !model.empty()) {
            const auto i = std::uint32_t(rng() % model.size());
            model[i].logged = !model[i].logged;
            block.set_logged(i, model[i].logged);
        } else {
            block.shrink_to_fit();
        }
        ASSERT_NO_FATAL_FAILURE(expect_same(block, model, rng)) << "step " << step;
        above = above || model.size() > 2 * HashedPositions::kScanned;
        below = below || (above && model.size() < HashedPositions::kScanned);
    }
    EXPECT_TRUE(above && below);
    block.clear();
    EXPECT_TRUE(block.empty());
    EXPECT_FALSE(block.find(u"value a"));
}

}  // namespace
}  // namespace ce::test
