// Date and time texts of the device's locale next to std::strftime writing the same
// fields (C locale) in the same run.
#include <benchmark/benchmark.h>

#include <ctime>

#include "ce/locale.h"

namespace {

const ce::SYSTEMTIME kWhen = [] {
    ce::SYSTEMTIME t;
    t.wYear = 2026, t.wMonth = 3, t.wDay = 7, t.wHour = 13, t.wMinute = 30, t.wSecond = 1;
    return t;
}();

std::tm as_tm(const ce::SYSTEMTIME& t) {
    std::tm tm{};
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

}  // namespace

BENCHMARK(BM_LongDateOwn);
BENCHMARK(BM_LongDateStrftime);
BENCHMARK(BM_TimeOwn);
BENCHMARK(BM_TimeStrftime);
BENCHMARK_MAIN();
