#pragma once
#include <string>
#include <vector>

#include "abitur/AbiturDataModule.h"
#include "abitur/AbiturSpalten.h"
#include "abitur/AbiturZeile.h"
#include "abitur/AbiturZellen.h"

namespace kesta {

class Prompter;
class TAbiturGrid;

// The logic of the Abitur page: the student's rows of qryAbiFaecher, what each cell shows, and
// typing into the points and exam cells. A typed value puts its row in edit state; Submit saves
// it, as the page does on Enter and on moving to another cell. Database errors are shown
// through the prompter and reported as false; nothing is thrown.
class AbiturController {
 public:
  AbiturController(TDMB& dmb, TAbiturGrid& grid, Prompter& prompter);

  // Opens the student's rows and reads them; zugelassen is the student's admission ("J").
  void Load(long long studentId, bool zugelassen);
  // Re-reads every row from the open dataset.
  void Reload(bool zugelassen);

  int RowCount() const { return static_cast<int>(zeilen_.size()); }
  const TAbiZeile& Zeile(int row) const { return zeilen_.at(static_cast<size_t>(row)); }
  bool Zugelassen() const { return zugelassen_; }
  // What the cell shows: exam results "0#", the average with two decimals.
  std::string Text(int row, TAbiSpalte s) const;
  TAbiZellAussehen Aussehen(int row, TAbiSpalte s, bool hervorgehoben) const;
  // Whether the cell-state table has the points of half-year q (0..3) of the row locked.
  bool PunkteGesperrt(int row, int q) const;
  // Whether the student may type into the cell now.
  bool Editierbar(int row, TAbiSpalte s) const;

  // Typing into a cell: saves another row in edit state first, then puts the value into the
  // row's field (exam results as whole numbers, "" = none). False when the cell is not editable,
  // the text is what the cell shows, the other row could not be saved or the field refused it.
  bool SetText(int row, TAbiSpalte s, const std::string& text);
  // Saves the row in edit state and reads the rows again (a save may move rows: see RowCount);
  // true when nothing was being edited.
  bool Submit();
  // Abandons the changes of the row in edit state.
  void Revert();
  // "Sperrung aufheben" on a points cell: clears the lock square and lifts the lock of the row,
  // which is left in edit state. False for other columns.
  bool SperrungAufheben(int row, TAbiSpalte s);
  // The row in edit state, -1 when none.
  int EditedRow() const;

  // The separator of the averages; the desktop passes its locale's, the default is German.
  char decimalSeparator = ',';

 private:
  bool editRow(int row);
  // Whether the dataset holds another number of rows than were read.
  bool RowsStale() const;
  void refreshRow(int row);

  TDMB& dmb_;
  TAbiturGrid& grid_;
  Prompter& prompter_;
  std::vector<TAbiZeile> zeilen_;
  bool zugelassen_ = false;
};

}  // namespace kesta
