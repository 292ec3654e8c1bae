/*
 * Tests how the data module changes one student's subject rows when a single field is edited and
 * saved: cascades from a changed half-year into the later ones, tidying before a save, and
 * resetting Abitur results after it. The Student fixture loads rows the way the window does, and
 * its set() runs one full locate, edit, setValue and post cycle, so the before-save and after-save
 * handling run once per call. Results are read back in plan notation from the stored table, not
 * from the dataset. The table-driven tests build a fresh Student for each case, so no row or
 * cascade state carries from one case to the next.
 */
#include <gtest/gtest.h>

#include "storage/Vocabulary.h"
#include "support/OpenedPlanningFile.h"
#include "support/StudentDescription.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// A student's file opened and loaded the way the window loads it, with one row edited at a time.
struct Student : OpenedPlanningFile {
  // Returned by the dm.AbiFachNummern hook. It starts empty, and a case sets it before set() so
  // the cascade sees it: German LK gets number 1 with "" but 2 with "13".
  std::string abiNummern;  // what the last check found

  // The hook is installed before any of the loading calls that may ask for it. Rows are completed
  // for student 1 before they are opened, and checks are prepared after that.
  explicit Student(const std::string& description) : OpenedPlanningFile(description) {
    // The lambda captures this and reads abiNummern at each call, so a value assigned after
    // construction still takes effect.
    dm.AbiFachNummern = [this] { return abiNummern; };
    dm.CompleteSubjectRows(1);
    dm.OpenStudentRows(1);
    dm.PrepareStudentChecks();
  }

  // EXPECT_TRUE rather than ASSERT, so a subject that cannot be found is reported with its code
  // and the test goes on.
  void set(const std::string& fach, const std::string& field, const Value& v) {
    Dataset& rows = dm.qrySchuelerFaecher;
    EXPECT_TRUE(rows.locate("FachKrz", Value(fach))) << fach;
    rows.edit();
    rows.setValue(field, v);
    rows.post();
  }

  // The row in the plan notation: six course types ("-" = none) and the Abitur number, if any.
  std::string plan(const std::string& fach) { return PlanNotation(dm.conABP, fach); }
};

// One Kursart_Q1 edit: the starting plan, the subject, the new value, what the Abitur number check
// reports, the expected plan, and table overrides merged into the description.
struct Q1Case {
  const char* what;
  const char* plan;
  const char* fach;
  const char* value;  // "" = emptied
  const char* nummern;
  const char* expected;
  const char* tables = "{}";
};

}  // namespace

