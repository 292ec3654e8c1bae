#pragma once
#include <memory>
#include <string>
#include <vector>

#include "check/AbiturBelegPruefer.h"
#include "check/AbiturGrid.h"
#include "check/KestaMessenger.h"
#include "check/NMFachKombi.h"
#include "check/Schulprofil.h"
#include "control/CheckFeed.h"
#include "control/CheckView.h"
#include "workspace/RowAccess.h"

namespace kesta {

class MainController;

// The positions of the fields of the student's rows query by name. The rules look fields up by
// name thousands of times per search step, so this is a small open-addressing table with a
// cheap hash rather than a general map.
class FieldIndex {
 public:
  explicit FieldIndex(const std::vector<std::string>& names);
  // The field's position, or -1.
  int find(const std::string& name) const;

 private:
  static constexpr size_t kSlots = 1024;  // a power of two well above the number of fields
  static size_t hash(const std::string& name);
  std::vector<std::string> names_;
  std::vector<int> slots_;  // position + 1, 0 = empty
};

// One subject row of the student held in memory: the fields of the student's rows query.
class MemoryRow : public RowEdit {
 public:
  MemoryRow(std::shared_ptr<const FieldIndex> names, std::vector<Value> values)
      : names_(std::move(names)), values_(std::move(values)) {}
  const Value& value(const std::string& name) const override;
  bool hasField(const std::string& name) const override { return names_->find(name) >= 0; }
  // Sets the field without anything else happening; unknown fields throw std::logic_error.
  void setValue(const std::string& name, const Value& v) override;

 private:
  int index(const std::string& name) const;
  std::shared_ptr<const FieldIndex> names_;
  std::vector<Value> values_;
};

// The columns of a plan cell: 1..6 the half-years EF.1 .. Q2.2, 7 the Abitur column, 8 the
// language-sequence position, 9 the begin grade of a foreign language.
constexpr int kAbiturCell = 7;
constexpr int kSequenceCell = 8;
constexpr int kBeginGradeCell = 9;
constexpr int kLastCell = kBeginGradeCell;
// The field of a plan cell ("Kursart_E1" … "Kursart_Q4", "AbiturFach", "Sprachenfolge", "FS_BeginnJg").
std::string CellField(int column);
// The short key of a plan cell in JSON answers ("E1" … "Q4", "AF", "Sprachenfolge", "FS_BeginnJg").
std::string CellColumnCode(int column);

// Why the school keeps a cell of a plan as it is, for a sentence to the student.
enum class LockCause {
  None,              // open to the student
  RowClosed,         // the language cannot be taken with its begin grade or without a sequence position
  HalfYearClosed,    // the school allows no changes in that half-year
  NotOffered,        // the subject is not offered in that half-year
  Combination,       // a combination rule of the school blocks it beside another subject
  PointsLocked,      // the half-year has points that may not change any more
  AbiturByCourses,   // the Abitur cell follows course types the student cannot change
  RecordedBySchool,  // the school recorded the language sequence and begin grade
  Other,             // locked in the cell-state table for no reason above
};

// The loaded student's plan as a value in memory: its subject rows, the combination rules and
// the school profile as they stand for it, its cell states and the result of its last check.
// A click does what the grid's click does (the cell's offer, the stepping rule, the cascades,
// the normalisation before saving, the new cell states, the check) without touching the file,
// so plans can be copied and tried freely. Copies share their unchanged rows. Not thread-safe:
// a plan and its copies belong to one thread.
class MemoryPlan {
 public:
  // The student the controller has loaded, as the data module and the last check hold it;
  // the plan is checked once. The catalogue must outlive the plan and its copies.
  static MemoryPlan FromLoaded(MainController& main, const TKestaMessenger& katalog);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const RowView& Row(int i) const { return *rows_[static_cast<size_t>(i)]; }
  // The row of a subject, or -1.
  int RowOf(const std::string& fachKrz) const;
  // The stored text of a cell ("" when empty): course type or Abitur number.
  std::string Cell(int row, int column) const;
  // Whether the grid shows the cell locked now (a click on it is refused).
  bool Locked(int row, int column) const;
  // Whether a proposal must leave the cell alone: locked in the grid, or its points are locked
  // (an EF half-year that has points, a Q half-year whose points may not be changed).
  bool Frozen(int row, int column) const;

  // Why the cell is frozen; for LockCause::Combination, partner is the blocking subject's code.
  LockCause CauseOf(int row, int column, std::string* partner = nullptr) const;

  // How many cells hold a value that no click on them gives: a course type outside the cell's
  // offer (an advanced course carried over from Q1.1 excepted), or an Abitur number the Abitur
  // column does not offer. A plan made by clicks has none; a plan changed otherwise may.
  int Unoffered() const;

  // One right click on a cell (column 1..6 or kAbiturCell). False, and nothing changes, when the
  // cell is locked.
  bool Click(int row, int column);
  // Delete in a course-type, sequence or begin-grade cell: clears it, with the cascades. False,
  // and nothing changes, when the file takes no keys (the school recorded the sequence), the
  // cell is locked, or the cascades would reach into a locked course type.
  bool Delete(int row, int column);
  // A code picked in the sequence or begin-grade list of a language row ("-" = none). False,
  // and nothing changes, when the list is locked.
  bool Pick(int row, int column, const std::string& code);
  // The codes the sequence or begin-grade list offers.
  const std::vector<std::string>& PickCodes(int column) const;

  // The messages of the last check, in writing order; rows without a group included.
  const std::vector<CheckMessage>& Messages() const { return messages_; }
  // Messages of group "B" or "S".
  int Errors() const { return errors_; }
  // Weekly-hour sums of the six half-years at the last check.
  const std::array<double, 6>& Hours() const { return hours_; }
  // The footer's boxes for this plan as the window shows them after a check.
  CheckView Footer(char decimalSeparator) const;
  const std::string& Schulform() const;
  const std::string& PruefOrdnung() const;

 private:
  struct Shared;
  class EditBuffer;
  // What a row's cell states were computed from besides the constant settings.
  struct CellInputs {
    std::shared_ptr<const MemoryRow> row;
    std::string blockMask, profileMask;
  };
  MemoryPlan() = default;
  void post(int row, const MemoryRow& edited);
  void rebuildCellStates();
  void check();

  std::shared_ptr<Shared> shared_;
  std::vector<std::shared_ptr<const MemoryRow>> rows_;
  // Kept check rows of the plan: what the checker is given of each row.
  // Keyed by: row place. Invalidated by: a post of that row (post replaces it).
  std::vector<std::shared_ptr<const CheckRow>> checkRows_;
  // Asking an offer moves their column cursor (Spalte), also in a const plan.
  mutable TNMFachKombi kombi_;
  mutable TSchulprofil profil_;
  mutable TAbiturGrid grid_;
  // What each row's cell states in grid_ were computed from.
  // Keyed by: row place; the entry is current while the row object and both masks are the same.
  // Invalidated by: a post of the row or a change of the masks it reads (rebuildCellStates).
  std::vector<CellInputs> cellInputs_;
  std::string abiNummern_;
  std::vector<CheckMessage> messages_;
  int errors_ = 0;
  std::array<double, 6> hours_{};
  std::array<int, 6> counts_{};
  int creditable_ = 0;
  double annualHours_ = 0;
};

}  // namespace kesta
