#pragma once
#include <string>

#include "check/RuleHelpers.h"

namespace kesta {

// Each Abitur number 1..4 belongs to one subject at most. For every number that several rows of
// the table hold, one message under `code` names their subjects in table order (the grid's
// order); the other Abitur rules only ask which numbers are given, not how often.
void CheckAbiturNumbersHeldOnce(RuleContext& c, const std::string& code);

}  // namespace kesta
