#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "check/KestaMessenger.h"
#include "control/GridController.h"
#include "control/MainController.h"
#include "control/MemoryPlan.h"
#include "control/RowLocks.h"
#include "control/Suggestion.h"
#include "storage/Vocabulary.h"
#include "support/LoadedStudent.h"

using namespace kesta;
using namespace kesta::test;

namespace {

struct Window : LoadedStudent {
  using LoadedStudent::LoadedStudent;

  SearchResult suggest(double seconds = 2, long long plans = 0) {
    SearchSettings settings;
    settings.seconds = seconds;
    settings.maxPlans = plans;
    return FindSuggestion(MemoryPlan::FromLoaded(main, katalog), settings);
  }
  MessageLists lists() const { return const_cast<MainController&>(main).Checks().View().lists; }
  std::string cell(const std::string& fach, int column) {
    return Scalar(dm.conABP, "select coalesce(" + CellField(column) + ",'') from ABP_SchuelerFaecher where FachKrz='" +
                                 fach + "'");
  }
};

// Every box shown, one per line.
std::string shown(const ScriptedPrompter& p) {
  std::string out;
  for (const auto& s : p.shown) out += s.kind + ": " + s.text + "\n";
  return out;
}

// The changes of a result in words, one per line.
std::string words(const SearchResult& r) {
  std::string out;
  for (const CellChange& c : r.changes) out += DescribeChange(c) + "\n";
  return out;
}

}  // namespace

// The search finds the one-cell repair, and accepting it leaves exactly the promised lists and
// the promised cells in the file.
TEST(Suggestion, RepairsWithTheFewestChangesAndKeepsItsPromise) {
  struct Case {
    const char* what;
    const char* changed;
    const char* expected;  // the change in words
  } cases[] = {
      {"fourth Abitur subject written in Q2.2", R"({"SW":"S S S S S S 4"})", "Sozialwissenschaften Q2.2: M statt S\n"},
      {"German oral in Q2.1 (the Abitur number comes back)", R"({"D":"S S S S M S 3"})", "Deutsch Q2.1: S statt M\n"},
      {"biology missing in Q1.2 (oral and written tie; the offer's first wins)", R"({"BI":"S S S - S M"})",
       "Biologie Q1.2: M\n"},
      {"a fourth Abitur subject missing", R"({"SW":"S S S S S M"})", "Sozialwissenschaften Abiturfach: 4\n"},
      // No offer of Q2.1 holds "LK": a full round of clicks on Q1.1 sets the whole row again.
      {"an advanced course interrupted in Q2.1", R"({"E":"S S LK LK S LK 1"})", "Englisch Q2.1: LK statt S\n"},
      // The Abitur cell is locked while the course types allow no Abitur subject; the number
      // goes with a round of Q1.1, as the cascade of Q1.1 clears it.
      {"a second third Abitur subject that cannot be one", R"({"PH":"M M M M - - 3"})",
       "Physik Abiturfach: kein Abiturfach statt 3\n"},
      // Each change alone leaves the one message; the values no click gives are put right first.
      {"two advanced courses outside their offers", R"({"KR":"M M M M LK M","SP":"M M M LK M M"})",
       "Katholische Religionslehre Q2.1: S statt LK\nSport Q1.2: S statt LK\n"},
  };
  for (const Case& c : cases) {
    Window w(StudentDescription::LenaErrorFree().plan(c.changed));
    // A budget these searches do not reach, also in a sanitizer build: each ends on its own
    // once nothing left promises a repair with fewer changes.
    const SearchResult r = w.suggest(30);
    EXPECT_GT(r.errorsBefore, 0) << c.what;
    ASSERT_TRUE(r.repaired()) << c.what << "\n" << SummaryOf(r);
    EXPECT_EQ(words(r), c.expected) << c.what;
    EXPECT_FALSE(r.timedOut) << c.what;
    const long lines = std::count(c.expected, c.expected + strlen(c.expected), '\n');
    EXPECT_EQ(SummaryOf(r), lines == 1 ? "Vorschlag: 1 Änderung, danach keine Fehler."
                                       : "Vorschlag: " + std::to_string(lines) + " Änderungen, danach keine Fehler.")
        << c.what;

    ASSERT_EQ(ApplySuggestion(w.main, w.grid, r), Outcome::Done) << c.what;
    EXPECT_TRUE(w.lists() == ListsOf(r.plan.Messages())) << c.what;
    EXPECT_TRUE(w.lists().obligations.empty() && w.lists().writtenObligations.empty()) << c.what;
    for (const CellChange& change : r.changes) EXPECT_EQ(w.cell(change.fachKrz, change.column), change.after) << c.what;
  }
}

