#pragma once
#include <vector>

#include "control/MemoryPlan.h"
#include "control/PlanSearch.h"

namespace kesta {

// Moves the advanced course of row `from` to row `to` as the student would by hand: Q1.1 of
// `from` clicked to a written basic course, Q1.1 of `to` clicked to an advanced course (unless it
// is one already), and `to` given the Abitur number `from` had. One step for the search: the
// clicks one at a time each leave a plan with more messages, so a search by single clicks rarely
// reaches the pair. False, and the plan may be half changed, when a cell it needs is frozen or
// never takes the wanted value; `clicks` counts every click made.
bool MoveAdvancedCourse(MemoryPlan& plan, int from, int to, std::vector<PlanMove>& moves, long long& clicks);

// Whether the plan's messages are about the advanced courses or the Abitur subjects, where such
// pair moves are worth trying.
bool AboutAdvancedCourses(const std::vector<CheckMessage>& messages);

}  // namespace kesta
