#pragma once

#include <cstddef>

// The two fixed message tables, kept in their source form: one line per entry,
// "code|group|phase|text|sort". TKestaMessenger::AddEintrag turns a line into an entry.

// School form "WB" (further-education college), in the order the college rules use.
extern const char* const CollegeMessageSource[];
extern const std::size_t CollegeMessageCount;

// Every other school form ("GY", "GE", ...), in ascending order of code.
extern const char* const SchoolMessageSource[];
extern const std::size_t SchoolMessageCount;
