#pragma once
#include <nlohmann/json.hpp>

#include "control/AbiturController.h"
#include "control/CoursePlanView.h"
#include "control/FooterController.h"
#include "control/MainController.h"
#include "control/PlanSearch.h"

namespace kesta::api {

// The JSON shapes of the C API (docs/API.md): plain conversions of what the controllers hold.

// The grid's columns, rows and cells, and the pick lists of the sequence and begin grade.
nlohmann::json GridJson(const CoursePlanView& view, const TDM& dm);
// The given rows of the grid, each with its index, and the grid's flags: what changed since the
// grid answered before, for a caller that keeps that grid.
nlohmann::json GridChangesJson(const CoursePlanView& view, const std::vector<int>& rows, const TDM& dm);
// The result lists, the footer's boxes with their colours, undo/redo and the buttons' states.
nlohmann::json StateJson(MainController& main, const FooterController& footer);
// A proposal: summary, changed cells, the clicks that lead there and the lists it leaves.
nlohmann::json ProposalJson(const SearchResult& result);
// The Abitur page's columns and rows.
nlohmann::json AbiturJson(const AbiturController& abitur, TDM& dm);

}  // namespace kesta::api
