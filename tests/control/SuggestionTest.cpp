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
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// An error-free plan of a grammar-school student (G9); each case below breaks one subject.
const char* const kValidPlan = R"({"D":"S S S S S S 3","E":"S S LK LK LK LK 1","M":"S S LK LK LK LK 2",
  "F":"S S S S S M","KU":"M M M M M M","GE":"M M - - ZK ZK","SW":"S S S S S M 4","PL":"M M M M - -",
  "BI":"S S S S S M","PH":"M M M M - -","CH":"S S - - - -","KR":"M M M M M M","SP":"M M M M M M"})";

// The valid plan with some subjects replaced, as a make-file description.
std::string description(const std::string& changed, const std::string& tables = "{}", const std::string& rows = "{}") {
  nlohmann::json plan = nlohmann::json::parse(kValidPlan);
  const nlohmann::json changes = nlohmann::json::parse(changed);
  for (const auto& [fach, value] : changes.items()) plan[fach] = value;
  nlohmann::json student = nlohmann::json::parse(R"({"ID":1,"Name":"Berger","Vorname":"Lena","Klasse":"EF",
      "PruefOrdnung":"APO-GOSt(C)10/G9","rows":{"E":{"Sprachenfolge":"1","FS_BeginnJg":"5"},
      "F":{"Sprachenfolge":"2","FS_BeginnJg":"7"}}})");
  student["plan"] = plan;
  const nlohmann::json more = nlohmann::json::parse(rows);
  for (const auto& [fach, values] : more.items()) student["rows"][fach] = values;
  nlohmann::json out = nlohmann::json::object();
  out["base"] = "gy-g9";
  out["tables"] = nlohmann::json::parse(tables);
  out["students"] = nlohmann::json::array();
  out["students"].push_back(student);
  return out.dump();
}

// The main window's objects on a real file with one student, loaded and checked.
struct Window {
  TempDir dir;
  std::string file;
  ScriptedPrompter prompter;
  Clock clock;
  TKestaMessenger katalog;
  TDM dm{prompter, clock};
  MainController main{dm, katalog};
  GridController grid{main};

  explicit Window(const std::string& desc) : file(MakePlanningFile(dir.path(), "f.kst", desc)) {
    EXPECT_TRUE(main.OpenFile(file));
    main.LoadStudent();
  }

  // The budget counts the search's own processor time, so a loaded machine does not cut a
  // search short.
  SearchResult suggest(double seconds = 2) {
    SearchSettings settings;
    settings.seconds = seconds;
    settings.processorTime = true;
    return FindSuggestion(MemoryPlan::FromLoaded(main, katalog), settings);
  }
  MessageLists lists() const {
    const CheckView& v = const_cast<MainController&>(main).Checks().View();
    return {v.obligations, v.writtenObligations, v.information};
  }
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
       "Katholische Religionslehre Q2.1: nicht belegt statt LK\nSport Q1.2: S statt LK\n"},
  };
  for (const Case& c : cases) {
    Window w(description(c.changed));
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
      description(R"({"SW":"S S S S S S 4"})",
                  R"({"ABP_NichtMoeglAbiFachKombi":[{"Fach1_Krz":"PH","Fach2_Krz":"CH","Phase":"Q1Q4","Typ":"-"}]})"));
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
  Window w(description(R"({"SW":"S S S S S S 4","BI":"S S S S S S"})",
                       R"({"ABP_Schuldaten":[{"AenderungenErlauben":"3456"}],
                           "ABP_NichtMoeglAbiFachKombi":[{"Fach1_Krz":"PH","Fach2_Krz":"CH","Phase":"E1Q4","Typ":"-"}]})",
                       R"({"SW":{"Aendern_Q4":"0"}})"));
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

// German is missing in EF, which the school has closed: the best plan repairs what it can and
// says that no error-free plan was found.
TEST(Suggestion, APlanThatCannotBeRepairedGetsTheBestPlanFound) {
  Window w(description(R"({"D":"- - S S S S 3","SW":"S S S S S S 4"})",
                       R"({"ABP_Schuldaten":[{"AenderungenErlauben":"3456"}]})"));
  const SearchResult r = w.suggest(0.5);
  EXPECT_FALSE(r.repaired());
  EXPECT_GT(r.errorsAfter, 0);
  EXPECT_LT(r.errorsAfter, r.errorsBefore);
  EXPECT_NE(SummaryOf(r).find("kein fehlerfreier Plan"), std::string::npos) << SummaryOf(r);
  EXPECT_NE(words(r).find("Sozialwissenschaften Q2.2: M statt S"), std::string::npos) << words(r);
}

TEST(Suggestion, IsDeterministicAndStopsWhenCancelled) {
  Window w(description(R"({"SW":"S S S S S S 4","BI":"S S S - S M"})"));
  // A budget the search does not run out of: the same plan gives the same search.
  const SearchResult a = w.suggest(60), b = w.suggest(60);
  ASSERT_FALSE(a.timedOut || b.timedOut);
  EXPECT_TRUE(a.repaired());
  EXPECT_EQ(words(a), words(b));
  EXPECT_EQ(a.plansTried, b.plansTried);

  SearchSettings cancel;
  cancel.cancelled = [] { return true; };
  const SearchResult c = FindSuggestion(MemoryPlan::FromLoaded(w.main, w.katalog), cancel);
  EXPECT_TRUE(c.cancelled);
  EXPECT_TRUE(c.changes.empty());
  EXPECT_EQ(c.errorsAfter, c.errorsBefore);
  EXPECT_NE(SummaryOf(c).find("abgebrochen"), std::string::npos);
}

// Looking at a proposal and discarding it leaves the file as it was, byte for byte; a proposal
// that no longer fits the file is refused as a whole.
TEST(Suggestion, DiscardingOrAFailedApplyLeavesTheFileUnchanged) {
  Window w(description(R"({"SW":"S S S S S S 4"})"));
  const std::string before = FileBytes(w.file);
  const SearchResult r = w.suggest();
  ASSERT_TRUE(r.repaired());
  EXPECT_EQ(FileBytes(w.file), before);

  ASSERT_EQ(w.grid.CycleCourseType("SW", 6), Outcome::Done);  // the student clicks on after the search
  const std::string changed = FileBytes(w.file);
  EXPECT_EQ(ApplySuggestion(w.main, w.grid, r), Outcome::Failed);
  EXPECT_EQ(FileBytes(w.file), changed);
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
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeChange(c.change), c.text);
}

TEST(SuggestCommand, PrintsAppliesAndRefusesBadArguments) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "s.kst", description(R"({"SW":"S S S S S S 4"})"));
  std::string out, err;
  ASSERT_EQ(RunCli("suggest " + ShellQuote(file) + " --json", &out, &err), 0) << err;
  nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["repaired"], true);
  EXPECT_EQ(j["applied"], false);
  ASSERT_EQ(j["changes"].size(), 1u);
  EXPECT_EQ(j["changes"][0]["text"], "Sozialwissenschaften Q2.2: M statt S");
  EXPECT_TRUE(j["remaining"]["B"].empty());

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
  EXPECT_EQ(RunCli("suggest " + ShellQuote(file) + " --bogus", &out, &err), 2);
  EXPECT_EQ(RunCli("suggest " + ShellQuote(dir.file("missing.kst")), &out, &err), 1);
}

// Social sciences and biology both hold the fourth Abitur number, as a file from elsewhere may
// have it: the message names both in the grid's order, and a click on either Abitur cell is
// the repair.
TEST(Suggestion, RepairsAnAbiturNumberHeldTwice) {
  Window w(description(R"({"BI":"S S S S S M 4"})"));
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
