#include "check/AbiturNumberRule.h"

#include <vector>

namespace kesta {

void CheckAbiturNumbersHeldOnce(RuleContext& c, const std::string& code) {
  for (int number = 1; number <= 4; ++number) {
    std::vector<std::string> names;
    // A row whose subject has no name in the catalogue is named by its code.
    for (const SubjectRow& f : c.plan.Faecher)
      if (f.Abiturfach == number) names.push_back(f.Fachname.empty() ? f.FachInternKrz : f.Fachname);
    if (names.size() < 2) continue;
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    c.out.SchreibeMeldungMitText(code, "Die Abiturfachnummer " + std::to_string(number) +
                                           " ist mehreren Fächern zugeordnet (" + joined +
                                           "). Jede Nummer darf nur einmal vergeben werden.");
  }
}

}  // namespace kesta
