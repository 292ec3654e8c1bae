/*
 * Maps the grid's columns to half-year numbers and to the dataset fields they edit. The six
 * course-type columns E1..Q4 stand for half-years 1..6 in that order, and FieldOf builds their
 * field names from that number before handling the other editable columns.
 */
#include "control/GridColumns.h"

#include <stdexcept>

#include "storage/Vocabulary.h"

namespace kesta {

int HalfYearOf(GridColumn column) {
  switch (column) {
    case GridColumn::E1:
      return 1;
    case GridColumn::E2:
      return 2;
    case GridColumn::Q1:
      return 3;
    case GridColumn::Q2:
      return 4;
    case GridColumn::Q3:
      return 5;
    case GridColumn::Q4:
      return 6;
    default:
      return 0;
  }
}

GridColumn CourseTypeColumn(int halfYear) {
  static const GridColumn columns[] = {GridColumn::E1, GridColumn::E2, GridColumn::Q1,
                                       GridColumn::Q2, GridColumn::Q3, GridColumn::Q4};
  // Anything outside 1..6, such as 0 or 7, throws; otherwise half-year n picks columns[n-1].
  if (halfYear < 1 || halfYear > 6)
    throw std::invalid_argument("Halbjahr " + std::to_string(halfYear) + " gibt es nicht");
  return columns[halfYear - 1];
}

std::string FieldOf(GridColumn column) {
  // HalfYearOf gives 0 for columns that are not course types, so the if falls through to the
  // switch.
  if (const int n = HalfYearOf(column)) return vocab::HalfYearColumn("Kursart_", n);
  switch (column) {
    case GridColumn::FachKrz:
      return "FachKrz";
    case GridColumn::Sprachenfolge:
      return "Sprachenfolge";
    case GridColumn::BeginnJg:
      return "FS_BeginnJg";
    case GridColumn::AbiturFach:
      return "AbiturFach";
    default:
      // FachBez and Reset end here; they edit no field.
      return "";
  }
}

}  // namespace kesta
