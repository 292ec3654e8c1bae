#include "control/UndoHistory.h"

#include <algorithm>
#include <stdexcept>

#include "control/MainController.h"
#include "control/RowLocks.h"
#include "control/UserAction.h"

namespace kesta {

void UndoHistory::Clear() {
  entries_.clear();
  done_ = 0;
  kept_ = {};
}

void UndoHistory::KeepImage(long long studentId, std::uint64_t writes, StudentImage image) {
  kept_ = {studentId, writes, std::move(image)};
}

bool UndoHistory::TakeImage(long long studentId, std::uint64_t writes, StudentImage& image) {
  if (kept_.studentId != studentId || kept_.writes != writes) return false;
  image = std::move(kept_.image);
  kept_ = {};
  return true;
}

const StudentImage* UndoHistory::KeptImage(long long studentId, std::uint64_t writes) const {
  return kept_.studentId == studentId && kept_.writes == writes ? &kept_.image : nullptr;
}

void UndoHistory::Record(UndoEntry entry) {
  entries_.resize(done_);
  entries_.push_back(std::move(entry));
  done_ = entries_.size();
}

namespace {

// The student's image after an action, from the rows the data module holds while they are what
// the file holds (a click has just read them back), else from the file. Rows the action did not
// touch are moved over from before, which is then only good for comparing.
StudentImage imageAfterAction(TDM& dm, long long id, StudentImage& before) {
  StudentImage after;
  if (!dm.CheckRowsCurrent(id) || !ImageFromDataset(dm.qrySF_Pruefen, before.subjects.table, before.subjects.columns,
                                                    after.subjects, &before.subjects))
    after.subjects = CaptureTable(dm.conABP, before.subjects.table, "Schueler_ID", id);
  if (!dm.StudentRowCurrent(id) ||
      !ImageFromCurrentRow(dm.qrySchueler, before.student.table, before.student.columns, after.student))
    after.student = CaptureTable(dm.conABP, before.student.table, "ID", id);
  return after;
}

}  // namespace

Outcome RunUndoableAction(MainController& main, const std::string& label, const std::function<Outcome()>& action) {
  Connection& connection = main.Data().conABP;
  // An action run inside another one (the clicks of a taken-over proposal) belongs to the outer
  // action: only that is recorded, and nothing is when the outer one rolls back.
  if (connection.inTransaction()) return RunUserAction(main, action);
  const long long id = main.currentStudentId;
  UndoEntry entry{label, {}, main.Checks().Scope(), {}, main.abiturTabVisible, false};
  auto writes = [&] { return connection.writeCount("ABP_SchuelerFaecher") + connection.writeCount("ABP_Schueler"); };
  StudentImage before, after;
  std::uint64_t writesBefore = 0, writesAfter = 0;
  const Outcome outcome = RunUserActionUnfinished(main, [&] {
    writesBefore = writes();
    if (!main.history.TakeImage(id, writesBefore, before)) before = CaptureStudent(connection, id);
    const Outcome done = action();
    if (done == Outcome::Done) {
      after = imageAfterAction(main.Data(), id, before);
      writesAfter = writes();
    }
    return done;
  });
  if (outcome != Outcome::Done) {
    // A refused action wrote nothing: the image it took over is still what the file holds.
    if (outcome == Outcome::Refused && !before.subjects.table.empty() && writes() == writesBefore)
      main.history.KeepImage(id, writesBefore, std::move(before));
    main.ActionFinished();
    return outcome;
  }
  entry.changes = CompareImages(before, after);
  main.history.KeepImage(id, writesAfter, std::move(after));
  entry.scopeAfter = main.Checks().Scope();
  entry.abiturTabAfter = main.abiturTabVisible;
  // An action that changed no value leaves no step that would undo nothing.
  if (!entry.changes.empty() || entry.scopeBefore != entry.scopeAfter || entry.abiturTabBefore != entry.abiturTabAfter)
    main.history.Record(std::move(entry));
  main.ActionFinished();
  return outcome;
}

namespace {

// Whether the subject rows still hold what the side being left wrote there. Writes the history
// does not record (a grade typed on the Abitur page, an edit from outside) would otherwise be
// written over with values older than them.
bool unchangedSince(Connection& connection, long long id, const UndoEntry& entry, ChangeSide side) {
  const TableImage now = CaptureTable(connection, "ABP_SchuelerFaecher", "Schueler_ID", id);
  const bool toBefore = side == ChangeSide::Before;
  for (const RowChange& change : entry.changes) {
    if (change.table != now.table) continue;
    const auto row =
        std::find_if(now.rows.begin(), now.rows.end(), [&](const auto& r) { return r.first == change.key; });
    const bool expected = toBefore ? change.after : change.before;
    bool same = (row != now.rows.end()) == expected;
    const std::vector<Value>& values = toBefore ? change.afterValues : change.beforeValues;
    for (size_t c = 0; same && expected && c < change.columns.size(); ++c) {
      const auto column = std::find(now.columns.begin(), now.columns.end(), change.columns[c]);
      same = column != now.columns.end() && row->second[static_cast<size_t>(column - now.columns.begin())] == values[c];
    }
    if (!same) return false;
  }
  return true;
}

// Writes one side of an entry back and shows the student as the file then holds him or her.
// changedSince is set when the file no longer holds what the other side left.
void restore(MainController& main, const UndoEntry& entry, ChangeSide side, const char* what, bool& changedSince) {
  TDM& dm = main.Data();
  const long long id = main.currentStudentId;
  try {
    dm.CancelSubjectRowEdit();
    Dataset& rows = dm.qrySchuelerFaecher;
    const std::string fach = rows.recordCount() > 0 ? rows.asString("FachKrz") : "";
    if (!unchangedSince(dm.conABP, id, entry, side)) {
      changedSince = true;
      throw std::runtime_error(
          "Die Kurse wurden seitdem auf anderem Weg geändert (etwa Noten auf der Abiturseite). Damit nichts davon "
          "verloren geht, lassen sich die bisherigen Schritte nicht mehr rückgängig machen oder wiederholen.");
    }
    WriteChanges(dm.conABP, entry.changes, side);
    dm.RefreshStudents(id);
    dm.OpenStudentRows(id);
    dm.PrepareStudentChecks();
    if (!fach.empty()) rows.locate("FachKrz", Value(fach));
    ApplyRowLocks(dm);
    // The scope and the tab go back only where the action itself set them (copying, resetting);
    // a scope the student chose since then stays.
    const bool before = side == ChangeSide::Before;
    if (entry.scopeBefore != entry.scopeAfter) main.Checks().SetScope(before ? entry.scopeBefore : entry.scopeAfter);
    if (entry.abiturTabBefore != entry.abiturTabAfter)
      main.abiturTabVisible = before ? entry.abiturTabBefore : entry.abiturTabAfter;
    main.RunCheck();
  } catch (const std::exception&) {
    std::throw_with_nested(std::runtime_error(std::string(what) + " von \"" + entry.label +
                                              "\" ist fehlgeschlagen; die Datei ist unverändert."));
  }
}

// Undoes or redoes the entry; a history the file has left behind ends, the others stay.
Outcome step(MainController& main, const UndoEntry& entry, ChangeSide side, const char* what) {
  bool changedSince = false;
  const Outcome outcome = RunUserAction(main, [&] {
    restore(main, entry, side, what, changedSince);
    return Outcome::Done;
  });
  if (outcome == Outcome::Failed && changedSince) main.history.Clear();
  return outcome;
}

}  // namespace

Outcome Undo(MainController& main) {
  if (!main.history.CanUndo()) return Outcome::Refused;
  const Outcome outcome = step(main, main.history.NextUndo(), ChangeSide::Before, "Rückgängig machen");
  if (outcome == Outcome::Done) main.history.Undone();
  return outcome;
}

Outcome Redo(MainController& main) {
  if (!main.history.CanRedo()) return Outcome::Refused;
  const Outcome outcome = step(main, main.history.NextRedo(), ChangeSide::After, "Wiederholen");
  if (outcome == Outcome::Done) main.history.Redone();
  return outcome;
}

}  // namespace kesta
