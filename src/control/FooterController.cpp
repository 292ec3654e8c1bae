/*
 * Runs the footer's bulk actions over all subject rows of the current student: copying course
 * choices forward over a half-year range, and resetting them. Both actions work inside
 * RunUndoableAction under a label built from the range. Inside, each one posts any pending row
 * edit and remembers the current subject. It also takes a snapshot of every choice, changes the
 * rows while the data module's controls are suspended, and then returns to the remembered subject
 * and reapplies the row locks. The timestamp moves only when the snapshot changed. The copy path
 * also compares Q-phase patterns before and after, to fill Reason().
 */
#include "control/FooterController.h"

#include <map>
#include <stdexcept>

#include "control/CellReasons.h"
#include "control/MainController.h"
#include "control/RowLocks.h"
#include "control/UndoHistory.h"
#include "control/UserAction.h"
#include "storage/Vocabulary.h"
#include "workspace/DataModule.h"

namespace kesta {

namespace {

using CodeList = std::vector<std::pair<std::string, std::string>>;

// Linear search on the code (second) of each pair. Returns the first matching index, or -1 for an
// unknown code or an empty list; e.g. "Q1" in VonItems gives 2.
int position(const CodeList& list, const std::string& code) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].second == code) return static_cast<int>(i);
  return -1;
}

// An unknown code is shown as it stands, so a label never loses a part. For example, "Q4" looked
// up in VonItems stays "Q4", while in BisItems it becomes "Q2.2".
std::string displayOf(const CodeList& list, const std::string& code) {
  const int p = position(list, code);
  return p < 0 ? code : list[static_cast<size_t>(p)].first;
}

// True while a change is pending on the dataset, which must be posted before the cursor moves or
// the rows are rewritten.
bool editing(const Dataset& d) { return d.state() == Dataset::State::Edit || d.state() == Dataset::State::Insert; }

// The student's Q-phase choices by subject name ("LK/LK/LK/LK"), from the rows the file holds.
std::map<std::string, std::string> qPhaseChoices(TDM& dm, long long studentId) {
  // The check rows are re-read only when CheckRowsCurrent says they do not belong to this student.
  if (!dm.CheckRowsCurrent(studentId)) dm.RequeryCheckRows();
  std::map<std::string, std::string> choices;
  Dataset& rows = dm.qrySF_Pruefen;
  for (rows.first(); !rows.eof(); rows.next()) {
    std::string pattern;
    // One slash-terminated entry per half-year 3..6. A subject with no Q-phase course type at all
    // yields "////" and is left out, so only subjects that had Q-phase choices can be reported as
    // replaced.
    for (int n = 3; n <= 6; ++n) pattern += rows.asString(vocab::HalfYearColumn("Kursart_", n)) + "/";
    if (pattern != "////") choices[rows.asString("FachBez")] = pattern;
  }
  // Puts the cursor back on the first row instead of leaving it past the end.
  rows.first();
  return choices;
}

// Every choice of the student by subject: the course type of each half-year and the Abitur
// number, from the rows the file holds. Only a change of these moves the time stamp.
std::string allChoices(TDM& dm, long long studentId) {
  if (!dm.CheckRowsCurrent(studentId)) dm.RequeryCheckRows();
  std::string choices;
  Dataset& rows = dm.qrySF_Pruefen;
  for (rows.first(); !rows.eof(); rows.next()) {
    choices += rows.asString("FachKrz") + ":";
    // Half-years 1..6 plus the Abitur number, keyed by FachKrz. Callers compare the whole string,
    // so any single changed course type or Abitur number makes it differ.
    for (int n = 1; n <= 6; ++n) choices += rows.asString(vocab::HalfYearColumn("Kursart_", n)) + "/";
    choices += rows.asString("AbiturFach") + ";";
  }
  rows.first();
  return choices;
}

// The message line after copying forward over Q-phase choices: which were replaced and how to get
// them back; "" when none was.
std::string replacedText(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after) {
  std::string names;
  // Only subjects present before are walked. A subject counts as replaced when its pattern differs
  // afterwards or it has no Q-phase entry any more; subjects that only gained Q-phase choices are
  // not listed. Names come in std::map key order.
  for (const auto& [name, pattern] : before) {
    const auto now = after.find(name);
    if (now != after.end() && now->second == pattern) continue;
    names += (names.empty() ? "" : ", ") + name;
  }
  // No replaced subject leaves Reason() empty after the copy.
  if (names.empty()) return "";
  return "Hochschreiben hat Ihre bisherigen Wahlen der Q-Phase ersetzt: " + names +
         ". Mit Strg+Z machen Sie das rückgängig.";
}

}  // namespace

FooterController::FooterController(MainController& main) : main_(main), dm_(main.Data()) {}

