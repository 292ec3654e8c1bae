#pragma once
#include <string>

namespace kesta {

// The columns of the course-plan grid that react to the mouse or the keyboard.
enum class GridColumn {
  FachBez,
  FachKrz,
  Sprachenfolge,
  BeginnJg,  // shows the display text of FS_BeginnJg
  E1,
  E2,
  Q1,
  Q2,
  Q3,
  Q4,
  AbiturFach,
  Reset,  // the remove picture
};

// Half-year number 1..6 of a course-type column, 0 for every other column.
int HalfYearOf(GridColumn column);
// The course-type column of half-year 1..6.
GridColumn CourseTypeColumn(int halfYear);
// The dataset field a column edits ("Kursart_Q1", "FS_BeginnJg", …); "" for FachBez and Reset.
std::string FieldOf(GridColumn column);

// Keys of the key-down step, as the grid tells them apart.
enum class GridKey {
  Navigation,  // Page Up, Page Down and the four arrows
  Delete,      // Delete, and Backspace, which counts as Delete
  Other,       // every other key
};

}  // namespace kesta
