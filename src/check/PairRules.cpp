#include "check/PairRules.h"

#include <vector>

namespace kesta {

namespace {
bool ShareAHalfYear(const SubjectRow& a, const SubjectRow& b) {
  for (int n = 1; n <= 6; ++n)
    if (!a.KA[n].empty() && !b.KA[n].empty()) return true;
  return false;
}
}  // namespace

void PruefeMehrfachBelegung(const RuleContext& c, const std::string& faecher, bool nurBuchstabe, bool ohneHalbjahre) {
  std::vector<const SubjectRow*> rows;
  for (const std::string& krz : LMitglieder(faecher))
    if (const SubjectRow* f = c.plan.FindSubject(krz)) rows.push_back(f);

  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      const std::string& ki = rows[i]->FachStatKrz;
      const std::string& kj = rows[j]->FachStatKrz;
      const bool same = nurBuchstabe ? (!ki.empty() && !kj.empty() && ki[0] == kj[0]) : ki == kj;
      if (!same || (!ohneHalbjahre && !ShareAHalfYear(*rows[i], *rows[j]))) continue;
      c.out.WriteDirect("MEHRFACH", "Die Fächer \"" + rows[i]->Fachname + "\" und \"" + rows[j]->Fachname +
                                        "\" können nicht gemeinsam belegt werden");
    }
  }
}

}  // namespace kesta
