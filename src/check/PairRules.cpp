#include "check/PairRules.h"

#include <vector>

namespace kesta {

namespace {
bool ShareAHalfYear(const SubjectRow& a, const SubjectRow& b) {
  for (int n = 1; n <= 6; ++n)
    if (!a.KA[n].empty() && !b.KA[n].empty()) return true;
  return false;
}
// A file of hostile data (thousands of subjects under one code) must not grow without bound:
// after this many pairs one row says that the list stops.
constexpr int kMaxPairs = 300;
}  // namespace

void PruefeMehrfachBelegung(const RuleContext& c, const std::string& faecher, bool nurBuchstabe, bool ohneHalbjahre) {
  int pairs = 0;
  std::vector<const SubjectRow*> rows;
  for (const std::string& krz : LMitglieder(faecher))
    if (const SubjectRow* f = c.plan.FindSubject(krz)) rows.push_back(f);

  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      const std::string& ki = rows[i]->FachStatKrz;
      const std::string& kj = rows[j]->FachStatKrz;
      const bool same = nurBuchstabe ? (!ki.empty() && !kj.empty() && ki[0] == kj[0]) : ki == kj;
      if (!same || (!ohneHalbjahre && !ShareAHalfYear(*rows[i], *rows[j]))) continue;
      if (pairs++ == kMaxPairs) {
        c.out.SchreibeDirekt("MEHRFACH", "Weitere Fächer können nicht gemeinsam belegt werden; nach " +
                                             std::to_string(kMaxPairs) + " Paaren werden keine weiteren genannt");
        return;
      }
      c.out.SchreibeDirekt("MEHRFACH", "Die Fächer \"" + rows[i]->Fachname + "\" und \"" + rows[j]->Fachname +
                                           "\" können nicht gemeinsam belegt werden");
    }
  }
}

}  // namespace kesta
