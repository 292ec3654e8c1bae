#pragma once
#include <functional>
#include <string>

#include "check/AbiturBelegPruefer.h"
#include "workspace/RowAccess.h"

namespace kesta {

// The student's own facts the checker is given besides the subject rows (columns of ABP_Schueler).
struct StudentFacts {
  long long id = 0;
  std::string bllArt, pruefOrdnung, spp, fs2SekIManuell, sportattest, bilingual, konfession;
};

// Calls the visitor once per subject row of the student, in the order Aufgabenfeld, Sortierung.
using RowWalk = std::function<void(const std::function<void(const RowView&)>&)>;

// Runs the checker on one student the way the main window does: starts a check with the range
// (1, 2 or 6), hands over every row with the language lists derived from them, the student's
// facts, and runs Pruefen. Database errors of the checker propagate.
void RunChecker(TAbiturBelegPruefer& pruefer, const std::string& schulform, int range, const StudentFacts& student,
                const RowWalk& rows);

}  // namespace kesta
