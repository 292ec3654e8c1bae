/*
 * Tests the Abitur rows of TDMB for one student. They cover the sums worked out on opening, how
 * post cleans up points and marks, read-only and lifted locks, the list of allowed point values,
 * and the "abitur" command line. The Points fixture writes a planning file from a JSON description
 * into a temporary folder, opens it and loads student 1's rows. row() positions the shared dataset
 * on one subject. stored() reads a column straight from ABP_SchuelerFaecher, so it shows what a
 * post actually wrote.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "abitur/AbiturDataModule.h"
#include "abitur/Punktwerte.h"
#include "storage/SqlText.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// One subject row per case of the sums; the course types do not enter the calculation.
const char* const kSums = R"({"base":"gy-g9","students":[{"ID":1,"Name":"A","Vorname":"B",
  "plan":{"D":"S S LK LK LK LK 1","BI":"S S M M M M 4","E":"S S LK LK LK LK 2","M":"S S S S S S 3",
          "PH":"S S S S - -","GE":"S S S S - -","CH":"S S S S S S","SW":"S S S S S S 1"},
  "rows":{
   "D":{"Punkte_Q1":"10","Punkte_Q2":"11","Punkte_Q3":"12","Punkte_Q4":"13",
        "Markiert_Q1":"J","Markiert_Q2":"J","Markiert_Q3":"J","Markiert_Q4":"J"},
   "BI":{"Punkte_Q1":"5","Punkte_Q2":"7","Markiert_Q1":"J","Markiert_Q2":"J"},
   "E":{"Punkte_Q1":"15","Punkte_Q2":"AT","Punkte_Q3":"7a","Markiert_Q1":"J","Markiert_Q2":"J"},
   "M":{"Punkte_Q1":"8","Punkte_Q2":"8","Punkte_Q3":"8","Punkte_Q4":"8","Markiert_Q1":"J"},
   "PH":{"Punkte_Q1":"00","Punkte_Q2":"0","Markiert_Q1":"J","Markiert_Q2":"J"},
   "GE":{"Punkte_Q1":"12","Markiert_Q1":"j","Markiert_Q2":"N"},
   "CH":{"Punkte_Q1":"05","Punkte_Q2":"09"},
   "SW":{"Markiert_Q1":"J","Markiert_Q2":"J"}}}]})";

struct Points {
  TempDir dir;
  std::unique_ptr<Connection> connection;
  std::unique_ptr<TDMB> dmb;
  explicit Points(const std::string& description) {
    connection = OpenPlanningFile(MakePlanningFile(dir.path(), "p.kst", description));
    dmb = std::make_unique<TDMB>(*connection);
    dmb->OpenStudentRows(1);
  }
  Dataset& rows() { return dmb->qryAbiFaecher; }
  Dataset& row(const std::string& fach) {
    // A failed locate is reported but the dataset is still returned, so the case goes on against
    // whatever row is current.
    EXPECT_TRUE(rows().locate("FachKrz", Value(fach))) << fach;
    return rows();
  }
  std::string stored(const std::string& column, const std::string& fach) {
    Dataset q(*connection);
    q.setSql(SqlFormat("select %s from ABP_SchuelerFaecher where Schueler_ID=1 and FachKrz=%s", SqlIdent(column),
                       QuotedStr(fach)));
    q.open();
    // "NULL" lets the cases tell a database null apart from an empty text.
    return q.isNull(column) ? "NULL" : q.asString(column);
  }
};

// A null shows as "", which is how the cases write "empty".
std::string shown(const Value& v) { return v.isNull() ? "" : v.asString(); }

}  // namespace

// Worked from kSums: D has 10+11+12+13 = 46, so the average is 46/4 = 11.5. All four courses are
// marked and count twice: 8 courses, sum 92. E has 15+0+0+0, so 15/4 = 3.75. Its two marked
// courses count twice as well: 4 courses, (15+0)×2 = 30. BI, the fourth subject, counts its marks
// once: 5+7 = 12. GE's lowercase "j" is not a mark.
TEST(AbiturSums, AverageCountAndSumOfMarkedCourses) {
  struct Case {
    const char* fach;
    const char* durchschnitt;  // "" = empty
    const char* anzahl;
    const char* punktsumme;
  } const cases[] = {
      {"D", "11.5", "8", "92"},  // first advanced subject: every marked course counts twice
      {"BI", "", "2", "12"},     // fourth Abitur subject: no average, marked courses once
      {"E", "3.75", "4", "30"},  // "AT" and "7a" count 0; the average always divides by four
      {"M", "8", "1", "8"},      // third Abitur subject: average over all points, only marks count
      {"PH", "", "2", ""},       // marked courses with 0 points: a count but no sum
      {"GE", "", "", ""},        // only "J" marks; no Abitur subject, no average
      {"CH", "", "", ""},        // points without Abitur number and marks
      {"SW", "", "4", ""},       // marked without points
  };
  Points p(kSums);
  for (const Case& c : cases) {
    Dataset& d = p.row(c.fach);
    EXPECT_EQ(shown(d.value("Durchschnitt")), c.durchschnitt) << c.fach;
    EXPECT_EQ(shown(d.value("Anzahl")), c.anzahl) << c.fach;
    EXPECT_EQ(shown(d.value("Punktsumme")), c.punktsumme) << c.fach;
  }
}

// After every post Punkte_Q1 keeps only a valid value, spelled as typed ("07" stays "07").
// Anything else becomes NULL. An empty text also resets the mark to "N", but a null value keeps
// "J".
TEST(AbiturPoints, InvalidPointsAreClearedWhenTheRowIsSaved) {
  struct Case {
    Value punkte;
    const char* stored;    // Punkte_Q1 afterwards
    const char* markiert;  // Markiert_Q1 afterwards (it was "J")
  } const cases[] = {
      {Value("16"), "NULL", "J"}, {Value("7a"), "NULL", "J"},  {Value("-1"), "NULL", "J"}, {Value(" 7"), "NULL", "J"},
      {Value("e2"), "NULL", "J"}, {Value("100"), "NULL", "J"}, {Value("07"), "07", "J"},   {Value("AT"), "AT", "J"},
      {Value("E2"), "E2", "J"},   {Value("15"), "15", "J"},    {Value("0"), "0", "J"},     {Value(""), "NULL", "N"},
      {Value(), "NULL", "J"},
  };
  // The stored Q3 value 99 is invalid before the loop starts; a post that edits only Q1 still
  // clears it.
  Points p(R"({"base":"gy-g9","students":[{"ID":1,"Name":"A","Vorname":"B","plan":{"D":"S S S S S S"},
      "rows":{"D":{"Punkte_Q3":"99","Punkte_Q4":"12"}}}]})");
  for (const Case& c : cases) {
    Dataset& d = p.row("D");
    d.edit();
    d.setValue("Markiert_Q1", Value("J"));
    d.setValue("Punkte_Q1", c.punkte);
    d.post();
    EXPECT_EQ(p.stored("Punkte_Q1", "D"), c.stored) << "\"" << c.punkte.asString() << "\"";
    EXPECT_EQ(p.stored("Markiert_Q1", "D"), c.markiert) << "\"" << c.punkte.asString() << "\"";
  }
  // Every half-year is checked, not only the edited one.
  EXPECT_EQ(p.stored("Punkte_Q3", "D"), "NULL");
  EXPECT_EQ(p.stored("Punkte_Q4", "D"), "12");
}

// Even with the points field read-only, post clears the empty points and the mark, and the field
// stays read-only afterwards.
TEST(AbiturPoints, ReadOnlyPointsAreCheckedAndStayReadOnly) {
  Points p(R"({"base":"gy-g9","students":[{"ID":1,"Name":"A","Vorname":"B","plan":{"D":"S S S S S S"}}]})");
  Dataset& d = p.row("D");
  d.edit();
  d.setValue("Punkte_Q2", Value(""));
  d.setValue("Markiert_Q2", Value("J"));
  d.setReadOnly("Punkte_Q2", true);
  d.post();
  EXPECT_EQ(p.stored("Punkte_Q2", "D"), "NULL");
  EXPECT_EQ(p.stored("Markiert_Q2", "D"), "N");
  EXPECT_TRUE(d.isReadOnly("Punkte_Q2"));
}

// SperrungAufheben puts the dataset into Edit and makes the locked field writable. The post that
// follows stores "T" in Aendern_Q2 in place of the earlier "0".
TEST(AbiturPoints, LiftingALockMakesThePointsWritableAndStoresT) {
  Points p(R"({"base":"gy-g9","students":[{"ID":1,"Name":"A","Vorname":"B","plan":{"M":"S S S S S S"},
      "rows":{"M":{"Aendern_Q2":"0","Punkte_Q2":"06"}}}]})");
  Dataset& d = p.row("M");
  d.setReadOnly("Punkte_Q2", true);
  p.dmb->SperrungAufheben(1);
  EXPECT_EQ(d.state(), Dataset::State::Edit);
  EXPECT_FALSE(d.isReadOnly("Punkte_Q2"));
  d.setValue("Punkte_Q2", Value("11"));
  d.post();
  EXPECT_EQ(p.stored("Aendern_Q2", "M"), "T");
  EXPECT_EQ(p.stored("Punkte_Q2", "M"), "11");
}

// The list has 30 entries. "9" and "09" both appear with the grade 3+. An empty text counts as
// valid but has no entry, and lowercase "at", "E4" and "010" are rejected.
TEST(AbiturPoints, ValueListKeepsTheGrades) {
  struct Case {
    const char* punkte;
    bool gueltig;
    const char* note;  // "" = not listed
  } const cases[] = {{"15", true, "1+"}, {"10", true, "2-"}, {"09", true, "3+"}, {"9", true, "3+"},
                     {"00", true, "6"},  {"AT", true, "AT"}, {"E3", true, "E3"}, {"", true, ""},
                     {"E4", false, ""},  {"010", false, ""}, {"at", false, ""}};
  EXPECT_EQ(Punktwerte().size(), 30u);
  for (const Case& c : cases) {
    EXPECT_EQ(IstGueltigerPunktwert(c.punkte), c.gueltig) << c.punkte;
    std::string note;
    for (const TPunktwert& w : Punktwerte())
      if (c.punkte == std::string(w.Punkte)) note = w.Note;
    EXPECT_EQ(note, c.note) << c.punkte;
  }
}

// The command prints the same sums as the data module. With --json the rows come as objects, and
// sums without a value are null. The plain output is tab-separated, with D's points in
// parentheses. An unknown student or scope ends with exit code 2.
TEST(AbiturCommand, PrintsTheRowsWithTheirSums) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "c.kst", kSums);
  std::string out, err;
  ASSERT_EQ(RunCli("abitur " + ShellQuote(file) + " --json", &out, &err), 0) << err;
  const auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["student"], 1);
  std::map<std::string, nlohmann::json> byFach;
  for (const auto& row : j["rows"]) byFach[row["FachKrz"]] = row;
  EXPECT_EQ(byFach["D"]["Durchschnitt"], 11.5);
  EXPECT_EQ(byFach["D"]["Anzahl"], 8);
  EXPECT_EQ(byFach["D"]["Punktsumme"], 92);
  EXPECT_EQ(byFach["D"]["AbiturFach"], 1);
  EXPECT_EQ(byFach["D"]["Markiert_Q4"], "J");
  EXPECT_EQ(byFach["E"]["Punkte_Q2"], "AT");
  EXPECT_TRUE(byFach["BI"]["Durchschnitt"].is_null());
  EXPECT_TRUE(byFach["PH"]["Punktsumme"].is_null());
  EXPECT_TRUE(byFach["GE"]["AbiturFach"].is_null());
  // Opening completes the rows as the window does: one row per subject of the offer.
  EXPECT_EQ(j["rows"].size(), 24u);

  ASSERT_EQ(RunCli("abitur " + ShellQuote(file), &out, &err), 0) << err;
  EXPECT_NE(out.find("D\tDeutsch\t(10)\t(11)\t(12)\t(13)\t1\t11"), std::string::npos) << out;
  EXPECT_EQ(RunCli("abitur " + ShellQuote(file) + " --student 9", &out, &err), 2);
  EXPECT_EQ(RunCli("abitur " + ShellQuote(file) + " --scope G", &out, &err), 2);
}
