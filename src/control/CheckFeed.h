#pragma once
#include <functional>
#include <string>
#include <vector>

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

// What the checker is given of one subject row, read once from the row.
struct CheckRow {
  SubjectInput input;
  std::string sprachenfolge, istFS;  // as stored, for the language lists
  bool hasE1 = false;                // a course type in EF.1
};
CheckRow ReadCheckRow(const RowView& row);

// Runs the checker on one student the way the main window does: starts a check with the range
// (1, 2 or 6), hands over every row with the language lists derived from them, the student's
// facts, and runs Pruefen. Database errors of the checker propagate.
void RunChecker(TAbiturBelegPruefer& pruefer, const std::string& schulform, int range, const StudentFacts& student,
                const RowWalk& rows);
// The same with the rows read before, in the same order.
void RunChecker(TAbiturBelegPruefer& pruefer, const std::string& schulform, int range, const StudentFacts& student,
                const std::vector<const CheckRow*>& rows);

}  // namespace kesta
