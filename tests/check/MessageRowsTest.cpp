// The checker on a real planning file: message rows, direct rows and the language offers.
#include <gtest/gtest.h>

#include "CheckPlan.h"
#include "storage/Connection.h"
#include "storage/ConnectionString.h"
#include "storage/Dataset.h"
#include "storage/Schema.h"
#include "storage/SqlText.h"
#include "support/TempDir.h"

namespace kesta::test {
namespace {

// Each test gets its own planning file in a temporary folder, with the planning tables created
// before the test body runs.
class CheckerOnFile : public ::testing::Test {
 protected:
  void SetUp() override {
    verbindung.setConnectionString(PlanningConnectionString(ordner.file("plan.kst"), kPlanningPassword));
    verbindung.open(true);
    CreatePlanningTables(verbindung, false);
  }

  // The string angebot needs at least six characters, one per half-year column E1 to Q4. With
  // fewer, substr throws std::out_of_range once i passes the string's length. The abbreviation
  // also fills the name and statistic columns, and IstSprache is set to "J".
  void Sprachangebot(int id, const std::string& krz, const std::string& angebot) {
    std::string spalten[6];
    for (int i = 0; i < 6; ++i) spalten[i] = angebot.substr(i, 1);
    verbindung.execute(SqlFormat(
        "insert into ABP_Faecher (ID, FachKrz, Bezeichnung, StatistikKrz, IstSprache, E1, E2, Q1, Q2, Q3, Q4) "
        "values (%d,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s)",
        id, QuotedStr(krz), QuotedStr(krz), QuotedStr(krz), QuotedStr("J"), QuotedStr(spalten[0]),
        QuotedStr(spalten[1]), QuotedStr(spalten[2]), QuotedStr(spalten[3]), QuotedStr(spalten[4]),
        QuotedStr(spalten[5])));
  }

  // The null flags let a test tell a NULL group or sort key apart from a stored value, which
  // asString and asInt alone would not show.
  struct Zeile {
    std::string code, text, gruppe;
    bool gruppeNull, sortierungNull;
    long long sortierung;
  };

  std::vector<Zeile> Zeilen(int schuelerID) {
    Dataset ds(verbindung);
    // The sort by Fehlercode makes the order fixed; the quotes test relies on "NICHTSCHR" coming
    // before "O'X_1".
    ds.setSql("select * from ABP_SchuelerFehlermeldungen where Schueler_ID=:SID order by Fehlercode");
    ds.setParam("SID", Value(schuelerID));
    ds.open();
    std::vector<Zeile> zeilen;
    for (ds.first(); !ds.eof(); ds.next())
      zeilen.push_back({ds.asString("Fehlercode"), ds.asString("Fehlertext"), ds.asString("Fehlergruppe"),
                        ds.isNull("Fehlergruppe"), ds.isNull("Sortierung"), ds.asInt("Sortierung")});
    return zeilen;
  }

