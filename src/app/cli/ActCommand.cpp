/*
 * Runs the act command, which replays grid and footer actions on one student's plan as the window
 * would and then prints the check and the student's rows. Act parses every action and rejects a
 * backwards copy range before any file is opened. The session then opens with checkAgainstFile as
 * its refusal hook, so unknown subjects or list codes stop the run before any action is carried
 * out. perform sends each action to the GridController, FooterController or MainController,
 * queueing a Yes answer for those that ask for confirmation, and reasonOf picks the message-line
 * text for the outcome. Output is the CheckJson object with rows added, or PrintCheck followed by
 * a fixed-width table.
 */
#include <iomanip>
#include <iostream>
#include <set>

#include "app/cli/ActActions.h"
#include "app/cli/CheckOutput.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliSession.h"
#include "control/FooterController.h"
#include "control/GridController.h"
#include "control/UndoHistory.h"
#include "storage/FailureText.h"
#include "storage/Vocabulary.h"

namespace kesta::cli {

namespace {

const char* const kUsage =
    "Aufruf: kesta-cli act DATEI [--student ID] [AKTION ...] [--json]\n"
    "Aktionen, der Reihe nach wie im Programm:\n"
    "  click:SPALTE:FACH   Rechtsklick, SPALTE E1 E2 Q1 Q2 Q3 Q4 oder AF\n"
    "  del:SPALTE:FACH     Entf-Taste, SPALTE E1 .. Q4, SF (Sprachenfolge) oder JG (ab Jg.)\n"
    "  pick:SF:FACH=WERT   Sprachenfolge wählen (\"-\" = kein Eintrag)\n"
    "  pick:JG:FACH=WERT   Beginnjahrgang wählen (\"10\" = EF, \"-\" = kein Eintrag)\n"
    "  remove:FACH         Kursbelegungen entfernen, mit Ja beantwortet\n"
    "  copy:VON:BIS        Hochschreiben (E1:Q4, E2:Q4 oder ein Bereich von... bis...)\n"
    "  clear:all | clear:q Löschen EF.1 bis Q2.2 oder Q1.1 bis Q2.2, mit Ja beantwortet\n"
    "  scope:E1 | scope:E2 | scope:G   Prüfung durchführen für\n"
    "  filter:on | filter:off  \"Nur belegte Fächer zeigen\" ein- oder ausschalten\n"
    "  undo | redo         letzte Aktion rückgängig machen oder wiederholen\n";

// Returns kBadInput so that callers can return its result directly.
int usageError(const std::string& problem) {
  std::cerr << "kesta-cli act: " << problem << "\n" << kUsage;
  return kBadInput;
}

// Refuses subjects the file does not offer and codes its lists do not hold, on the file the
// session has just opened and before any action is carried out.
std::optional<int> checkAgainstFile(TDM& dm, const std::vector<ActAction>& actions) {
  std::set<std::string> subjects;
  // Collects every FachKrz the file's subject query offers.
  for (dm.qryFaecher.first(); !dm.qryFaecher.eof(); dm.qryFaecher.next())
    subjects.insert(dm.qryFaecher.asString("FachKrz"));
  for (const ActAction& a : actions) {
    // Actions without a subject, such as copy or clear, skip this check.
    if (!a.fach.empty() && !subjects.count(a.fach))
      return usageError("\"" + a.text + "\": das Fach \"" + a.fach + "\" gibt es in dieser Datei nicht");
    if (a.kind != ActAction::Kind::Pick) continue;
    // Only pick actions carry a list code: JG codes are looked up in BeginGrades, and SF codes
    // among the first members of LanguageSequenceList.
    bool known = a.column == "JG" ? dm.BeginGrades.Contains(a.value) : false;
    if (a.column == "SF")
      for (const auto& entry : vocab::LanguageSequenceList()) known = known || entry.first == a.value;
    if (!known) return usageError("\"" + a.text + "\": \"" + a.value + "\" steht nicht in der Auswahlliste");
  }
  return std::nullopt;
}

GridColumn columnOf(const std::string& code) {
  if (code == "AF") return GridColumn::AbiturFach;
  if (code == "SF") return GridColumn::Sprachenfolge;
  if (code == "JG") return GridColumn::BeginnJg;
  // Any other code is a half-year, and FindHalfYear's result is dereferenced unchecked; this
  // relies on the parser having let through only E1 to Q4 here.
  return CourseTypeColumn(vocab::FindHalfYear(code)->number);
}

Outcome perform(const ActAction& a, GridController& grid, FooterController& footer, MainController& main,
                ScriptedPrompter& prompter) {
  using Kind = ActAction::Kind;
  switch (a.kind) {
    case Kind::Click:
      if (a.column == "AF") return grid.CycleAbiturFach(a.fach);
      // The half-year column is turned back into its half-year for CycleCourseType.
      return grid.CycleCourseType(a.fach, HalfYearOf(columnOf(a.column)));
    case Kind::Delete:
      return grid.DeleteKey(columnOf(a.column), a.fach);
    case Kind::Pick:
      return a.column == "SF" ? grid.PickSequence(a.fach, a.value) : grid.PickBeginGrade(a.fach, a.value);
    case Kind::Remove:
      // remove and clear ask for confirmation, so exactly one Yes is queued; Act empties the queue
      // after every action so that a leftover answer cannot reach a later prompt.
      prompter.answers = {Prompter::Answer::Yes};
      return grid.RemoveChoices(a.fach);
    case Kind::Copy:
      // E1 to Q4 and E2 to Q4 use the footer's fixed Hochschreiben ranges; every other pair goes
      // through CopyVonBis.
      if (a.value == "E1" && a.bis == "Q4") return footer.Hochschreiben(FooterController::CopyRange::EF1BisQ22);
      if (a.value == "E2" && a.bis == "Q4") return footer.Hochschreiben(FooterController::CopyRange::EF2BisQ22);
      return footer.CopyVonBis(a.value, a.bis);
    case Kind::Clear:
      prompter.answers = {Prompter::Answer::Yes};
      return footer.Loeschen(a.value == "all" ? FooterController::ResetRange::EF1BisQ22
                                              : FooterController::ResetRange::Q11BisQ22);
    case Kind::Scope:
      main.ChooseScope(a.value);
      // Scope and filter changes always report Done.
      return Outcome::Done;
    case Kind::Filter:
      main.ShowOnlyChosen(a.value == "on");
      return Outcome::Done;
    case Kind::Undo:
      return Undo(main);
    case Kind::Redo:
      return Redo(main);
  }
  // Reached only for a kind value outside the enumeration.
  return Outcome::Refused;
}

// Why an action was refused or left its cell as it was: the text the window's message line shows.
std::string reasonOf(const ActAction& a, Outcome outcome, const GridController& grid, const FooterController& footer) {
  using Kind = ActAction::Kind;
  switch (a.kind) {
    case Kind::Click:
    case Kind::Delete:
    case Kind::Pick:
    case Kind::Remove:
      // The grid's Reason reflects the grid call just made by perform.
      return grid.Reason();
    case Kind::Copy:
    case Kind::Clear:
      return footer.Reason();
    case Kind::Undo:
      // Undo and redo have a text only when refused; otherwise they return an empty string.
      return outcome == Outcome::Refused ? kNothingToUndo : "";
    case Kind::Redo:
      return outcome == Outcome::Refused ? kNothingToRedo : "";
    case Kind::Scope:
    case Kind::Filter:
      break;
  }
  return "";
}

// Grid order of the half-years, also used to build the Kursart_ column names.
const char* const kRowColumns[] = {"E1", "E2", "Q1", "Q2", "Q3", "Q4"};

// The student's rows in grid order, with everything stored in the cells.
void openStudentRows(Dataset& rows, long long studentId) {
  // Uses its own dataset with TDM's student-rows SQL, bound to the student id under :ID.
  rows.setSql(TDM::StudentRowsSql());
  rows.setParam(":ID", Value(studentId));
  rows.open();
}

nlohmann::json textOrNull(const Value& v) {
  // Unlike the abitur command's helper, this one also turns an empty string into JSON null.
  return v.isNull() || v.asString().empty() ? nlohmann::json(nullptr) : nlohmann::json(v.asString());
}

nlohmann::json RowsJson(TDM& dm, long long studentId) {
  nlohmann::json out = nlohmann::json::array();
  Dataset rows(dm.conABP);
  openStudentRows(rows, studentId);
  for (rows.first(); !rows.eof(); rows.next()) {
    nlohmann::json r;
    r["FachKrz"] = rows.asString("FachKrz");
    for (const char* hy : kRowColumns) r[hy] = textOrNull(rows.value(std::string("Kursart_") + hy));
    // AF is written as an integer, or null when the cell is null.
    r["AF"] = rows.isNull("AbiturFach") ? nlohmann::json(nullptr) : nlohmann::json(rows.asInt("AbiturFach"));
    r["SF"] = textOrNull(rows.value("Sprachenfolge"));
    r["JG"] = textOrNull(rows.value("FS_BeginnJg"));
    out.push_back(r);
  }
  return out;
}

void PrintRows(std::ostream& out, TDM& dm, long long studentId) {
  // Empty cells print as "-" so the columns stay readable.
  auto cell = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
  // Column widths: 10 for the subject, 5 per half-year, 4 for AF and SF; JG comes last without
  // padding.
  out << "\nKursplan\n" << std::left << std::setw(10) << "Fach";
  for (const char* hy : kRowColumns) out << std::setw(5) << hy;
  out << std::setw(4) << "AF" << std::setw(4) << "SF"
      << "JG\n";
  Dataset rows(dm.conABP);
  openStudentRows(rows, studentId);
  for (rows.first(); !rows.eof(); rows.next()) {
    out << std::setw(10) << rows.asString("FachKrz");
    for (const char* hy : kRowColumns) out << std::setw(5) << cell(rows.asString(std::string("Kursart_") + hy));
    out << std::setw(4) << cell(rows.asString("AbiturFach")) << std::setw(4) << cell(rows.asString("Sprachenfolge"))
        << cell(rows.asString("FS_BeginnJg")) << "\n";
  }
}

}  // namespace

int Act(const std::vector<std::string>& args, platform::Env& env) {
  FileArgs a;
  std::string problem;
  if (!ParseFileArgs(args, a, false, problem)) return usageError(problem);
  std::vector<ActAction> actions;
  for (const std::string& text : a.rest) {
    auto action = ParseActAction(text, problem);
    if (!action) return usageError(problem);
    // A backwards copy range ends the whole command before the file is opened, so no earlier
    // action runs either.
    if (action->kind == ActAction::Kind::Copy && !FooterController::RangeInOrder(action->value, action->bis)) {
      // The range dialog refuses it and stays open; here nothing is done at all.
      std::cerr << "Falsche Angaben\n";
      return kBadInput;
    }
    actions.push_back(*action);
  }
  CliSession session(env, true);
  try {
    // The hook runs on the freshly opened file; a value it returns becomes the command's exit
    // code.
    const auto refuse = [&actions](TDM& dm) { return checkAgainstFile(dm, actions); };
    if (auto failed = session.Open(a, std::nullopt, refuse)) return *failed;
    MainController& main = *session.main;
    GridController grid(main);
    FooterController footer(main);
    // Counts the actions that reported Done, which the failure message below reports as already in
    // the file.
    size_t stored = 0;
    for (const ActAction& action : actions) {
      const Outcome outcome = perform(action, grid, footer, main, session.prompter);
      session.prompter.answers.clear();
      // Failed stops at once; the actions after it are never performed.
      if (outcome == Outcome::Failed) {
        // The box speaks of this action only; the ones before it are in the file.
        if (stored > 0)
          std::cerr << "kesta-cli act: " << action.text << " wurde nicht gespeichert; die " << stored
                    << " Aktion(en) davor sind in der Datei gespeichert, die folgenden wurden nicht ausgeführt.\n";
        return kFileRefused;
      }
      // Only Done counts; a refused action changes nothing.
      if (outcome == Outcome::Done) ++stored;
      // The reason is the window's message-line text for the same refusal.
      const std::string reason = reasonOf(action, outcome, grid, footer);
      // A refused action prints "nichts geändert" plus any reason; other outcomes print only a
      // non-empty reason.
      if (outcome == Outcome::Refused) {
        std::cerr << "kesta-cli act: " << action.text << ": nichts geändert";
        if (!reason.empty()) std::cerr << " (" << reason << ")";
        std::cerr << "\n";
      } else if (!reason.empty()) {
        std::cerr << "kesta-cli act: " << action.text << ": " << reason << "\n";
      }
    }
    const long long id = main.currentStudentId;
    if (a.json) {
      // The rows are added under "rows" in the check object, next to the check's own keys.
      nlohmann::json j = CheckJson(main.Checks(), id);
      j["rows"] = RowsJson(*session.dm, id);
      std::cout << j.dump(1) << "\n";
    } else {
      PrintCheck(std::cout, main.Checks().View());
      PrintRows(std::cout, *session.dm, id);
    }
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli: " << FailureText(e, a.file, env) << "\n";
    return kFileRefused;
  }
  return kOk;
}

}  // namespace kesta::cli
