/*
 * Times ce's UTF-8/UTF-16 conversions, lowercasing and case-insensitive comparison beside their
 * ICU counterparts, with each pair run on the same sample text. Every benchmark builds its input
 * before the timed loop, so only the call itself is measured. BENCHMARK_MAIN then runs them all in
 * the order they are registered.
 */
#include <benchmark/benchmark.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <string>
#include "ce/text.h"

// Builds 200 copies of one line that mixes ASCII path text with non-ASCII bytes, so the converters
// meet multibyte sequences as well as single bytes.
static std::string sample() {
    std::string s;
    for (int i = 0; i < 200; ++i)
        s += "\\Program Files\\Keyloom\\skin\\alternative.skin caf\xC3\xA9 \xD0\x96\xE2\x82\xAC ";
    return s;
}

static void BM_ce_from_utf8(benchmark::State& st) {
    std::string s = sample();
    for (auto _ : st) benchmark::DoNotOptimize(ce::from_utf8(s));
    st.SetBytesProcessed(st.iterations() * s.size());
}
static void BM_icu_from_utf8(benchmark::State& st) {
    std::string s = sample();
    for (auto _ : st) {
        // One UTF-16 unit per input byte is always enough, because UTF-8 never yields more units
        // than bytes. The resize to len then trims the buffer, and 0xFFFD replaces invalid
        // sequences.
        std::u16string out(s.size(), u'\0');
        int32_t len = 0;
        UErrorCode e = U_ZERO_ERROR;
        u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), out.size(), &len, s.data(), s.size(), 0xFFFD,
                             nullptr, &e);
        out.resize(len);
        benchmark::DoNotOptimize(out);
    }
    st.SetBytesProcessed(st.iterations() * s.size());
}
static void BM_ce_to_utf8(benchmark::State& st) {
    std::u16string w = ce::from_utf8(sample());
    for (auto _ : st) benchmark::DoNotOptimize(ce::to_utf8(w));
    // Throughput counts the UTF-16 input at two bytes per unit.
    st.SetBytesProcessed(st.iterations() * w.size() * 2);
}
static void BM_icu_to_utf8(benchmark::State& st) {
    std::u16string w = ce::from_utf8(sample());
    for (auto _ : st) {
        // Three bytes per unit covers the worst case: a lone unit makes at most 3 bytes, and a
        // surrogate pair (2 units) makes 4.
        std::string out(w.size() * 3, '\0');
        int32_t len = 0;
        UErrorCode e = U_ZERO_ERROR;
        u_strToUTF8WithSub(out.data(), out.size(), &len, reinterpret_cast<const UChar*>(w.data()), w.size(), 0xFFFD,
                           nullptr, &e);
        out.resize(len);
        benchmark::DoNotOptimize(out);
    }
    st.SetBytesProcessed(st.iterations() * w.size() * 2);
}
static void BM_ce_to_lower(benchmark::State& st) {
    std::u16string w = ce::from_utf8(sample());
    for (auto _ : st) benchmark::DoNotOptimize(ce::to_lower(w));
    st.SetItemsProcessed(st.iterations() * w.size());
}
static void BM_icu_to_lower(benchmark::State& st) {
    std::u16string w = ce::from_utf8(sample());
    for (auto _ : st) {
        std::u16string out(w.size(), u'\0');
        // Maps each code unit on its own, so the output keeps the input's length and the halves of
        // a surrogate pair are mapped one by one.
        for (size_t i = 0; i < w.size(); ++i) out[i] = char16_t(u_tolower(w[i]));
        benchmark::DoNotOptimize(out);
    }
    st.SetItemsProcessed(st.iterations() * w.size());
}
static void BM_ce_compare_no_case(benchmark::State& st) {
    // b is a passed through ce::to_upper, so the comparison has to fold case across the whole text
    // to compare them.
    std::u16string a = ce::from_utf8(sample()), b = ce::to_upper(a);
    for (auto _ : st) benchmark::DoNotOptimize(ce::compare_no_case(a, b));
    st.SetItemsProcessed(st.iterations() * a.size());
}
static void BM_icu_compare_no_case(benchmark::State& st) {
    std::u16string a = ce::from_utf8(sample()), b = ce::to_upper(a);
    for (auto _ : st) {
        UErrorCode e = U_ZERO_ERROR;
        benchmark::DoNotOptimize(u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()), a.size(),
                                                  reinterpret_cast<const UChar*>(b.data()), b.size(),
                                                  U_COMPARE_CODE_POINT_ORDER, &e));
    }
    st.SetItemsProcessed(st.iterations() * a.size());
}
BENCHMARK(BM_ce_from_utf8);
BENCHMARK(BM_icu_from_utf8);
BENCHMARK(BM_ce_to_utf8);
BENCHMARK(BM_icu_to_utf8);
BENCHMARK(BM_ce_to_lower);
BENCHMARK(BM_icu_to_lower);
BENCHMARK(BM_ce_compare_no_case);
BENCHMARK(BM_icu_compare_no_case);
BENCHMARK_MAIN();
