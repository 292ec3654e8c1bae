#pragma once
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "control/GridColumns.h"

namespace kesta {

class TDM;

// What the course-plan grid shows, as plain data: the desktop window's model and the C API of
// the front ends both read it, so a cell looks and explains itself the same everywhere.

constexpr int kGridColumnCount = static_cast<int>(GridColumn::Reset) + 1;

// The fixed look of a column: title ("\n" between its lines), group title ("" for none), width
// in characters, and whether a thick line closes it on the right.
struct GridColumnLook {
  const char* title;
  const char* group;
  int widthInCharacters;
  bool rightLine;
};
const GridColumnLook& ColumnLook(GridColumn column);
// 1..6 for the course-type columns, 7 for the Abitur column, 0 otherwise.
int SlotOf(GridColumn column);
// The column's short name for data ("E1".."Q4", "AF", "SF", "JG", "FachBez", "FachKrz", "Reset").
const char* ColumnKey(GridColumn column);

// Why a cell has its background, so a front end may use its own palette.
enum class CellColourGroup {
  Subject,   // the subject's colour
  Locked,    // grey: locked course type or Abitur cell, sequence/begin grade of a non-language
  Fixed,     // silver: the sequence or begin grade of a language that may not change
  Profile,   // yellow: a course the school profile prescribes
  Proposal,  // a cell a shown proposal would change
};
const char* ColourGroupName(CellColourGroup group);  // "subject", "locked", …
// The text colour; Normal is the window's text colour.
enum class CellInk { Normal, White, Red, Black };
const char* InkName(CellInk ink);  // "normal", "white", …

// One cell as it is painted.
struct GridCell {
  std::string text;  // what the cell shows
  std::string code;  // the stored value (the code of the sequence and begin grade, else the text)
  std::string tip;   // why the cell is grey or locked, the full subject name; "" for none
  CellColourGroup group = CellColourGroup::Subject;
  unsigned background = 0xFFFFFF;  // 0xRRGGBB
  CellInk ink = CellInk::Normal;
  bool bold = false;
  bool centred = false;
  bool pointsMark = false;  // the grey square in the top-right corner: points are stored
  bool rightLine = false;
  bool proposed = false;
  bool locked = false;    // the cell state locks it (course-type and Abitur cells)
  bool conflict = false;  // the check found a conflict here
  bool profile = false;   // the school profile prescribes the course
  bool writable = false;  // a click or a pick may change it now
};

// One subject row as read from the grid's dataset and the cell-state table.
struct GridRow {
  std::array<std::string, kGridColumnCount> text;  // what each column shows
  std::array<std::string, kGridColumnCount> tip;   // why a cell is grey or locked; the full name
  std::string sequence, beginGrade;                // stored codes
  bool language = false, sequenceLocked = false, beginLocked = false, abiturOpen = false;
  std::array<bool, 8> locked{}, conflict{}, profile{}, points{};  // by slot 1..7
  unsigned colour = 0xFFFFFF;                                     // $BBGGRR as stored
  const std::string& fachKrz() const { return text[static_cast<int>(GridColumn::FachKrz)]; }
};

// The grid's rows with the row the dataset stands on.
struct GridRows {
  std::vector<GridRow> rows;
  int currentRow = -1;
};

// Reads the student's visible subject rows of the grid's dataset with their cell states. The
// dataset stays on its row. A row in edit state (a refused save) is read alone: the other rows
// are taken from previous, so the cursor does not move.
GridRows ReadGridRows(TDM& dm, const GridRows& previous);

// The lists of the sequence and begin-grade columns: code and display text, in list order.
using PickList = std::vector<std::pair<std::string, std::string>>;
const PickList& SequencePickList();
const PickList& BeginGradePickList(const TDM& dm);

// The grid as it is shown: the rows of the last reading and a proposal shown over them.
class CoursePlanView {
 public:
  // A proposal shown before anything changes: the cells named by subject code and slot (1..6
  // half-years, 7 Abitur column) show the proposed stored text, highlighted.
  using Preview = std::map<std::pair<std::string, int>, std::string>;

  const GridRows& Rows() const { return rows_; }
  void SetRows(GridRows rows) { rows_ = std::move(rows); }
  int RowCount() const { return static_cast<int>(rows_.rows.size()); }
  int CurrentRow() const { return rows_.currentRow; }
  void SetCurrentRow(int row) { rows_.currentRow = row; }
  // The subject code of a row; "" outside the rows.
  std::string FachKrz(int row) const;
  // Whether a click or pick may change the cell now (the drop-down lists are offered only then).
  bool Writable(int row, GridColumn column) const;
  // An empty map ends the preview.
  void SetPreview(Preview cells) { preview_ = std::move(cells); }
  bool Previewing() const { return !preview_.empty(); }
  // The cell as it is painted; row must be inside the rows.
  GridCell Cell(int row, GridColumn column) const;

 private:
  const std::string* proposed(int row, GridColumn column) const;

  GridRows rows_;
  Preview preview_;
};

}  // namespace kesta
