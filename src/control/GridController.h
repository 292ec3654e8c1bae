#pragma once
#include <string>

#include "control/ActionOutcome.h"
#include "control/CellOffers.h"
#include "control/GridColumns.h"

namespace kesta {

class MainController;
class TDM;

// The logic of the course-plan grid: one method per user action. Rows are named by FachKrz;
// each action makes that row current, applies its locks, and runs as one transaction (change,
// post with the cascades, time stamp, check, stored counts and message rows). A failing action
// rolls back, re-reads the rows, shows its error box and returns Outcome::Failed. Every stored
// action is recorded in the undo history; Reason() tells why an action was refused. A FachKrz the
// student has no visible row of, or a half-year outside 1..6, throws std::invalid_argument.
class GridController {
 public:
  explicit GridController(MainController& main);

  // Right click or left double click on the course-type cell of half-year 1..6: steps the course
  // type along the cell's offer. Refused silently when the cell is locked.
  Outcome CycleCourseType(const std::string& fachKrz, int halfYear);
  // Right click or left double click on the Abitur cell: steps the Abitur-subject number.
  // Refused silently when the cell is locked.
  Outcome CycleAbiturFach(const std::string& fachKrz);
  // Left click on the remove column: asks "Kursbelegungen für … entfernen?"; on Yes clears the
  // unlocked course types (not EF.1 of German and mathematics), the Abitur number and the points.
  Outcome RemoveChoices(const std::string& fachKrz);
  // Delete or Backspace in a column: clears a course type, the language sequence or the begin
  // grade (also a locked begin grade). Refused with the key block set in every other case.
  Outcome DeleteKey(GridColumn column, const std::string& fachKrz);
  // A code picked in the language-sequence list ("-" = none). Refused while the field is locked
  // (the list is not offered then); std::invalid_argument for a code the list does not hold.
  Outcome PickSequence(const std::string& fachKrz, const std::string& code);
  // A code picked in the begin-grade list ("-" = none, "10" shown "EF"). Refused while locked;
  // std::invalid_argument for a code the list does not hold.
  Outcome PickBeginGrade(const std::string& fachKrz, const std::string& code);
  // The grid's current cell changed: a pending edit of the subject rows is posted and checked;
  // Refused when nothing was pending.
  Outcome CellChanged();
  // The current row changed while browsing: makes the row current and sets the read-only flags of
  // its fields from the cell states (Sprachenfolge, FS_BeginnJg, Kursart_E1..Q4, AbiturFach). The
  // drop-down lists belong to the sequence and begin-grade columns only while those are writable.
  // False when the student has no such row.
  bool ApplyRowReadOnly(const std::string& fachKrz);
  // The key-down step: true for the navigation keys, which clear the key block and move as usual;
  // false (the key is swallowed) for every other key, which sets the key block when refused and
  // cancels a pending edit in a locked course-type or sequence cell. GridKey::Delete runs DeleteKey.
  bool KeyAllowed(GridColumn column, GridKey key, const std::string& fachKrz);
  // The key-press step: Enter moves to the next subject row only while no key was refused.
  bool EnterMovesToNextRow() const { return !keyBlocked_; }
  // Why the last action or key was refused, or why a stored click left its cell empty, as one
  // German sentence for the message line; "" when it acted as asked (or the student said "No").
  const std::string& Reason() const { return reason_; }

  // The stepping rule on the current row, which must be in edit state: writes the entry of offer
  // that follows the field's current value (wrapping), with the advanced-course skip and the
  // supplementary course of history and social sciences. An empty offer clears the field.
  void StepValue(const std::string& field, const std::string& offer);
  // The default offer of the current row in half-year 1..6, narrowed by the school profile or,
  // without a profile offer, by the combination rules.
  std::string RefineOffer(const std::string& defaultOffer, int halfYear);
  // "Z" when the current row (history or social sciences) may take the supplementary course in
  // half-year 1..6, else "".
  std::string SupplementaryOffer(int halfYear);

 private:
  // Throws std::invalid_argument unless the student has a visible row of the subject; makes it current.
  void requireRow(const std::string& fachKrz);
  // The name of the current row's subject, for the undo history.
  std::string subjectName() const;
  // The reason of a locked cell of the subject, read from its row.
  std::string reasonFor(const std::string& fachKrz, GridColumn column);
  // Inside an action: makes the row current and applies its locks.
  void selectRow(const std::string& fachKrz);
  // What the offers of the current row depend on, as the data module holds it now.
  OfferContext offerContext();
  // Posts the row, stamps the time (when asked), runs the check and applies the new locks: Done.
  // When the edit changed no value it is cancelled instead and nothing is written: Refused.
  Outcome finishStep(bool touchTimestamp);

  MainController& main_;
  TDM& dm_;
  bool keyBlocked_ = false;
  std::string reason_;
};

}  // namespace kesta
