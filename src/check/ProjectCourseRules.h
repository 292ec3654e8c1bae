#pragma once
#include <string>

#include "check/RuleHelpers.h"

namespace kesta {

// One project course against its lead subjects; reports PF_12/13/14, true when none was due.
// A course not in the table or not taken in Q needs nothing.
bool PruefeProjektkurs(RuleContext& c, const std::string& projektkurs);

}  // namespace kesta
