#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

#include "check/KestaMessenger.h"
#include "control/GridController.h"
#include "control/MainController.h"
#include "control/UndoHistory.h"
#include "storage/Vocabulary.h"
#include "support/LoadedStudent.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// The main window's objects on a real file with one student, loaded and checked.
struct Window : LoadedStudent {
  using LoadedStudent::LoadedStudent;

  std::string cell(const std::string& fach, const std::string& column) {
    return Scalar(dm.conABP,
                  "select coalesce(" + column + ",'-') from ABP_SchuelerFaecher where FachKrz='" + fach + "'");
  }
  std::string plan(const std::string& fach) { return PlanNotation(dm.conABP, fach); }
};

size_t words(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] != ' ' && (i == 0 || s[i - 1] == ' ')) ++n;
  return n;
}

struct StepCase {
  const char* what;
  const char* plan;
  const char* fach;
  int halfYear;
  const char* steps;  // the cell after each click, "-" = empty
  const char* tables = "{}";
};

}  // namespace

// A click writes the entry after the current one in the cell's offer, wrapping.
TEST(GridStepping, CourseTypesFollowTheOfferOfTheCell) {
  const StepCase cases[] = {
      {"Q1.1 of a possible advanced course", R"({"BI":"S S - - - -"})", "BI", 3, "M S LK - M"},
      {"Q1.2 has no advanced course", R"({"BI":"S S - - - -"})", "BI", 4, "M S - M"},
      {"LK outside the offer leads to the second entry", R"({"BI":"S S LK LK LK LK"})", "BI", 4, "S"},
      {"German in Q1.1 between LK and S", R"({"D":"S S S S S M"})", "D", 3, "LK S LK"},
      {"German in EF stays written", R"({"D":"S S S S S M"})", "D", 1, "S S"},
      {"ordinary subject in EF", R"({"BI":"- - - - - -"})", "BI", 1, "S M - S"},
      {"Q2.2 after an advanced Q2.1", R"({"BI":"S S S S LK S"})", "BI", 6, "LK LK"},
      {"sport cannot be an advanced course", R"({"SP":"M M - - - -"})", "SP", 3, "M S - M"},
      {"project course oral only", R"({"PXBI":"- - - - - -"})", "PXBI", 3, "M - M"},
      {"language begun late, written only", R"({"S0":"S S - - - -"})", "S0", 4, "S - S"},
      {"history: supplementary course in Q2.1", R"({"GE":"M M - - - -"})", "GE", 5, "M S ZK - M"},
      {"history without the supplementary course", R"({"GE":"M M M M - -"})", "GE", 5, "M S - M"},
      {"no LK: the profile's L is skipped", R"({"GE":"M M - - - -","BI":"S S S S S S"})", "GE", 3, "M S - M",
       R"({"ABP_Faecher":[{"FachKrz":"GE","LK_Moegl":"N"}],
           "ABP_NichtMoeglAbiFachKombi":[{"Fach1_Krz":"GE","Fach2_Krz":"BI","Kursart2":"GK","Phase":"Q1Q4","Typ":"+"}]})"},
      {"an untyped rule keeps 'no BI LK beside a CH LK'", R"({"BI":"S S - - - -","CH":"S S LK LK LK LK"})", "BI", 3,
       "M S - M",
       R"({"ABP_NichtMoeglAbiFachKombi":[
           {"Fach1_Krz":"BI","Fach2_Krz":"CH","Kursart1":"LK","Kursart2":"LK","Phase":"Q1Q4","Typ":"-"},
           {"Fach1_Krz":"BI","Fach2_Krz":"IF","Phase":"E1Q4","Typ":"-"}]})"},
      {"an untyped rule keeps 'BI only LK beside a CH GK'", R"({"BI":"S S - - - -","CH":"S S S S S S"})", "BI", 3,
       "LK - LK",
       R"({"ABP_NichtMoeglAbiFachKombi":[
           {"Fach1_Krz":"BI","Fach2_Krz":"CH","Kursart1":"GK","Kursart2":"GK","Phase":"Q1Q4","Typ":"-"},
           {"Fach1_Krz":"BI","Fach2_Krz":"PH","Phase":"E1Q4","Typ":"-"}]})"},
  };
  for (const StepCase& c : cases) {
    Window w(StudentDescription::G9(c.plan).tables(c.tables));
    std::string seen;
    const std::string field = vocab::HalfYearColumn("Kursart_", c.halfYear);
    for (size_t n = words(c.steps); n > 0; --n) {
      const std::string before = w.cell(c.fach, field);
      const Outcome outcome = w.grid.CycleCourseType(c.fach, c.halfYear);
      const std::string after = w.cell(c.fach, field);
      // A click that leaves the cell as it was stores nothing.
      EXPECT_EQ(outcome, after == before ? Outcome::Refused : Outcome::Done) << c.what;
      seen += (seen.empty() ? "" : " ") + after;
    }
    EXPECT_EQ(seen, c.steps) << c.what;
  }
}