// A click on the plan in memory does what the same click in the grid does: the same cells, the
// same locks and the same messages after each click, also where one subject's course types
// lock another subject's cells (chemistry and physics may not be taken together here).
TEST(Suggestion, AClickInMemoryDoesWhatTheGridDoes) {
  Window w(
      StudentDescription::LenaErrorFree()
          .plan(R"({"SW":"S S S S S S 4"})")
          .tables(R"({"ABP_NichtMoeglAbiFachKombi":[{"Fach1_Krz":"PH","Fach2_Krz":"CH","Phase":"Q1Q4","Typ":"-"}]})"));
  MemoryPlan plan = MemoryPlan::FromLoaded(w.main, w.katalog);
  // Physics leaves Q1 (chemistry opens), chemistry comes in (physics locks), and back; then
  // cascades of advanced courses and Abitur numbers.
  const std::pair<const char*, int> clicks[] = {{"PH", 3}, {"PH", 3}, {"PH", 3}, {"CH", 3}, {"PH", 3}, {"CH", 3},
                                                {"CH", 3}, {"CH", 3}, {"PH", 3}, {"SW", 6}, {"SW", 7}, {"E", 3},
                                                {"E", 3},  {"E", 3},  {"E", 3},  {"D", 7},  {"D", 5}};
  for (const auto& [fach, column] : clicks) {
    const std::string what = std::string(fach) + " " + std::to_string(column);
    const bool done = plan.Click(plan.RowOf(fach), column);
    const Outcome o = column == kAbiturCell ? w.grid.CycleAbiturFach(fach) : w.grid.CycleCourseType(fach, column);
    ASSERT_EQ(done, o == Outcome::Done) << what;
    for (int r = 0; r < plan.RowCount(); ++r) {
      const std::string row = plan.Row(r).asString("FachKrz");
      for (int c = 1; c <= kAbiturCell; ++c) {
        EXPECT_EQ(plan.Cell(r, c), w.cell(row, c)) << what << ": " << row << " " << c;
        const GridColumn gc = c == kAbiturCell ? GridColumn::AbiturFach : CourseTypeColumn(c);
        EXPECT_EQ(plan.Locked(r, c), CellLocked(w.dm, row, gc)) << what << ": " << row << " " << c;
      }
    }
    EXPECT_TRUE(w.lists() == ListsOf(plan.Messages())) << what;
  }
}

// Cells the student may not change stay as they are: half-years the school closed, points that
// are locked, and subjects a forbidden combination blocks. What the proposal does change is
// reached by the grid's own clicks, so it stays within each cell's offer.
TEST(Suggestion, NeverTouchesALockedCell) {
  Window w(StudentDescription::LenaErrorFree()
               .plan(R"({"SW":"S S S S S S 4","BI":"S S S S S S"})")
               .tables(R"({"ABP_Schuldaten":[{"AenderungenErlauben":"3456"}],
                           "ABP_NichtMoeglAbiFachKombi":[{"Fach1_Krz":"PH","Fach2_Krz":"CH","Phase":"E1Q4","Typ":"-"}]})")
               .rows(R"({"SW":{"Aendern_Q4":"0"}})"));
  const MemoryPlan start = MemoryPlan::FromLoaded(w.main, w.katalog);
  const int sw = start.RowOf("SW"), ph = start.RowOf("PH");
  ASSERT_TRUE(start.Frozen(sw, 6));  // the points of SW in Q2.2 are locked
  ASSERT_TRUE(start.Frozen(ph, 3));  // PH is blocked by the chemistry it may not be taken with
  ASSERT_TRUE(start.Frozen(sw, 1));  // EF is closed
  const SearchResult r = w.suggest();
  ASSERT_FALSE(r.changes.empty()) << SummaryOf(r);
  for (const CellChange& c : r.changes)
    EXPECT_FALSE(start.Frozen(start.RowOf(c.fachKrz), c.column)) << DescribeChange(c);
  EXPECT_EQ(ApplySuggestion(w.main, w.grid, r), Outcome::Done) << shown(w.prompter);
  EXPECT_TRUE(w.lists() == ListsOf(r.plan.Messages()));
}

