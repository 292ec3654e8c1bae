/*
 * Tests the reasons given when a grid cell is locked or a click is refused. Session loads a G9
 * student from a plan and extra tables; reason() first moves qrySchuelerFaecher to the subject and
 * then calls CellReason, which reads that current row, so the locate must come first. A table of
 * cases covers each lock kind and two open cells, another test drives the grid's click and delete
 * methods and reads Reason() after each, and the last one runs "act" with refusals, undo and redo
 * through the command line.
 */
#include <gtest/gtest.h>

#include "control/CellReasons.h"
#include "support/LoadedStudent.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// Test fixture: the inherited dm and grid come from LoadedStudent, built from a G9 description
// with the given plan and tables.
struct Session : LoadedStudent {
  Session(const std::string& plan, const std::string& tables)
      : LoadedStudent(StudentDescription::G9(plan).tables(tables)) {}
  std::string reason(const std::string& fach, GridColumn column) {
    // A failed locate records a failure naming the subject; CellReason would then read whatever
    // row is current.
    EXPECT_TRUE(dm.qrySchuelerFaecher.locate("FachKrz", Value(fach))) << fach;
    return CellReason(dm, dm.qrySchuelerFaecher, column);
  }
};

struct ReasonCase {
  const char* what;
  const char* plan;
  const char* tables;
  const char* fach;
  GridColumn column;
  const char* reason;  // "" = the cell is open
};

}  // namespace

// Every kind of lock of the cell-state table, and the grey Abitur and language cells, say why.
TEST(CellReasons, EveryLockNamesItsCause) {
  // Each case pairs a plan and extra table rows with the cell to ask about; the two open cases
  // expect an empty reason.
  const ReasonCase cases[] = {
      {"language without its sequence", R"({"L":"- - - - - -"})", "{}", "L", GridColumn::E1,
       "Latein: Bitte zuerst die Sprachenfolge in der Spalte \"Spr.-Folge\" wählen."},
      {"language begun too late for the upper stage", R"({"F":"- - - - - -"})",
       R"({"ABP_Faecher":[{"FachKrz":"F","StatistikKrz":"F"}]})", "F", GridColumn::Q1,
       "Französisch: Bitte zuerst unter \"ab Jg.\" eintragen, ab welchem Jahrgang die Sprache gelernt wird."},
      {"half-year closed by the school", R"({"BI":"S S - - - -"})",
       R"({"ABP_Schuldaten":[{"AenderungenErlauben":"3456"}]})", "BI", GridColumn::E2,
       "In EF.2 erlaubt die Schule keine Änderungen (Änderungen nur in Q1.1, Q1.2, Q2.1 und Q2.2)."},
      {"not offered in the half-year", R"({"LI":"- - - - - -"})", "{}", "LI", GridColumn::E1,
       "Literatur wird in EF.1 nicht angeboten."},
      {"forbidden with another subject", R"({"PL":"M M - - - -","ER":"- - - - - -"})",
       R"({"ABP_NichtMoeglAbiFachKombi":[{"Fach1_Krz":"ER","Fach2_Krz":"PL","Phase":"E1Q4","Typ":"-"}]})", "ER",
       GridColumn::E1, "Evangelische Religionslehre ist in EF.1 nicht zusammen mit dem Fach \"Philosophie\" möglich."},
      {"Abitur before all six half-years", R"({"BI":"S S S S - -"})", "{}", "BI", GridColumn::AbiturFach,
       "Abiturfächer erst, wenn alle sechs Halbjahre (EF.1 bis Q2.2) belegt sind."},
      {"never an Abitur subject", R"({"LI":"M M M M M M"})", "{}", "LI", GridColumn::AbiturFach,
       "Literatur kann kein Abiturfach sein."},
      {"Abitur subject with oral courses", R"({"BI":"S S M M M M"})", "{}", "BI", GridColumn::AbiturFach,
       "Biologie wird Abiturfach, wenn es in Q1.1 bis Q2.1 als LK oder schriftlich und in Q2.2 belegt ist."},
      {"sport only with written courses", R"({"SP":"M M M M M M"})", "{}", "SP", GridColumn::AbiturFach,
       "Sport wird Abiturfach, wenn es in Q1.1 bis Q2.1 schriftlich und in Q2.2 belegt ist."},
      {"advanced course only", R"({"KU":"M M M M M M"})", R"({"ABP_Faecher":[{"FachKrz":"KU","Abi_Moegl":"N"}]})", "KU",
       GridColumn::AbiturFach, "Kunst kann nur als Leistungskurs (LK in Q1.1 bis Q2.2) Abiturfach sein."},
      {"sequence of a subject that is no language", R"({"BI":"S S - - - -"})", "{}", "BI", GridColumn::Sprachenfolge,
       "Nur Fremdsprachen haben eine Sprachenfolge und einen Beginnjahrgang."},
      {"sequence recorded by the school", R"({"F":"S S - - - -"})", R"({"ABP_Schuldaten":[{"Schulnr":"Kesta1"}]})", "F",
       GridColumn::Sprachenfolge, "Hier hat die Schule die Sprachenfolge eingetragen; sie ist nicht zu ändern."},
      {"open course-type cell", R"({"BI":"S S - - - -"})", "{}", "BI", GridColumn::Q1, ""},
      {"open Abitur cell", R"({"BI":"S S S S S S"})", "{}", "BI", GridColumn::AbiturFach, ""},
  };
  for (const ReasonCase& c : cases) {
    // A new Session per case, so no case sees the data or query position of another.
    Session s(c.plan, c.tables);
    EXPECT_EQ(s.reason(c.fach, c.column), c.reason) << c.what;
  }
}

