// Language-sequence transfer: matching entries to registered language subjects, and writing the
// matches into the student's rows of a real planning file.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "check/SprachenfolgenPruefer.h"
#include "storage/Dataset.h"
#include "storage/SqlText.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

namespace kesta {
namespace {

using test::MakePlanningFile;
using test::OpenPlanningFile;
using test::TempDir;

using Faecher = std::vector<std::pair<std::string, std::string>>;  // FachKrz, StatistikKrz

// Each case registers language subjects as pairs of FachKrz and StatistikKrz, adds one sequence
// entry, and names the registered subject it must be matched to. An empty string means no match.
// Grades 10 and 11 are written with the last digit only. An entry SPA/S begun in grade 11 matches
// the subject S0, whose code is S1. With both L5 and L9 registered, LA/L7 is matched to L9.
TEST(LanguageSequence, MatchesByCodeThenLetterAndGrade) {
  const struct {
    const char* fall;
    Faecher registriert;
    const char* fachKrz;
    const char* statistikKrz;
    int beginnJg;
    const char* erwartet;
  } faelle[] = {
      {"same subject code wins over the codes", {{"FR", "F6"}, {"F", "X9"}}, "F", "F6", 6, "F"},
      {"one-letter subject plus entry grade", {{"S", "S"}}, "SP", "S8", 8, "S"},
      {"one-letter entry plus its grade", {{"F", "F6"}}, "FRZ", "F", 6, "F"},
      {"same letter, begun earlier", {{"L", "L6"}}, "LA", "L7", 7, "L"},
      {"same letter, begun later (L0 = grade 10)", {{"L", "L0"}}, "LA", "L7", 7, "L"},
      {"a later mode does not beat an earlier one", {{"L5", "L5"}, {"L9", "L9"}}, "LA", "L7", 7, "L9"},
      {"equal two-character codes, other subject", {{"E", "E5"}}, "EN", "E5", 5, ""},
      {"another language", {{"F", "F6"}}, "EN", "E5", 5, ""},
      {"empty letters are no language", {{"X", ""}}, "Y", "", 5, ""},
      {"grade 10 is the digit 0 (entry S0)", {{"S", "S"}, {"S11", "S1"}}, "SN", "S0", 10, "S"},
      {"grade 10 is the digit 0 (subject S0)", {{"S0", "S0"}, {"S6", "S6"}}, "SPA", "S", 10, "S0"},
      {"grade 11 is the digit 1", {{"S0", "S1"}}, "SPA", "S", 11, "S0"},
      {"nothing registered", {}, "E", "E5", 5, ""},
  };
  // One planning file serves all cases, while each case gets a fresh checker so no registry leaks
  // between cases.
  TempDir dir;
  auto c = OpenPlanningFile(MakePlanningFile(dir.path(), "m.kst", R"({"base":"gy-g9"})"));
  for (const auto& f : faelle) {
    TSprachenfolgenPruefer p;
    p.VerbindungSetzen(c.get());
    for (const auto& [fachKrz, statistikKrz] : f.registriert) p.SprachfachMerken(fachKrz, statistikKrz);
    // The registry outlives the reset for the student.
    p.Zuruecksetzen(1);
    // Every entry here uses the order value "1"; matching does not depend on it in these cases.
    p.FolgeHinzufuegen(f.fachKrz, f.statistikKrz, f.beginnJg, "1");
    p.Zuordnen();
    // Zuordnen keeps the single entry in Folgen whether or not it matched, and fills only
    // ZugeordnetesFach.
    ASSERT_EQ(p.Folgen().size(), 1u) << f.fall;
    EXPECT_EQ(p.Folgen()[0].ZugeordnetesFach, f.erwartet) << f.fall;
  }
}

// Without entries Zuordnen returns 0 even with no connection set. With one entry and no connection
// it throws std::logic_error.
TEST(LanguageSequence, NeedsAConnectionOnlyWithEntries) {
  TSprachenfolgenPruefer p;
  p.SprachfachMerken("E", "E5");
  p.Zuruecksetzen(1);
  EXPECT_EQ(p.Zuordnen(), 0);
  p.FolgeHinzufuegen("E", "E5", 5, "1");
  EXPECT_THROW(p.Zuordnen(), std::logic_error);
}

class LanguageSequenceOnFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Student 1: E and F rows, no L row; student 2 with an E row and its own sequence.
    c_ = OpenPlanningFile(MakePlanningFile(dir_.path(), "s.kst", R"({"base":"gy-g9","students":[
      {"ID":1,"Name":"A","Vorname":"B","plan":{"E":"S S S S S S","D":"S S S S S S"},
       "rows":{"F":{"FS_BeginnJg":"6","Sprachenfolge":"3"}},
       "sequence":[{"FachKrz":"E'N","StatistikKrz":"E","Reihenfolge":"1","JahrgangVon":5,"AbschnittVon":1},
                   {"FachKrz":"L","StatistikKrz":"L","Reihenfolge":"2","JahrgangVon":7,"AbschnittVon":1},
                   {"FachKrz":"F","StatistikKrz":"F7","Reihenfolge":"N"}]},
      {"ID":2,"Name":"C","Vorname":"D","plan":{"E":"S S - - - -"},
       "sequence":[{"FachKrz":"E","StatistikKrz":"E5","Reihenfolge":"1","JahrgangVon":5,"AbschnittVon":1}]}]})"));
    p_.VerbindungSetzen(c_.get());
    // Four registered subjects, one of which (S0) is filed under the code S1.
    for (const auto& [fachKrz, statistikKrz] : Faecher{{"E", "E5"}, {"F", "F7"}, {"L", "L7"}, {"S0", "S1"}})
      p_.SprachfachMerken(fachKrz, statistikKrz);
  }

  // Hands the student's sequence rows to the checker as the data module does.
  int Uebertragen(int schuelerID) {
    Dataset q(*c_);
    q.setSql("select * from ABP_SchuelerSprachenfolge where Schueler_ID=:ID order by JahrgangVon, AbschnittVon");
    q.setParam(":ID", schuelerID);
    q.open();
    // Zuruecksetzen comes before the entries are added, so each transfer starts from this
    // student's rows alone.
    p_.Zuruecksetzen(schuelerID);
    for (; !q.eof(); q.next())
      p_.FolgeHinzufuegen(q.asString("FachKrz"), q.asString("StatistikKrz"), static_cast<int>(q.asInt("JahrgangVon")),
                          q.asString("Reihenfolge"));
    // The count returned is the number of subject rows written. For student 1 it is 2, for E and
    // F, although L matches too.
    return p_.Zuordnen();
  }

  // "FS_BeginnJg/Sprachenfolge" of a row, NULL shown as "null"; "<none>" without a row.
  std::string Zeile(int schuelerID, const std::string& fachKrz) {
    Dataset q(*c_);
    q.setSql("select FS_BeginnJg, Sprachenfolge from ABP_SchuelerFaecher where Schueler_ID=:ID and FachKrz=:F");
    q.setParam(":ID", schuelerID);
    q.setParam(":F", fachKrz);
    q.open();
    if (q.eof()) return "<none>";
    auto text = [&](const char* feld) { return q.isNull(feld) ? std::string("null") : q.asString(feld); };
    return text("FS_BeginnJg") + "/" + text("Sprachenfolge");
  }

  // Lists the student's remaining sequence rows as "FachKrz;" pieces in key order, or "" when none
  // remain.
  std::string Folge(int schuelerID) {
    Dataset q(*c_);
    q.setSql("select FachKrz from ABP_SchuelerSprachenfolge where Schueler_ID=:ID order by FachKrz");
    q.setParam(":ID", schuelerID);
    q.open();
    std::string faecher;
    for (; !q.eof(); q.next()) faecher += q.asString("FachKrz") + ";";
    return faecher;
  }

  TempDir dir_;
  std::unique_ptr<Connection> c_;
  TSprachenfolgenPruefer p_;
};

