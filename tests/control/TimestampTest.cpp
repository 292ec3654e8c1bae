// Which user actions stamp the student's row, and with exactly what: the fixed clock's moment.
#include <gtest/gtest.h>

#include <functional>

#include "support/LoadedStudent.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// Every stamping action must write this moment, which test 592 expects as "2013-02-20 14:05:33".
const FixedClock kClock{{2013, 2, 20, 14, 5, 33}};

struct Window : LoadedStudent {
  // The student starts with an old stamp so a new one shows as a change. E is given a sequence and
  // a begin grade so the last two cases have values to change.
  Window()
      : LoadedStudent(
            StudentDescription::G9(
                R"({"D":"S S S S S S","M":"S S LK LK LK LK","E":"S S S S S M","BI":"S S S S S S","GE":"M M - - ZK ZK"})")
                .student(R"({"Zeitstempel":"2001-01-01 00:00:00"})")
                .rows(R"({"E":{"Sprachenfolge":"1","FS_BeginnJg":"5"}})"),
            &kClock) {}
  // Reads student 1's Zeitstempel, or "-" when it is NULL.
  std::string stamp() { return Scalar(dm.conABP, "select coalesce(Zeitstempel,'-') from ABP_Schueler where ID=1"); }
};

TEST(Timestamp, EveryKindOfChoiceStampsTheClocksMomentOthersLeaveIt) {
  struct Case {
    const char* what;
    std::function<Outcome(Window&)> action;
    const char* stamp;
  };
  const char* const kNow = "2013-02-20 14:05:33";
  const char* const kBefore = "2001-01-01 00:00:00";
  const Case cases[] = {
      {"click on a course type", [](Window& w) { return w.grid.CycleCourseType("BI", 3); }, kNow},
      {"click on the Abitur number", [](Window& w) { return w.grid.CycleAbiturFach("M"); }, kNow},
      {"remove a subject's choices",
       [](Window& w) {
         // The preloaded Yes answers the confirmation, so the removal goes ahead and can stamp.
         w.prompter.answers = {Prompter::Answer::Yes};
         return w.grid.RemoveChoices("BI");
       },
       kNow},
      {"Delete in a half-year", [](Window& w) { return w.grid.DeleteKey(GridColumn::Q4, "BI"); }, kNow},
      {"copy forward", [](Window& w) { return w.footer.Hochschreiben(FooterController::CopyRange::EF1BisQ22); }, kNow},
      {"reset the choices",
       [](Window& w) {
         w.prompter.answers = {Prompter::Answer::Yes};
         return w.footer.Loeschen(FooterController::ResetRange::Q11BisQ22);
       },
       kNow},
      {"Delete of the begin grade", [](Window& w) { return w.grid.DeleteKey(GridColumn::BeginnJg, "E"); }, kBefore},
      {"pick a language sequence", [](Window& w) { return w.grid.PickSequence("E", "2"); }, kBefore},
  };
  // A fresh Window per case keeps one case's stamp out of the next. The starting stamp is asserted
  // before each action.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    ASSERT_EQ(w.stamp(), kBefore);
    EXPECT_EQ(c.action(w), Outcome::Done);
    EXPECT_EQ(w.stamp(), c.stamp);
  }
}

}  // namespace
