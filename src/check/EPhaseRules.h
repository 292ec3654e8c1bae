#pragma once
#include "check/RuleHelpers.h"

namespace kesta {

// Introductory-phase rules of all school forms but "WB", for EF.1.
void PruefeEPhase(RuleContext& c);

}  // namespace kesta