TEST_F(LanguageSequenceOnFile, WritesMatchedRowsAndDeletesTheirSequenceRows) {
  EXPECT_EQ(Uebertragen(1), 2);
  // The entry "E'N" with code E begun in grade 5 matches E/E5, so the E row gets grade 5 and order
  // 1.
  EXPECT_EQ(Zeile(1, "E"), "5/1");
  // "N" without a grade clears the grade that was there.
  EXPECT_EQ(Zeile(1, "F"), "null/N");
  // German is no language, and its row keeps both columns NULL.
  EXPECT_EQ(Zeile(1, "D"), "null/null");
  // L matched, but the student has no L row: its sequence row stays.
  EXPECT_EQ(Zeile(1, "L"), "<none>");
  EXPECT_EQ(Folge(1), "L;");
  // Another student's rows are untouched.
  EXPECT_EQ(Zeile(2, "E"), "null/null");
  EXPECT_EQ(Folge(2), "E;");
}

TEST_F(LanguageSequenceOnFile, ALeftOverRowIsTransferredOnceItsSubjectRowExists) {
  ASSERT_EQ(Uebertragen(1), 2);
  // The L row is added only after the first transfer, whose L sequence row was kept.
  c_->execute(SqlFormat("insert into ABP_SchuelerFaecher (ID, Schueler_ID, FachKrz) values (%d, %d, %s)", 900, 1,
                        QuotedStr("L")));
  // The second transfer writes only the L row. A third finds no sequence rows left and returns 0
  // without touching E.
  EXPECT_EQ(Uebertragen(1), 1);
  EXPECT_EQ(Zeile(1, "L"), "7/2");
  EXPECT_EQ(Folge(1), "");
  EXPECT_EQ(Uebertragen(1), 0);
  EXPECT_EQ(Zeile(1, "E"), "5/1");
}

}  // namespace
}  // namespace kesta
