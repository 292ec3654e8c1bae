#pragma once
#include "storage/Connection.h"
#include "storage/Dataset.h"

namespace kesta {

// The Abitur data module: the student's subject rows with their points, marks and exam
// results, the calculated average, count and point sum, and the check before a row is saved.
class TDMB {
 public:
  explicit TDMB(Connection& connection);

  // Opens qryAbiFaecher on the student's rows, ordered as the course-plan grid orders them.
  void OpenStudentRows(long long studentId);
  // Lifts the points lock of half-year Q1..Q4 (q = 0..3) on the current row: the points field
  // becomes writable and the row is left in edit state with Aendern_Q* = "T"; saving is the
  // caller's (the grid saves on Enter and on moving to another cell).
  void SperrungAufheben(int q);

  Dataset qryAbiFaecher;

 private:
  void qryAbiFaecherCalcFields(Dataset& d);
  void qryAbiFaecherBeforePost(Dataset& d);
};

}  // namespace kesta
