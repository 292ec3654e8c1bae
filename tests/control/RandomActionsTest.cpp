#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "control/CacheAudit.h"
#include "control/FooterController.h"
#include "control/UndoHistory.h"
#include "storage/Vocabulary.h"
#include "support/LoadedStudent.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// The student's subject rows as stored, every column.
std::string subjectRows(Connection& c) {
  Dataset q(c);
  q.setSql("select * from ABP_SchuelerFaecher where Schueler_ID=7 order by ID");
  q.open();
  std::string out;
  for (q.first(); !q.eof(); q.next()) {
    for (const std::string& f : q.fieldNames()) out += f + "=" + (q.isNull(f) ? "NULL" : q.asString(f)) + ";";
    out += "\n";
  }
  return out;
}

struct Player : LoadedStudent {
  explicit Player(unsigned seed)
      : LoadedStudent(StudentDescription::Lena()
                          .id(7)
                          .plan(R"({"PH":"M - - - - -","CH":"S S - - - -"})")
                          .tables(R"({"ABP_NichtMoeglAbiFachKombi":[
                              {"Fach1_Krz":"PH","Fach2_Krz":"CH","Phase":"Q1Q4","Typ":"-"},
                              {"Fach1_Krz":"GE","Fach2_Krz":"BI","Kursart2":"GK","Phase":"Q1Q4","Typ":"+"}]})")),
        random(seed) {}
  std::mt19937 random;

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  // A subject the grid shows now, or "" when it shows none.
  std::string shownSubject() {
    std::vector<std::string> shown;
    Dataset& rows = dm.qrySchuelerFaecher;
    const int current = rows.recNo();
    for (rows.first(); !rows.eof(); rows.next()) shown.push_back(rows.asString("FachKrz"));
    if (current >= 0) rows.moveTo(current);
    return shown.empty() ? "" : shown[static_cast<size_t>(below(static_cast<int>(shown.size())))];
  }

  // One window action picked at random; `what` names it.
  Outcome act(std::string& what) {
    const int pick = below(100);
    const std::string fach = shownSubject();
    if (fach.empty() || pick < 5) {
      const bool on = !dm.ShowOnlyChosen();
      what = on ? "filter:on" : "filter:off";
      main.ShowOnlyChosen(on);
      return Outcome::Done;
    }
    const int halfYear = 1 + below(6);
    if (pick < 45) {
      what = "click " + fach + " " + std::to_string(halfYear);
      return grid.CycleCourseType(fach, halfYear);
    }
    if (pick < 52) {
      what = "click AF " + fach;
      return grid.CycleAbiturFach(fach);
    }
    if (pick < 66) {
      what = "del " + fach + " " + std::to_string(halfYear);
      return grid.DeleteKey(CourseTypeColumn(halfYear), fach);
    }
    if (pick < 76) return what = "undo", Undo(main);
    if (pick < 81) return what = "redo", Redo(main);
    if (pick < 85) {
      const auto& von = FooterController::VonItems();
      const auto& bis = FooterController::BisItems();
      const std::string from = von[static_cast<size_t>(below(static_cast<int>(von.size())))].second;
      const std::string to = bis[static_cast<size_t>(below(static_cast<int>(bis.size())))].second;
      what = "copy " + from + " " + to;
      if (!FooterController::RangeInOrder(from, to))
        return footer.Hochschreiben(FooterController::CopyRange::EF2BisQ22);
      return footer.CopyVonBis(from, to);
    }
    if (pick < 88) {
      what = "clear";
      prompter.answers = {Prompter::Answer::Yes};
      return footer.Loeschen(below(2) ? FooterController::ResetRange::EF1BisQ22
                                      : FooterController::ResetRange::Q11BisQ22);
    }
    if (pick < 91) {
      what = "remove " + fach;
      prompter.answers = {Prompter::Answer::Yes};
      return grid.RemoveChoices(fach);
    }
    const char* scopes[] = {"E1", "G"};
    what = std::string("scope ") + scopes[below(2)];
    main.ChooseScope(scopes[what.back() == 'G']);
    return Outcome::Done;
  }
};

// The seed of the walk; KESTA_RANDOM_SEED replays another one.
unsigned seed() {
  const char* text = std::getenv("KESTA_RANDOM_SEED");
  return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261213u;
}

}  // namespace

// Thousands of window actions in a seeded random order, the filter switched on and off among
// them. After each, the verifying mode compares every cache of the click path with a fresh
// reading of the file. Every 50 actions, undoing all of them gives the subject rows back as they
// were, redoing as many gives back the rows they had reached, and a fresh load of the student
// shows what the window showed.
TEST(RandomActions, EveryActionLeavesWhatAFreshLoadShows) {
  Player p(seed());
  std::string start = subjectRows(p.dm.conABP);
  std::string done;  // the actions since the last comparison, for the failure message
  for (int i = 0; i < 2000; ++i) {
    std::string what;
    try {
      const Outcome outcome = p.act(what);
      ASSERT_NE(outcome, Outcome::Failed) << i << " " << what << ": " << p.prompter.shown.back().text;
      done += what + (outcome == Outcome::Done ? "\n" : " (refused)\n");
      if (i % 50 != 49) continue;
      // Steps undone before the last new action stay redoable; only the steps undone here are redone.
      const std::string reached = subjectRows(p.dm.conABP);
      int undone = 0;
      for (; p.main.history.CanUndo(); ++undone) ASSERT_EQ(Undo(p.main), Outcome::Done) << i;
      ASSERT_EQ(subjectRows(p.dm.conABP), start) << "undo all after action " << i << ":\n" << done;
      for (int k = 0; k < undone; ++k) ASSERT_EQ(Redo(p.main), Outcome::Done) << i;
      ASSERT_EQ(subjectRows(p.dm.conABP), reached) << "redo all after action " << i << ":\n" << done;
      done.clear();
    } catch (const CacheMismatch& e) {
      FAIL() << "action " << i << " (" << what << "): " << e.what();
    }
    const CheckView shown = p.main.Checks().View();
    p.main.LoadStudent(p.main.Checks().Scope());
    const CheckView& fresh = p.main.Checks().View();
    EXPECT_EQ(shown.courseCounts, fresh.courseCounts) << i;
    EXPECT_EQ(shown.lists.obligations, fresh.lists.obligations) << i;
    EXPECT_EQ(shown.lists.information, fresh.lists.information) << i;
    EXPECT_EQ(shown.totalHours.text, fresh.totalHours.text) << i;
    start = subjectRows(p.dm.conABP);
  }
}