// Messages no action of the student can clear are found before the search, each with what the
// school would have to change; the ones a student can clear are not listed, however locked the
// plan is elsewhere.
TEST(Suggestion, FindsWhatOnlyTheSchoolCanChange) {
  const char* const efClosed = R"({"ABP_Schuldaten":[{"AenderungenErlauben":"3456"}]})";
  const char* const pointsLocked = R"({"BI":{"Aendern_Q1":"0","Aendern_Q2":"0","Aendern_Q3":"0","Aendern_Q4":"0"}})";
  struct Case {
    const char* what;
    const char* changed;
    const char* tables;
    const char* rows;
    const char* code;         // the message listed, "" for none
    const char* reason;       // a part of its reason
    const char* absent = "";  // a message that must not be listed beside it
  } cases[] = {
      {"a project course where it is not offered", R"({"PXBI":"M - M M - -"})", "{}", "{}", "PF_10",
       "Projektkurs Biologie ist in EF.1 als \u201EM\u201C eingetragen, und Projektkurs Biologie wird an dieser "
       "Schule in EF.1 nicht angeboten: bitte wenden Sie sich an Ihre Beratungslehrkraft."},
      {"German missing in the closed EF", R"({"D":"- - S S S S 3"})", efClosed, "{}", "D_10",
       "Deutsch ist in EF.1 nicht belegt, und Änderungen in EF.1 sind an dieser Schule gesperrt"},
      // German begins late because of the closed EF and may not be dropped instead: the late
      // beginning follows from it, unless another subject begins late that the student may drop.
      {"German missing in the closed EF begins late", R"({"D":"- - S S S S 3"})", efClosed, "{}", "E1BEL_10",
       "Deutsch ist in EF.1 nicht belegt, und Änderungen in EF.1 sind an dieser Schule gesperrt; Deutsch ist danach "
       "Pflicht und kann nicht abgewählt werden"},
      {"German and biology missing in the closed EF", R"({"D":"- - S S S S 3","BI":"- - S S S M"})", efClosed, "{}",
       "D_10", "Deutsch ist in EF.1 nicht belegt", "E1BEL_10"},
      {"German no longer offered in Q2.2", R"({"D":"S S S S S -"})", R"({"ABP_Faecher":[{"FachKrz":"D","Q4":"N"}]})",
       "{}", "D_10", "Deutsch wird an dieser Schule in Q2.2 nicht angeboten"},
      {"sport taken as the first Abitur subject with fixed course types", R"({"SP":"M M S S S S 1"})",
       R"({"ABP_Faecher":[{"FachKrz":"SP","LK_Moegl":"J"}]})",
       R"({"SP":{"Aendern_Q1":"0","Aendern_Q2":"0","Aendern_Q3":"0","Aendern_Q4":"0"}})", "", ""},
      // Repairable: German missing in an open EF, a third advanced course beside two the
      // student may still drop.
      {"German missing in an open EF", R"({"D":"- - S S S S 3"})", "{}", "{}", "", ""},
      {"a third advanced course with locked points", R"({"BI":"S S LK LK LK LK"})", "{}", pointsLocked, "", ""},
  };
  for (const Case& c : cases) {
    Window w(StudentDescription::LenaErrorFree().plan(c.changed).tables(c.tables).rows(c.rows));
    const MemoryPlan start = MemoryPlan::FromLoaded(w.main, w.katalog);
    ASSERT_GT(start.Errors(), 0) << c.what;
    const std::vector<UnrepairableMessage> found = FindUnrepairable(start);
    std::string codes;
    for (const UnrepairableMessage& u : found) codes += u.code + " ";
    if (*c.code == '\0') {
      EXPECT_TRUE(found.empty()) << c.what << ": " << codes;
      continue;
    }
    const auto it = std::find_if(found.begin(), found.end(), [&](const auto& u) { return u.code == c.code; });
    ASSERT_NE(it, found.end()) << c.what << ": " << codes;
    EXPECT_NE(it->reason.find(c.reason), std::string::npos) << c.what << ": " << it->reason;
    if (*c.absent) {
      EXPECT_EQ(codes.find(std::string(c.absent) + " "), std::string::npos) << c.what << ": " << codes;
    }
  }
}

