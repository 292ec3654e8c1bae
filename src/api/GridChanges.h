#pragma once
#include <optional>
#include <vector>

#include "control/CoursePlanView.h"

namespace kesta::api {

// The indexes of the rows of now that differ from before, in order; nullopt when now does not
// hold the same subjects in the same order (a filter, a removed row), so that only a whole grid
// describes the change.
std::optional<std::vector<int>> ChangedRows(const GridRows& before, const GridRows& now);

}  // namespace kesta::api
