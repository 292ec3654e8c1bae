#pragma once
// Shared by the rule files only: what a family of obligations reads and writes, and the few
// helpers several families use. Not part of the checker's public surface.
#include <string>

#include "check/CheckResult.h"
#include "check/FachListe.h"
#include "check/MessageWriter.h"
#include "check/PlanFacts.h"
#include "storage/Text.h"

namespace kesta {

// One check as the rules see it: the plan to read, the writer for messages, and the counts that
// some rules complete (slot 7 of the sums, basic courses per Q half-year, the philosophy flag).
struct RuleContext {
  const PlanFacts& plan;
  MessageWriter& out;
  CheckResult& result;
};

// Some pair of consecutive Q half-years (3/4, 4/5, 5/6) passes the test.
template <typename Test>
bool AnyQPair(Test test) {
  return test(3, 4) || test(4, 5) || test(5, 6);
}

// Half the sum of the hours of all six half-years: the annual-hours figure of slot 7.
inline double HalfAnnualHours(const CheckResult& r) {
  double sum = 0.0;
  for (int h = 1; h <= 6; ++h) sum += r.StundenSumme[h];
  return 0.5 * sum;
}

// Continued languages first, then the new ones not yet listed.
inline std::string Languages(const PlanFacts& p) { return LUnion(p.LstFSFortgef, p.LstFSNeu); }

// A row is taken in a half-year when its course type, trimmed, is not empty.
inline bool TakenIn(const SubjectRow& f, int h) { return f.KA[h].find_first_not_of(' ') != std::string::npos; }

// A Latin row: statistic key "L", or "L" followed by a lower-secondary begin grade 5..9.
bool IsLatinKey(const std::string& key);

}  // namespace kesta