// German is no longer offered in Q2.2, where it is the third Abitur subject: the search moves
// the Abitur subjects, lists the rest with its reason, and stops as soon as nothing the student
// can clear is left.
TEST(Suggestion, RepairsTheRestAndStopsEarly) {
  Window w(StudentDescription::LenaErrorFree()
               .plan(R"({"D":"S S S S S - 3"})")
               .tables(R"({"ABP_Faecher":[{"FachKrz":"D","Q4":"N"}]})"));
  const SearchResult r = w.suggest(30);
  EXPECT_FALSE(r.repaired());
  EXPECT_FALSE(r.timedOut);
  ASSERT_TRUE(r.repairedAsFarAsPossible()) << SummaryOf(r);
  EXPECT_NE(words(r).find("Deutsch Abiturfach: kein Abiturfach statt 3"), std::string::npos) << words(r);
  ASSERT_EQ(r.unrepairable.size(), 1u);
  EXPECT_EQ(r.unrepairable[0].text, "Deutsch muss von EF.1 bis Q2.2 belegt werden.");
  EXPECT_EQ(ListsOf(r.plan.Messages()).obligations, std::vector<std::string>{r.unrepairable[0].text});
  EXPECT_NE(SummaryOf(r).find("kann nur die Schule beheben"), std::string::npos) << SummaryOf(r);
  ASSERT_EQ(ApplySuggestion(w.main, w.grid, r), Outcome::Done) << shown(w.prompter);
  EXPECT_TRUE(w.lists() == ListsOf(r.plan.Messages()));

  // Only such messages: no search at all.
  Window only(StudentDescription::LenaErrorFree().plan(R"({"PXBI":"M - - - - -"})"));
  const SearchResult none = only.suggest(30);
  EXPECT_EQ(none.plansTried, 0);
  EXPECT_TRUE(none.changes.empty());
  EXPECT_NE(SummaryOf(none).find("kann nur die Schule beheben"), std::string::npos) << SummaryOf(none);
}

// The school fixed biology as a third advanced course: one of the student's two advanced
// courses gives way, and biology takes its Abitur number. One click at a time, each step on the
// way leaves more messages, so only moving the advanced course as a pair finds it.
TEST(Suggestion, MovesAnAdvancedCourseToTheOneTheSchoolFixed) {
  Window w(StudentDescription::LenaErrorFree()
               .plan(R"({"BI":"S S LK LK LK LK"})")
               .rows(R"({"BI":{"Aendern_Q1":"0","Aendern_Q2":"0","Aendern_Q3":"0","Aendern_Q4":"0"}})"));
  const SearchResult r = w.suggest(60, 20000);
  ASSERT_TRUE(r.repaired()) << words(r);
  const int bi = r.plan.RowOf("BI"), e = r.plan.RowOf("E"), m = r.plan.RowOf("M");
  EXPECT_EQ(r.plan.Cell(bi, 3), "LK");
  EXPECT_NE(r.plan.Cell(e, 3) == "LK", r.plan.Cell(m, 3) == "LK") << words(r);
  EXPECT_FALSE(r.plan.Cell(bi, kAbiturCell).empty()) << words(r);
  ASSERT_EQ(ApplySuggestion(w.main, w.grid, r), Outcome::Done) << shown(w.prompter);
  EXPECT_TRUE(w.lists() == ListsOf(r.plan.Messages()));
}