TEST(GridStepping, TheSupplementaryCourseCoversBothQ2HalfYears) {
  Window w(StudentDescription::G9(R"({"GE":"M M - - - -"})"));
  for (int i = 0; i < 3; ++i) w.grid.CycleCourseType("GE", 5);
  EXPECT_EQ(w.plan("GE"), "M M - - ZK ZK");
}

TEST(GridStepping, AnEntryFollowingAnUnavailableAdvancedCourse) {
  Window w(StudentDescription::G9(R"({"SP":"M M S S S M"})"));
  Dataset& rows = w.dm.qrySchuelerFaecher;
  ASSERT_TRUE(w.grid.ApplyRowReadOnly("SP"));
  rows.edit();
  w.grid.StepValue("Kursart_Q1", "MSL");  // after "S" comes "L", which sport skips; nothing follows
  EXPECT_TRUE(rows.isNull("Kursart_Q1"));
  rows.setValue("Kursart_Q1", Value("S"));
  w.grid.StepValue("Kursart_Q1", "MSLZ");  // the skip lands on "Z", stored as "ZK"
  EXPECT_EQ(rows.asString("Kursart_Q1"), "ZK");
  w.grid.StepValue("Kursart_Q1", "");
  EXPECT_TRUE(rows.isNull("Kursart_Q1"));
  rows.cancel();
}

struct AbiturCase {
  const char* what;
  const char* plan;
  const char* fach;
  const char* steps;
};

TEST(GridStepping, AbiturNumbersFollowTheCoursePattern) {
  const AbiturCase cases[] = {
      {"advanced course throughout", R"({"BI":"S S LK LK LK LK"})", "BI", "2 1 2"},
      {"no EF.1 course: no number", R"({"BI":"- S LK LK LK LK"})", "BI", "- -"},
      {"written, Q2.2 oral: free numbers, 4 first", R"({"BI":"S S S S S M","D":"S S LK LK LK LK 1"})", "BI", "4 3 - 4"},
      {"4 taken elsewhere", R"({"BI":"S S S S S M","SW":"S S S S S M 4"})", "BI", "3 - 3"},
      {"its own number stays on offer", R"({"BI":"S S S S S M 3"})", "BI", "- 4 3"},
      {"sport written throughout", R"({"SP":"M M S S S S"})", "SP", "4 - 4"},
  };
  for (const AbiturCase& c : cases) {
    Window w(StudentDescription::G9(c.plan));
    std::string seen;
    for (size_t n = words(c.steps); n > 0; --n) {
      const std::string before = w.cell(c.fach, "AbiturFach");
      const Outcome outcome = w.grid.CycleAbiturFach(c.fach);
      const std::string after = w.cell(c.fach, "AbiturFach");
      // A click that leaves the cell as it was stores nothing.
      EXPECT_EQ(outcome, after == before ? Outcome::Refused : Outcome::Done) << c.what;
      seen += (seen.empty() ? "" : " ") + after;
    }
    EXPECT_EQ(seen, c.steps) << c.what;
  }
}

// The number of a new advanced course comes from what the last check found in the student's rows.
TEST(GridStepping, ANewAdvancedCourseTakesTheFreeAdvancedNumber) {
  Window w(StudentDescription::G9(R"({"D":"S S LK LK LK LK 1","BI":"S S S S S M","GE":"S S S S S M"})"));
  EXPECT_EQ(w.grid.CycleCourseType("BI", 3), Outcome::Done);
  EXPECT_EQ(w.plan("BI"), "S S LK LK LK LK 2");
  Window first(StudentDescription::G9(R"({"D":"S S S S S M","GE":"S S - - - -"})"));
  first.grid.CycleCourseType("GE", 3);
  first.grid.CycleCourseType("GE", 3);
  first.grid.CycleCourseType("GE", 3);
  EXPECT_EQ(first.plan("GE"), "S S LK LK LK LK 2");  // history cannot be the first advanced subject
  first.grid.CycleCourseType("D", 3);
  EXPECT_EQ(first.plan("D"), "S S LK LK LK LK 1");
}

