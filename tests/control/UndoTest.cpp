#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <sstream>

#include "control/MemoryPlan.h"
#include "control/Suggestion.h"
#include "control/UndoHistory.h"
#include "storage/Dataset.h"
#include "support/LoadedStudent.h"

using namespace kesta;
using namespace kesta::test;

namespace {

struct Session : LoadedStudent {
  Session() : LoadedStudent(StudentDescription::Lena().id(7)) {}

  // Everything stored for the student: every column of the subject rows and of the student row,
  // and the message rows of the last check.
  std::string stored() {
    std::string out;
    auto dump = [&](const std::string& sql) {
      Dataset q(dm.conABP);
      q.setSql(sql);
      q.open();
      for (q.first(); !q.eof(); q.next()) {
        for (const std::string& f : q.fieldNames()) out += f + "=" + (q.isNull(f) ? "NULL" : q.asString(f)) + ";";
        out += "\n";
      }
    };
    dump("select * from ABP_SchuelerFaecher where Schueler_ID=7 order by ID");
    dump("select * from ABP_Schueler where ID=7");
    dump(
        "select Fehlercode, Fehlergruppe, Sortierung, Fehlertext from ABP_SchuelerFehlermeldungen "
        "where Schueler_ID=7 order by Fehlergruppe, Sortierung, Fehlercode");
    return out;
  }
};

// The lines in which two stored states differ, both sides; "" when they are equal.
std::string difference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, r, out;
  while (true) {
    const bool more = static_cast<bool>(std::getline(x, l)), moreToo = static_cast<bool>(std::getline(y, r));
    if (!more && !moreToo) break;
    if (l != r) out += "- " + l + "\n+ " + r + "\n";
    l.clear();
    r.clear();
  }
  return out;
}

struct UndoCase {
  const char* what;
  std::function<Outcome(Session&)> action;
};

}  // namespace

// Undo gives back exactly what was stored before the action (rows, student row, check), redo
// exactly what the action stored; the scope and the Abitur tab follow.
TEST(Undo, EveryKindOfActionComesBackExactly) {
  const UndoCase cases[] = {
      {"right click", [](Session& s) { return s.grid.CycleCourseType("BI", 3); }},
      {"Abitur click", [](Session& s) { return s.grid.CycleAbiturFach("SW"); }},
      {"Delete", [](Session& s) { return s.grid.DeleteKey(GridColumn::Q4, "SW"); }},
      {"Delete of the sequence", [](Session& s) { return s.grid.DeleteKey(GridColumn::Sprachenfolge, "F"); }},
      {"sequence picked", [](Session& s) { return s.grid.PickSequence("F", "3"); }},
      {"begin grade picked", [](Session& s) { return s.grid.PickBeginGrade("F", "10"); }},
      {"remove",
       [](Session& s) {
         s.prompter.answers = {Prompter::Answer::Yes};
         return s.grid.RemoveChoices("E");
       }},
      {"Hochschreiben EF.1 bis Q2.2",
       [](Session& s) { return s.footer.Hochschreiben(FooterController::CopyRange::EF1BisQ22); }},
      {"Hochschreiben von... bis...", [](Session& s) { return s.footer.CopyVonBis("E2", "Q2"); }},
      {"Löschen EF.1 bis Q2.2",
       [](Session& s) {
         s.prompter.answers = {Prompter::Answer::Yes};
         return s.footer.Loeschen(FooterController::ResetRange::EF1BisQ22);
       }},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    const std::string before = s.stored();
    const std::string scopeBefore = s.main.Checks().Scope();
    ASSERT_EQ(c.action(s), Outcome::Done);
    const std::string after = s.stored();
    const std::string scopeAfter = s.main.Checks().Scope();
    const bool tabAfter = s.main.abiturTabVisible;
    ASSERT_NE(before, after);
    ASSERT_EQ(Undo(s.main), Outcome::Done);
    EXPECT_EQ(difference(s.stored(), before), "");
    EXPECT_EQ(s.main.Checks().Scope(), scopeBefore);
    EXPECT_FALSE(s.main.abiturTabVisible);
    ASSERT_EQ(Redo(s.main), Outcome::Done);
    EXPECT_EQ(difference(s.stored(), after), "");
    EXPECT_EQ(s.main.Checks().Scope(), scopeAfter);
    EXPECT_EQ(s.main.abiturTabVisible, tabAfter);
  }
}