// Setting Q1.1 carries the course type into the later half-years by the kind of subject.
TEST(CascadeQ1, CarriesTheCourseTypeByKindOfSubject) {
  // Example: M starts as "S S - - - -"; setting Q1.1 to S fills Q1.2 and Q2.1 with S and Q2.2 with
  // M. The last two table-override cases differ only in their override: a subject not offered in
  // Q1.2 empties that cell, while the school-data override keeps the existing M there.
  const Q1Case cases[] = {
      {"written course, Q2.2 oral", R"({"M":"S S - - - -"})", "M", "S", "", "S S S S S M"},
      {"code with 0 stays written", R"({"S0":"S S - - - -"})", "S0", "S", "", "S S S S S S"},
      {"religion oral: Q1.2 only", R"({"KR":"M M - - S S"})", "KR", "M", "", "M M M M S S"},
      {"arts oral: Q1.2 only", R"({"KU":"M M - - - -"})", "KU", "M", "", "M M M M - -"},
      {"history supplementary course", R"({"GE":"M M - - M M"})", "GE", "ZK", "", "M M ZK ZK - -"},
      {"project course", R"({"PXBI":"- - - - M M"})", "PXBI", "M", "", "- - M M - -"},
      {"deepening course stops", R"({"VM":"M M - S - -"})", "VM", "M", "", "M M M S - -", kDeepeningCourse},
      {"German LK: first advanced subject", R"({"D":"S S - - - -"})", "D", "LK", "", "S S LK LK LK LK 1"},
      {"German LK after a first one", R"({"D":"S S - - - -"})", "D", "LK", "13", "S S LK LK LK LK 2"},
      {"history LK is the second", R"({"GE":"S S - - - -"})", "GE", "LK", "", "S S LK LK LK LK 2"},
      {"new language LK is the second", R"({"S0":"S S - - - -"})", "S0", "LK", "", "S S LK LK LK LK 2"},
      {"LK without EF.2 gets no number", R"({"D":"S - - - - -"})", "D", "LK", "", "S - LK LK LK LK"},
      {"not offered in Q1.2", R"({"BI":"S S - M - -"})", "BI", "S", "", "S S S - S M",
       R"({"ABP_Faecher":[{"FachKrz":"BI","Q2":"N"}]})"},
      {"locked Q1.2 keeps its value", R"({"BI":"S S - M - -"})", "BI", "S", "", "S S S M S M",
       R"({"ABP_Schuldaten":[{"AenderungenErlauben":"12356"}]})"},
      {"emptied: all later ones and the number go", R"({"M":"S S LK LK LK LK 2"})", "M", "", "", "S S - - - -"},
  };
  // Each case uses a new Student, and CascadeSource must be empty again after the save, so no
  // cascade is left half-open.
  for (const Q1Case& c : cases) {
    Student s(StudentDescription(c.plan).tables(c.tables));
    s.abiNummern = c.nummern;
    // An empty value string means the field is set to a null Value, not to an empty text.
    s.set(c.fach, "Kursart_Q1", *c.value ? Value(c.value) : Value());
    EXPECT_EQ(s.plan(c.fach), c.expected) << c.what;
    EXPECT_EQ(s.dm.CascadeSource(), "") << c.what;
  }
}

// The field names the half-year column that is edited (Kursart_Q2 to Kursart_Q4).
struct ChangeCase {
  const char* what;
  const char* plan;
  const char* fach;
  const char* field;
  const char* value;
  const char* expected;
};

// The later half-years clear the advanced course and the Abitur number; project courses move.
TEST(CascadeQ2Q4, ClearAdvancedCoursesAndMoveProjectCourses) {
  // Contrast: for D "S S S S S S 3", changing Q2.2 from S to M keeps the number 3, but changing
  // Q2.1 or Q1.2 drops it. Project courses shift, so setting PXBI's Q1.2 to S gives "- - - S S -".
  const ChangeCase cases[] = {
      {"Q2.2 emptied", R"({"M":"S S LK LK LK LK 2"})", "M", "Kursart_Q4", "", "S S - - - -"},
      {"Q1.2 emptied", R"({"M":"S S LK LK LK LK 2"})", "M", "Kursart_Q2", "", "S S - - - -"},
      {"Q2.1 emptied", R"({"M":"S S LK LK LK LK 2"})", "M", "Kursart_Q3", "", "S S - - - -"},
      {"Q2.2 S to M keeps the number", R"({"D":"S S S S S S 3"})", "D", "Kursart_Q4", "M", "S S S S S M 3"},
      {"Q2.1 changed clears the number", R"({"D":"S S S S S S 3"})", "D", "Kursart_Q3", "M", "S S S S M S"},
      {"Q1.2 changed clears the number", R"({"D":"S S S S S S 3"})", "D", "Kursart_Q2", "M", "S S S M S S"},
      {"project course from Q1.2", R"({"PXBI":"- - M M - -"})", "PXBI", "Kursart_Q2", "S", "- - - S S -"},
      {"project course emptied in Q1.2", R"({"PXBI":"- - - M M -"})", "PXBI", "Kursart_Q2", "", "- - - - - -"},
      {"project course from Q2.1", R"({"PXBI":"- - M M - -"})", "PXBI", "Kursart_Q3", "M", "- - - - M M"},
      {"project course in Q2.2 leaves Q1.2", R"({"PXBI":"- - - M M -"})", "PXBI", "Kursart_Q4", "M", "- - - - M M"},
  };
  // Neither table overrides nor abiNummern are used here, so the hook returns an empty string in
  // every case.
  for (const ChangeCase& c : cases) {
    Student s(StudentDescription(c.plan));
    s.set(c.fach, c.field, *c.value ? Value(c.value) : Value());
    EXPECT_EQ(s.plan(c.fach), c.expected) << c.what;
  }
}

