#pragma once
#include "check/RuleHelpers.h"

namespace kesta {

// Rule sets of the further-education college ("WB"); the regulation (APO-WBK10-KL or -AG)
// chooses the thresholds of the variant rules.
// Introductory phase: EF.2 when PruefHalbjahr is 2, EF.1 otherwise.
void PruefeWBEPhase(RuleContext& c);
// Qualification phase.
void PruefeWBQPhase(RuleContext& c);

}  // namespace kesta