  TempDir ordner;
  Connection verbindung;
};

TEST_F(CheckerOnFile, MessageRowsCarryGroupAndSortKeyDirectRowsNeither) {
  TAbiturBelegPruefer pruefer(&verbindung, "GY", Katalog("GY"));
  Plan plan;
  plan.faecher = {Fach("D", "D", "D", "S S"), Fach("LI", "LI", "ME", "S S"), Fach("SP", "SP", "SP", "M M")};
  plan.faecher[1].Bezeichnung = "Literatur";
  plan.sekI57 = "E;F";
  plan.fs2Manuell = true;
  Pruefe(pruefer, plan);

  // Pruefe is expected to write its rows for student 7, the ID read back here.
  const std::vector<Zeile> zeilen = Zeilen(7);
  // Equal counts mean each message in the result has its own row in the table.
  ASSERT_EQ(zeilen.size(), pruefer.Ergebnis().Messages.size());
  bool gesehenGE1 = false, gesehenDirekt = false;
  for (const Zeile& z : zeilen) {
    if (z.code == "GE_1") {
      EXPECT_EQ(z.gruppe, "I");
      EXPECT_EQ(z.sortierung, 404);
      EXPECT_EQ(z.text,
                "Wird Geschichte nicht in EF.1 belegt, so muss Geschichte in der Qualifikationsphase als "
                "Zusatzkurs gewählt werden.");
      gesehenGE1 = true;
    }
    // A row written directly, like this one, keeps both group and sort key NULL. Every
    // catalogue-backed row carries both.
    if (z.code == "NICHTSCHR") {
      EXPECT_TRUE(z.gruppeNull);
      EXPECT_TRUE(z.sortierungNull);
      EXPECT_EQ(z.text, "Das Fach \"Literatur\" darf nicht schriftlich belegt werden");
      gesehenDirekt = true;
    } else {
      EXPECT_FALSE(z.gruppeNull) << z.code;
      EXPECT_FALSE(z.sortierungNull) << z.code;
    }
  }
  EXPECT_TRUE(gesehenGE1);
  EXPECT_TRUE(gesehenDirekt);
}

TEST_F(CheckerOnFile, EachCheckReplacesOnlyTheStudentsRows) {
  // A row for student 8 exists before the check, so the test can show it survives.
  verbindung.execute(
      SqlFormat("insert into ABP_SchuelerFehlermeldungen (Schueler_ID, Fehlercode, Fehlertext) values (%d,%s,%s)", 8,
                QuotedStr("X"), QuotedStr("anderer Schüler")));
  TAbiturBelegPruefer pruefer(&verbindung, "BK", Katalog("BK"));
  Plan plan;
  plan.faecher = {Fach("D", "D", "D", "M M")};
  Pruefe(pruefer, plan);
  const std::size_t ersteRunde = Zeilen(7).size();
  // A second check of the same plan leaves the same row count, so the student's rows are replaced
  // rather than appended.
  Pruefe(pruefer, plan);
  const std::vector<Zeile> zeilen = Zeilen(7);
  EXPECT_EQ(zeilen.size(), ersteRunde);
  for (const Zeile& z : zeilen) {
    EXPECT_EQ(z.gruppe, "B") << z.code;
    EXPECT_EQ(z.sortierung, 0) << z.code;
  }
  EXPECT_EQ(Zeilen(8).size(), 1u);
}

TEST_F(CheckerOnFile, QuotesInTextsAreStoredAsTheyAre) {
  CheckResult ergebnis;
  MessageWriter writer(&verbindung, "GY", Katalog("GY"), ergebnis);
  writer.SchuelerID = 3;
  // A code missing from the catalogue is stored with the placeholder text checked below instead of
  // failing.
  writer.SchreibeMeldung("O'X_1", "egal");
  writer.SchreibeDirekt("NICHTSCHR", "Das Fach \"Kunst d'Art\" darf nicht schriftlich belegt werden");
  writer.Finish();
  const std::vector<Zeile> zeilen = Zeilen(3);
  ASSERT_EQ(zeilen.size(), 2u);
  EXPECT_EQ(zeilen[0].text, "Das Fach \"Kunst d'Art\" darf nicht schriftlich belegt werden");
  EXPECT_EQ(zeilen[1].text, "Fehlertext zu \"O'X_1\" nicht gefunden");
}

TEST_F(CheckerOnFile, LanguageOffersAreReadAtCreationAndOnRequest) {
  // Only the shown results follow from these offers. F leaves Q4 with its N. S, with an N in Q1,
  // is left out of the Q4 offer although its Q4 column is J. I, with N in E1, appears in no offer.
  Sprachangebot(1, "E", "JJJJJJ");
  Sprachangebot(2, "F", "JJJNNN");
  Sprachangebot(3, "S", "JJNJJJ");
  Sprachangebot(4, "I", "NJJJJJ");
  TAbiturBelegPruefer pruefer(&verbindung, "GY", Katalog("GY"));
  EXPECT_EQ(pruefer.Plan().FSAngebotQ4, "E");
  EXPECT_EQ(pruefer.Plan().FSAngebotQ1, "E;F");
  EXPECT_EQ(pruefer.Plan().FSAngebotEF, "E;F;S");

  Sprachangebot(5, "L", "JJJJJJ");
  // NeuePruefung keeps the offers read at construction; only LadeSprachAngebot reads the table
  // again and picks up L.
  pruefer.NeuePruefung("K");
  EXPECT_EQ(pruefer.Plan().FSAngebotQ4, "E");
  pruefer.LadeSprachAngebot();
  EXPECT_EQ(pruefer.Plan().FSAngebotQ4, "E;L");
}

TEST(CheckerWithoutFile, LanguageOffersStayEmpty) {
  TAbiturBelegPruefer pruefer(nullptr, "GY", Katalog("GY"));
  // Whatever SetSprachAngebot puts in, FSAngebotQ4 is empty after loading without a connection.
  pruefer.SetSprachAngebot("E", "", "");
  pruefer.LadeSprachAngebot();
  EXPECT_EQ(pruefer.Plan().FSAngebotQ4, "");
}

}  // namespace
}  // namespace kesta::test