// Each guard lives only in its block. Inside BulkCopy, setting Q1.1 fills nothing later. Inside
// QuietCascades, LK lands in Q1.1 with no later courses and no number. When the guards are
// destroyed, both flags must be back to their idle values.
TEST(CascadeQ1, BulkCopyAndLockedFieldsKeepTheCascadesQuiet) {
  Student s(StudentDescription(R"({"M":"S S - - - -"})"));
  {
    // Held by a named variable; destroying it at the end of the block is what ends bulk mode.
    const auto bulk = s.dm.BulkCopy();
    s.set("M", "Kursart_Q1", Value("S"));
    EXPECT_EQ(s.plan("M"), "S S S - - -");
  }
  {
    const auto quiet = s.dm.QuietCascades("HS");
    s.set("M", "Kursart_Q1", Value("LK"));
    EXPECT_EQ(s.plan("M"), "S S LK - - -");
  }
  EXPECT_FALSE(s.dm.BulkCopyActive());
  EXPECT_EQ(s.dm.CascadeSource(), "");
}

// The expected text is the stored Sprachenfolge and FS_BeginnJg joined by "/", then a space and
// the plan of F.
struct NormaliseCase {
  const char* what;
  const char* field;
  const char* value;
  const char* expected;  // Sprachenfolge/FS_BeginnJg and the plan of F
};

// Before a row is saved the language columns are tidied; a language without a usable begin grade loses its courses.
TEST(BeforePost, TidiesLanguageColumnsAndDropsImpossibleCourses) {
  // Every case starts from F with sequence 2 and begin grade 7. For example, begin grade 4 keeps
  // "2/4" but empties all six course types, while 10 keeps them all.
  const NormaliseCase cases[] = {
      {"sequence '-' empties both", "Sprachenfolge", "-", "/ S S S S S M"},
      {"begin grade '-' is no entry, the code gives 7", "FS_BeginnJg", "-", "2/7 S S S S S M"},
      {"begin grade 4 drops every course", "FS_BeginnJg", "4", "2/4 - - - - - -"},
      {"begin grade EF is kept", "FS_BeginnJg", "10", "2/10 S S S S S M"},
  };
  // The description is written out in full because it needs the rows override for F's language
  // columns, which the plan-only helper does not take.
  for (const NormaliseCase& c : cases) {
    Student s(R"({"base":"gy-g9","students":[{"ID":1,"Name":"A","Vorname":"B","plan":{"F":"S S S S S M"},
                  "rows":{"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"}}}]})");
    s.set("F", c.field, Value(c.value));
    Connection& db = s.dm.conABP;
    // coalesce turns null into an empty text, so "/" alone means neither column holds a value.
    EXPECT_EQ(Scalar(db,
                     "select coalesce(Sprachenfolge,'') || '/' || coalesce(FS_BeginnJg,'') from ABP_SchuelerFaecher "
                     "where FachKrz='F'") +
                  " " + s.plan("F"),
              c.expected)
        << c.what;
  }
}

