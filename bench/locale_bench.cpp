// Date and time texts of the device's locale next to std::strftime writing the same
// fields (C locale), and sorting names in the locale's order without case next to
// ICU's collator at the same strength, in the same run.
#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "ce/locale.h"
#include "sample_names.h"

namespace {

// One fixed moment that every date and time benchmark formats, so the device's formatter and
// strftime work on the same fields.
const ce::SYSTEMTIME kWhen = [] {
    ce::SYSTEMTIME t;
    t.wYear = 2026, t.wMonth = 3, t.wDay = 7, t.wHour = 13, t.wMinute = 30, t.wSecond = 1;
    return t;
}();

std::tm as_tm(const ce::SYSTEMTIME& t) {
    std::tm tm{};
    // tm_wday is set by hand rather than derived from the date, since %A reads it directly; it
    // would not follow a change to kWhen.
    tm.tm_year = t.wYear - 1900, tm.tm_mon = t.wMonth - 1, tm.tm_mday = t.wDay, tm.tm_wday = 6;
    tm.tm_hour = t.wHour, tm.tm_min = t.wMinute, tm.tm_sec = t.wSecond;
    return tm;
}

void BM_LongDateOwn(benchmark::State& state) {
    char16_t buf[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(ce::get_date_format(ce::LOCALE_EN_US, 0, &kWhen, u"dddd, MMMM dd, yyyy", buf, 64));
}
void BM_LongDateStrftime(benchmark::State& state) {
    const std::tm tm = as_tm(kWhen);
    char buf[64];
    for (auto _ : state) benchmark::DoNotOptimize(std::strftime(buf, sizeof buf, "%A, %B %d, %Y", &tm));
}
void BM_TimeOwn(benchmark::State& state) {
    char16_t buf[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(ce::get_time_format(ce::LOCALE_EN_US, 0, &kWhen, u"hh:mm:ss tt", buf, 64));
}
void BM_TimeStrftime(benchmark::State& state) {
    const std::tm tm = as_tm(kWhen);
    char buf[64];
    for (auto _ : state) benchmark::DoNotOptimize(std::strftime(buf, sizeof buf, "%I:%M:%S %p", &tm));
}

void BM_SortNamesOwn(benchmark::State& state) {
    const auto all = sample_names();
    for (auto _ : state) {
        // Each iteration sorts a fresh copy of the unsorted names; the copy is timed here just as
        // in the ICU benchmark.
        auto v = all;
        std::sort(v.begin(), v.end(), [](const std::u16string& a, const std::u16string& b) {
            // Only CSTR_LESS_THAN counts as less, which turns the three-way result into the strict
            // order std::sort needs.
            return ce::compare_string(ce::LOCALE_USER_DEFAULT, ce::NORM_IGNORECASE, a, b) == ce::CSTR_LESS_THAN;
        });
        benchmark::DoNotOptimize(v.data());
    }
}
void BM_SortNamesIcu(benchmark::State& state) {
    const auto all = sample_names();
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("en_US", &status);
    ucol_setStrength(collator, UCOL_SECONDARY);  // case aside, as NORM_IGNORECASE
    for (auto _ : state) {
        auto v = all;
        std::sort(v.begin(), v.end(), [&](const std::u16string& a, const std::u16string& b) {
            // The lengths are passed explicitly, so the strings need no terminator.
            return ucol_strcoll(collator, a.data(), int32_t(a.size()), b.data(), int32_t(b.size())) == UCOL_LESS;
        });
        benchmark::DoNotOptimize(v.data());
    }
    ucol_close(collator);
}

}  // namespace

// Benchmarks run in the order they are registered here, so the sorts run first.
BENCHMARK(BM_SortNamesOwn);
BENCHMARK(BM_SortNamesIcu);
BENCHMARK(BM_LongDateOwn);
BENCHMARK(BM_LongDateStrftime);
BENCHMARK(BM_TimeOwn);
BENCHMARK(BM_TimeStrftime);
BENCHMARK_MAIN();