// Several actions are taken back newest first, as far as the history reaches; a new action
// drops what was undone; an empty history refuses.
TEST(Undo, HistoryIsUnlimitedAndNewActionsDropTheRedo) {
  Session s;
  EXPECT_EQ(Undo(s.main), Outcome::Refused);
  EXPECT_EQ(Redo(s.main), Outcome::Refused);
  std::vector<std::string> states = {s.stored()};
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(s.grid.CycleCourseType("PH", 5), Outcome::Done);
    states.push_back(s.stored());
  }
  EXPECT_EQ(s.main.history.NextUndo().label, "Rechtsklick Physik Q2.1");
  for (int i = 4; i >= 0; --i) {
    ASSERT_EQ(Undo(s.main), Outcome::Done);
    EXPECT_EQ(difference(s.stored(), states[static_cast<size_t>(i)]), "") << "after undo to state " << i;
  }
  EXPECT_EQ(Undo(s.main), Outcome::Refused);
  ASSERT_EQ(Redo(s.main), Outcome::Done);
  EXPECT_EQ(difference(s.stored(), states[1]), "");
  ASSERT_EQ(s.grid.CycleCourseType("KU", 6), Outcome::Done);
  EXPECT_FALSE(s.main.history.CanRedo());

  // Opening the file again starts without history.
  ASSERT_TRUE(s.main.OpenFile(s.main.fileName));
  s.main.LoadStudent();
  EXPECT_FALSE(s.main.history.CanUndo());
}

// A refused or failed action leaves nothing to undo; a failing undo rolls back, says which action
// it could not take back and keeps it in the history.
TEST(Undo, FailuresLeaveFileAndHistoryAsTheyWere) {
  Session s;
  s.prompter.answers = {Prompter::Answer::No};
  EXPECT_EQ(s.grid.RemoveChoices("E"), Outcome::Refused);
  EXPECT_FALSE(s.main.history.CanUndo());

  ASSERT_EQ(s.footer.Hochschreiben(FooterController::CopyRange::EF1BisQ22), Outcome::Done);
  const std::string after = s.stored();
  s.dm.conABP.execute(
      "create trigger kaputt before update on ABP_SchuelerFaecher "
      "begin select raise(abort, 'Datenträger voll'); end");
  EXPECT_EQ(Undo(s.main), Outcome::Failed);
  EXPECT_EQ(difference(s.stored(), after), "");
  ASSERT_FALSE(s.prompter.shown.empty());
  const std::string& told = s.prompter.shown.back().text;
  EXPECT_EQ(told.rfind("Rückgängig machen von \"Hochschreiben EF.1 bis Q2.2\"", 0), 0u) << told;
  EXPECT_NE(told.find("(Datenträger voll)"), std::string::npos) << told;
  ASSERT_TRUE(s.main.history.CanUndo());
  EXPECT_EQ(s.main.history.NextUndo().label, "Hochschreiben EF.1 bis Q2.2");
}

// Recording what a click changed costs no durable commit of its own, and an undo is one commit.
TEST(Undo, OneCommitPerClickAndPerUndo) {
  Session s;
  long long commits = 0;
  sqlite3_commit_hook(
      s.dm.conABP.handle(), [](void* n) { return ++*static_cast<long long*>(n), 0; }, &commits);
  ASSERT_EQ(s.grid.CycleCourseType("BI", 3), Outcome::Done);
  EXPECT_EQ(commits, 1);
  ASSERT_EQ(Undo(s.main), Outcome::Done);
  EXPECT_EQ(commits, 2);
  sqlite3_commit_hook(s.dm.conABP.handle(), nullptr, nullptr);
}

// Taking over a proposed plan is one action in the history, however many clicks it makes.
TEST(Undo, ATakenOverProposalIsOneAction) {
  Session s;
  const std::string before = s.stored();
  SearchSettings settings;
  settings.seconds = 2;
  const SearchResult proposal = FindSuggestion(MemoryPlan::FromLoaded(s.main, s.katalog), settings);
  ASSERT_FALSE(proposal.moves.empty());
  ASSERT_EQ(ApplySuggestion(s.main, s.grid, proposal), Outcome::Done);
  ASSERT_NE(s.stored(), before);
  EXPECT_EQ(s.main.history.NextUndo().label, "Vorschlag übernehmen");
  ASSERT_EQ(Undo(s.main), Outcome::Done);
  EXPECT_EQ(difference(s.stored(), before), "");
  EXPECT_FALSE(s.main.history.CanUndo());
}

