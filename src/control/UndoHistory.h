#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "control/ActionOutcome.h"
#include "control/StudentImage.h"

namespace kesta {

class MainController;

// One action the student can take back: what it changed in the student's rows and student row,
// and the check scope and Abitur-tab mark before and after it.
struct UndoEntry {
  std::string label;  // names the action in the footer's tooltips ("Hochschreiben EF.1 bis Q2.2")
  StudentChanges changes;
  std::string scopeBefore, scopeAfter;
  bool abiturTabBefore = false, abiturTabAfter = false;
};

// The actions of this run that can be undone and redone, newest last. Empty at every opening of
// a file; unlimited within a run. A new action drops what was undone before it; one that changed
// nothing is no new action and keeps it.
class UndoHistory {
 public:
  void Clear();
  void Record(UndoEntry entry);
  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < entries_.size(); }
  // The entry Undo or Redo would act on; only while CanUndo or CanRedo.
  const UndoEntry& NextUndo() const { return entries_[done_ - 1]; }
  const UndoEntry& NextRedo() const { return entries_[done_]; }
  // Moves the boundary after a successful undo or redo.
  void Undone() { --done_; }
  void Redone() { ++done_; }

  // The image the last recorded action left behind, kept with the file's write count of the
  // student's tables at that moment: while the count has not moved, it is what the file holds,
  // and the next action takes it as its before-image instead of reading it again.
  void KeepImage(long long studentId, std::uint64_t writes, StudentImage image);
  // Hands the kept image over (it is then no longer kept); false when it is not current.
  bool TakeImage(long long studentId, std::uint64_t writes, StudentImage& image);
  // The kept image while it is current (as TakeImage would hand it over), else null.
  const StudentImage* KeptImage(long long studentId, std::uint64_t writes) const;

 private:
  std::vector<UndoEntry> entries_;
  size_t done_ = 0;  // entries_[0 .. done_) are in effect
  // Kept undo image: the after-image of the last recorded action.
  // Keyed by: student and the summed write counts of ABP_SchuelerFaecher and ABP_Schueler.
  // Invalidated by: any write to either table or a rollback (the counts move), another student,
  // Clear, and handing it over.
  struct Kept {
    long long studentId = -1;
    std::uint64_t writes = 0;
    StudentImage image;
  } kept_;
};

// Runs a user action like RunUserAction and, when it is Done, records under label what it changed
// in the student's rows and student row. The before-image is read inside the action's own
// transaction, so recording adds no commit. Every action that changes the student's rows goes
// through here (grid, footer, taking over a proposed plan). Run inside another action's
// transaction it records nothing of its own: the outer action is what the student undoes.
Outcome RunUndoableAction(MainController& main, const std::string& label, const std::function<Outcome()>& action);

// Takes back the newest action (Redo: does the next undone one again) as one transaction: the
// rows and the student row get exactly the values of that side, the scope and the Abitur tab
// follow where the action had set them, and the check runs. Refused when there is nothing to undo (redo). A failure
// rolls back, shows an error box that names the action, keeps the history and returns Outcome::Failed. When the
// subject rows no longer hold what that side left (something the history does not record wrote them since), it
// fails the same way without writing, and the history ends.
Outcome Undo(MainController& main);
// The message-line texts of a refused undo or redo.
inline const char* const kNothingToUndo = "Es gibt nichts rückgängig zu machen.";
inline const char* const kNothingToRedo = "Es gibt nichts zu wiederholen.";
Outcome Redo(MainController& main);

}  // namespace kesta
