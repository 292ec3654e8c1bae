#pragma once
#include <string>

#include "control/GridColumns.h"

namespace kesta {

class TDM;
class TAbiturGrid;

// The lock of one cell of the course-plan grid as the cell-state table gives it: the slot lock
// of a course-type or Abitur cell, the sequence or begin-grade lock of a language row. A subject
// without an entry in the table is locked everywhere.
bool CellLocked(TDM& dm, const std::string& fachKrz, GridColumn column);
bool CellLocked(TAbiturGrid& grid, const std::string& fachKrz, GridColumn column);

// Sets the read-only flags of the current row of the student's rows from its cell locks
// (Sprachenfolge, FS_BeginnJg, Kursart_E1..Q4, AbiturFach), as the grid does on every row change.
void ApplyRowLocks(TDM& dm);

}  // namespace kesta