// An action takes the image the previous one left as its before-image only while nothing else
// wrote to the student's rows: a change made outside the recorded actions is not taken back
// with the next action's undo.
TEST(Undo, AChangeBetweenActionsIsNotUndoneWithTheNextAction) {
  Session s;
  auto cell = [&](const char* fach) {
    return Scalar(s.dm.conABP, std::string("select coalesce(Kursart_Q4,'-') from ABP_SchuelerFaecher "
                                           "where Schueler_ID=7 and FachKrz='") +
                                   fach + "'");
  };
  ASSERT_EQ(s.grid.CycleCourseType("BI", 6), Outcome::Done);
  const std::string biology = cell("BI");
  s.dm.conABP.execute("update ABP_SchuelerFaecher set Kursart_Q4='S' where Schueler_ID=7 and FachKrz='KR'");
  s.dm.conABP.execute("update ABP_Schueler set Klasse='Q1' where ID=7");
  ASSERT_EQ(s.grid.CycleCourseType("BI", 6), Outcome::Done);
  ASSERT_EQ(Undo(s.main), Outcome::Done);
  EXPECT_EQ(cell("BI"), biology);
  EXPECT_EQ(cell("KR"), "S");
  EXPECT_EQ(Scalar(s.dm.conABP, "select Klasse from ABP_Schueler where ID=7"), "Q1");
}

