#pragma once
#include <string>

#include "check/CheckResult.h"
#include "check/PlanFacts.h"

namespace kesta {

// Weekly hours of a row in half-year 1..6 by the hour rules of the school form.
int Wochenstunden(const std::string& schulform, const SubjectRow& fach, int halbjahr);

// Fills slots 1..6 of KursAnzahl and StundenSumme from the plan (slot 7 and AnzahlGK zeroed).
void ZaehleKurse(const PlanFacts& plan, CheckResult& result);

}  // namespace kesta
