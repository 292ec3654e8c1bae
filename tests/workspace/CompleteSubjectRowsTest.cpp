/*
 * Checks that CompleteSubjectRows adds one row per subject for a student, with default course
 * types and flags, and reports how many rows it added. A second call, or a call for student 0,
 * adds none. It also checks that the student's recorded language sequence moves into the new rows'
 * begin-grade and order columns.
 */
#include <gtest/gtest.h>

#include "support/OpenedPlanningFile.h"

using namespace kesta;
using namespace kesta::test;

using Fixture = OpenedPlanningFile;

TEST(CompleteSubjectRows, CreatesOneRowPerSubjectWithDefaults) {
  Fixture f(
      R"({"base":"gy-g9","tables":{"ABP_Faecher":[{"FachKrz":"XX","Bezeichnung":"Ohne Gruppe","StatistikKrz":"QQ"}]},
               "students":[{"ID":4,"Name":"A","Vorname":"B"}]})");
  Connection& c = f.dm.conABP;
  const std::string subjects = Scalar(c, "select count(*) from ABP_Faecher");
  // The return value is the number of rows inserted, so a repeat call for the same student returns
  // 0 and creates no duplicates.
  EXPECT_EQ(std::to_string(f.dm.CompleteSubjectRows(4)), subjects);
  EXPECT_EQ(f.dm.CompleteSubjectRows(4), 0);
  EXPECT_EQ(f.dm.CompleteSubjectRows(0), 0);
  EXPECT_EQ(Scalar(c, "select count(*) from ABP_SchuelerFaecher where Schueler_ID=4"), subjects);
  // By default only D and M get a written EF.1 course.
  EXPECT_EQ(
      Scalar(
          c,
          "select group_concat(FachKrz) from (select FachKrz from ABP_SchuelerFaecher where Kursart_E1='S' order by FachKrz)"),
      "D,M");
  // Any row whose joined conflict flags are not all N, or whose change flags are not all 2, is
  // counted; 0 means every row has the defaults.
  EXPECT_EQ(
      Scalar(
          c,
          "select count(*) from ABP_SchuelerFaecher where Konflikt_E1||Konflikt_E2||Konflikt_Q1||Konflikt_Q2||"
          "Konflikt_Q3||Konflikt_Q4||Konflikt_AF <> 'NNNNNNN' or Aendern_Q1||Aendern_Q2||Aendern_Q3||Aendern_Q4 <> '2222'"),
      "0");
  // A subject with no subject group gets null for group, task field and sort order.
  EXPECT_EQ(Scalar(c,
                   "select coalesce(Fachgruppe,'-') || coalesce(Aufgabenfeld,'-') || coalesce(Sortierung,'-') "
                   "from ABP_SchuelerFaecher where FachKrz='XX'"),
            "---");
}

// E and F take their grades and positions from the sequence rows, which are then deleted. S0
// follows at position 3 with begin grade 11.
TEST(CompleteSubjectRows, TakesOverTheLanguageSequenceAndGradesOfNewLanguages) {
  Fixture f(R"({"base":"gy-g9","students":[{"ID":1,"Name":"A","Vorname":"B",
      "plan":{"S0":"S S S S S S"},
      "sequence":[{"FachKrz":"E","StatistikKrz":"E5","Reihenfolge":"1","JahrgangVon":5,"AbschnittVon":1},
                  {"FachKrz":"F","StatistikKrz":"F7","Reihenfolge":"2","JahrgangVon":7,"AbschnittVon":1}]}]})");
  Connection& c = f.dm.conABP;
  f.dm.CompleteSubjectRows(1);
  EXPECT_EQ(Scalar(c, "select FS_BeginnJg || '/' || Sprachenfolge from ABP_SchuelerFaecher where FachKrz='E'"), "5/1");
  EXPECT_EQ(Scalar(c, "select FS_BeginnJg || '/' || Sprachenfolge from ABP_SchuelerFaecher where FachKrz='F'"), "7/2");
  EXPECT_EQ(Scalar(c, "select count(*) from ABP_SchuelerSprachenfolge"), "0");
  // Spanish begun in the introductory phase follows the recorded languages.
  EXPECT_EQ(Scalar(c, "select FS_BeginnJg || '/' || Sprachenfolge from ABP_SchuelerFaecher where FachKrz='S0'"),
            "11/3");
}