TEST(GridStepping, LockedCellsChangeNothing) {
  Window w(StudentDescription::G9(R"({"BI":"S S S S S M","F":"S S - - - -"})")
               .rows(R"({"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"}})")
               .tables(R"({"ABP_Schuldaten":[{"AenderungenErlauben":"3456"}]})"));
  const std::string zeit = Scalar(w.dm.conABP, "select coalesce(Zeitstempel,'-') from ABP_Schueler");
  EXPECT_EQ(w.grid.CycleCourseType("BI", 1), Outcome::Refused);
  EXPECT_EQ(w.grid.CycleAbiturFach("F"), Outcome::Refused);  // F has no Q courses: no Abitur subject
  EXPECT_EQ(w.plan("BI"), "S S S S S M");
  EXPECT_EQ(w.plan("F"), "S S - - - -");
  EXPECT_EQ(Scalar(w.dm.conABP, "select coalesce(Zeitstempel,'-') from ABP_Schueler"), zeit);
  EXPECT_TRUE(w.prompter.shown.empty());
  ASSERT_TRUE(w.grid.ApplyRowReadOnly("BI"));
  Dataset& rows = w.dm.qrySchuelerFaecher;
  EXPECT_TRUE(rows.isReadOnly("Kursart_E1"));
  EXPECT_FALSE(rows.isReadOnly("Kursart_Q1"));
  EXPECT_TRUE(rows.isReadOnly("Sprachenfolge"));  // not a language
  ASSERT_TRUE(w.grid.ApplyRowReadOnly("F"));
  EXPECT_FALSE(rows.isReadOnly("Sprachenfolge"));
  EXPECT_FALSE(w.grid.ApplyRowReadOnly("XX"));
}

TEST(GridKeys, DeleteClearsWhatMayBeChanged) {
  Window w(StudentDescription::G9(R"({"BI":"S S S S S M 3","F":"S S - - - -"})")
               .rows(R"({"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"},"BI":{"FS_BeginnJg":"5"}})")
               .tables(R"({"ABP_Schuldaten":[{"AenderungenErlauben":"23456"}]})"));
  EXPECT_EQ(w.grid.DeleteKey(GridColumn::Q4, "BI"), Outcome::Done);
  EXPECT_EQ(w.plan("BI"), "S S S S S -");  // emptied Q2.2 takes the Abitur number with it
  EXPECT_TRUE(w.grid.EnterMovesToNextRow());
  EXPECT_EQ(w.grid.DeleteKey(GridColumn::E1, "BI"), Outcome::Refused);  // EF.1 locked
  EXPECT_EQ(w.cell("BI", "Kursart_E1"), "S");
  EXPECT_FALSE(w.grid.EnterMovesToNextRow());
  EXPECT_TRUE(w.grid.KeyAllowed(GridColumn::E1, GridKey::Navigation, "BI"));
  EXPECT_TRUE(w.grid.EnterMovesToNextRow());
  // A begin grade is cleared even where it is locked (every row that is not a language).
  EXPECT_EQ(w.grid.DeleteKey(GridColumn::BeginnJg, "BI"), Outcome::Done);
  EXPECT_EQ(w.cell("BI", "FS_BeginnJg"), "-");
  EXPECT_EQ(w.grid.DeleteKey(GridColumn::Sprachenfolge, "F"), Outcome::Done);
  EXPECT_EQ(w.cell("F", "Sprachenfolge"), "-");
  EXPECT_EQ(w.grid.DeleteKey(GridColumn::AbiturFach, "BI"), Outcome::Refused);
  EXPECT_FALSE(w.grid.EnterMovesToNextRow());
  EXPECT_FALSE(w.grid.KeyAllowed(GridColumn::Q1, GridKey::Other, "BI"));
}