// A refused click gives the cell's reason; a click that finds every Abitur number taken names
// the subjects that hold them.
TEST(CellReasons, RefusedClicksSayWhy) {
  // D and BI hold Abitur numbers 3 and 4 in their seventh token, SW has none, and L has no
  // language sequence, which locks L.
  Session s(R"({"D":"S S S S S S 3","BI":"S S S S S S 4","SW":"S S S S S S","L":"- - - - - -"})", "{}");
  EXPECT_EQ(s.grid.CycleCourseType("L", 1), Outcome::Refused);
  // A refused action leaves its reason readable through Reason() until the next action.
  EXPECT_EQ(s.grid.Reason(), "Latein: Bitte zuerst die Sprachenfolge in der Spalte \"Spr.-Folge\" wählen.");
  EXPECT_EQ(s.grid.DeleteKey(GridColumn::E1, "L"), Outcome::Refused);
  EXPECT_EQ(s.grid.Reason(), "Latein: Bitte zuerst die Sprachenfolge in der Spalte \"Spr.-Folge\" wählen.");

  EXPECT_EQ(s.grid.CycleAbiturFach("SW"), Outcome::Refused);  // the cell stays empty: nothing is stored
  EXPECT_EQ(PlanNotation(s.dm.conABP, "SW"), "S S S S S S");
  EXPECT_EQ(
      s.grid.Reason(),
      "Sozialwissenschaften: Keine Abiturfach-Nummer frei (Nummer 3 hat schon Deutsch, Nummer 4 hat schon Biologie).");

  // A successful action resets Reason() to empty.
  EXPECT_EQ(s.grid.CycleCourseType("BI", 3), Outcome::Done);
  EXPECT_EQ(s.grid.Reason(), "");
  // The delete key on the subject-name column is refused with a general reason rather than a cell
  // lock.
  EXPECT_EQ(s.grid.DeleteKey(GridColumn::FachBez, "BI"), Outcome::Refused);
  EXPECT_EQ(s.grid.Reason(), "Die Entf-Taste löscht nur Kursarten, die Sprachenfolge und den Beginnjahrgang.");
}

// The command line prints the reason of a refused action and reaches undo and redo.
TEST(CellReasons, CommandLinePrintsReasonsAndUndoes) {
  TempDir dir;
  const std::string file = MakePlanningFile(
      dir.path(), "f.kst",
      R"({"base":"gy-g9","students":[{"ID":1,"Name":"A","Vorname":"B","plan":{"BI":"S S S S S S","L":"- - - - - -"}}]})");
  std::string out, err;
  // Refused actions, including an undo with nothing to undo, do not end the run: exit code stays 0
  // and the later actions still run.
  EXPECT_EQ(RunCli("act " + ShellQuote(file) + " undo click:E1:L click:Q1:BI click:Q2:BI undo undo redo", &out, &err),
            0)
      << err;
  // Each refused action is reported on stderr with its text, "nichts geändert" and the reason in
  // brackets.
  EXPECT_NE(err.find("undo: nichts geändert (Es gibt nichts rückgängig zu machen.)"), std::string::npos) << err;
  EXPECT_NE(
      err.find(
          "click:E1:L: nichts geändert (Latein: Bitte zuerst die Sprachenfolge in der Spalte \"Spr.-Folge\" wählen.)"),
      std::string::npos)
      << err;
  auto c = OpenPlanningFile(file);
  // Q1.1 stepped S → LK (carried into Q1.2 .. Q2.2, Abitur number 1), then Q1.2 stepped; both
  // undone, the first redone.
  EXPECT_EQ(PlanNotation(*c, "BI"), "S S LK LK LK LK 1");
}