const std::vector<std::string>& FooterController::CopyRangeItems() {
  static const std::vector<std::string> items = {"EF.1 bis Q2.2", "EF.2 bis Q2.2", "von... bis..."};
  return items;
}

const std::vector<std::string>& FooterController::ResetRangeItems() {
  static const std::vector<std::string> items = {"EF.1 bis Q2.2", "Q1.1 bis Q2.2"};
  return items;
}

const std::vector<std::pair<std::string, std::string>>& FooterController::VonItems() {
  static const CodeList items = {{"EF.1", "E1"}, {"EF.2", "E2"}, {"Q1.1", "Q1"}, {"Q1.2", "Q2"}, {"Q2.1", "Q3"}};
  return items;
}

const std::vector<std::pair<std::string, std::string>>& FooterController::BisItems() {
  static const CodeList items = {{"EF.2", "E2"}, {"Q1.1", "Q1"}, {"Q1.2", "Q2"}, {"Q2.1", "Q3"}, {"Q2.2", "Q4"}};
  return items;
}

// Position example: von "Q1" is index 2 in VonItems, bis "E2" is index 0 in BisItems, so 0 >= 2
// fails. Von "Q3" (4) with bis "Q4" (4) passes.
bool FooterController::RangeInOrder(const std::string& von, const std::string& bis) {
  const int v = position(VonItems(), von), b = position(BisItems(), bis);
  // The "Bis" list starts one half-year later, so equal positions mean the end lies after the start.
  return v >= 0 && b >= 0 && b >= v;
}

bool FooterController::RangeValid(const std::string& von, const std::string& bis) {
  // Same test as RangeInOrder; the error box appears only on failure.
  if (RangeInOrder(von, bis)) return true;
  dm_.prompter().error("Falsche Angaben");
  return false;
}

Outcome FooterController::Hochschreiben(CopyRange range) {
  switch (range) {
    case CopyRange::EF1BisQ22:
      // Both fixed ranges use scope "G". Only the EF.1 range marks the Abitur tab visible; the
      // EF.2 range marks it hidden.
      return copyAndCheck("E1", "Q4", "G", true);
    case CopyRange::EF2BisQ22:
      return copyAndCheck("E2", "Q4", "G", false);
    case CopyRange::VonBis:
      // VonBis, and any value outside the handled cases, leaves the switch and reaches the throw.
      break;
  }
  throw std::invalid_argument("\"von... bis...\" kopiert erst nach dem Bereichsdialog (CopyVonBis)");
}

Outcome FooterController::CopyVonBis(const std::string& von, const std::string& bis) {
  // A refused range leaves Reason() empty; the error shows in the box instead.
  reason_.clear();
  if (!RangeValid(von, bis)) return Outcome::Refused;
  // The range is remembered only after it passed RangeValid, so the dialog reopens with the last
  // valid range.
  von_ = von;
  bis_ = bis;
  // String comparison: every Q code sorts after "E2", and bis is never "E1" because BisItems
  // starts at "E2". So bis "E2" gives scope "E1", and bis "Q1".."Q4" gives "G".
  return copyAndCheck(von, bis, bis > "E2" ? "G" : "E1", false);
}

Outcome FooterController::CopyForward(const std::string& von, const std::string& bis) {
  // Unlike CopyVonBis, a bad range throws here instead of showing a box. RunUserAction records no
  // undo label, and the scope and the Abitur tab stay as they are.
  if (!RangeInOrder(von, bis)) throw std::invalid_argument("Falsche Angaben: " + von + " bis " + bis);
  return RunUserAction(main_, [&] {
    copy(von, bis);
    main_.RunCheck();
    return Outcome::Done;
  });
}

Outcome FooterController::copyAndCheck(const std::string& von, const std::string& bis, const std::string& scope,
                                       bool abiturTab) {
  // Cleared first so that a failed or refused action leaves "". Only a Done outcome assigns the
  // replaced text.
  reason_.clear();
  // E.g. von "E1", bis "Q4" gives "Hochschreiben EF.1 bis Q2.2".
  const std::string label = "Hochschreiben " + displayOf(VonItems(), von) + " bis " + displayOf(BisItems(), bis);
  std::string replaced;
  const Outcome outcome = RunUndoableAction(main_, label, [&] {
    // Taken inside the transaction before copy(), and compared with a second snapshot taken after
    // RunCheck.
    const auto before = qPhaseChoices(dm_, main_.currentStudentId);
    copy(von, bis);
    main_.Checks().SetScope(scope);
    main_.abiturTabVisible = abiturTab;
    main_.RunCheck();
    replaced = replacedText(before, qPhaseChoices(dm_, main_.currentStudentId));
    return Outcome::Done;
  });
  // A rolled-back action keeps reason_ empty, since its "replaced" list would describe changes
  // that no longer exist.
  if (outcome == Outcome::Done) reason_ = replaced;
  return outcome;
}

