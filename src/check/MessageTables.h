#pragma once

#include <cstddef>

// The two fixed message tables, kept in their source form: one line per entry,
// "code|group|phase|text|sort". TKestaMessenger::AddEintrag turns a line into an entry.
// Both hold the entries the program has always had plus one each of our own, marked where
// they stand: "ABIF_15" and "ABI_17", an Abitur number held by several subjects.

namespace kesta {

// School form "WB" (further-education college), in the order the college rules use.
extern const char* const CollegeMessageSource[];
extern const std::size_t CollegeMessageCount;

// Every other school form ("GY", "GE", ...), in ascending order of code.
extern const char* const SchoolMessageSource[];
extern const std::size_t SchoolMessageCount;

}  // namespace kesta
