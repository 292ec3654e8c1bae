#pragma once
#include <functional>
#include <string>
#include <vector>

#include "control/MemoryPlan.h"
#include "control/Unrepairable.h"

namespace kesta {

// How long and how the search for a proposal may run.
struct SearchSettings {
  // Time budget in processor time of the search, so a busy machine does not cut it short; the
  // wall clock ends it at twice this, so nobody waits longer. The best plan found so far is
  // offered when it runs out.
  double seconds = 2.0;
  // The wall-clock stop; 0 means twice `seconds`. A benchmark on a shared machine sets it wide so
  // that the search, not the other work on the machine, decides what is found.
  double wallSeconds = 0;
  // When above 0, the budget is this many plans tried instead of time: the same file then gives
  // the same proposal on every machine.
  long long maxPlans = 0;
  // Asked between two tries; true ends the search with the best plan found so far.
  std::function<bool()> cancelled;
  // Told now and then how far the search is, from 0 to 1 (the share of the budget used).
  std::function<void(double)> progress;
};

// One action of the student on a cell of the plan.
struct PlanMove {
  enum class Kind { Click, Delete, Pick };
  Kind kind = Kind::Click;
  std::string fachKrz;
  int column = 0;    // 1..6, kAbiturCell, kSequenceCell or kBeginGradeCell
  int clicks = 1;    // Click: how many times in a row
  std::string code;  // Pick: the code picked in the list
};

// One cell whose stored value differs between the student's plan and the proposal.
struct CellChange {
  std::string fachKrz, fachBez;
  int column = 0;             // 1..kLastCell
  std::string before, after;  // stored texts, "" when empty
};

struct SearchResult {
  explicit SearchResult(MemoryPlan proposal) : plan(std::move(proposal)) {}
  MemoryPlan plan;                        // the proposal (the start when nothing better was found)
  std::vector<PlanMove> moves;            // how the student gets there by hand, in order
  std::vector<CellChange> changes;        // the cells that differ from the start, in grid order
  int errorsBefore = 0, errorsAfter = 0;  // messages of group "B" or "S"
  // The start's messages no action of the student can clear, with what the school would have
  // to change; the search looks for a plan without the others.
  std::vector<UnrepairableMessage> unrepairable;
  bool timedOut = false, cancelled = false;
  long long plansTried = 0;
  double seconds = 0;           // wall-clock time of the search
  double processorSeconds = 0;  // processor time of the searching thread
  bool repaired() const { return errorsAfter == 0; }
  // Only messages the school would have to clear are left.
  bool repairedAsFarAsPossible() const { return errorsAfter == static_cast<int>(unrepairable.size()); }
};

// Finds the start's unrepairable messages first, then looks for the plan without the other
// messages of group "B" or "S" that differs from the start in the fewest cells, reachable by the
// student's own actions on unlocked cells (clicks, Delete, the sequence and begin-grade lists);
// ties keep the student's advanced courses and Abitur subjects, then the weekly hours nearest
// the averages the rules ask for. Moves on the cells the remaining messages name come first.
// Without such a plan within the budget, the plan with the fewest such messages (then fewest
// changes) found is returned. With a budget of plans tried, the same start gives the same result
// on every machine.
SearchResult FindSuggestion(const MemoryPlan& start, const SearchSettings& settings);

// The cells in which two plans of the same student differ, in grid order.
std::vector<CellChange> PlanDifferences(const MemoryPlan& from, const MemoryPlan& to);

}  // namespace kesta
