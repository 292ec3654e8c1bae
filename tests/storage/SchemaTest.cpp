#include <gtest/gtest.h>

#include <sqlite3.h>

#include "storage/Dataset.h"
#include "storage/Schema.h"
#include "storage/Vocabulary.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// Declared type of every column of a table, by name.
std::map<std::string, std::string> declaredTypes(Connection& c, const std::string& table) {
  std::map<std::string, std::string> types;
  Dataset q(c);
  q.setSql("PRAGMA table_info(" + table + ")");
  q.open();
  // table_info yields one row per column, with its name in "name" and its declared type in "type".
  for (q.first(); !q.eof(); q.next()) types[q.asString("name")] = q.asString("type");
  return types;
}

std::string expectedType(const ColumnDef& col) {
  switch (col.type) {
    case ColumnType::Text:
      // A text column of width 50, for example, is expected to declare "VARCHAR(50)".
      return "VARCHAR(" + std::to_string(col.width) + ")";
    case ColumnType::Memo:
      return "TEXT";
    case ColumnType::DateTime:
      return "DATETIME";
    default:
      // Every other ColumnType falls to INTEGER.
      return "INTEGER";
  }
}

}  // namespace

TEST(Schema, CurrentFileHasEveryColumnWithItsWidthAndLegacyLacksTheAddedOnes) {
  TempDir dir;
  auto current = OpenPlanningFile(MakePlanningFile(dir.path(), "cur.kst", R"({"version":"20130220"})"));
  auto legacy = OpenPlanningFile(MakePlanningFile(dir.path(), "old.kst", R"({"version":"20080101","legacy":true})"));
  int addedColumns = 0;
  for (const TableDef& t : PlanningSchema()) {
    auto cur = declaredTypes(*current, t.name);
    auto old = declaredTypes(*legacy, t.name);
    ASSERT_FALSE(cur.empty()) << t.name;
    // A legacy file lacks exactly the tables created by an upgrade, except ABP_Version, which it
    // has because its version was given.
    EXPECT_EQ(old.empty(), t.createdByUpgrade && t.name != "ABP_Version") << t.name;
    for (const ColumnDef& col : t.columns) {
      ASSERT_TRUE(cur.count(col.name)) << t.name << "." << col.name;
      // This is a prefix match, so the declared type may carry more text after the expected one.
      EXPECT_EQ(cur[col.name].rfind(expectedType(col), 0), 0u) << t.name << "." << col.name << ": " << cur[col.name];
      if (!t.createdByUpgrade) {
        // For tables present in both files, a column is missing from the legacy file exactly when
        // it is flagged as added.
        EXPECT_EQ(old.count(col.name) == 0, col.added) << t.name << "." << col.name;
      }
      // The bool added adds 1 for each flagged column.
      addedColumns += col.added;
    }
  }
  // Schuldaten 6, Schueler 23, Faecher 7, SchuelerFaecher 13, Fehlermeldungen 2: one per upgrade step.
  EXPECT_EQ(addedColumns, 51);
}

TEST(Schema, WidthsOfSpotColumns) {
  const struct {
    const char* table;
    const char* column;
    int width;
  } cases[] = {{"ABP_Schuldaten", "Schulnr", 6},
               {"ABP_Schueler", "Name", 50},
               {"ABP_Schueler", "Gliederung", 3},
               {"ABP_Faecher", "Bezeichnung", 80},
               {"ABP_SchuelerFaecher", "Kursart_E1", 1},
               {"ABP_SchuelerFaecher", "Kursart_Q1", 2},
               {"ABP_SchuelerFaecherSicherung", "Kursart_Q1", 5},
               {"ABP_NichtMoeglAbiFachKombi", "PK", 30},
               {"ABP_Version", "Version", 8}};
  for (const auto& c : cases) {
    const ColumnDef* col = FindTable(c.table)->column(c.column);
    ASSERT_NE(col, nullptr) << c.table << "." << c.column;
    EXPECT_EQ(col->width, c.width) << c.table << "." << c.column;
  }
}

