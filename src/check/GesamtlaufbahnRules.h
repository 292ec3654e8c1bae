#pragma once
#include "check/RuleHelpers.h"

namespace kesta {

// Whole-course rules of all school forms but "WB", in two blocks that each run every rule.
// The subject obligations (German, arts, languages, social sciences, religion, sciences, sport,
// subjects added later, the bilingual branch).
void PruefeGesamtlaufbahnFaecher(RuleContext& c);
// Course counts, deepening and project courses, hours and the Abitur subjects.
void PruefeGesamtlaufbahnAnzahlen(RuleContext& c);

inline void PruefeGesamtlaufbahn(RuleContext& c) {
  PruefeGesamtlaufbahnFaecher(c);
  PruefeGesamtlaufbahnAnzahlen(c);
}

}  // namespace kesta
