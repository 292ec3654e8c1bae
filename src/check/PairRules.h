#pragma once
#include <string>

#include "check/RuleHelpers.h"

namespace kesta {

// "MEHRFACH" rows for every pair (i before j) of the list whose counting keys match (first
// letter only with nurBuchstabe) and, unless ohneHalbjahre, that share a half-year. Codes that
// are not in the table are skipped. After 300 pairs one further row says that the list stops.
void PruefeMehrfachBelegung(const RuleContext& c, const std::string& faecher, bool nurBuchstabe, bool ohneHalbjahre);

}  // namespace kesta