// Delete refuses when emptying the cell would take an advanced course out of a half-year the
// school has fixed; otherwise it clears as usual.
TEST(GridKeys, DeleteLeavesHalfYearsTheSchoolFixed) {
  const struct {
    const char* mode;
    const char* plan;
    const char* fach;
    GridColumn column;
    const char* after;
    const char* reason;  // nullptr = the Delete is done
  } cases[] = {
      {"56", R"({"M":"S S LK LK LK LK 1"})", "M", GridColumn::Q3, "S S LK LK LK LK 1",
       "Der Eintrag kann nicht gelöscht werden, weil dadurch auch die gesperrten Halbjahre Q1.1 und Q1.2 geändert würden."},
      {"56", R"({"M":"S S LK LK LK LK 1"})", "M", GridColumn::Q4, "S S LK LK LK LK 1",
       "Der Eintrag kann nicht gelöscht werden, weil dadurch auch die gesperrten Halbjahre Q1.1 und Q1.2 geändert würden."},
      {"12456", R"({"M":"S S LK LK LK LK 1"})", "M", GridColumn::Q2, "S S LK LK LK LK 1",
       "Der Eintrag kann nicht gelöscht werden, weil dadurch auch das gesperrte Halbjahr Q1.1 geändert würde."},
      {"456", R"({"M":"S S LK LK LK LK 1"})", "M", GridColumn::Q3, "S S LK LK LK LK 1",
       "Der Eintrag kann nicht gelöscht werden, weil dadurch auch das gesperrte Halbjahr Q1.1 geändert würde."},
      {"56", R"({"BI":"S S S S S S"})", "BI", GridColumn::Q4, "S S S S S -", nullptr},
      {"123456", R"({"M":"S S LK LK LK LK 1"})", "M", GridColumn::Q3, "S S - - - -", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.plan);
    Window w(StudentDescription::G9(c.plan).tables(std::string(R"({"ABP_Schuldaten":[{"AenderungenErlauben":")") +
                                                   c.mode + R"("}]})"));
    const std::string before = FileBytes(w.file());
    EXPECT_EQ(w.grid.DeleteKey(c.column, c.fach), c.reason ? Outcome::Refused : Outcome::Done);
    EXPECT_EQ(w.plan(c.fach), c.after);
    if (!c.reason) continue;
    ASSERT_EQ(w.prompter.shown.size(), 1u);
    EXPECT_EQ(w.prompter.shown[0].text, c.reason);
    EXPECT_EQ(FileBytes(w.file()), before);
    EXPECT_FALSE(w.dm.qrySchuelerFaecher.state() == Dataset::State::Edit);
    EXPECT_EQ(w.grid.CycleCourseType(c.fach, 3), Outcome::Refused);  // Q1.1 stays fixed
  }
}

TEST(GridKeys, AFileOfModeOneRefusesEveryKeyButNavigation) {
  Window w(StudentDescription::G9(R"({"BI":"S S S S S M"})").tables(R"({"ABP_Schuldaten":[{"Schulnr":"Kesta1"}]})"));
  ASSERT_EQ(w.dm.Dateimodus, 1);
  EXPECT_EQ(w.grid.DeleteKey(GridColumn::Q1, "BI"), Outcome::Refused);
  EXPECT_EQ(w.cell("BI", "Kursart_Q1"), "S");
  EXPECT_FALSE(w.grid.EnterMovesToNextRow());
  EXPECT_TRUE(w.grid.KeyAllowed(GridColumn::Q1, GridKey::Navigation, "BI"));
  EXPECT_TRUE(w.grid.EnterMovesToNextRow());
}

TEST(GridRemove, ClearsTheSubjectButNotWhatIsLocked) {
  Window w(
      StudentDescription::G9(R"({"M":"S S S S S M","BI":"S S LK LK LK LK 1"})").rows(R"({"M":{"Punkte_Q1":"11"}})"));
  w.prompter.answers = {Prompter::Answer::No};
  EXPECT_EQ(w.grid.RemoveChoices("M"), Outcome::Refused);
  EXPECT_EQ(w.plan("M"), "S S S S S M");
  ASSERT_EQ(w.prompter.shown.size(), 1u);
  EXPECT_EQ(w.prompter.shown[0].text, "Kursbelegungen für \"Mathematik\" entfernen?");
  w.prompter.answers = {Prompter::Answer::Yes};
  EXPECT_EQ(w.grid.RemoveChoices("M"), Outcome::Done);
  EXPECT_EQ(w.plan("M"), "S - - - - -");  // mathematics keeps EF.1
  EXPECT_EQ(w.cell("M", "Punkte_Q1"), "-");

  // A student in Q2 may change only Q2.1 and Q2.2: the advanced course of Q1 stays.
  Window q2(StudentDescription::G9(R"({"BI":"S S LK LK LK LK 1"})")
                .tables(R"({"ABP_Schuldaten":[{"AenderungenErlauben":"56"}]})"));
  q2.prompter.answers = {Prompter::Answer::Yes};
  EXPECT_EQ(q2.grid.RemoveChoices("BI"), Outcome::Done);
  EXPECT_EQ(q2.plan("BI"), "S S LK LK - -");
}

