/*
 * Decides whether a cell of the course-plan grid is locked from the grid's row entry for its
 * subject, and copies these answers onto the read-only flags of the current subject row.
 */
#include "control/RowLocks.h"

#include "workspace/DataModule.h"

namespace kesta {

bool CellLocked(TDM& dm, const std::string& fachKrz, GridColumn column) { return CellLocked(dm.Grid, fachKrz, column); }

bool CellLocked(TAbiturGrid& grid, const std::string& fachKrz, GridColumn column) {
  const int i = grid.ZeileSuchen(fachKrz);
  // A subject the grid cannot find is locked in every column.
  if (i < 0) return true;
  const TAbiGridData& entry = grid.Zeile(i);
  switch (column) {
    case GridColumn::Sprachenfolge:
      return entry.FolgeGesperrt;
    case GridColumn::BeginnJg:
      return entry.BeginnGesperrt;
    case GridColumn::AbiturFach:
      return entry.Zellen[TAbiturGrid::AFSpalte].Gesperrt;
    default: {
      // Other columns go through HalfYearOf. A result of 0 means the column is not a half-year
      // column and is treated as locked; otherwise that half year's slot lock decides.
      const int n = HalfYearOf(column);
      return n == 0 || entry.Zellen[n].Gesperrt;
    }
  }
}

void ApplyRowLocks(TDM& dm) {
  static const GridColumn columns[] = {GridColumn::Sprachenfolge,
                                       GridColumn::BeginnJg,
                                       GridColumn::E1,
                                       GridColumn::E2,
                                       GridColumn::Q1,
                                       GridColumn::Q2,
                                       GridColumn::Q3,
                                       GridColumn::Q4,
                                       GridColumn::AbiturFach};
  Dataset& rows = dm.qrySchuelerFaecher;
  // With no rows there is no current row, so no flag is touched.
  if (rows.recordCount() == 0) return;
  const std::string fach = rows.asString("FachKrz");
  for (GridColumn c : columns) rows.setReadOnly(FieldOf(c), CellLocked(dm, fach, c));
}

}  // namespace kesta
