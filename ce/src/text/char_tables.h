// Fixed character data of the device (generated into char_tables.cpp): case mapping
// runs and character class runs for the Basic Multilingual Plane. Lookups live in
// char_class.cpp; nothing else reads these tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace ce::text_tables {

// Code points first, first + stride, ... up to last map to mapped_first plus the
// same distance.
struct CaseRun {
    std::uint16_t first;
    std::uint16_t last;
    std::uint8_t stride;
    std::uint16_t mapped_first;
};

enum ClassBits : std::uint8_t { kUpper = 1, kLower = 2, kAlpha = 4, kPunct = 8, kSpace = 16 };

// The classes of every code unit from `start` up to the next run's start.
struct ClassRun {
    std::uint16_t start;
    std::uint8_t bits;
};

extern const CaseRun kUpperRuns[];
extern const std::size_t kUpperRunCount;
extern const CaseRun kLowerRuns[];
extern const std::size_t kLowerRunCount;
extern const ClassRun kClassRuns[];
extern const std::size_t kClassRunCount;

}  // namespace ce::text_tables