// Blank course types written without cascades are turned into null by the save, and their mark and
// conflict flags are reset.
TEST(BeforePost, BlankCourseTypesAndTheirMarksAreCleared) {
  Student s(R"({"base":"gy-g9","students":[{"ID":1,"Name":"A","Vorname":"B","plan":{"BI":"S S S S S S"},
                "rows":{"BI":{"Markiert_Q2":"J","Konflikt_Q2":"K","Konflikt_E2":"K"}}}]})");
  Dataset& rows = s.dm.qrySchuelerFaecher;
  ASSERT_TRUE(rows.locate("FachKrz", Value("BI")));
  rows.edit();
  {
    // The guard is closed before post, so only the writes are quiet and the before-save handling
    // runs as usual.
    const auto quiet = s.dm.QuietCascades("X");  // blanks written without cascades, as an old program would leave them
    rows.setValue("Kursart_Q2", Value(" "));
    rows.setValue("Kursart_E2", Value(" "));
  }
  rows.post();
  // Konflikt_Q2 and Konflikt_E2 are not wrapped in coalesce, so a null there would make the whole
  // result null; the expected text therefore also proves they are N and not null.
  EXPECT_EQ(Scalar(s.dm.conABP,
                   "select coalesce(Kursart_Q2,'null') || coalesce(Markiert_Q2,'null') || Konflikt_Q2 || "
                   "coalesce(Kursart_E2,'null') || Konflikt_E2 from ABP_SchuelerFaecher where FachKrz='BI'"),
            "nullnullNnullN");
}

// A row written by a foreign language with an old stored code keeps its begin grade from the code.
TEST(BeforePost, SequenceWithoutBeginGradeTakesTheCodesDigit) {
  Student s(R"({"base":"gy-g9","students":[{"ID":1,"Name":"A","Vorname":"B","plan":{"F":"S S - - - -"}}]})");
  s.set("F", "Sprachenfolge", Value("2"));
  EXPECT_EQ(Scalar(s.dm.conABP, "select FS_BeginnJg from ABP_SchuelerFaecher where FachKrz='F'"), "7");
}

// Changing M's Q2.2 resets results held by another row. Admission drops from J to N, and D's
// oral-exam flag returns to "?" with its mark and exam result cleared.
TEST(AfterPost, EveryCourseChangeInvalidatesTheAbiturCalculation) {
  Student s(R"({"base":"gy-g9","students":[{"ID":1,"Name":"A","Vorname":"B","Zulassung":"J",
                "plan":{"M":"S S S S S S","D":"S S S S S S"},
                "rows":{"D":{"Markiert_Q1":"J","AbiPruefErgebnis":12,"MdlPflichtPruefung":"N"}}}]})");
  s.set("M", "Kursart_Q4", Value("M"));
  Connection& db = s.dm.conABP;
  EXPECT_EQ(Scalar(db, "select Zulassung from ABP_Schueler where ID=1"), "N");
  EXPECT_EQ(Scalar(db,
                   "select MdlPflichtPruefung || coalesce(Markiert_Q1,'null') || coalesce(AbiPruefErgebnis,'null') "
                   "from ABP_SchuelerFaecher where FachKrz='D'"),
            "?nullnull");
  // The row's new state reaches the cell states: the Abitur cell of written-then-oral mathematics is open.
  const TZellZustand* af = s.dm.Grid.Zelle("M", "AF");
  // Zelle can return null, so the test asserts first and only then reads the cell.
  ASSERT_NE(af, nullptr);
  EXPECT_FALSE(af->Gesperrt);
}

