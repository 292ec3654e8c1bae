/*
 * Tests the command-line "act" command, which replays grid actions (click, del, pick, remove,
 * copy, clear, scope, filter, undo, redo) on a planning file and then reports like "check" does.
 * stored() reads back the counts row and the message rows saved for student 7, act() runs the
 * command with --json and parses its output, and row() picks one subject's grid row out of that
 * JSON. The tests compare act's result with a fresh check and check the order of actions and the
 * contents of rows. They also cover the filter switch, refusal of bad input with exit code 2
 * before any byte changes, a failing write (exit 1) that keeps the stored result, and a stored
 * invalid points value that blocks nothing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "storage/Dataset.h"
#include "support/PlanningFiles.h"
#include "support/StudentDescription.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// Student ID 7 is hard-coded in the queries of stored(), so the fixture's id must stay 7.
const std::string kStudent = StudentDescription::Lena().id(7);

// What the last check stored for the student: the counts and every message row.
std::string stored(const std::string& file) {
  // Each call opens its own connection after the CLI run has ended, so the result reflects the
  // file as that run left it.
  auto c = OpenPlanningFile(file);
  Dataset q(*c);
  // Folds the six course counts, six hour counts, both sums and the check phase into one
  // slash-separated string, so a single string comparison covers all of them.
  q.setSql(
      "select AnzK_E1||'/'||AnzK_E2||'/'||AnzK_Q1||'/'||AnzK_Q2||'/'||AnzK_Q3||'/'||AnzK_Q4||'/'||"
      "AnzS_E1||'/'||AnzS_E2||'/'||AnzS_Q1||'/'||AnzS_Q2||'/'||AnzS_Q3||'/'||AnzS_Q4||'/'||"
      "AnzK_Summe||'/'||AnzS_Summe||'/'||PruefPhase as Z "
      "from ABP_Schueler where ID=7");
  q.open();
  std::string out = q.asString("Z");
  Dataset m(*c);
  // The full ordering by group, sort key and code makes the row order deterministic, so equal
  // tables always give equal strings.
  m.setSql(
      "select Fehlercode, Fehlergruppe, Sortierung, Fehlertext from ABP_SchuelerFehlermeldungen where Schueler_ID=7 "
      "order by Fehlergruppe, Sortierung, Fehlercode");
  m.open();
  for (m.first(); !m.eof(); m.next())
    out += "\n" + m.asString("Fehlercode") + " " + m.asString("Fehlergruppe") + " " + m.asString("Sortierung") + " " +
           m.asString("Fehlertext");
  return out;
}

// On empty output "{}" is parsed instead, so a failed run does not also throw here; the EXPECT_EQ
// has already recorded the failure with the actions and stderr.
nlohmann::json act(const std::string& file, const std::string& actions) {
  std::string out, err;
  EXPECT_EQ(RunCli("act " + ShellQuote(file) + " " + actions + " --json", &out, &err), 0) << actions << "\n" << err;
  return nlohmann::json::parse(out.empty() ? "{}" : out);
}

// Returns a pointer into j, valid only while j lives, or nullptr when no row has that FachKrz;
// callers that dereference without a check rely on the row existing.
const nlohmann::json* row(const nlohmann::json& j, const std::string& fach) {
  for (const auto& r : j["rows"])
    if (r["FachKrz"] == fach) return &r;
  return nullptr;
}

}  // namespace

// After every action the file holds what a fresh check of it stores and shows.
TEST(ActCommand, EveryActionLeavesWhatAFreshCheckStores) {
  // Each action works on the file the previous one left, so the order matters; "scope:G" changes
  // the reported scope for the actions after it, and the list covers every action kind that
  // changes data.
  const char* const actions[] = {
      "click:Q1:CH", "click:Q1:BI", "click:AF:BI", "del:Q4:SW", "del:SF:F", "pick:SF:F=2", "pick:JG:F=10",
      "remove:PH",   "copy:E2:Q4",  "copy:Q1:Q2",  "clear:q",   "scope:G",  "click:E2:CH", "clear:all",
  };
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "s.kst", kStudent);
  for (const char* action : actions) {
    nlohmann::json j = act(file, action);
    const std::string afterAct = stored(file);
    // The fresh check must use the scope act reports: G once act says G, otherwise E1; before
    // "scope:G" runs, this picks E1.
    const std::string scope = j["scope"] == "G" ? "G" : "E1";
    std::string out, err;
    ASSERT_EQ(RunCli("check " + ShellQuote(file) + " --scope " + scope + " --json", &out, &err), 0) << err;
    nlohmann::json fresh = nlohmann::json::parse(out);
    // The check ran after afterAct was read, so equality shows the check stored exactly what act
    // had already stored.
    EXPECT_EQ(stored(file), afterAct) << action;
    // Scope is left out of these keys because it was used above to choose the check's --scope.
    for (const char* key : {"heading", "range", "messages", "courses", "hours", "creditable", "annualHours", "errors"})
      EXPECT_EQ(j[key], fresh[key]) << action << ": " << key;
  }
}

TEST(ActCommand, ActionsRunInOrderAndTheRowsShowTheCells) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "s.kst", kStudent);
  // Actions run left to right in one process; the expected CH row shows the three Q1 clicks ending
  // at LK, with that type also filling Q2 to Q4, and the final del empties PH in Q1.
  nlohmann::json j = act(file, "click:Q1:CH click:Q1:CH click:Q1:CH click:Q4:GE del:Q1:PH");
  ASSERT_NE(row(j, "CH"), nullptr);
  EXPECT_EQ(*row(j, "CH"), nlohmann::json::parse(R"({"FachKrz":"CH","E1":null,"E2":null,"Q1":"LK","Q2":"LK","Q3":"LK",
                                                 "Q4":"LK","AF":null,"SF":null,"JG":null})"));
  // The JSON keeps the grid's value types: AF comes as the number 1, while SF and JG come as the
  // strings "1" and "5", so these comparisons must use those types.
  EXPECT_EQ((*row(j, "E"))["AF"], 1);
  EXPECT_EQ((*row(j, "E"))["SF"], "1");
  EXPECT_EQ((*row(j, "E"))["JG"], "5");
  // Deleting PH's Q1 course leaves Q2 empty as well, as the next expectation requires.
  EXPECT_EQ((*row(j, "PH"))["Q1"], nullptr);
  EXPECT_EQ((*row(j, "PH"))["Q2"], nullptr);
  EXPECT_EQ(j["rows"].front()["FachKrz"], "D");  // grid order: Aufgabenfeld, Sortierung
  EXPECT_EQ(j["rows"].size(), 24u);

  std::string out, err;
  // Without --json act prints the text report; remove asks its confirmation question on stderr,
  // and the run still ends with exit code 0.
  ASSERT_EQ(RunCli("act " + ShellQuote(file) + " remove:KU", &out, &err), 0) << err;
  EXPECT_NE(err.find("Kursbelegungen für \"Kunst\" entfernen?"), std::string::npos) << err;
  EXPECT_NE(out.find("Ergebnisse der Prüfung für die Gesamtlaufbahn"), std::string::npos) << out;
  // The text grid shows a dash in each of the nine columns of the removed subject's row.
  EXPECT_NE(out.find("KU        -    -    -    -    -    -    -   -   -"), std::string::npos) << out;
  // An act run without actions only reports the current state, which reads back the effect of the
  // removal.
  ASSERT_EQ(RunCli("act " + ShellQuote(file) + " --json", &out, &err), 0) << err;
  EXPECT_EQ((*row(nlohmann::json::parse(out), "KU"))["E1"], nullptr);
}

// "Nur belegte Fächer zeigen" can be switched as in the window; with it on, deleting the last
// course of a subject hides its row, and the counts and undo still follow the file.
TEST(ActCommand, TheFilterSwitchReplaysTheWindowState) {
  TempDir dir;
  // The plan has D and M in all six half-years, BI only in EF.1 and GE in EF.1 and EF.2.
  const std::string file = MakePlanningFile(dir.path(), "s.kst", R"({"base":"gy-g9","students":[{"ID":7,"Name":"A",
      "Vorname":"B","PruefOrdnung":"APO-GOSt(C)10/G9",
      "plan":{"D":"S S S S S S","M":"S S S S S S","BI":"S - - - - -","GE":"S S - - - -"}}]})");
  // EF.1 starts with D, M, BI and GE, four courses; deleting BI in EF.1 leaves 3, which is what
  // the check of the file stored.
  const nlohmann::json deleted = act(file, "filter:on del:E2:GE del:Q4:M del:E1:BI");
  std::string out, err;
  ASSERT_EQ(RunCli("check " + ShellQuote(file) + " --json", &out, &err), 0) << err;
  EXPECT_EQ(deleted["courses"], nlohmann::json::parse(out)["courses"]);
  EXPECT_EQ(deleted["courses"][0], 3);
  // GE's last course is in EF.1, so deleting it hides GE's row under the filter; undo brings it
  // back, and with the filter off the row shows "S" again and EF.1 counts D, M and GE, again 3.
  const nlohmann::json undone = act(file, "filter:on del:E1:GE undo filter:off");
  EXPECT_EQ((*row(undone, "GE"))["E1"], "S");
  EXPECT_EQ(undone["courses"][0], 3);
}

// Malformed actions, unknown subjects and refused ranges end before anything is written.
TEST(ActCommand, RefusesBadActionsBeforeChangingTheFile) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "s.kst", kStudent);
  // An empty action list brings the file to the state any act run leaves, so the byte comparison
  // below catches only writes by the refused runs.
  act(file, "");
  const std::string before = FileBytes(file);
  struct Case {
    const char* actions;
    const char* message;
  } cases[] = {
      {"click:Q5:D", "unbekannte Spalte"},
      {"click:Q1:D bogus", "unbekannte Aktion"},
      {"del:AF:D", "unbekannte Spalte"},
      {"pick:SF:F", "FACH=WERT"},
      {"copy:Q4:Q4", "copy:VON:BIS"},
      {"clear:E1", "clear:all"},
      {"scope:Q1", "scope:E1"},
      {"filter:an", "filter:on"},
      {"click:Q1:D click:Q1:XX", "\"XX\" gibt es in dieser Datei nicht"},
      {"pick:JG:F=12", "steht nicht in der Auswahlliste"},
      {"pick:SF:F=9", "steht nicht in der Auswahlliste"},
      {"click:Q1:D copy:Q1:Q1", "Falsche Angaben"},
  };
  // Several cases begin with a valid action before the bad one; unchanged bytes show the whole
  // list is refused before the first action runs.
  for (const Case& c : cases) {
    std::string out, err;
    // Exit code 2 marks refused input, unlike 1 for an action that fails while it runs.
    EXPECT_EQ(RunCli("act " + ShellQuote(file) + " " + c.actions, &out, &err), 2) << c.actions;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.actions << "\n" << err;
    EXPECT_EQ(FileBytes(file), before) << c.actions;
  }
}

TEST(ActCommand, AFailingActionEndsWithItsErrorAndKeepsTheFile) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "s.kst", kStudent);
  {
    // Installs a trigger that aborts every update of the BI row; the block closes this connection
    // before the CLI opens the file.
    auto c = OpenPlanningFile(file);
    c->execute(
        "create trigger refuse before update on ABP_SchuelerFaecher when new.FachKrz='BI' "
        "begin select raise(abort, 'gesperrt durch Test'); end");
  }
  // Runs an empty act first so the stored baseline matches what the failing run would have to
  // keep.
  act(file, "");
  const std::string before = stored(file);
  std::string out, err;
  // The first action hits the trigger; exit code 1 and the trigger's message show the run stops at
  // that error.
  EXPECT_EQ(RunCli("act " + ShellQuote(file) + " click:Q1:BI click:Q1:CH", &out, &err), 1);
  EXPECT_NE(err.find("gesperrt durch Test"), std::string::npos) << err;
  EXPECT_EQ(stored(file), before);
  ASSERT_EQ(RunCli("act " + ShellQuote(file) + " --json", &out, &err), 0) << err;
  EXPECT_EQ((*row(nlohmann::json::parse(out), "CH"))["Q1"], nullptr);  // the second action never ran
}

// A counsellor's typing error in BLL_Punkte blocks no action: each stores what it stores for a
// student with a sound value, and the student is told once per run.
TEST(ActCommand, AStoredInvalidPointsValueBlocksNoAction) {
  // The same student as the sound file, only with BLL_Punkte stored as 16.
  const std::string badStudent = StudentDescription::Lena().id(7).student(R"({"BLL_Punkte":16})");
  const char* const actions[] = {"click:Q1:BI", "del:Q4:SW",  "pick:SF:F=-", "pick:JG:F=10",
                                 "remove:KU",   "copy:E1:Q4", "clear:q",     "click:AF:SW"};
  // Counts occurrences of part in text; restarting the search one character after each hit also
  // counts overlapping ones.
  auto times = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  TempDir dir;
  std::string all;
  for (const char* action : actions) {
    // Both files are made anew for every action, so each action starts from the same plan in both.
    const std::string sound = MakePlanningFile(dir.path(), "sound.kst", kStudent);
    const std::string bad = MakePlanningFile(dir.path(), "bad.kst", badStudent);
    std::string out, err;
    ASSERT_EQ(RunCli("act " + ShellQuote(bad) + " " + action + " --json", &out, &err), 0) << action << "\n" << err;
    // The grid rows from the file with the bad value must equal those from the sound file after
    // the same action.
    EXPECT_EQ(nlohmann::json::parse(out)["rows"], act(sound, action)["rows"]) << action;
    EXPECT_EQ(times(err, "Falsche Punktzahl: 16"), 1u) << action << "\n" << err;
    // The bad value must not make the run abort its writing.
    EXPECT_EQ(err.find("post aborted"), std::string::npos) << action;
    all += std::string(" ") + action;
  }
  const std::string bad = MakePlanningFile(dir.path(), "bad.kst", badStudent);
  std::string out, err;
  // All actions in one run: the points message still appears once, not once per action.
  ASSERT_EQ(RunCli("act " + ShellQuote(bad) + all, &out, &err), 0) << err;
  EXPECT_EQ(times(err, "Falsche Punktzahl: 16"), 1u) << err;
  EXPECT_EQ(Scalar(*OpenPlanningFile(bad), "select BLL_Punkte from ABP_Schueler"), "16");  // kept as stored
}
