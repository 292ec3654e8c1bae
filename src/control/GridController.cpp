/*
 * Implements the course-plan grid's user actions on the current student's subject rows, each named
 * by FachKrz. An action first checks, outside any transaction, that the row exists (requireRow),
 * and builds an undo label from the subject name. Inside RunUndoableAction it then selects the row
 * again, refuses locked cells with CellReason's text, edits the row, and ends in finishStep.
 * finishStep cancels an edit that changed nothing and returns Refused; otherwise it posts,
 * optionally stamps the time, checks and reapplies locks. reason_ and keyBlocked_ carry state for
 * the message line and the Enter key, and LockedCourseTypes snapshots fixed cells so that cascades
 * can be detected or undone.
 */
#include "control/GridController.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "control/CellOffers.h"
#include "control/CellReasons.h"
#include "control/MainController.h"
#include "control/RowLocks.h"
#include "control/UndoHistory.h"
#include "control/UserAction.h"
#include "storage/Vocabulary.h"
#include "workspace/DataModule.h"

namespace kesta {

namespace {

bool editing(const Dataset& d) { return d.state() == Dataset::State::Edit || d.state() == Dataset::State::Insert; }

// n is 1-based and not range-checked here. CycleCourseType calls CourseTypeColumn first, which
// throws outside 1..6 before this runs.
std::string halfYearText(int n) { return vocab::kHalfYears[n - 1].display; }

// Why no key acts in this file or this column.
const char* const kKeysLocked =
    "In dieser Datei hat die Schule die Sprachenfolge eingetragen: Tasten wirken im Kursplan nicht. Kursarten "
    "werden mit der rechten Maustaste eingetragen.";
const char* const kDeleteOnlyThere = "Die Entf-Taste löscht nur Kursarten, die Sprachenfolge und den Beginnjahrgang.";
const char* const kNoOtherEntry = "Nichts geändert: Diese Zelle bietet keinen anderen Eintrag an.";
const char* const kMouseOnly = "Kursarten werden mit der rechten Maustaste eingetragen, nicht über die Tastatur.";

// Only the six course-type columns, the language sequence and the begin grade take the Delete key.
bool isEditableByKey(GridColumn c) {
  return HalfYearOf(c) != 0 || c == GridColumn::Sprachenfolge || c == GridColumn::BeginnJg;
}

// The course types of a row's locked cells before an action, to find out what the action's
// cascades did to them.
class LockedCourseTypes {
 public:
  // Reads the current row, so the subject's row must already be selected. Both arrays have 7 slots
  // so half-year n indexes them directly; slot 0 stays unused.
  LockedCourseTypes(TDM& dm, const std::string& fachKrz) {
    const Dataset& row = dm.qrySchuelerFaecher;
    for (int n = 1; n <= 6; ++n) {
      locked_[n] = CellLocked(dm, fachKrz, CourseTypeColumn(n));
      kept_[n] = row.value(vocab::HalfYearColumn("Kursart_", n));
    }
  }
  bool locked(int halfYear) const { return locked_[halfYear]; }
  // The half-years ("Q1.1", ...) whose locked cell no longer holds its value.
  std::vector<std::string> Changed(const Dataset& row) const {
    // Only locked half-years are compared, using Value's equality against the snapshot.
    std::vector<std::string> changed;
    for (int n = 1; n <= 6; ++n)
      if (locked_[n] && !(row.value(vocab::HalfYearColumn("Kursart_", n)) == kept_[n]))
        changed.push_back(vocab::kHalfYears[n - 1].display);
    return changed;
  }
  // Gives the locked cells their values back without starting further cascades.
  void Restore(TDM& dm, Dataset& row) const {
    // Restores run while the guard from QuietCascades is held, so they start no further cascades.
    const auto quiet = dm.QuietCascades("Reset");
    for (int n = 1; n <= 6; ++n) {
      const std::string f = vocab::HalfYearColumn("Kursart_", n);
      if (locked_[n] && !(row.value(f) == kept_[n])) row.setValue(f, kept_[n]);
    }
  }