// Each thing the reset clears, held by one other row alone, is cleared by a click.
TEST(AfterPost, EachAbiturResultAnotherRowHoldsIsReset) {
  // Each entry is an SQL assignment placed on row D alone. The last two check that both N and null
  // are brought back to "?".
  const char* const held[] = {"Markiert_Q3='J'", "AbiPruefErgebnis=12", "MdlPruefErgebnis=9", "MdlPflichtPruefung='N'",
                              "MdlPflichtPruefung=null"};
  const std::string reset =
      "select coalesce(MdlPflichtPruefung,'null') || coalesce(Markiert_Q3,'null') || coalesce(AbiPruefErgebnis,'null') "
      "|| coalesce(MdlPruefErgebnis,'null') from ABP_SchuelerFaecher where FachKrz='D'";
  for (const char* h : held) {
    Student s(StudentDescription(R"({"M":"S S S S S S","D":"S S S S S S"})"));
    // Every row is first set to the reset state, so the single held value is the only thing left
    // for the click to clear.
    s.dm.conABP.execute("update ABP_SchuelerFaecher set MdlPflichtPruefung='?'");
    s.dm.conABP.execute(std::string("update ABP_SchuelerFaecher set ") + h + " where FachKrz='D'");
    // The dataset was loaded in the constructor, before the direct updates, so it is reopened and
    // the checks are prepared again from the changed table.
    s.dm.OpenStudentRows(1);
    s.dm.PrepareStudentChecks();
    s.set("M", "Kursart_Q4", Value("M"));
    EXPECT_EQ(Scalar(s.dm.conABP, reset), "?nullnullnull") << h;
  }
}

// While a row is in edit state the read-only lock on Q2.1 is lifted, so the Q1.1 cascade can write
// S into it; after post the lock is set again.
TEST(AfterEdit, CascadesWriteIntoCellsTheGridShowsLockedAndTheLocksComeBack) {
  Student s(StudentDescription(R"({"M":"S S - - - -"})"));
  Dataset& rows = s.dm.qrySchuelerFaecher;
  ASSERT_TRUE(rows.locate("FachKrz", Value("M")));
  rows.setReadOnly("Kursart_Q3", true);
  rows.edit();
  EXPECT_FALSE(rows.isReadOnly("Kursart_Q3"));
  rows.setValue("Kursart_Q1", Value("S"));
  rows.post();
  EXPECT_EQ(s.plan("M"), "S S S S S M");
  EXPECT_TRUE(rows.isReadOnly("Kursart_Q3"));
}

// With only chosen subjects shown, a row that loses its last course drops out of the grid as it
// is saved; what follows the save still concerns that row.
TEST(AfterPost, ARowTheFilterHidesAfterSavingIsStillRegistered) {
  // The combination rule pairs CH and BI over Q1 to Q4. When CH loses its courses, BI's Q1 cell
  // gets the profile mark, even though the saved CH row drops out of the filtered grid.
  Student s(
      R"({"base":"gy-g9","tables":{"ABP_NichtMoeglAbiFachKombi":[{"Fach1_Krz":"CH","Fach2_Krz":"BI","Phase":"Q1Q4",
                "Typ":"+"}]},"students":[{"ID":1,"Name":"A","Vorname":"B","plan":{"BI":"S S S S S S","CH":"S S S S S S"}}]})");
  s.dm.SetShowOnlyChosen(true);
  s.dm.qrySchuelerFaecher.refilter();
  EXPECT_FALSE(s.dm.Grid.Zelle("BI", "Q1")->ProfilMarke);
  Dataset& rows = s.dm.qrySchuelerFaecher;
  // Every visible row is emptied in E1, E2 and Q1. The later half-years are left to the cascades.
  for (const char* fach : {"CH", "BI", "D", "M"}) {
    ASSERT_TRUE(rows.locate("FachKrz", Value(fach))) << fach;
    rows.edit();
    for (const char* hy : {"Kursart_E1", "Kursart_E2", "Kursart_Q1"}) rows.setValue(hy, Value());
    rows.post();
    if (std::string(fach) == "CH") {
      EXPECT_TRUE(s.dm.Grid.Zelle("BI", "Q1")->ProfilMarke);  // biology without chemistry breaks the pair
    }
  }
  // No row keeps a course, so the filter hides all of them. The SQL check then shows that Q2.2 was
  // cleared too, even though the rows left the grid during their save.
  EXPECT_EQ(rows.recordCount(), 0);
  EXPECT_EQ(Scalar(s.dm.conABP,
                   "select count(*) from ABP_SchuelerFaecher where Kursart_E1 is not null or "
                   "Kursart_Q4 is not null"),
            "0");
}
