#pragma once
#include <string>
#include <vector>

#include "check/AbiturGrid.h"
#include "check/NMFachKombi.h"
#include "check/Schulprofil.h"
#include "workspace/RowAccess.h"

namespace kesta {

// What the cascades of a course-type change need besides the row.
struct CascadeContext {
  TAbiturGrid& grid;  // cell locks of the student's rows
  std::string schulform;
  std::string abiNummern;  // the Abitur-subject numbers the last check found ("12" …)
};

// The cascade of a changed Kursart_Q1 .. Kursart_Q4 (q = 1..4) into the row's other half-years
// and its Abitur-subject number. The caller guards against re-entry: the field changes made
// here must not start further cascades.
void CascadeCourseType(RowEdit& row, int q, CascadeContext& ctx);
// The number an advanced course gets: 1 for a possible first advanced subject unless 1 is
// taken, else 2.
long long AdvancedAbiturNumber(const RowView& row, const std::string& schulform, const std::string& abiNummern);
// What a row gets before it is saved: no blank or "-" entries, marks and conflicts of empty
// half-years reset, and no course at all for a language without a usable begin grade.
void NormaliseSubjectRow(RowEdit& row, const std::vector<std::string>& upperSecondaryGrades);

// Six characters: the first letter of each course type E1..Q4, or `empty` when not taken.
std::string CoursePattern(const RowView& row, char empty = ' ');

// What the cell states of a row depend on besides the row.
struct CellStateContext {
  int dateimodus = 0;
  std::string erlaubteHalbjahre;
  bool fsNurMitSF = false;  // the school's FS_NurMitSF is "J"
  const std::vector<std::string>& upperSecondaryGrades;
  const TNMFachKombi& kombi;
  const TSchulprofil& profil;
};

// Adds the row's entry with its seven cells to the cell-state table, or gives the entry at
// `replace` (an index of the table) the row's states anew.
void ComputeRowCellStates(const RowView& row, TAbiturGrid& grid, const CellStateContext& ctx, int replace = -1);

}  // namespace kesta
