/*
 * Tests the footer controller's actions on a real student file: copying a range forward
 * ("Hochschreiben"), copying through the from/to dialog, resetting half-years and previewing the
 * footer of an unsaved plan. Each test builds a Window from a StudentDescription, queues answers
 * in the prompter before any confirmation, drives the footer or grid, and then reads the stored
 * plan, the check's scope and view, and the dialogs the prompter recorded. Plans are written as
 * six half-year course types, EF.1 to Q2.2, optionally followed by the Abitur number.
 */
#include <gtest/gtest.h>

#include "check/KestaMessenger.h"
#include "control/FooterController.h"
#include "control/MainController.h"
#include "control/MemoryPlan.h"
#include "control/UndoHistory.h"
#include "storage/Vocabulary.h"
#include "support/LoadedStudent.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// Inherits every LoadedStudent constructor and adds only a reader for one subject's stored plan.
struct Window : LoadedStudent {
  using LoadedStudent::LoadedStudent;

  // Reads from the file connection, so it shows what was committed, e.g. "S S LK LK LK LK 1".
  std::string plan(const std::string& fach) { return PlanNotation(dm.conABP, fach); }
};

// Only EF.1 is filled: four written subjects and history oral, so every copy starts from one
// column.
const char* const kEF1 =
    R"({"D":"S - - - - -","M":"S - - - - -","E":"S - - - - -","BI":"S - - - - -","GE":"M - - - - -"})";

// One input to the range dialog and what the controller must do with it.
struct RangeCase {
  const char* von;
  const char* bis;
  bool valid;
  const char* scope;  // afterwards, when valid
};

}  // namespace

// The range dialog accepts exactly the ranges whose end lies after their start.
TEST(FooterRange, TheDialogRefusesRangesThatDoNotGoForward) {
  // Refused: equal ends, a reversed range and the unknown end "X". Of the accepted ranges, only E1
  // to E2 leaves the scope at "E1"; the others switch it to the whole course "G".
  const RangeCase cases[] = {
      {"Q1", "Q1", false, ""}, {"Q3", "Q3", false, ""},  {"Q2", "Q1", false, ""}, {"E1", "X", false, ""},
      {"Q1", "Q2", true, "G"}, {"E1", "E2", true, "E1"}, {"E2", "Q4", true, "G"},
  };
  Window w(StudentDescription::G9(kEF1));
  // Before any copy the remembered range is the full EF.1 to Q2.2, read as "E1Q4".
  EXPECT_EQ(w.footer.RememberedVon() + w.footer.RememberedBis(), "E1Q4");
  for (const RangeCase& c : cases) {
    // Cleared per case so the one-error assertion counts only this input's dialogs.
    w.prompter.shown.clear();
    const Outcome o = w.footer.CopyVonBis(c.von, c.bis);
    EXPECT_EQ(o == Outcome::Done, c.valid) << c.von << "-" << c.bis;
    if (c.valid) {
      EXPECT_EQ(w.main.Checks().Scope(), c.scope) << c.von << "-" << c.bis;
      EXPECT_EQ(w.footer.RememberedVon() + w.footer.RememberedBis(), std::string(c.von) + c.bis);
      EXPECT_FALSE(w.main.abiturTabVisible);
    } else {
      ASSERT_EQ(w.prompter.shown.size(), 1u) << c.von << "-" << c.bis;
      EXPECT_EQ(w.prompter.shown[0].kind, "error");
      EXPECT_EQ(w.prompter.shown[0].text, "Falsche Angaben");
    }
  }
}

TEST(FooterCopy, EF1ToQ22FillsThePlanAndChecksTheWholeCourse) {
  Window w(StudentDescription::G9(kEF1).student(R"({"Zulassung":"J"})"));
  // coalesce turns a missing time stamp into "-", so the later inequality also proves a stamp was
  // written.
  const std::string zeit = Scalar(w.dm.conABP, "select coalesce(Zeitstempel,'-') from ABP_Schueler");
  EXPECT_EQ(w.footer.Hochschreiben(FooterController::CopyRange::EF1BisQ22), Outcome::Done);
  EXPECT_EQ(w.footer.Reason(), "") << "there was nothing in the Q-phase to replace";
  // The written EF.1 course is carried to EF.2 through Q2.1, and Q2.2 becomes oral.
  EXPECT_EQ(w.plan("M"), "S S S S S M");
  EXPECT_EQ(w.plan("GE"), "M M M M M M");
  EXPECT_EQ(w.main.Checks().Scope(), "G");
  EXPECT_TRUE(w.main.abiturTabVisible);
  EXPECT_EQ(w.main.Checks().View().range, 6);
  // Phase and admission concatenate to "GN": the stored "J" admission is replaced.
  EXPECT_EQ(Scalar(w.dm.conABP, "select PruefPhase || Zulassung from ABP_Schueler"), "GN");
  EXPECT_NE(Scalar(w.dm.conABP, "select coalesce(Zeitstempel,'-') from ABP_Schueler"), zeit);

  EXPECT_EQ(w.footer.Hochschreiben(FooterController::CopyRange::EF2BisQ22), Outcome::Done);
  EXPECT_FALSE(w.main.abiturTabVisible);
  // VonBis needs both ends from the dialog, so this overload rejects it.
  EXPECT_THROW(w.footer.Hochschreiben(FooterController::CopyRange::VonBis), std::invalid_argument);

  // Over choices of the Q-phase the message line says which were replaced and how to get them back.
  Window q(StudentDescription::G9(R"({"D":"S S LK LK LK LK 1","M":"S S S S S M","BI":"S S S S S S"})"));
  EXPECT_EQ(q.footer.Hochschreiben(FooterController::CopyRange::EF1BisQ22), Outcome::Done);
  // Mathematics is not listed: copying its EF.1 course gives the plan it already had, so only
  // Biology and German count as replaced.
  EXPECT_EQ(q.footer.Reason(),
            "Hochschreiben hat Ihre bisherigen Wahlen der Q-Phase ersetzt: Biologie, Deutsch. Mit Strg+Z machen Sie "
            "das rückgängig.");
  EXPECT_EQ(Undo(q.main), Outcome::Done);
  EXPECT_EQ(q.plan("D"), "S S LK LK LK LK 1");
}