TEST(GridPicks, SequenceAndBeginGradeAreStoredAndChecked) {
  Window w(StudentDescription::G9(R"({"F":"S S S S S M"})").rows(R"({"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"}})"));
  EXPECT_EQ(w.grid.PickBeginGrade("F", "10"), Outcome::Done);
  EXPECT_EQ(w.cell("F", "FS_BeginnJg"), "10");
  EXPECT_EQ(w.grid.PickSequence("F", "-"), Outcome::Done);
  EXPECT_EQ(w.cell("F", "Sprachenfolge") + w.cell("F", "FS_BeginnJg"), "--");
  EXPECT_THROW(w.grid.PickSequence("F", "7"), std::invalid_argument);
  EXPECT_THROW(w.grid.PickBeginGrade("F", "EF"), std::invalid_argument);
  EXPECT_THROW(w.grid.CycleCourseType("XX", 3), std::invalid_argument);

  Window locked(StudentDescription::G9(R"({"F":"S S S S S M"})")
                    .rows(R"({"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"}})")
                    .tables(R"({"ABP_Schuldaten":[{"Schulnr":"Kesta1"}]})"));
  EXPECT_EQ(locked.grid.PickSequence("F", "3"), Outcome::Refused);
  EXPECT_EQ(locked.grid.PickBeginGrade("F", "6"), Outcome::Refused);
  EXPECT_EQ(locked.cell("F", "Sprachenfolge") + locked.cell("F", "FS_BeginnJg"), "27");
}

namespace {
int countCommit(void* count) {
  ++*static_cast<int*>(count);
  return 0;
}
}  // namespace

// One click is one transaction: one durable commit, and the time stamp, the counts and the
// messages of the check all come with it.
TEST(GridTransactions, AClickIsOneCommit) {
  Window w(StudentDescription::G9(R"({"BI":"S S S S S M","D":"S S S S S M","M":"S S S S S M"})"));
  int commits = 0;
  sqlite3_commit_hook(w.dm.conABP.handle(), countCommit, &commits);
  EXPECT_EQ(w.grid.CycleCourseType("BI", 3), Outcome::Done);
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(w.plan("BI"), "S S LK LK LK LK 1");
  EXPECT_NE(Scalar(w.dm.conABP, "select coalesce(Zeitstempel,'-') from ABP_Schueler"), "-");
  EXPECT_EQ(Scalar(w.dm.conABP, "select AnzK_Q1 from ABP_Schueler"),
            std::to_string(w.main.Checks().View().courseCounts[2]));
  sqlite3_commit_hook(w.dm.conABP.handle(), nullptr, nullptr);
}

// A failing action rolls back: the file and what the window shows stay as they were.
TEST(GridTransactions, AFailingClickLeavesTheFileAsItWas) {
  Window w(StudentDescription::G9(R"({"BI":"S S S S S M","D":"S S S S S M","M":"S S S S S M"})"));
  Connection& db = w.dm.conABP;
  const std::string messages = Scalar(db, "select group_concat(Fehlercode) from ABP_SchuelerFehlermeldungen");
  const std::string student =
      Scalar(db, "select coalesce(Zeitstempel,'-') || coalesce(Zulassung,'-') from ABP_Schueler");
  // Changed message rows may be rewritten in place or added: both fail.
  for (const char* change : {"insert", "update"})
    db.execute(std::string("create trigger refuse_") + change + " before " + change +
               " on ABP_SchuelerFehlermeldungen begin select raise(abort, 'Datenträger voll'); end");
  EXPECT_EQ(w.grid.CycleCourseType("BI", 3), Outcome::Failed);
  ASSERT_FALSE(w.prompter.shown.empty());
  EXPECT_EQ(w.prompter.shown.back().kind, "error");
  EXPECT_NE(w.prompter.shown.back().text.find("Datenträger voll"), std::string::npos);
  EXPECT_EQ(w.plan("BI"), "S S S S S M");
  EXPECT_EQ(Scalar(db, "select coalesce(Zeitstempel,'-') || coalesce(Zulassung,'-') from ABP_Schueler"), student);
  EXPECT_EQ(Scalar(db, "select group_concat(Fehlercode) from ABP_SchuelerFehlermeldungen"), messages);
  EXPECT_FALSE(db.inTransaction());
  Dataset& rows = w.dm.qrySchuelerFaecher;
  EXPECT_EQ(rows.state(), Dataset::State::Browse);
  EXPECT_EQ(rows.asString("FachKrz"), "BI");
  EXPECT_EQ(rows.asString("Kursart_Q1"), "S");
  EXPECT_EQ(w.dm.CascadeSource(), "");
  db.execute("drop trigger refuse_insert");
  db.execute("drop trigger refuse_update");
  EXPECT_EQ(w.grid.CycleCourseType("BI", 3), Outcome::Done);
  EXPECT_EQ(w.plan("BI"), "S S LK LK LK LK 1");
}

