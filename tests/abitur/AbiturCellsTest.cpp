/*
 * Checks how cells of the Abitur grid look and whether they can be edited. Each case starts from
 * the same advanced-course row built by row() and changes only the fields it is about.
 * ZellAussehen gives the background and the bold and red flags, and ZelleEditierbar gives
 * editability. The third argument of both is whether the student is admitted; the fourth is the
 * highlight for ZellAussehen and the points lock for ZelleEditierbar.
 */
#include <gtest/gtest.h>

#include "abitur/AbiturZellen.h"

using namespace kesta;

namespace {

// A row of Aufgabenfeld 1 (row colour $D9E9FD) with advanced courses in all four half-years.
TAbiZeile row(int abiturFach) {
  TAbiZeile z;
  z.FachKrz = "D";
  z.Aufgabenfeld = 1;
  z.AbiturFach = abiturFach;
  z.Kursart = {"LK", "LK", "LK", "LK"};
  return z;
}

constexpr TFarbe kZeile = 0xD9E9FD;

}  // namespace

TEST(AbiturCells, PointsCells) {
  struct Case {
    const char* name;
    const char* kursart;
    const char* punkte;
    bool hervorgehoben;
    TFarbe hintergrund;
    bool fett, rot;
  } const cases[] = {
      {"written course, 4 points", "S", "4", false, kZeile, true, true},
      {"advanced course, 04", "LK", "04", false, kZeile, true, true},
      {"oral course, 0 points", "M", "0", false, kZeile, false, true},
      {"5 points are no deficit", "S", "5", false, kZeile, true, false},
      {"AT is not a number", "S", "AT", false, kZeile, true, false},
      {"7a is not a number", "M", "7a", false, kZeile, false, false},
      {"current cell", "M", "12", true, kAbiHervorhebung, false, false},
      {"no course: grey, also when current", "", "3", true, kAbiGrau, false, true},
      {"supplementary course", "ZK", "", false, kZeile, false, false},
  };
  // Only Q3 is changed in each case. The cases show that bold follows the written and advanced
  // course types, and red marks numeric points below 5 or a missing course. A missing course turns
  // the cell grey even when it is the current cell.
  for (const Case& c : cases) {
    TAbiZeile z = row(0);
    z.Kursart[2] = c.kursart;
    z.Punkte[2] = c.punkte;
    const TAbiZellAussehen a = ZellAussehen(z, TAbiSpalte::Punkte_Q3, true, c.hervorgehoben);
    EXPECT_EQ(a.Hintergrund, c.hintergrund) << c.name;
    EXPECT_EQ(a.Fett, c.fett) << c.name;
    EXPECT_EQ(a.RoteSchrift, c.rot) << c.name;
  }
}

// HatKreis(i) needs both a "J" mark and a course type: Q1 passes; Q2 is marked but its course is
// cleared; Q3 has "N" and Q4 has "".
TEST(AbiturCells, NoCircleWithoutCourseType) {
  TAbiZeile z = row(1);
  z.Markiert = {"J", "J", "N", ""};
  z.Kursart[1] = "";
  EXPECT_TRUE(z.HatKreis(0));
  EXPECT_FALSE(z.HatKreis(1));
  EXPECT_FALSE(z.HatKreis(2));
  EXPECT_FALSE(z.HatKreis(3));
}

