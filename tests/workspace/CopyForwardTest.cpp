#include <gtest/gtest.h>

#include "storage/Vocabulary.h"
#include "support/OpenedPlanningFile.h"
#include "support/StudentDescription.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// A loaded student whose choices are copied forward with the grid's display suspended, as the
// footer does it.
struct Student : OpenedPlanningFile {
  explicit Student(const std::string& description) : OpenedPlanningFile(description) {
    dm.AbiFachNummern = [] { return std::string(); };
    dm.CompleteSubjectRows(1);
    dm.LocateStudent(1);
    dm.OpenStudentRows(1);
    dm.PrepareStudentChecks();
  }

  void copy(const std::string& source, const std::string& target) {
    const auto suspended = dm.SuspendControls();
    dm.CopyChoicesForward(1, source, target);
  }

  std::string plan(const std::string& fach) { return PlanNotation(dm.conABP, fach); }
};

struct CopyCase {
  const char* what;
  const char* plan;
  const char* source;
  const char* target;
  const char* fach;
  const char* expected;
  const char* student = "{}";  // columns of the student row
  const char* tables = "{}";
};

}  // namespace

TEST(CopyForward, CarriesEachKindOfSubjectForward) {
  const CopyCase cases[] = {
      {"written course, Q2.2 oral", R"({"M":"S - - - - -"})", "E1", "Q4", "M", "S S S S S M"},
      {"code with 0 stays written", R"({"S0":"S - - - - -"})", "E1", "Q4", "S0", "S S S S S S"},
      {"third Abitur subject stays written", R"({"BI":"S - - - - - 3"})", "E1", "Q4", "BI", "S S S S S S 3"},
      {"religion oral ends with Q1.2", R"({"KR":"M - - - - -"})", "E1", "Q4", "KR", "M M M M - -"},
      {"deepening course only in EF", R"({"VM":"M - M M - -"})", "E1", "Q4", "VM", "M M - - - -", "{}",
       kDeepeningCourse},
      {"dropped history: supplementary course", R"({"D":"S - - - - -"})", "E1", "Q4", "GE", "- - - - ZK ZK"},
      {"history taken: no supplementary course", R"({"GE":"M - - - - -"})", "E1", "Q4", "GE", "M M M M M M"},
      {"history without German teaching: none", R"({"D":"S - - - - -"})", "E1", "Q4", "GE", "- - - - - -", "{}",
       R"({"ABP_Faecher":[{"FachKrz":"GE","Unterichtssprache":"E"}]})"},
      {"supplementary history in Q1.1", R"({"GE":"M M ZK ZK ZK ZK"})", "Q1", "Q4", "GE", "M M ZK ZK - -"},
      {"bilingual language becomes LK", R"({"E":"S - - - - -"})", "E1", "Q4", "E", "S S LK LK LK LK 1",
       R"({"Bilingual":"E","rows":{"E":{"Sprachenfolge":"1","FS_BeginnJg":"5"}}})"},
      {"EF.1 to Q1.2 empties Q2", R"({"BI":"S S S S S S"})", "E1", "Q2", "BI", "S S S S - -"},
      {"EF.2 to Q2.1", R"({"BI":"S M - - - M"})", "E2", "Q3", "BI", "S M M M M -"},
      {"locked Q1.2 keeps its value", R"({"BI":"S - - M - -"})", "E1", "Q4", "BI", "S S S M S M", "{}",
       R"({"ABP_Schuldaten":[{"AenderungenErlauben":"12356"}]})"},
      {"not offered in Q1.2 is emptied", R"({"BI":"S - - M - -"})", "E1", "Q4", "BI", "S S S - S M", "{}",
       R"({"ABP_Faecher":[{"FachKrz":"BI","Q2":"N"}]})"},
      {"advanced course from Q1.1", R"({"M":"S S LK - - -"})", "Q1", "Q4", "M", "S S LK LK LK LK 1"},
      {"project course from Q1.1 stays in Q1", R"({"PXBI":"- - M - M M"})", "Q1", "Q4", "PXBI", "- - M M - -"},
      {"project course from Q1.2", R"({"PXBI":"- - M M - -"})", "Q2", "Q4", "PXBI", "- - - M M -"},
  };
  for (const CopyCase& c : cases) {
    Student s(StudentDescription(c.plan).student(c.student).tables(c.tables));
    s.copy(c.source, c.target);
    EXPECT_EQ(s.plan(c.fach), c.expected) << c.what;
    EXPECT_FALSE(s.dm.BulkCopyActive()) << c.what;
    EXPECT_EQ(s.dm.CascadeSource(), "") << c.what;
  }
}

// With "only chosen subjects" shown, rows that have or get no course still take part.
TEST(CopyForward, WalksEveryRowWhatTheFilterHides) {
  Student s(StudentDescription(R"({"D":"S - - - - -","PH":"- - M M - -","KR":"M - - - - -"})"));
  s.dm.SetShowOnlyChosen(true);
  s.dm.qrySchuelerFaecher.refilter();
  s.copy("E1", "Q4");
  EXPECT_EQ(s.plan("PH"), "- - - - - -");
  EXPECT_EQ(s.plan("KR"), "M M M M - -");
  EXPECT_EQ(s.plan("GE"), "- - - - ZK ZK");
  EXPECT_EQ(s.plan("SW"), "- - - - ZK ZK");
  EXPECT_EQ(s.dm.qrySchuelerFaecher.recordCount(), 5);  // D, GE, SW, M, KR: the filter applies again
}

// The rows were saved without the after-save actions; what depends on the choices follows them afterwards.
TEST(CopyForward, CellStatesCombinationsAndAdmissionFollowTheCopy) {
  Student s(
      StudentDescription(R"({"BI":"S - - - - -","D":"S - - - - -"})")
          .student(R"({"Zulassung":"J"})")
          .tables(R"({"ABP_NichtMoeglAbiFachKombi":[{"Fach1_Krz":"CH","Fach2_Krz":"BI","Phase":"Q1Q4","Typ":"+"}]})"));
  const TZellZustand* before = s.dm.Grid.Zelle("CH", "Q1");
  ASSERT_NE(before, nullptr);
  EXPECT_FALSE(before->ProfilMarke);
  s.copy("E1", "Q4");
  // Biology now runs through Q without chemistry: the profile marks chemistry's Q cells.
  const TZellZustand* after = s.dm.Grid.Zelle("CH", "Q1");
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(after->ProfilMarke);
  EXPECT_FALSE(s.dm.Grid.Zelle("D", "AF")->Gesperrt);  // written through Q, Q2.2 oral: may be an Abitur subject
  EXPECT_EQ(Scalar(s.dm.conABP, "select Zulassung from ABP_Schueler where ID=1"), "N");
}

// A failing row ends the copy; the flags are reset and nothing of the copy is held in memory.
TEST(CopyForward, AFailingRowResetsTheWorkingState) {
  Student s(StudentDescription(R"({"BI":"S - - - - -","M":"S - - - - -"})"));
  s.dm.conABP.execute(
      "create trigger refuse before update on ABP_SchuelerFaecher when new.FachKrz='M' "
      "begin select raise(abort, 'refused'); end");
  {
    const auto suspended = s.dm.SuspendControls();
    EXPECT_THROW(s.dm.CopyChoicesForward(1, "E1", "Q4"), DbError);
  }
  EXPECT_FALSE(s.dm.ControlsDisabled());
  EXPECT_FALSE(s.dm.BulkCopyActive());
  EXPECT_EQ(s.dm.CascadeSource(), "");
  EXPECT_EQ(s.dm.qrySchuelerFaecher.state(), Dataset::State::Browse);
}