namespace {
// Every flag of every cell, row by row, as the grid paints them.
std::string cellStates(TDM& dm) {
  std::string s;
  for (int i = 0; i < dm.Grid.Anzahl(); ++i) {
    const TAbiGridData& row = dm.Grid.Zeile(i);
    s += row.Fach + (row.FolgeGesperrt ? "f" : "") + (row.BeginnGesperrt ? "b" : "") + ":";
    for (int c = 1; c <= TAbiturGrid::AFSpalte; ++c) {
      const TZellZustand& z = row.Zellen[static_cast<size_t>(c)];
      s += std::string(z.Gesperrt ? "g" : "") + (z.Konflikt ? "k" : "") + (z.ProfilMarke ? "p" : "") +
           (z.PunkteVorhanden ? "v" : "") + (z.PunkteGesperrt ? "s" : "") + ",";
    }
    s += " ";
  }
  return s;
}
}  // namespace

// A click updates the cell states of the rows it can affect (its own and its combination and
// profile partners) and checks the rows it holds; both must equal what reading the student
// afresh gives, also for the partners of a forbidden pair and of a profile pair.
TEST(GridTransactions, ClicksLeaveTheCellStatesAndResultsOfAFreshLoad) {
  Window w(StudentDescription::G9(
               R"({"BI":"S S S S S M","CH":"S S - - - -","PH":"- - - - - -","D":"S S S S S M","M":"S S S S S M"})")
               .tables(R"({"ABP_NichtMoeglAbiFachKombi":[
                  {"Fach1_Krz":"PH","Fach2_Krz":"CH","Phase":"Q1Q4","Typ":"-"},
                  {"Fach1_Krz":"GE","Fach2_Krz":"BI","Kursart2":"GK","Phase":"Q1Q4","Typ":"+"}]})"));
  const std::pair<const char*, int> clicks[] = {{"CH", 3}, {"PH", 1}, {"PH", 3}, {"CH", 3}, {"CH", 3},
                                                {"BI", 3}, {"GE", 3}, {"BI", 6}, {"PH", 3}, {"D", 3}};
  for (const auto& [fach, halfYear] : clicks) {
    w.grid.CycleCourseType(fach, halfYear);
    const std::string states = cellStates(w.dm);
    const CheckView shown = w.main.Checks().View();
    w.dm.OpenStudentRows(w.main.currentStudentId);
    w.dm.PrepareStudentChecks();
    w.main.Checks().RunCheck(w.main.currentStudentId);
    EXPECT_EQ(states, cellStates(w.dm)) << fach << " " << halfYear;
    EXPECT_EQ(shown.courseCounts, w.main.Checks().View().courseCounts) << fach << " " << halfYear;
    // The lists shown after the click are the message rows the file holds.
    w.main.Checks().ReadMessages(w.main.currentStudentId);
    const CheckView& stored = w.main.Checks().View();
    EXPECT_EQ(shown.lists.obligations, stored.lists.obligations) << fach << " " << halfYear;
    EXPECT_EQ(shown.lists.writtenObligations, stored.lists.writtenObligations) << fach << " " << halfYear;
    EXPECT_EQ(shown.lists.information, stored.lists.information) << fach << " " << halfYear;
  }
}

