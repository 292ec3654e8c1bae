#pragma once
#include <string>
#include <vector>

#include "control/ActionOutcome.h"
#include "control/PlanSearch.h"

namespace kesta {

class MainController;
class GridController;

// A change in words: "Geschichte Q2.1: ZK", "Biologie Q2.2: S statt M",
// "Biologie Q2.2: nicht belegt statt M", "Biologie Abiturfach: 4 statt 3".
std::string DescribeChange(const CellChange& change);

// The one line that sums a search up ("Vorschlag: 3 Änderungen, danach keine Fehler.", or why
// the plan could not be repaired).
std::string SummaryOf(const SearchResult& result);

// Takes the proposal over as one user action: the student's clicks in order, each with its
// cascades, then the check, all in one transaction. When the file's lists then differ from
// the promised ones, or a click is refused, everything is rolled back and an error box says so
// (Outcome::Failed). Outcome::Refused when the proposal changes nothing.
Outcome ApplySuggestion(MainController& main, GridController& grid, const SearchResult& proposal);

}  // namespace kesta
