/*
 * Turns a plan search result into German text and takes a proposal over into the file.
 * DescribeChange and SummaryOf only read the result. ApplySuggestion replays the proposal's moves
 * through the grid controller inside one undoable action. It then compares the checker's lists
 * with those the proposal's plan showed, and throws out of the action when a move or that
 * comparison fails.
 */
#include "control/Suggestion.h"

#include <stdexcept>

#include "control/GridController.h"
#include "control/MainController.h"
#include "control/MessageLists.h"
#include "control/UndoHistory.h"
#include "control/UserAction.h"
#include "storage/Vocabulary.h"

namespace kesta {

std::string DescribeChange(const CellChange& c) {
  // The long subject name is preferred; the short code stands in only when the name is empty.
  const std::string where = c.fachBez.empty() ? c.fachKrz : c.fachBez;
  // after and before are copies, so the begin-grade case can turn them into display text without
  // touching the change itself.
  std::string column, none, after = c.after, before = c.before;
  if (c.column == kAbiturCell) {
    column = "Abiturfach";
    none = "kein Abiturfach";
  } else if (c.column == kSequenceCell) {
    column = "Sprachenfolge";
    none = "keine";
  } else if (c.column == kBeginGradeCell) {
    column = "ab Jahrgang";
    none = "kein Eintrag";
    after = vocab::BeginGradeDisplay(after);
    before = vocab::BeginGradeDisplay(before);
  } else {
    // Any other column is a half-year numbered from 1, so column 3 reads kHalfYears[2].
    column = vocab::kHalfYears[c.column - 1].display;
    none = "nicht belegt";
  }
  std::string text = where + " " + column + ": " + (after.empty() ? none : after);
  // An empty before adds nothing, so a newly filled cell shows only its new value.
  if (!before.empty()) text += " statt " + before;
  return text;
}

std::string SummaryOf(const SearchResult& r) {
  // The cases are tried in order: no errors at all, fully repaired, repaired as far as the student
  // can, and otherwise the best plan found with why the search stopped.
  if (r.errorsBefore == 0) return "Die Laufbahn hat keine Fehler; es gibt nichts vorzuschlagen.";
  const size_t n = r.changes.size();
  const std::string changes = n == 1 ? "1 Änderung" : std::to_string(n) + " Änderungen";
  if (r.repaired()) return "Vorschlag: " + changes + ", danach keine Fehler.";
  const size_t u = r.unrepairable.size();
  const std::string schoolOnly = u == 1 ? "den übrigen Fehler kann nur die Schule beheben"
                                        : "die übrigen " + std::to_string(u) + " Fehler kann nur die Schule beheben";
  // With no changes at all, every remaining error is one only the school can clear, so the text
  // says the student can change nothing.
  if (r.repairedAsFarAsPossible())
    return n == 0 ? std::string(u == 1 ? "Diesen Fehler" : "Diese Fehler") +
                        " kann nur die Schule beheben (Gründe unten); selbst ändern lässt sich daran nichts."
                  : "Vorschlag: " + changes + "; " + schoolOnly + " (Gründe unten).";
  // A cancel is reported ahead of a timeout when both flags are set; when neither is set, the
  // locked fields left no error-free plan.
  const std::string why = r.cancelled  ? "Die Suche wurde abgebrochen"
                          : r.timedOut ? "In der Zeit für die Suche wurde kein fehlerfreier Plan gefunden"
                                       : "Ohne gesperrte Felder zu ändern, lässt sich kein fehlerfreier Plan erreichen";
  std::string text = why + "; bester gefundener Plan: " + changes + ", danach noch " + std::to_string(r.errorsAfter) +
                     " von " + std::to_string(r.errorsBefore) + " Fehlern.";
  if (u > 0)
    text += " Darunter " + std::string(u == 1 ? "einer, den" : "welche, die") +
            " nur die Schule beheben kann (Gründe unten).";
  return text;
}

namespace {

// One move of a proposal through the grid, as the student would make it.
Outcome replayMove(GridController& grid, const PlanMove& move) {
  switch (move.kind) {
    case PlanMove::Kind::Click:
      // A click cycles the cell once per count, so clicks 2 steps two values on; the first outcome
      // other than Done is returned at once and the later clicks are not made.
      for (int k = 0; k < move.clicks; ++k) {
        const Outcome o = move.column == kAbiturCell ? grid.CycleAbiturFach(move.fachKrz)
                                                     : grid.CycleCourseType(move.fachKrz, move.column);
        if (o != Outcome::Done) return o;
      }
      return Outcome::Done;
    case PlanMove::Kind::Delete:
      // The column number is mapped to the grid column the delete key acts on; any column other
      // than the sequence or begin-grade one is taken as a course-type column.
      return grid.DeleteKey(move.column == kSequenceCell     ? GridColumn::Sprachenfolge
                            : move.column == kBeginGradeCell ? GridColumn::BeginnJg
                                                             : CourseTypeColumn(move.column),
                            move.fachKrz);
    case PlanMove::Kind::Pick:
      // Only the sequence column picks a sequence; every other column picks a begin grade from the
      // move's code.
      return move.column == kSequenceCell ? grid.PickSequence(move.fachKrz, move.code)
                                          : grid.PickBeginGrade(move.fachKrz, move.code);
  }
  // Reached only for a kind value outside the listed ones.
  return Outcome::Refused;
}

}  // namespace

Outcome ApplySuggestion(MainController& main, GridController& grid, const SearchResult& proposal) {
  // A proposal without changes is refused before any action or transaction starts.
  if (proposal.changes.empty()) return Outcome::Refused;
  // The promised lists are taken from the searched plan before anything is replayed, so the file's
  // check can be compared against them afterwards.
  const MessageLists promised = ListsOf(proposal.plan.Messages());
  return RunUndoableAction(main, "Vorschlag übernehmen", [&] {
    // The moves are replayed, not the changes; a throw inside the action ends it as failed, and
    // the message names the subject of the refused move.
    for (const PlanMove& move : proposal.moves)
      if (replayMove(grid, move) != Outcome::Done)
        throw std::runtime_error("Der Vorschlag ließ sich nicht übernehmen: ein Feld von \"" + move.fachKrz +
                                 "\" ist gesperrt. Es wurde nichts geändert.");
    // Even when every move is accepted, the grid's cascades could leave other messages than the
    // plan held in memory; any difference throws, so nothing stays changed.
    if (!(main.Checks().View().lists == promised))
      throw std::runtime_error("Der Vorschlag hätte andere Meldungen ergeben als angezeigt. Es wurde nichts geändert.");
    return Outcome::Done;
  });
}

}  // namespace kesta