// The check reuses the rows the grid holds, and the message rows it wrote, only while nothing
// else wrote to them: a row changed behind the grid's back, or a click taken back by a rollback,
// is read again.
TEST(GridTransactions, TheCheckReadsRowsAgainAfterOtherWrites) {
  Window w(StudentDescription::G9(R"({"BI":"S S S S S M","D":"S S S S S M","M":"S S S S S M"})"));
  const long long id = w.main.currentStudentId;
  const int q1 = w.main.Checks().View().courseCounts[2];
  w.dm.conABP.execute("update ABP_SchuelerFaecher set Kursart_Q1=null where FachKrz='D'");
  w.main.Checks().RunCheck(id);
  EXPECT_EQ(w.main.Checks().View().courseCounts[2], q1 - 1);

  w.dm.OpenStudentRows(id);
  w.dm.conABP.beginTransaction();
  EXPECT_EQ(w.grid.CycleCourseType("D", 3), Outcome::Done);
  w.dm.conABP.rollback();
  w.main.Checks().RunCheck(id);
  EXPECT_EQ(w.main.Checks().View().courseCounts[2], q1 - 1);

  // Message rows deleted behind the checker's back are written again by the next check.
  const std::string messages = Scalar(w.dm.conABP, "select count(*) from ABP_SchuelerFehlermeldungen");
  ASSERT_NE(messages, "0");
  w.dm.conABP.execute("delete from ABP_SchuelerFehlermeldungen where Schueler_ID=" + std::to_string(id));
  w.main.Checks().RunCheck(id);
  EXPECT_EQ(Scalar(w.dm.conABP, "select count(*) from ABP_SchuelerFehlermeldungen"), messages);
}

// With only chosen subjects shown, deleting a subject's last course hides its row and another row
// becomes current; the check, the stored counts and undo must still see the deleted course gone.
TEST(GridTransactions, DeletingTheLastCourseOfAHiddenRowCountsAndUndoesRight) {
  Window w(StudentDescription::G9(R"({"D":"S S S S S S","M":"S S S S S S","BI":"S - - - - -","GE":"S S - - - -"})"));
  w.dm.SetShowOnlyChosen(true);
  w.dm.qrySchuelerFaecher.refilter();
  EXPECT_EQ(w.grid.DeleteKey(GridColumn::E2, "GE"), Outcome::Done);
  EXPECT_EQ(w.grid.DeleteKey(GridColumn::Q4, "M"), Outcome::Done);
  EXPECT_EQ(w.grid.DeleteKey(GridColumn::E1, "BI"), Outcome::Done);
  EXPECT_EQ(w.main.Checks().View().courseCounts[0], 3);
  EXPECT_EQ(Scalar(w.dm.conABP, "select AnzK_E1 from ABP_Schueler"), "3");
  EXPECT_EQ(Undo(w.main), Outcome::Done);
  EXPECT_EQ(w.plan("BI"), "S - - - - -");
  EXPECT_EQ(w.main.Checks().View().courseCounts[0], 4);
  EXPECT_EQ(Scalar(w.dm.conABP, "select AnzK_E1 from ABP_Schueler"), "4");
}

// The scope box keeps the student's "nur EF.1" while courses of later half-years are entered;
// the result panel then says that they are not checked, until the whole course is checked.
TEST(CheckScope, TheResultSaysWhenTheScopeLeavesCoursesUnchecked) {
  Window w(StudentDescription::G9(R"({"D":"S - - - - -","M":"S - - - - -"})"));
  w.main.ChooseScope("E1");
  EXPECT_EQ(w.main.Checks().View().scopeHint, "") << "nothing beyond EF.1 yet";
  EXPECT_EQ(w.grid.CycleCourseType("D", 2), Outcome::Done);
  EXPECT_EQ(w.grid.CycleCourseType("D", 3), Outcome::Done);
  EXPECT_EQ(w.main.Checks().Scope(), "E1");
  EXPECT_EQ(w.main.Checks().View().range, 1);
  EXPECT_EQ(w.main.Checks().View().scopeHint, "Geprüft wurde nur EF.1 – Ihre Kurse ab EF.2 sind noch nicht geprüft.");
  w.main.ChooseScope("G");
  EXPECT_EQ(w.main.Checks().View().range, 6);
  EXPECT_EQ(w.main.Checks().View().scopeHint, "");
}
