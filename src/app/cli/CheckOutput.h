#pragma once
#include <nlohmann/json.hpp>
#include <ostream>

#include "control/CheckRunner.h"

namespace kesta::cli {

// The result panel and the footer as text.
void PrintCheck(std::ostream& out, const CheckView& view);
// The check object of the --json output: heading, range, scope, messages, counts.
nlohmann::json CheckJson(CheckRunner& checks, long long studentId);

}  // namespace kesta::cli