TEST(Schema, TextColumnsKeepLeadingZeros) {
  TempDir dir;
  // Both values are given as strings with a leading zero.
  auto c = OpenPlanningFile(MakePlanningFile(dir.path(), "z.kst",
                                             R"({"base":"gy-g9","students":[{"Name":"A","Vorname":"B",
                                                 "rows":{"F":{"FS_BeginnJg":"05","Punkte_Q1":"07"}}}]})"));
  Dataset q(*c);
  q.setSql("select FS_BeginnJg, Punkte_Q1 from ABP_SchuelerFaecher where FachKrz='F'");
  q.open();
  // They read back as the text "05" and "07", not as the numbers 5 and 7.
  EXPECT_EQ(q.value("FS_BeginnJg"), Value("05"));
  EXPECT_EQ(q.value("Punkte_Q1"), Value("07"));
}

TEST(Vocabulary, CodesAndDerivations) {
  using namespace kesta::vocab;
  // Indexes 1 to 6 map to E1 through Q4, as 6 gives "Q4". Index 7 gives the suffix "AF".
  EXPECT_EQ(HalfYearColumn("Kursart_", 1), "Kursart_E1");
  EXPECT_EQ(HalfYearColumn("Konflikt_", 7), "Konflikt_AF");
  EXPECT_EQ(HalfYearColumn("Punkte_", 6), "Punkte_Q4");
  EXPECT_STREQ(FindHalfYear("Q2.1")->code, "Q3");
  EXPECT_EQ(BeginGradeDisplay("10"), "EF");

  BeginGradeList list;
  EXPECT_EQ(list.Display("10"), "EF");
  // For school form "WB" the list drops "11". Switching back to "GY" puts it back, as the last
  // entry.
  list.AdjustForSchoolForm("WB");
  EXPECT_FALSE(list.Contains("11"));
  list.AdjustForSchoolForm("GY");
  EXPECT_EQ(list.entries().back(), (std::pair<std::string, std::string>{"11", "11"}));

  const struct {
    const char* stat;
    const char* grade;
  } grades[] = {{"S0", "10"}, {"F6", "6"}, {"S1", "11"}, {"F", ""}, {"SW", ""}};
  // "S0", "F6" and "S1" yield the grades 10, 6 and 11. "F" and "SW" yield an empty grade.
  for (const auto& g : grades) EXPECT_EQ(BeginGradeFromStatisticCode(g.stat), g.grade) << g.stat;

  const struct {
    const char* form;
    const char* regulation;
    const char* track;
  } tracks[] = {{"GY", "APO-GOSt(B)10/G8", "G8"}, {"GY", "APO-GOSt(C)10/G9", "G9"}, {"GE", "APO-GOSt(C)10/G9", "?"},
                {"GE", "APO-GOSt(C)10", "G9"},    {"WB", "APO-WBK10-KL", "KL"},     {"WB", "APO-GOSt(C)10", "?"},
                {"BK", "APO-GOSt(C)10", ""}};
  // A school form that does not match the regulation gives "?". "BK" gives an empty track.
  for (const auto& t : tracks)
    EXPECT_EQ(DeriveGliederung(t.form, t.regulation), t.track) << t.form << " " << t.regulation;

  EXPECT_EQ(EntryLanguages().size(), 17u);
  EXPECT_EQ(EntryLanguageGroupName(EntryLanguages()[4]), "Spanisch, Beginn in der Einführungsphase");
  // Whether "1" counts as an upper-secondary begin grade depends on the school form: yes for WB,
  // no for GY.
  EXPECT_TRUE(IsUpperSecondaryBeginGrade("1", "WB"));
  EXPECT_FALSE(IsUpperSecondaryBeginGrade("1", "GY"));
  // "N" gives 0, "1" gives 1, and "2" gives -1.
  EXPECT_EQ(PointsLockState("N"), 0);
  EXPECT_EQ(PointsLockState("1"), 1);
  EXPECT_EQ(PointsLockState("2"), -1);
}