TEST(AbiturCells, ExamCellsOpenOnlyForAdmittedAbiturSubjects) {
  struct Case {
    const char* name;
    bool zugelassen;
    int abiturFach;
    std::optional<long long> abiPruef, mdlPruef;
    const char* pflicht;
    TAbiSpalte spalte;
    bool hervorgehoben;
    TFarbe hintergrund;
  } const cases[] = {
      {"not admitted", false, 1, 10, {}, "", TAbiSpalte::AbiPruefErgebnis, false, kAbiGrau},
      {"no Abitur subject", true, 0, {}, {}, "", TAbiSpalte::AbiPruefErgebnis, false, kAbiGrau},
      {"fourth subject, written result", true, 4, {}, {}, "", TAbiSpalte::AbiPruefErgebnis, false, kZeile},
      {"fourth subject, oral result", true, 4, 9, {}, "A", TAbiSpalte::MdlPruefErgebnis, false, kAbiGrau},
      {"oral result before the written one", true, 2, {}, {}, "A", TAbiSpalte::MdlPruefErgebnis, false, kAbiGrau},
      {"compulsory oral exam A", true, 2, 3, {}, "A", TAbiSpalte::MdlPruefErgebnis, false, kAbiGelb},
      {"compulsory oral exam B, no result", true, 3, 3, {}, "B", TAbiSpalte::MdlPruefErgebnis, false, kAbiRot},
      {"compulsory oral exam B with result", true, 3, 3, 7, "B", TAbiSpalte::MdlPruefErgebnis, false, kZeile},
      {"open and current", true, 1, 3, {}, "A", TAbiSpalte::MdlPruefErgebnis, true, kAbiHervorhebung},
      {"closed and current", true, 4, {}, {}, "", TAbiSpalte::MdlPruefErgebnis, true, kAbiGrau},
  };
  // Each exam case sets both results and the compulsory-exam letter on a row with the case's
  // Abitur-subject number.
  for (const Case& c : cases) {
    TAbiZeile z = row(c.abiturFach);
    z.AbiPruefErgebnis = c.abiPruef;
    z.MdlPruefErgebnis = c.mdlPruef;
    z.MdlPflichtPruefung = c.pflicht;
    EXPECT_EQ(ZellAussehen(z, c.spalte, c.zugelassen, c.hervorgehoben).Hintergrund, c.hintergrund) << c.name;
    // With the lock off, an exam cell is editable exactly when its background is not grey.
    EXPECT_EQ(ZelleEditierbar(z, c.spalte, c.zugelassen, false), c.hintergrund != kAbiGrau) << c.name;
  }
}

TEST(AbiturCells, AverageAndOtherColumns) {
  // The loop value goes into row() as AbiturFach, not Aufgabenfeld, so the average is grey only
  // for no Abitur subject (0) and the fourth one.
  for (int af : {0, 1, 2, 3, 4}) {
    const bool grau = af == 0 || af == 4;
    EXPECT_EQ(ZellAussehen(row(af), TAbiSpalte::Durchschnitt, true, false).Hintergrund, grau ? kAbiGrau : kZeile) << af;
  }
  // An Aufgabenfeld without a row colour (9) gives FachBez the 0xFFFFFF background, even while
  // highlighted.
  TAbiZeile ohneFeld = row(1);
  ohneFeld.Aufgabenfeld = 9;
  EXPECT_EQ(ZellAussehen(ohneFeld, TAbiSpalte::FachBez, true, true).Hintergrund, 0xFFFFFFu);
  EXPECT_EQ(ZellAussehen(row(1), TAbiSpalte::Anzahl, true, true).Hintergrund, kZeile);
}

TEST(AbiturCells, LockedPointsAndCellsWithoutCourseCannotBeFilled) {
  TAbiZeile z = row(1);
  z.Kursart[3] = "";
  // The fourth argument is the lock: unlocked Q1 points are editable, locked ones are not.
  EXPECT_TRUE(ZelleEditierbar(z, TAbiSpalte::Punkte_Q1, false, false));
  EXPECT_FALSE(ZelleEditierbar(z, TAbiSpalte::Punkte_Q1, false, true));
  EXPECT_FALSE(ZelleEditierbar(z, TAbiSpalte::Punkte_Q4, false, false));
  // Descriptive and computed columns stay read-only even for an admitted student.
  for (TAbiSpalte s : {TAbiSpalte::FachBez, TAbiSpalte::FachKrz, TAbiSpalte::AbiturFach, TAbiSpalte::Durchschnitt,
                       TAbiSpalte::Anzahl, TAbiSpalte::Punktsumme})
    EXPECT_FALSE(ZelleEditierbar(z, s, true, false)) << AbiSpaltenDef(s).Feld;
}
