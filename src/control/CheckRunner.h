#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "check/AbiturBelegPruefer.h"
#include "check/KestaMessenger.h"
#include "control/CheckFeed.h"
#include "control/CheckView.h"
#include "workspace/DataModule.h"

namespace kesta {

// The loaded student's facts for the checker, read from the student's row.
StudentFacts ReadStudentFacts(TDM& dm, long long studentId);

// Runs the course-choice check for the loaded student the way the main window does, stores
// the counts in the student's row, and keeps what the result panel and the footer show.
class CheckRunner {
 public:
  CheckRunner(TDM& dm, TKestaMessenger& katalog);

  // The check-scope box: items "text\tvalue" for the school form; setting a value no item
  // has leaves the box without selection.
  void SetScopeChoices(const std::string& schulform);
  const std::vector<std::pair<std::string, std::string>>& ScopeChoices() const { return scopeChoices_; }
  void SetScope(const std::string& value);
  const std::string& Scope() const { return scope_; }

  // Chooses the range from the box and the student's rows and runs the check.
  void RunCheck(long long studentId);
  // The caption of the button beside View().scopeHint; it checks the whole course (scope "G").
  static constexpr const char* kWholeCourseButton = "Gesamtlaufbahn prüfen";
  void CheckWithRange(long long studentId, int range);

  // Re-reads the three lists and every message row of the student.
  void ReadMessages(long long studentId);
  std::vector<MessageRow> AllMessages(long long studentId);

  const CheckView& View() const { return view_; }
  // The kept checker input (see checkRows_), for the verifying mode.
  const std::vector<std::pair<std::uint64_t, CheckRow>>& KeptRows() const { return checkRows_; }
  // Abitur numbers found at the last check ("12" …), empty before the first check.
  // The checker of the last check (it holds the file's language offers); null before the first.
  const TAbiturBelegPruefer* Pruefer() const { return pruefer_.get(); }
  std::string AbiFachNummern() const { return pruefer_ ? pruefer_->AbiFachNummern() : std::string(); }

  // The decimal separator of the system for the footer texts.
  char decimalSeparator = ',';

  // Tells an existing checker to re-read the language offers of a newly opened file.
  void FileOpened();
  void Reset() { pruefer_.reset(); }

 private:
  // The student's rows for the checker, read again only when the data module's are not current.
  Dataset& studentRows(long long studentId);
  void checkRows(Dataset& rows, long long studentId, int range);
  // The checker's reading of each row, taken over from the last check for rows read no later.
  std::vector<const CheckRow*> checkInput(Dataset& rows);
  // Stores the count, hour and total boxes' texts the student's row does not hold yet, with the scope.
  void storeCounts(long long studentId, const std::string& scope);
  // The total boxes' part: adds their columns to the counts' assignments and stores them all.
  void storeTotals(long long studentId, std::string assignments, std::vector<Value> values);
  bool stored(const std::string& column, const Value& value) const;

  TDM& dm_;
  TKestaMessenger& katalog_;
  // Kept open between checks, so each check re-runs prepared statements.
  Dataset rows_;
  Dataset messages_;
  // Kept check rows: the checker's reading of each row of the last check, in their order.
  // Keyed by: the row's place and the row stamp it was read with.
  // Invalidated by: a new stamp at that place (the row was read again); surplus places are cut.
  std::vector<std::pair<std::uint64_t, CheckRow>> checkRows_;
  // The checker, with the school's language offers it read.
  // Keyed by: the opened file. Invalidated by: FileOpened (the offers are read again), Reset.
  std::unique_ptr<TAbiturBelegPruefer> pruefer_;
  std::vector<std::pair<std::string, std::string>> scopeChoices_;
  std::string scope_ = "E1";
  CheckView view_;
};

}  // namespace kesta