// A click or key that leaves every value as it was writes nothing to the file and leaves the
// undo history as it was: the German EF.1 course stays written, an advanced Q2.2 stays advanced,
// an empty cell stays empty under Delete.
TEST(Undo, AClickThatChangesNothingWritesNothingAndRecordsNothing) {
  Session s;
  ASSERT_EQ(s.grid.CycleCourseType("BI", 3), Outcome::Done);
  auto bytes = [&] { return FileBytes(s.dm.FileName()); };
  const std::string file = bytes();
  const struct {
    const char* what;
    std::function<Outcome(Session&)> action;
  } cases[] = {
      {"German EF.1", [](Session& x) { return x.grid.CycleCourseType("D", 1); }},
      {"advanced Q2.2", [](Session& x) { return x.grid.CycleCourseType("E", 6); }},
      {"Delete of an empty cell", [](Session& x) { return x.grid.DeleteKey(GridColumn::Q1, "F"); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.action(s), Outcome::Refused) << c.what;
    EXPECT_TRUE(bytes() == file) << c.what;
    EXPECT_EQ(s.main.history.NextUndo().label, "Rechtsklick Biologie Q1.1") << c.what;
    EXPECT_FALSE(s.main.history.CanRedo()) << c.what;
  }
  ASSERT_EQ(Undo(s.main), Outcome::Done);
  EXPECT_FALSE(s.main.history.CanUndo()) << "one step, the click that changed something";
}

// Copying forward what is already copied, or resetting what is already reset, changes no choice:
// it records no step and keeps the time stamp, however much time has passed, so the click undone
// before it can still be redone.
TEST(Undo, ACopyOrResetThatChangesNoChoiceKeepsTheRedo) {
  const UndoCase cases[] = {
      {"Hochschreiben EF.1 bis Q2.2",
       [](Session& s) { return s.footer.Hochschreiben(FooterController::CopyRange::EF1BisQ22); }},
      {"Löschen Q1.1 bis Q2.2",
       [](Session& s) {
         s.prompter.answers = {Prompter::Answer::Yes};
         return s.footer.Loeschen(FooterController::ResetRange::Q11BisQ22);
       }},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    ASSERT_EQ(c.action(s), Outcome::Done);
    ASSERT_EQ(s.grid.CycleCourseType("PH", 2), Outcome::Done);
    const std::string clicked = s.stored();
    ASSERT_EQ(Undo(s.main), Outcome::Done);
    const std::string undone = s.stored();
    EXPECT_EQ(c.action(s), Outcome::Done);
    EXPECT_EQ(difference(s.stored(), undone), "");
    EXPECT_EQ(s.main.history.NextUndo().label, c.what);
    ASSERT_TRUE(s.main.history.CanRedo());
    ASSERT_EQ(Redo(s.main), Outcome::Done);
    EXPECT_EQ(difference(s.stored(), clicked), "");
  }
}

// Undo and redo write only over what the history left. A grade typed on the Abitur page after
// an undo (a write the history does not record) is not taken back by redoing and undoing again:
// the redo fails without writing, says why, and the history ends.
TEST(Undo, AGradeTypedSinceIsNeverWrittenOver) {
  Session s;
  auto grade = [&] {
    return Scalar(s.dm.conABP,
                  "select coalesce(Punkte_Q1,'-') from ABP_SchuelerFaecher where Schueler_ID=7 and FachKrz='BI'");
  };
  auto typeGrade = [&](const char* points) {
    s.dm.conABP.execute(std::string("update ABP_SchuelerFaecher set Punkte_Q1='") + points +
                        "' where Schueler_ID=7 and FachKrz='BI'");
  };
  typeGrade("09");
  s.prompter.answers = {Prompter::Answer::Yes};
  ASSERT_EQ(s.grid.RemoveChoices("BI"), Outcome::Done);
  ASSERT_EQ(grade(), "-");
  ASSERT_EQ(Undo(s.main), Outcome::Done);
  ASSERT_EQ(grade(), "09");
  typeGrade("12");
  EXPECT_EQ(Redo(s.main), Outcome::Failed);
  EXPECT_EQ(Undo(s.main), Outcome::Refused);
  EXPECT_EQ(grade(), "12");
  ASSERT_FALSE(s.prompter.shown.empty());
  const std::string& told = s.prompter.shown.back().text;
  EXPECT_EQ(told.rfind("Wiederholen von \"Kursbelegungen für Biologie entfernen\"", 0), 0u) << told;
  EXPECT_NE(told.find("auf der Abiturseite"), std::string::npos) << told;
  EXPECT_FALSE(s.main.history.CanUndo());
  EXPECT_FALSE(s.main.history.CanRedo());
}

// Rows are matched by key wherever they stand; a row read with the same stamp on both sides is the
// same and is not compared (here its values were moved away), the others show what differs.
TEST(StudentImages, ComparisonFindsChangedAddedAndRemovedRows) {
  StudentImage before, after;
  before.subjects = {"T",
                     {"ID", "Kursart_Q1"},
                     {{1, {Value(1LL), Value("GK")}}, {2, {Value(2LL), Value("GK")}}, {3, {Value(3LL), Value("GK")}}},
                     {10, 11, 12}};
  after.subjects = {"T",
                    {"ID", "Kursart_Q1"},
                    {{3, {Value(3LL), Value("LK")}}, {1, {}}, {4, {Value(4LL), Value("M")}}},
                    {20, 10, 21}};
  const StudentChanges changes = CompareImages(before, after);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].key, 3);
  EXPECT_EQ(changes[0].columns, std::vector<std::string>{"Kursart_Q1"});
  EXPECT_EQ(changes[0].afterValues, std::vector<Value>{Value("LK")});
  EXPECT_EQ(changes[1].key, 4);
  EXPECT_FALSE(changes[1].before);
  EXPECT_EQ(changes[2].key, 2);
  EXPECT_FALSE(changes[2].after);
  EXPECT_EQ(changes[2].beforeValues, (std::vector<Value>{Value(2LL), Value("GK")}));
}

// An image is taken from a dataset only while its leading fields are the table's columns and no
// later field repeats one of them (its value could differ from the table's).
TEST(StudentImages, ADatasetThatRepeatsAColumnGivesNoImage) {
  Session s;
  const std::vector<std::string> columns = s.dm.conABP.columnNames("ABP_SchuelerFaecher");
  auto imageOf = [&](const std::string& extra) {
    Dataset q(s.dm.conABP);
    q.setSql("select SF.*" + extra + " from ABP_SchuelerFaecher SF where Schueler_ID=7 order by ID");
    q.open();
    TableImage image;
    return ImageFromDataset(q, "ABP_SchuelerFaecher", columns, image) && !image.rows.empty();
  };
  EXPECT_TRUE(imageOf(""));
  EXPECT_TRUE(imageOf(", 'x' as Zusatz"));
  EXPECT_FALSE(imageOf(", 'x' as kursart_q1"));
}
