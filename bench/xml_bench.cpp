// XML documents of 7,910 sibling elements, as a large settings export has: loaded from
// their bytes beside pugixml's own load_buffer, and their children walked by index
// beside pugixml's sibling walk, each making the same UTF-16 names.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>

#include "utility/codecs.h"
#include "utility/xml.h"

namespace {

// Number of key elements under the root, and also the item count reported for each walk.
constexpr int kSiblings = 7910;

// Built once, on the first call: the root settings element with kSiblings key children, where the
// i-th carries id i and the text "program i".
const std::string& document_bytes() {
    static const std::string bytes = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>\n";
        for (int i = 0; i < kSiblings; ++i)
            s += "\t<key id=\"" + std::to_string(i) + "\" kind=\"button\" action=\"launch\">program " +
                 std::to_string(i) + "</key>\n";
        return s + "</settings>\n";
    }();
    return bytes;
}

void BM_XmlLoad(benchmark::State& state) {
    // Parses the whole string on each iteration; the returned tree is dropped at once.
    for (auto _ : state) benchmark::DoNotOptimize(liba::XmlNode::load_bytes(document_bytes()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * document_bytes().size()));
}

void BM_PugiLoadBuffer(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh document on each iteration, so every load starts from an empty tree.
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(document_bytes().data(), document_bytes().size()));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * document_bytes().size()));
}

void BM_XmlChildWalk(benchmark::State& state) {
    // Loaded once, outside the timed loop, so only the walk is measured.
    const liba::XmlNode root = liba::XmlNode::load_bytes(document_bytes()).document_element();
    for (auto _ : state)
        for (std::size_t i = 0; i < root.child_count(); ++i) benchmark::DoNotOptimize(root.child(i).name());
    state.SetItemsProcessed(state.iterations() * kSiblings);
}

void BM_PugiSiblingWalk(benchmark::State& state) {
    pugi::xml_document doc;
    doc.load_buffer(document_bytes().data(), document_bytes().size());
    const pugi::xml_node root = doc.document_element();
    for (auto _ : state)
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
            benchmark::DoNotOptimize(liba::utf8_to_wide(c.name()));
    state.SetItemsProcessed(state.iterations() * kSiblings);
}

}  // namespace

BENCHMARK(BM_XmlLoad);
BENCHMARK(BM_PugiLoadBuffer);
BENCHMARK(BM_XmlChildWalk);
BENCHMARK(BM_PugiSiblingWalk);
BENCHMARK_MAIN();
