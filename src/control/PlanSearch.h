#pragma once
#include <functional>
#include <string>
#include <vector>

#include "control/MemoryPlan.h"

namespace kesta {

// How long and how the search for a proposal may run.
struct SearchSettings {
  double seconds = 2.0;  // time budget; the best plan found so far is offered when it runs out
  // Count the budget in processor time of the searching thread instead of wall-clock time, so
  // that a benchmark on a shared machine measures the search, not the other programs.
  bool processorTime = false;
  // Asked between two tries; true ends the search with the best plan found so far.
  std::function<bool()> cancelled;
  // Told now and then how far the search is, from 0 to 1 (the share of the time budget used).
  std::function<void(double)> progress;
};

// One cell the student clicks, `clicks` times in a row (column 1..6 or kAbiturCell).
struct PlanClick {
  std::string fachKrz;
  int column = 0;
  int clicks = 1;
};

// One cell whose stored value differs between the student's plan and the proposal.
struct CellChange {
  std::string fachKrz, fachBez;
  int column = 0;
  std::string before, after;  // stored texts, "" when empty
};

struct SearchResult {
  MemoryPlan plan;                        // the proposal (the start when nothing better was found)
  std::vector<PlanClick> clicks;          // how the student gets there by hand, in order
  std::vector<CellChange> changes;        // the cells that differ from the start, in grid order
  int errorsBefore = 0, errorsAfter = 0;  // messages of group "B" or "S"
  bool timedOut = false, cancelled = false;
  long long plansTried = 0;
  double seconds = 0;           // wall-clock time of the search
  double processorSeconds = 0;  // processor time of the searching thread
  bool repaired() const { return errorsAfter == 0; }
};

// Looks for the plan without messages of group "B" or "S" that differs from the start in the
// fewest cells, reachable by clicks on unlocked cells; ties keep the student's advanced courses
// and Abitur subjects, then the weekly hours nearest the averages the rules ask for. Without
// such a plan within the budget, the plan with the fewest such messages (then fewest changes)
// found is returned. The same start and settings give the same result unless the time runs out.
SearchResult FindSuggestion(const MemoryPlan& start, const SearchSettings& settings);

// The cells in which two plans of the same student differ, in grid order.
std::vector<CellChange> PlanDifferences(const MemoryPlan& from, const MemoryPlan& to);

}  // namespace kesta