 private:
  std::array<bool, 7> locked_{};
  std::array<Value, 7> kept_;
};

// Why a Delete is refused whose cascade would reach cells the school has fixed.
std::string lockedCascadeReason(const std::vector<std::string>& halfYears) {
  std::string list;
  for (size_t i = 0; i < halfYears.size(); ++i) {
    // ", " goes between items and " und " before the last. {"Q1.1", "Q1.2", "Q2.1"} becomes "Q1.1,
    // Q1.2 und Q2.1" with the plural wording and "würden."; a single "Q1.1" takes "das gesperrte
    // Halbjahr" and "würde."
    if (i > 0) list += i + 1 == halfYears.size() ? " und " : ", ";
    list += halfYears[i];
  }
  const bool one = halfYears.size() == 1;
  return "Der Eintrag kann nicht gelöscht werden, weil dadurch auch " +
         std::string(one ? "das gesperrte Halbjahr " : "die gesperrten Halbjahre ") + list + " geändert würde" +
         (one ? "." : "n.");
}

}  // namespace

GridController::GridController(MainController& main) : main_(main), dm_(main.Data()) {}

void GridController::requireRow(const std::string& fachKrz) {
  // False comes from ApplyRowReadOnly when the rows are inactive or the subject is not found.
  if (!ApplyRowReadOnly(fachKrz))
    throw std::invalid_argument("Das Fach \"" + fachKrz + "\" gibt es in der Laufbahn nicht.");
}

std::string GridController::subjectName() const {
  const Dataset& row = dm_.qrySchuelerFaecher;
  // Falls back to FachKrz when the subject has no name.
  return row.asString("FachBez").empty() ? row.asString("FachKrz") : row.asString("FachBez");
}

std::string GridController::reasonFor(const std::string& fachKrz, GridColumn column) {
  Dataset& rows = dm_.qrySchuelerFaecher;
  // While an edit is pending, the current row is used as it stands without moving. Otherwise the
  // cursor moves to the subject, and "" is returned when it is not found.
  if (!editing(rows) && rows.asString("FachKrz") != fachKrz && !rows.locate("FachKrz", Value(fachKrz))) return "";
  return CellReason(dm_, rows, column);
}

void GridController::selectRow(const std::string& fachKrz) {
  Dataset& rows = dm_.qrySchuelerFaecher;
  // Posts before moving so a pending value is stored instead of being left in edit state.
  if (editing(rows)) rows.post();
  if (!rows.locate("FachKrz", Value(fachKrz)))
    throw std::invalid_argument("Das Fach \"" + fachKrz + "\" gibt es in der Laufbahn nicht.");
  ApplyRowLocks(dm_);
}

bool GridController::ApplyRowReadOnly(const std::string& fachKrz) {
  Dataset& rows = dm_.qrySchuelerFaecher;
  // CellChanged posts and checks the pending edit in its own user action before the rows may be
  // refreshed.
  if (editing(rows)) CellChanged();
  dm_.RefreshGridRowsIfStale();
  if (!rows.active() || !rows.locate("FachKrz", Value(fachKrz))) return false;
  ApplyRowLocks(dm_);
  return true;
}

Outcome GridController::finishStep(bool touchTimestamp) {
  // A step that leaves every value as it was writes nothing and leaves no undo step.
  if (!dm_.qrySchuelerFaecher.hasChanges()) {
    dm_.CancelSubjectRowEdit();
    ApplyRowLocks(dm_);
    return Outcome::Refused;
  }
  // Reached only when some value differs from what was read.
  dm_.qrySchuelerFaecher.post();
  // The check reads the student's row back when it has stored its counts.
  if (touchTimestamp) dm_.WriteTimestamp(main_.currentStudentId);
  main_.RunCheck();
  ApplyRowLocks(dm_);
  return Outcome::Done;
}

Outcome GridController::CycleCourseType(const std::string& fachKrz, int halfYear) {
  // Throws for a half-year outside 1..6 before reason_ or any data is touched.
  const GridColumn column = CourseTypeColumn(halfYear);
  reason_.clear();
  requireRow(fachKrz);
  return RunUndoableAction(main_, "Rechtsklick " + subjectName() + " " + halfYearText(halfYear), [&] {
    selectRow(fachKrz);
    // Both are set to the half-year before offerContext copies them for CourseTypeOffer.
    dm_.NMFachKombi.Spalte = halfYear;
    dm_.Schulprofil.Spalte = halfYear;
    if (CellLocked(dm_, fachKrz, column)) {
      reason_ = CellReason(dm_, dm_.qrySchuelerFaecher, column);
      return Outcome::Refused;
    }
    Dataset& row = dm_.qrySchuelerFaecher;
    std::string offer;
    OfferContext ctx = offerContext();
    // CourseTypeOffer fills offer. When it returns false, the else branch below writes the
    // advanced type into Q4.
    const bool stepping = CourseTypeOffer(DatasetView(row), halfYear, ctx, offer);
    row.edit();
    if (stepping)
      StepValue(FieldOf(column), offer);
    else
      row.setValue("Kursart_Q4", Value(vocab::kAdvanced));  // an advanced course cannot change in Q2.2
    const Outcome outcome = finishStep(true);
    // A step that leaves the value as it was (e.g. an offer with only the current entry) is
    // reported as offering nothing else.
    if (outcome == Outcome::Refused) reason_ = kNoOtherEntry;
    return outcome;
  });
}

OfferContext GridController::offerContext() {
  return OfferContext{dm_.Schulform(),
                      dm_.UpperSecondaryBeginGrades(),
                      dm_.NMFachKombi,
                      dm_.Schulprofil,
                      dm_.School("ZK_Beginn_GE"),
                      dm_.School("ZK_Beginn_SW"),
                      dm_.AbiFachNummern ? dm_.AbiFachNummern() : std::string()};
}

void GridController::StepValue(const std::string& field, const std::string& offer) {
  DatasetEdit row(dm_.qrySchuelerFaecher);
  kesta::StepValue(row, field, offer);
}

std::string GridController::RefineOffer(const std::string& defaultOffer, int halfYear) {
  OfferContext ctx = offerContext();
  return kesta::RefineOffer(DatasetView(dm_.qrySchuelerFaecher), defaultOffer, halfYear, ctx);
}

std::string GridController::SupplementaryOffer(int halfYear) {
  return kesta::SupplementaryOffer(DatasetView(dm_.qrySchuelerFaecher), halfYear, offerContext());
}

Outcome GridController::CycleAbiturFach(const std::string& fachKrz) {
  reason_.clear();
  requireRow(fachKrz);
  return RunUndoableAction(main_, "Rechtsklick " + subjectName() + " Abiturfach", [&] {
    selectRow(fachKrz);
    Dataset& row = dm_.qrySchuelerFaecher;
    // The cell is shown locked when the subject cannot be an Abitur subject; a click leaves it.
    if (CellLocked(dm_, fachKrz, GridColumn::AbiturFach)) {
      reason_ = CellReason(dm_, row, GridColumn::AbiturFach);
      return Outcome::Refused;
    }
    const std::string offer = AbiturOffer(DatasetView(row), offerContext());
    // Captured before stepping, so the explanation below appears only when a click on an empty
    // cell leaves it empty.
    const bool wasEmpty = row.isNull("AbiturFach");
    row.edit();
    StepValue("AbiturFach", offer);
    if (wasEmpty && row.isNull("AbiturFach")) {
      // The click is stored as ever; the message line says why the cell stays empty.
      reason_ = CellReason(dm_, row, GridColumn::AbiturFach);
      // AbiturNumberReason is asked only when the cell itself gives no reason.
      if (reason_.empty()) reason_ = AbiturNumberReason(dm_, row, offer);
    }
    const Outcome outcome = finishStep(true);
    // An explanation already set above is kept instead of the generic text.
    if (outcome == Outcome::Refused && reason_.empty()) reason_ = kNoOtherEntry;
    return outcome;
  });
}

Outcome GridController::RemoveChoices(const std::string& fachKrz) {
  requireRow(fachKrz);
  // The name is read after requireRow has made the subject's row current. It is used for both the
  // question and the undo label.
  const std::string name = dm_.qrySchuelerFaecher.asString("FachBez");
  reason_.clear();
  // A No answer returns Refused with an empty reason and starts no transaction.
  if (!dm_.prompter().confirmYesNo("Kursbelegungen für \"" + name + "\" entfernen?")) return Outcome::Refused;
  return RunUndoableAction(main_, "Kursbelegungen für " + name + " entfernen", [&] {
    selectRow(fachKrz);
    // A subject the grid cannot find a line for is refused with its own message and nothing is
    // edited.
    if (dm_.Grid.ZeileSuchen(fachKrz) < 0) {
      reason_ = name + ": Für dieses Fach sind keine Eingaben möglich.";
      return Outcome::Refused;
    }
    Dataset& row = dm_.qrySchuelerFaecher;
    const std::string s = row.asString("StatistikKrz");
    const LockedCourseTypes locked(dm_, fachKrz);
    const bool abiturLocked = CellLocked(dm_, fachKrz, GridColumn::AbiturFach);
    row.edit();
    for (int n = 1; n <= 6; ++n) {
      // Locked half-years keep their course type, and so does EF.1 of German and mathematics.
      if (locked.locked(n) || (n == 1 && (s == vocab::kGerman || s == vocab::kMathematics))) continue;
      row.setValue(vocab::HalfYearColumn("Kursart_", n), Value());
    }
    if (!abiturLocked) row.setValue("AbiturFach", Value());
    // Points exist only for half-years 3..6, and are cleared even in locked half-years.
    for (int n = 3; n <= 6; ++n) row.setValue(vocab::HalfYearColumn("Punkte_", n), Value());
    // The cascades of the cleared half-years reach into the others; what the student may not
    // change keeps its value.
    locked.Restore(dm_, row);
    return finishStep(true);
  });
}

Outcome GridController::DeleteKey(GridColumn column, const std::string& fachKrz) {
  reason_.clear();
  // A non-zero Dateimodus blocks every key edit. Otherwise only the columns isEditableByKey
  // accepts may be cleared; keyBlocked_ then stops Enter from moving.
  if (dm_.Dateimodus != 0 || !isEditableByKey(column)) {
    keyBlocked_ = true;
    reason_ = dm_.Dateimodus != 0 ? kKeysLocked : kDeleteOnlyThere;
    return Outcome::Refused;
  }
  requireRow(fachKrz);
  // A locked begin grade is not refused: Delete clears it all the same.
  if (column != GridColumn::BeginnJg && CellLocked(dm_, fachKrz, column)) {
    // Drops any pending edit of the row before the refusal.
    dm_.CancelSubjectRowEdit();
    keyBlocked_ = true;
    reason_ = reasonFor(fachKrz, column);
    return Outcome::Refused;
  }
  // E.g. a course-type column in half-year 3 gives "Kursart <subject name> Q1.1", and " löschen"
  // is appended for the undo label.
  std::string label = column == GridColumn::Sprachenfolge ? "Sprachenfolge " + subjectName()
                      : column == GridColumn::BeginnJg
                          ? "Beginnjahrgang " + subjectName()
                          : "Kursart " + subjectName() + " " + halfYearText(HalfYearOf(column));
  return RunUndoableAction(main_, label + " löschen", [&] {
    selectRow(fachKrz);
    Dataset& row = dm_.qrySchuelerFaecher;
    const LockedCourseTypes locked(dm_, fachKrz);
    const std::string field = FieldOf(column);
    // The row's locks may have set this field read-only (a locked begin grade among them), so the
    // flag is lifted before writing.
    row.setReadOnly(field, false);
    row.edit();
    row.setValue(field, Value());
    // An emptied cell takes advanced courses of other half-years with it. Where the school has
    // fixed one of them the whole Delete is refused: keeping the fixed cells would leave a
    // course the student could not complete again.
    const std::vector<std::string> changed = locked.Changed(row);
    if (!changed.empty()) {
      dm_.CancelSubjectRowEdit();
      ApplyRowLocks(dm_);
      keyBlocked_ = true;
      reason_ = lockedCascadeReason(changed);
      dm_.prompter().information(reason_);
      return Outcome::Refused;
    }
    // Only a cleared course type stamps the time; the sequence and the begin grade do not, like
    // the Pick methods.
    return finishStep(HalfYearOf(column) != 0);
  });
}

bool GridController::KeyAllowed(GridColumn column, GridKey key, const std::string& fachKrz) {
  if (key == GridKey::Navigation) {
    keyBlocked_ = false;
    return true;
  }
  if (key == GridKey::Delete) {
    // The result is not passed on: the key is swallowed whether the delete was done or refused.
    DeleteKey(column, fachKrz);
    return false;
  }
  // Typing into an editable, unlocked cell still only sets this message; keyBlocked_ stays as it
  // was, so Enter keeps moving.
  reason_ = kMouseOnly;
  if (dm_.Dateimodus != 0 || !isEditableByKey(column)) {
    keyBlocked_ = true;
    if (dm_.Dateimodus != 0) reason_ = kKeysLocked;
  } else if (column != GridColumn::BeginnJg && CellLocked(dm_, fachKrz, column)) {
    dm_.CancelSubjectRowEdit();
    keyBlocked_ = true;
    reason_ = reasonFor(fachKrz, column);
  }
  return false;
}

Outcome GridController::PickSequence(const std::string& fachKrz, const std::string& code) {
  bool known = false;
  // Linear scan over the list's codes; an unknown code throws before any state changes.
  for (const auto& entry : vocab::LanguageSequenceList()) known = known || entry.first == code;
  if (!known) throw std::invalid_argument("\"" + code + "\" ist keine Sprachenfolge");
  reason_.clear();
  requireRow(fachKrz);
  return RunUndoableAction(main_, "Sprachenfolge " + subjectName() + " wählen", [&] {
    selectRow(fachKrz);
    if (CellLocked(dm_, fachKrz, GridColumn::Sprachenfolge)) {
      reason_ = CellReason(dm_, dm_.qrySchuelerFaecher, GridColumn::Sprachenfolge);
      return Outcome::Refused;
    }
    dm_.qrySchuelerFaecher.edit();
    dm_.qrySchuelerFaecher.setValue("Sprachenfolge", Value(code));
    // A changed sequence does not stamp the time.
    return finishStep(false);
  });
}

Outcome GridController::PickBeginGrade(const std::string& fachKrz, const std::string& code) {
  // The code is validated before reason_ or the row is touched.
  if (!dm_.BeginGrades.Contains(code)) throw std::invalid_argument("\"" + code + "\" ist kein Beginnjahrgang");
  reason_.clear();
  requireRow(fachKrz);
  return RunUndoableAction(main_, "Beginnjahrgang " + subjectName() + " wählen", [&] {
    selectRow(fachKrz);
    if (CellLocked(dm_, fachKrz, GridColumn::BeginnJg)) {
      reason_ = CellReason(dm_, dm_.qrySchuelerFaecher, GridColumn::BeginnJg);
      return Outcome::Refused;
    }
    dm_.qrySchuelerFaecher.edit();
    dm_.qrySchuelerFaecher.setValue("FS_BeginnJg", Value(code));
    return finishStep(false);
  });
}

Outcome GridController::CellChanged() {
  // Nothing pending returns Refused. Otherwise the post runs as a plain user action with no undo
  // label.
  if (!editing(dm_.qrySchuelerFaecher)) return Outcome::Refused;
  return RunUserAction(main_, [&] { return finishStep(false); });
}

}  // namespace kesta