TEST(Suggestion, IsDeterministicAndStopsWhenCancelled) {
  Window w(StudentDescription::LenaErrorFree().plan(R"({"SW":"S S S S S S 4","BI":"S S S - S M","KU":"M M M - - -"})"));
  // A budget of plans tried that runs out before the search ends: the same proposal each time.
  const SearchResult a = w.suggest(60, 150), b = w.suggest(60, 150);
  ASSERT_TRUE(a.timedOut && b.timedOut);
  EXPECT_EQ(a.plansTried, b.plansTried);
  EXPECT_EQ(words(a), words(b));
  EXPECT_EQ(a.errorsAfter, b.errorsAfter);
  // A budget it does not run out of: the same as by time.
  const SearchResult c = w.suggest(60, 1000000), d = w.suggest(60);
  ASSERT_FALSE(c.timedOut || d.timedOut);
  EXPECT_TRUE(c.repaired());
  EXPECT_EQ(words(c), words(d));
  EXPECT_EQ(c.plansTried, d.plansTried);

  SearchSettings cancel;
  cancel.cancelled = [] { return true; };
  const SearchResult e = FindSuggestion(MemoryPlan::FromLoaded(w.main, w.katalog), cancel);
  EXPECT_TRUE(e.cancelled);
  EXPECT_TRUE(e.changes.empty());
  EXPECT_EQ(e.errorsAfter, e.errorsBefore);
  EXPECT_NE(SummaryOf(e).find("abgebrochen"), std::string::npos);
}

// Looking at a proposal and discarding it leaves the file as it was, byte for byte; a proposal
// that no longer fits the file is refused as a whole.
TEST(Suggestion, DiscardingOrAFailedApplyLeavesTheFileUnchanged) {
  Window w(StudentDescription::LenaErrorFree().plan(R"({"SW":"S S S S S S 4"})"));
  const std::string before = FileBytes(w.file());
  const SearchResult r = w.suggest();
  ASSERT_TRUE(r.repaired());
  EXPECT_EQ(FileBytes(w.file()), before);

  ASSERT_EQ(w.grid.CycleCourseType("SW", 6), Outcome::Done);  // the student clicks on after the search
  const std::string changed = FileBytes(w.file());
  EXPECT_EQ(ApplySuggestion(w.main, w.grid, r), Outcome::Failed);
  EXPECT_EQ(FileBytes(w.file()), changed);
  EXPECT_NE(shown(w.prompter).find("Es wurde nichts geändert."), std::string::npos) << shown(w.prompter);
}