TEST(FooterReset, ResetsTheWholeCourseOrTheQualificationPhase) {
  const char* plan = R"({"D":"S S LK LK LK LK 1","M":"M M S S S S 3","BI":"S S S S S M","GE":"M M - - ZK ZK"})";
  // Conflict flags on BI give the reset stored flags and cell states to clear.
  Window all(StudentDescription::G9(plan).rows(R"({"BI":{"Konflikt_Q1":"K","Konflikt_E1":"K"}})"));
  all.main.Checks().SetScope("G");
  EXPECT_TRUE(all.dm.Grid.Zelle("BI", "Q1")->Konflikt);
  all.prompter.answers = {Prompter::Answer::Yes};
  EXPECT_EQ(all.footer.Loeschen(FooterController::ResetRange::EF1BisQ22), Outcome::Done);
  EXPECT_EQ(all.prompter.shown.back().text, "Wirklich alle Belegungen von EF.1 bis Q2.2 zurücksetzen?");
  // German and mathematics keep their EF.1 course; the Abitur number goes with the reset.
  EXPECT_EQ(all.plan("D"), "S - - - - -");
  EXPECT_EQ(all.plan("M"), "S - - - - -");
  EXPECT_EQ(all.plan("BI"), "- - - - - -");
  EXPECT_EQ(all.plan("GE"), "- - - - - -");
  EXPECT_EQ(Scalar(all.dm.conABP, "select Konflikt_E1 || Konflikt_Q1 from ABP_SchuelerFaecher where FachKrz='BI'"),
            "NN");
  EXPECT_FALSE(all.dm.Grid.Zelle("BI", "Q1")->Konflikt);  // the cell states follow the reset
  // After a full reset the check falls back to the EF.1 scope, a range of one half-year.
  EXPECT_EQ(all.main.Checks().Scope(), "E1");
  EXPECT_EQ(all.main.Checks().View().range, 1);

  Window q(StudentDescription::G9(plan));
  q.prompter.answers = {Prompter::Answer::Yes};
  // false limits the reset to Q1.1 to Q2.2, so the EF entries "M M" remain.
  EXPECT_EQ(q.footer.ResetChoices(false), Outcome::Done);
  EXPECT_EQ(q.prompter.shown.back().text, "Wirklich alle Belegungen von Q1.1 bis Q2.2 zurücksetzen?");
  EXPECT_EQ(q.plan("M"), "M M - - - -");
  EXPECT_EQ(q.plan("GE"), "M M - - - -");
  q.prompter.answers = {Prompter::Answer::No};
  // Answering No refuses the reset and leaves the plan untouched.
  EXPECT_EQ(q.footer.ResetChoices(true), Outcome::Refused);
  EXPECT_EQ(q.plan("M"), "M M - - - -");
}

TEST(FooterReset, DisabledWhileSomeHalfYearsAreClosed) {
  Window w(StudentDescription::G9(R"({"BI":"S S S S S M"})")
               .tables(R"({"ABP_Schuldaten":[{"AenderungenErlauben":"3456"}]})"));
  EXPECT_FALSE(w.footer.ResetEnabled());
  w.prompter.answers = {Prompter::Answer::Yes};
  EXPECT_EQ(w.footer.Loeschen(FooterController::ResetRange::Q11BisQ22), Outcome::Refused);
  // The refusal comes before any question, so the queued Yes is never used.
  EXPECT_TRUE(w.prompter.shown.empty());
  EXPECT_EQ(w.plan("BI"), "S S S S S M");
}

// The footer a proposal shows while it is previewed is the footer the window shows once the
// same plan is stored: counts, hours, totals and averages with their colours.
TEST(FooterPreview, APlanInMemoryShowsTheFooterOfTheStoredPlan) {
  Window w(StudentDescription::G9(R"({"D":"S S S S S S","M":"S S S S S M","BI":"S S - - - -","GE":"M M M M - -"})"));
  // The in-memory copy lets one click be previewed without writing to the file.
  MemoryPlan plan = MemoryPlan::FromLoaded(w.main, w.katalog);
  // Column 3 is Q1.1; the grid then makes the same click on the stored plan, so both footers must
  // match field by field.
  ASSERT_TRUE(plan.Click(plan.RowOf("BI"), 3));
  const CheckView preview = plan.Footer(',');
  ASSERT_EQ(w.grid.CycleCourseType("BI", 3), Outcome::Done);
  const CheckView& stored = w.main.Checks().View();
  for (int n = 0; n < 6; ++n) {
    EXPECT_EQ(preview.courses[n].text, stored.courses[n].text) << n;
    EXPECT_EQ(preview.courses[n].colour, stored.courses[n].colour) << n;
    EXPECT_EQ(preview.hours[n].text, stored.hours[n].text) << n;
  }
  EXPECT_EQ(preview.totalCourses.text, stored.totalCourses.text);
  EXPECT_EQ(preview.totalHours.text, stored.totalHours.text);
  EXPECT_EQ(preview.averageQ.text, stored.averageQ.text);
  EXPECT_NE(preview.courses[2].text, "3") << "Q1.1 counts the click";
}
