// The cell-state table: colours, column codes, row lookup with its cursor, and cell flags.
#include <gtest/gtest.h>

#include "check/AbiturGrid.h"

namespace kesta {
namespace {

// Fields 1 to 11 each have their own entry. 12, 0 and -1 lie outside that range and all expect
// 0xFFFFFF, the same value that field 9 lists.
TEST(CellStateTable, ColoursByAufgabenfeld) {
  const struct {
    int aufgabenfeld;
    TFarbe farbe;
  } faelle[] = {{1, 0xD9E9FD},  {2, 0xC3DDFD},  {3, 0xA5CCFC}, {4, 0x85BAFA}, {5, 0xDEF1EA},
                {6, 0xBCE4D7},  {7, 0xF1D9C5},  {8, 0xE3B48D}, {9, 0xFFFFFF}, {10, 0xD8D8D8},
                {11, 0xBFBFBF}, {12, 0xFFFFFF}, {0, 0xFFFFFF}, {-1, 0xFFFFFF}};
  for (const auto& f : faelle) EXPECT_EQ(TAbiturGrid::Farbe(f.aufgabenfeld), f.farbe) << f.aufgabenfeld;
  // $BBGGRR: the low byte is red.
  const TRgb rgb = FarbeAlsRgb(0xD9E9FD);
  // 0xD9E9FD splits into red 0xFD, green 0xE9 and blue 0xD9, which is the reverse of the digit
  // order as written.
  EXPECT_EQ(rgb.Rot, 0xFD);
  EXPECT_EQ(rgb.Gruen, 0xE9);
  EXPECT_EQ(rgb.Blau, 0xD9);
}

// Only the exact upper-case codes map to 1..7. Lower-case "af", the empty string, "EF.1" and "Q5"
// all give 0, which the later tests treat as an unknown column.
TEST(CellStateTable, ColumnNumbers) {
  const struct {
    const char* code;
    int nummer;
  } faelle[] = {{"E1", 1}, {"E2", 2},   {"Q1", 3}, {"Q2", 4}, {"Q3", 5}, {"Q4", 6},
                {"AF", 7}, {"EF.1", 0}, {"af", 0}, {"", 0},   {"Q5", 0}};
  for (const auto& f : faelle) EXPECT_EQ(TAbiturGrid::Spaltennummer(f.code), f.nummer) << f.code;
}

TEST(CellStateTable, NewRowsTakeTheLocksOnlyForLanguages) {
  TAbiturGrid g;
  // The third argument 2 gives the colour 0xC3DDFD, the same as Farbe(2). With the second argument
  // true, FolgeGesperrt stays false, while row D gets both locks.
  g.ZeileAnlegen("F", true, 2, false, true);
  g.ZeileAnlegen("D", false, 1, false, false);
  const TAbiGridData& f = g.Zeile(0);
  EXPECT_FALSE(f.FolgeGesperrt);
  EXPECT_TRUE(f.BeginnGesperrt);
  EXPECT_EQ(f.Farbe, 0xC3DDFDu);
  const TAbiGridData& d = g.Zeile(1);
  EXPECT_TRUE(d.FolgeGesperrt);
  EXPECT_TRUE(d.BeginnGesperrt);
  // Cells are read at indices 1 through AFSpalte, the numbers that Spaltennummer hands out. Every
  // flag of a new row starts false.
  for (int n = 1; n <= TAbiturGrid::AFSpalte; ++n) {
    const TZellZustand& z = d.Zellen[n];
    EXPECT_FALSE(z.Gesperrt || z.Konflikt || z.ProfilMarke || z.PunkteVorhanden || z.PunkteGesperrt) << n;
  }
  // An index past the last row throws instead of returning a default row.
  EXPECT_THROW(g.Zeile(2), std::out_of_range);
}

// One lookup after another on the rows A, B, C, A (the cursor starts at the last row added).
TEST(CellStateTable, ZeileSuchenWalksOnAndScansForTheLastEqualRow) {
  TAbiturGrid g;
  for (const char* fach : {"A", "B", "C", "A"}) g.ZeileAnlegen(fach, false, 1, false, false);
  // The rows are 0 A, 1 B, 2 C, 3 A, and the cursor starts on 3. B has no row after 3, so a scan
  // finds 1. The last A sees C after cursor 1, so the scan returns 3, not 0.
  const struct {
    const char* fach;
    int zeile;
    const char* warum;
  } schritte[] = {
      {"A", 3, "the cursor row"},
      {"B", 1, "no row after the cursor: scan"},
      {"C", 2, "the row after the cursor"},
      {"A", 3, "the row after the cursor again"},
      {"X", -1, "unknown"},
      {"A", 3, "a miss leaves the cursor"},
      {"B", 1, "scan"},
      {"A", 3, "scan past the row after the cursor finds the last A"},
  };
  for (const auto& s : schritte) EXPECT_EQ(g.ZeileSuchen(s.fach), s.zeile) << s.fach << ": " << s.warum;

  g.AllesLeeren();
  EXPECT_EQ(g.Anzahl(), 0);
  for (const char* fach : {"A", "B", "X"}) EXPECT_EQ(g.ZeileSuchen(fach), -1) << fach;
}

TEST(CellStateTable, ZelleSetzenKeepsAConflictUntilTheTableIsEmptied) {
  TAbiturGrid g;
  g.ZeileAnlegen("M", false, 3, false, false);
  g.ZeileAnlegen("E", true, 2, false, false);

  // All five flags are raised, then all are passed as false, and only Konflikt survives the second
  // call.
  g.ZelleSetzen("M", "Q1", true, true, true, true, true);
  g.ZelleSetzen("M", "Q1", false, false, false, false, false);
  const TZellZustand* z = g.Zelle("M", "Q1");
  ASSERT_NE(z, nullptr);
  EXPECT_TRUE(z->Konflikt);
  EXPECT_FALSE(z->Gesperrt || z->ProfilMarke || z->PunkteVorhanden || z->PunkteGesperrt);

  // Each argument reaches its own flag.
  g.ZelleSetzen("E", "AF", true, false, false, false, false);
  // The first argument sets PunkteGesperrt, the second PunkteVorhanden, the third ProfilMarke and
  // the fifth Gesperrt.
  EXPECT_TRUE(g.Zelle("E", "AF")->PunkteGesperrt);
  g.ZelleSetzen("E", "E1", false, true, false, false, false);
  EXPECT_TRUE(g.Zelle("E", "E1")->PunkteVorhanden);
  g.ZelleSetzen("E", "E2", false, false, true, false, false);
  EXPECT_TRUE(g.Zelle("E", "E2")->ProfilMarke);
  g.ZelleSetzen("E", "Q4", false, false, false, false, true);
  EXPECT_TRUE(g.Zelle("E", "Q4")->Gesperrt);
  EXPECT_FALSE(g.Zelle("E", "Q3")->Gesperrt);

  // Unknown subject or column: nothing happens.
  g.ZelleSetzen("X", "Q1", true, true, true, true, true);
  // "EF.1" has column number 0, so this call is ignored just like the unknown subject. Zelle
  // returns nullptr for either miss.
  g.ZelleSetzen("E", "EF.1", true, true, true, true, true);
  EXPECT_EQ(g.Zelle("E", "EF.1"), nullptr);
  EXPECT_EQ(g.Zelle("X", "Q1"), nullptr);
  EXPECT_FALSE(g.Zelle("E", "E1")->Gesperrt);

  // Only emptying the table and adding the row again brings Konflikt back to false.
  g.AllesLeeren();
  g.ZeileAnlegen("M", false, 3, false, false);
  EXPECT_FALSE(g.Zelle("M", "Q1")->Konflikt);
}

TEST(CellStateTable, SperreAufhebenClearsOnlyThePointsLock) {
  TAbiturGrid g;
  g.ZeileAnlegen("BI", false, 6, false, false);
  g.ZelleSetzen("BI", "Q2", true, true, true, true, true);
  // Calls with an unknown subject or an unknown column are ignored without throwing.
  g.SperreAufheben("BI", "Q2");
  g.SperreAufheben("XX", "Q2");
  g.SperreAufheben("BI", "ZZ");
  const TZellZustand* z = g.Zelle("BI", "Q2");
  EXPECT_FALSE(z->PunkteGesperrt);
  EXPECT_TRUE(z->Gesperrt && z->Konflikt && z->ProfilMarke && z->PunkteVorhanden);
}

}  // namespace
}  // namespace kesta
