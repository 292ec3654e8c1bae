#pragma once
#include <string>
#include <vector>

#include "control/ActionOutcome.h"

namespace kesta {

class MainController;
class TDM;

// The footer's two buttons acting on all of the student's subjects: "Hochschreiben" (copying
// choices forward) with its range box and range dialog, and "Löschen" (resetting choices) with
// its range box. Each action is one transaction including the check; a failing action rolls
// back, re-reads the rows, shows its error box and returns Outcome::Failed.
class FooterController {
 public:
  // Items of the copy range box, in box order.
  enum class CopyRange { EF1BisQ22, EF2BisQ22, VonBis };
  // Items of the reset range box, in box order.
  enum class ResetRange { EF1BisQ22, Q11BisQ22 };

  explicit FooterController(MainController& main);

  // The texts of the copy range box ("EF.1 bis Q2.2" preselected, "EF.2 bis Q2.2", "von... bis...").
  static const std::vector<std::string>& CopyRangeItems();
  // The texts of the reset range box ("EF.1 bis Q2.2" preselected, "Q1.1 bis Q2.2").
  static const std::vector<std::string>& ResetRangeItems();
  // The range dialog's lists: display texts with codes ("EF.1"/"E1" .. "Q2.1"/"Q3", "EF.2"/"E2" .. "Q2.2"/"Q4").
  static const std::vector<std::pair<std::string, std::string>>& VonItems();
  static const std::vector<std::pair<std::string, std::string>>& BisItems();

  // "Hochschreiben" with the first or second item of the range box: copies and sets the scope to
  // "G" (the first item also marks the Abitur tab visible). For VonBis use CopyVonBis.
  Outcome Hochschreiben(CopyRange range);
  // "Hochschreiben" after the range dialog closed with OK: remembers the range, copies, and sets
  // the scope to "G" when the end lies after EF.2, else "E1". Refused (with "Falsche Angaben")
  // for a range RangeValid refuses.
  Outcome CopyVonBis(const std::string& von, const std::string& bis);
  // The range dialog's OK: true when both codes are in their lists and the end lies after the
  // start; otherwise shows the error box "Falsche Angaben" and returns false (the dialog stays open).
  bool RangeValid(const std::string& von, const std::string& bis);
  // RangeValid without the box.
  static bool RangeInOrder(const std::string& von, const std::string& bis);
  // The range the dialog opens with: the last one used, "E1" to "Q4" at first.
  const std::string& RememberedVon() const { return von_; }
  const std::string& RememberedBis() const { return bis_; }

  // Copies the student's choices of half-year von forward up to bis (the data module's
  // CopyChoicesForward) and runs the check, all in one transaction; keeps the current row and
  // leaves the scope and the Abitur tab alone. std::invalid_argument for a range RangeInOrder refuses.
  Outcome CopyForward(const std::string& von, const std::string& bis);

  // Whether "Löschen" is enabled: only while every half-year may be changed.
  bool ResetEnabled() const;
  // "Löschen" with an item of the reset range box.
  Outcome Loeschen(ResetRange range);
  // Asks "Wirklich alle Belegungen von EF.1 bis Q2.2 zurücksetzen?" (with the introductory
  // phase) or "… von Q1.1 bis Q2.2 …" and on Yes resets the choices, sets the scope to "E1",
  // marks the Abitur tab hidden and checks. Refused while "Löschen" is disabled.
  Outcome ResetChoices(bool withIntroductoryPhase);
  // Why the last action was refused ("Löschen" disabled), or, after copying forward over Q-phase
  // choices, which it replaced and that Ctrl+Z takes them back; "" otherwise.
  const std::string& Reason() const { return reason_; }

 private:
  Outcome copyAndCheck(const std::string& von, const std::string& bis, const std::string& scope, bool abiturTab);
  // Inside an action: copies, returns to the current row and stamps the time when a choice changed.
  void copy(const std::string& von, const std::string& bis);

  MainController& main_;
  TDM& dm_;
  std::string von_ = "E1", bis_ = "Q4";
  std::string reason_;
};

}  // namespace kesta
