#include "control/Suggestion.h"

#include <algorithm>
#include <stdexcept>

#include "control/GridController.h"
#include "control/MainController.h"
#include "control/UndoHistory.h"
#include "control/UserAction.h"
#include "storage/Vocabulary.h"

namespace kesta {

std::string DescribeChange(const CellChange& c) {
  const bool abitur = c.column == kAbiturCell;
  const std::string where = c.fachBez.empty() ? c.fachKrz : c.fachBez;
  const std::string column = abitur ? "Abiturfach" : vocab::kHalfYears[c.column - 1].display;
  const std::string none = abitur ? "kein Abiturfach" : "nicht belegt";
  const std::string after = c.after.empty() ? none : c.after;
  std::string text = where + " " + column + ": " + after;
  if (!c.before.empty()) text += " statt " + c.before;
  return text;
}

MessageLists ListsOf(const std::vector<CheckMessage>& messages) {
  std::vector<const CheckMessage*> sorted;
  for (const CheckMessage& m : messages) sorted.push_back(&m);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const CheckMessage* a, const CheckMessage* b) { return a->Sortierung < b->Sortierung; });
  MessageLists lists;
  for (const CheckMessage* m : sorted) {
    if (m->Gruppe == "B")
      lists.obligations.push_back(m->Text);
    else if (m->Gruppe == "S")
      lists.writtenObligations.push_back(m->Text);
    else if (m->Gruppe == "I")
      lists.information.push_back(m->Text);
  }
  return lists;
}

std::string SummaryOf(const SearchResult& r) {
  if (r.errorsBefore == 0) return "Die Laufbahn hat keine Fehler; es gibt nichts vorzuschlagen.";
  const size_t n = r.changes.size();
  const std::string changes = n == 1 ? "1 Änderung" : std::to_string(n) + " Änderungen";
  if (r.repaired()) return "Vorschlag: " + changes + ", danach keine Fehler.";
  const std::string why = r.cancelled  ? "Die Suche wurde abgebrochen"
                          : r.timedOut ? "In der Zeit für die Suche wurde kein fehlerfreier Plan gefunden"
                                       : "Ohne gesperrte Felder zu ändern, lässt sich kein fehlerfreier Plan erreichen";
  return why + "; bester gefundener Plan: " + changes + ", danach noch " + std::to_string(r.errorsAfter) + " von " +
         std::to_string(r.errorsBefore) + " Fehlern.";
}

Outcome ApplySuggestion(MainController& main, GridController& grid, const SearchResult& proposal) {
  if (proposal.changes.empty()) return Outcome::Refused;
  const MessageLists promised = ListsOf(proposal.plan.Messages());
  return RunUndoableAction(main, "Vorschlag übernehmen", [&] {
    for (const PlanClick& click : proposal.clicks) {
      for (int k = 0; k < click.clicks; ++k) {
        const Outcome o = click.column == kAbiturCell ? grid.CycleAbiturFach(click.fachKrz)
                                                      : grid.CycleCourseType(click.fachKrz, click.column);
        if (o != Outcome::Done)
          throw std::runtime_error("Der Vorschlag ließ sich nicht übernehmen: ein Feld von \"" + click.fachKrz +
                                   "\" ist gesperrt. Es wurde nichts geändert.");
      }
    }
    const CheckView& view = main.Checks().View();
    const MessageLists now{view.obligations, view.writtenObligations, view.information};
    if (!(now == promised))
      throw std::runtime_error("Der Vorschlag hätte andere Meldungen ergeben als angezeigt. Es wurde nichts geändert.");
    return Outcome::Done;
  });
}

}  // namespace kesta