void FooterController::copy(const std::string& von, const std::string& bis) {
  Dataset& rows = dm_.qrySchuelerFaecher;
  // Posting first puts the pending value into the snapshot and keeps it from being lost when the
  // rows are rewritten.
  if (editing(rows)) rows.post();
  // Empty when the student has no subject rows; the locate afterwards is then skipped.
  const std::string fach = rows.recordCount() > 0 ? rows.asString("FachKrz") : "";
  const std::string choices = allChoices(dm_, main_.currentStudentId);
  {
    // The suspension is held by a local guard, so it is bound to this block and ends before the
    // locate and the locks below.
    const auto suspended = dm_.SuspendControls();
    dm_.CopyChoicesForward(main_.currentStudentId, von, bis);
  }
  // If the subject can no longer be found, locate's false result is ignored and the cursor stays
  // where the copy left it.
  if (!fach.empty()) rows.locate("FachKrz", Value(fach));
  // Locks depend on the values just copied, so they are applied only after the change.
  ApplyRowLocks(dm_);
  // A copy that changed no choice is no change: no time stamp, so no undo step either.
  if (allChoices(dm_, main_.currentStudentId) != choices) main_.TouchTimestamp();
}

// ErlaubteHalbjahre must equal kAllHalfYears exactly; any narrower set disables the reset.
bool FooterController::ResetEnabled() const { return dm_.ErlaubteHalbjahre == vocab::kAllHalfYears; }

// ResetRange::Q11BisQ22 maps to false, which keeps the EF half-years.
Outcome FooterController::Loeschen(ResetRange range) { return ResetChoices(range == ResetRange::EF1BisQ22); }

Outcome FooterController::ResetChoices(bool withIntroductoryPhase) {
  // reason_ takes ResetDisabledReason's text before the enabled test and whatever the outcome. A
  // No answer or a finished reset does not overwrite it.
  reason_ = ResetDisabledReason(dm_);
  if (!ResetEnabled()) return Outcome::Refused;
  const char* question = withIntroductoryPhase ? "Wirklich alle Belegungen von EF.1 bis Q2.2 zurücksetzen?"
                                               : "Wirklich alle Belegungen von Q1.1 bis Q2.2 zurücksetzen?";
  // No at the prompt returns before any transaction starts, so nothing is written.
  if (!dm_.prompter().confirmYesNo(question)) return Outcome::Refused;
  const std::string label = withIntroductoryPhase ? "Löschen EF.1 bis Q2.2" : "Löschen Q1.1 bis Q2.2";
  return RunUndoableAction(main_, label, [&] {
    Dataset& rows = dm_.qrySchuelerFaecher;
    if (editing(rows)) rows.post();
    const std::string fach = rows.recordCount() > 0 ? rows.asString("FachKrz") : "";
    const std::string choices = allChoices(dm_, main_.currentStudentId);
    {
      const auto suspended = dm_.SuspendControls();
      dm_.ForEachSubjectRow([&](Dataset& row) {
        row.edit();
        if (withIntroductoryPhase) {
          // Both EF half-years lose their course type, and their conflict flag is set to "N".
          for (const char* hy : {"E1", "E2"}) {
            row.setValue(std::string("Kursart_") + hy, Value());
            row.setValue(std::string("Konflikt_") + hy, Value("N"));
          }
          const std::string s = row.asString("StatistikKrz");
          // German and mathematics get the written course type back in EF.1 right after the clear,
          // so after this reset they always hold it there.
          if (s == vocab::kGerman || s == vocab::kMathematics) row.setValue("Kursart_E1", Value(vocab::kWritten));
        }
        // Q-phase course types and the Abitur number are cleared for both ranges. The conflict
        // flags run one column further, 3..7, and are all reset to "N".
        for (int n = 3; n <= 6; ++n) row.setValue(vocab::HalfYearColumn("Kursart_", n), Value());
        row.setValue("AbiturFach", Value());
        for (int n = 3; n <= 7; ++n) row.setValue(vocab::HalfYearColumn("Konflikt_", n), Value("N"));
        row.post();
      });
    }
    // Called after the controls' suspension has ended and before the cursor returns to the
    // remembered subject.
    dm_.FinishBulkChange(main_.currentStudentId);
    if (!fach.empty()) rows.locate("FachKrz", Value(fach));
    ApplyRowLocks(dm_);
    // Scope "E1" and a hidden Abitur tab are set even when the reset changed nothing.
    main_.Checks().SetScope("E1");
    main_.abiturTabVisible = false;
    // Resetting what is already reset changes no choice: no time stamp, so no undo step either.
    if (allChoices(dm_, main_.currentStudentId) != choices) main_.TouchTimestamp();
    // The check runs after the timestamp decision, whether or not a choice changed.
    main_.RunCheck();
    return Outcome::Done;
  });
}

}  // namespace kesta