TEST(Suggestion, ChangesInWords) {
  const struct {
    CellChange change;
    const char* text;
  } cases[] = {
      {{"GE", "Geschichte", 5, "", "ZK"}, "Geschichte Q2.1: ZK"},
      {{"BI", "Biologie", 6, "M", "S"}, "Biologie Q2.2: S statt M"},
      {{"BI", "Biologie", 1, "S", ""}, "Biologie EF.1: nicht belegt statt S"},
      {{"BI", "Biologie", kAbiturCell, "3", "4"}, "Biologie Abiturfach: 4 statt 3"},
      {{"BI", "", kAbiturCell, "", "4"}, "BI Abiturfach: 4"},
      {{"F", "Französisch", kBeginGradeCell, "4", "10"}, "Französisch ab Jahrgang: EF statt 4"},
      {{"F", "Französisch", kSequenceCell, "", "2"}, "Französisch Sprachenfolge: 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeChange(c.change), c.text);
}

TEST(SuggestCommand, PrintsAppliesAndRefusesBadArguments) {
  TempDir dir;
  const std::string file =
      MakePlanningFile(dir.path(), "s.kst", StudentDescription::LenaErrorFree().plan(R"({"SW":"S S S S S S 4"})"));
  std::string out, err;
  ASSERT_EQ(RunCli("suggest " + ShellQuote(file) + " --json", &out, &err), 0) << err;
  nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["repaired"], true);
  EXPECT_EQ(j["applied"], false);
  ASSERT_EQ(j["changes"].size(), 1u);
  EXPECT_EQ(j["changes"][0]["text"], "Sozialwissenschaften Q2.2: M statt S");
  EXPECT_TRUE(j["remaining"]["B"].empty());
  EXPECT_TRUE(j["unrepairable"].is_array() && j["unrepairable"].empty());

  ASSERT_EQ(RunCli("suggest " + ShellQuote(file), &out, &err), 0) << err;
  EXPECT_NE(out.find("Vorschlag: 1 Änderung, danach keine Fehler."), std::string::npos) << out;
  EXPECT_NE(out.find("  Sozialwissenschaften Q2.2: M statt S"), std::string::npos) << out;
  {
    auto c = OpenPlanningFile(file);
    EXPECT_EQ(PlanNotation(*c, "SW"), "S S S S S S 4");  // shown only
  }

  ASSERT_EQ(RunCli("suggest " + ShellQuote(file) + " --apply --seconds 5", &out, &err), 0) << err;
  {
    auto c = OpenPlanningFile(file);
    EXPECT_EQ(PlanNotation(*c, "SW"), "S S S S S M 4");
  }
  ASSERT_EQ(RunCli("check " + ShellQuote(file) + " --json", &out, &err), 0) << err;
  const nlohmann::json checked = nlohmann::json::parse(out);
  for (const auto& m : checked["messages"]) EXPECT_EQ(m["group"], "I") << m.dump();
  ASSERT_EQ(RunCli("suggest " + ShellQuote(file), &out, &err), 0) << err;
  EXPECT_NE(out.find("keine Fehler; es gibt nichts vorzuschlagen"), std::string::npos) << out;

  EXPECT_EQ(RunCli("suggest " + ShellQuote(file) + " --seconds x", &out, &err), 2);
  EXPECT_EQ(RunCli("suggest " + ShellQuote(file) + " --plans 0", &out, &err), 2);
  EXPECT_EQ(RunCli("suggest " + ShellQuote(file) + " --bogus", &out, &err), 2);
  EXPECT_EQ(RunCli("suggest " + ShellQuote(dir.file("missing.kst")), &out, &err), 1);
}

// What only the school can change reaches the command line's JSON with text and reason.
TEST(SuggestCommand, ListsTheUnrepairableMessages) {
  TempDir dir;
  const std::string file = MakePlanningFile(
      dir.path(), "s.kst", StudentDescription::LenaErrorFree().plan(R"({"PXBI":"M - - - - -","SW":"S S S S S S 4"})"));
  std::string out, err;
  ASSERT_EQ(RunCli("suggest " + ShellQuote(file) + " --json --plans 20000", &out, &err), 0) << err;
  const nlohmann::json j = nlohmann::json::parse(out);
  ASSERT_FALSE(j["unrepairable"].empty()) << out;
  std::string texts;
  for (const auto& u : j["unrepairable"]) {
    texts += u["text"].get<std::string>() + "\n";
    EXPECT_NE(u["reason"].get<std::string>().find("Beratungslehrkraft"), std::string::npos) << u.dump();
  }
  EXPECT_EQ(texts, "In der Einführungsphase können keine Projektkurse belegt werden.\n");
  EXPECT_EQ(j["changes"].size(), 1u);
  EXPECT_EQ(j["moves"][0]["action"], "click");
}

// Social sciences and biology both hold the fourth Abitur number, as a file from elsewhere may
// have it: the message names both in the grid's order, and a click on either Abitur cell is
// the repair.
TEST(Suggestion, RepairsAnAbiturNumberHeldTwice) {
  Window w(StudentDescription::LenaErrorFree().plan(R"({"BI":"S S S S S M 4"})"));
  const std::vector<std::string> before = {
      "Die Abiturfachnummer 4 ist mehreren Fächern zugeordnet (Sozialwissenschaften, Biologie). Jede Nummer darf "
      "nur einmal vergeben werden."};
  EXPECT_EQ(w.lists().obligations, before);

  const SearchResult r = w.suggest(30);
  ASSERT_TRUE(r.repaired()) << SummaryOf(r);
  ASSERT_EQ(r.changes.size(), 1u) << words(r);
  const CellChange& c = r.changes.front();
  EXPECT_TRUE(c.fachKrz == "SW" || c.fachKrz == "BI") << words(r);
  EXPECT_EQ(c.column, kAbiturCell) << words(r);
  EXPECT_EQ(c.before, "4");
  EXPECT_EQ(c.after, "");

  ASSERT_EQ(ApplySuggestion(w.main, w.grid, r), Outcome::Done) << shown(w.prompter);
  EXPECT_TRUE(w.lists().obligations.empty() && w.lists().writtenObligations.empty());
}
