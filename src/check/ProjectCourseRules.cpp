/*
 * Checks one project course against its lead subjects over the Q half-years 3 to 6 and writes
 * PF_12, PF_13 and PF_14 through the context's writer. It builds a string of half-year digits in
 * which some other row matching a lead subject is taken, then looks for consecutive pairs in that
 * string. The three checks run independently, so one course can receive several messages.
 */
#include "check/ProjectCourseRules.h"

#include <string>

namespace kesta {

bool PruefeProjektkurs(RuleContext& c, const std::string& projektkurs) {
  const PlanFacts& plan = c.plan;
  const SubjectRow* p = plan.FindSubject(projektkurs);
  // A subject missing from the table, or never taken from 3 to 6, returns true and writes nothing.
  if (p == nullptr || plan.AnzahlBelegt(projektkurs, 3, "", 6) == 0) return true;

  // Q half-years in which some lead subject is taken, in order of discovery.
  const std::string& l1 = p->Leitfach1Krz;
  const std::string& l2 = p->Leitfach2Krz;
  // A language is matched by its letter, any other subject by its statistic code.
  const auto isLeadSubject = [&](const SubjectRow& r) {
    const auto matches = [&](const std::string& l) {
      return r.Fremdsprache == "+" ? r.Basisfach == l.substr(0, 1) : r.Basisfach == l;
    };
    return matches(l1) || matches(l2);
  };
  std::string pattern;
  for (const SubjectRow& r : plan.Faecher) {
    // The project course's own row is skipped, so its own half-years never count towards the lead
    // pattern.
    if (r.LfdNr == p->LfdNr || !isLeadSubject(r)) continue;
    for (int h = 3; h <= 6; ++h)
      if (TakenIn(r, h) && pattern.find(static_cast<char>('0' + h)) == std::string::npos)
        pattern += static_cast<char>('0' + h);
  }
  // Digits are appended in the order found, not sorted. For example, a lead subject taken in 3 and
  // 4 gives "34"; one taken only in 5 gives "5", with no pair.
  const bool consecutive = Contains(pattern, "34") || Contains(pattern, "45") || Contains(pattern, "56");

  bool reported = false;
  if (!consecutive) {
    c.out.SchreibeMeldung("PF_12",
                          "Projektkurse können nur dann belegt werden, wenn gleichzeitig oder maximal zwei Halbjahre "
                          "vorher auch das Leitfach im gleichem Umfang belegt wurde.");
    reported = true;
  }
  if (AnyQPair([&](int a, int b) { return plan.IstBelegt(projektkurs, a, "", b); })) {
    // This check runs only when the course is taken in some consecutive Q pair. The pattern must
    // then hold 3 and 4, or 5 and 6 while IstBelegt also holds for the course from 5 to 6.
    const bool carries = Contains(pattern, "34") || (Contains(pattern, "56") && plan.IstBelegt(projektkurs, 5, "", 6));
    if (!carries) {
      c.out.SchreibeMeldung(
          "PF_13",
          "Ein Projektkurs kann nur belegt werden, wenn in der Qualifikationsphase auch sein Leitfach "
          "zwei Halbjahre lang belegt wurde.");
      reported = true;
    }
  }
  if (!plan.ZweiFolgende(projektkurs, 3, 6)) {
    c.out.SchreibeMeldung("PF_14", "Projektkurse müssen in zwei aufeinanderfolgenden Halbjahren belegt werden.");
    reported = true;
  }
  return !reported;
}

}  // namespace kesta
