// Course counting: weekly hours of a row, per-half-year tallies and creditable courses.
#include <gtest/gtest.h>

#include "CheckPlan.h"
#include "check/Wochenstunden.h"

namespace kesta::test {
namespace {

struct ZaehlerZeile {
  const char* key;
  int abi;
  CourseTypes kurse;
};

// Each case starts from a fresh counter, so no entry or tally carries over from the case before.
// Worked caps: a third Abitur subject in two four-half-year rows would give 4 + 4 = 8 but is held
// at 6. Sport and an advanced subject are held at 4. Two religion rows are held at 5.
TEST(CourseCounter, CreditableCourses) {
  // Six entries, one per half-year; q4 fills only the last four, which the first case calls the
  // four Q half-years, and q2 fills the first two of those.
  const CourseTypes q4 = {"", "", "GKS", "GKS", "GKS", "GKS"};
  const CourseTypes q2 = {"", "", "GKM", "GKM", "", ""};
  struct {
    const char* name;
    bool bll;
    std::vector<ZaehlerZeile> zeilen;
    // The value expected from Anrechenbar. In "music leaves no room", literature once gives 1 and
    // music as the second Abitur subject gives 4, so the single practical course adds nothing.
    // With music in three half-years instead, two practical courses add 2 to music's 3.
    int erwartet;
  } const faelle[] = {
      {"sport in four Q half-years", false, {{"SP", 0, q4}}, 4},
      {"sport in two rows is capped at 4", false, {{"SP", 0, q4}, {"SP", 0, q4}}, 4},
      {"two religion rows together capped at 5", false, {{"RE", 0, q4}, {"RE", 0, q4}}, 5},
      {"advanced subject in two rows capped at 4", false, {{"D", 1, q4}, {"D", 0, q4}}, 4},
      {"third Abitur subject in four half-years", false, {{"GE", 3, q4}}, 4},
      {"third Abitur subject in two rows capped at 6", false, {{"GE", 3, q4}, {"GE", 0, q4}}, 6},
      {"Abitur weight is never lowered", false, {{"M", 1, q4}, {"M", 3, q4}}, 4},
      {"project course, no special learning achievement", false, {{"PX", 0, q2}}, 2},
      {"project course as special learning achievement", true, {{"PX", 0, q2}}, 0},
      {"project course in three half-years as special learning achievement",
       true,
       {{"PX", 0, {"", "", "GKM", "GKM", "GKM", ""}}},
       2},
      {"literature twice, no practical course", false, {{"LI", 0, q2}}, 2},
      {"literature three times still two", false, {{"LI", 0, {"", "", "GKM", "GKM", "GKM", ""}}}, 2},
      {"literature once and a practical course, no music",
       false,
       {{"LI", 0, {"", "", "GKM", "", "", ""}}, {"IV", 0, {"", "", "", "GKM", "", ""}}},
       2},
      {"literature once, practical course, music leaves no room",
       false,
       {{"LI", 0, {"", "", "GKM", "", "", ""}}, {"IV", 0, {"", "", "", "GKM", "", ""}}, {"MU", 2, q4}},
       1 + 4},
      {"practical courses with music leaving room for one", false, {{"IV", 0, q2}, {"MU", 0, q4}}, 4 + 1},
      {"practical courses with music leaving room for two",
       false,
       {{"IV", 0, q2}, {"MU", 0, {"", "", "GKS", "GKS", "GKS", ""}}},
       3 + 2},
      {"deepening courses never count", false, {{"VX", 0, q4}, {"M", 0, {"VTF", "", "GKS", "", "", ""}}}, 0},
  };
  for (const auto& fall : faelle) {
    TKursZaehler z;
    // The flag changes only the project-course cases: two Q half-years drop from 2 to 0, and three
    // drop to 2.
    z.BLLImProjektkurs = fall.bll;
    for (const ZaehlerZeile& zeile : fall.zeilen) z.Hinzufuegen(zeile.key, zeile.abi, zeile.kurse);
    // The case name is streamed so a failing expectation says which case broke.
    EXPECT_EQ(z.Anrechenbar(), fall.erwartet) << fall.name;
  }
}

// The two RE rows merge into one entry, Anzahl 4 being the three Q entries of the second row plus
// the one Q entry of the first. Abitur number 4 yields AbiGewicht 1. "ABC" is found by Suche("AB")
// but not by its full key. "D", with no course at all, gets no entry. AnzahlEF is 2 with RE and
// ABC the only keys holding an EF entry.
TEST(CourseCounter, EntriesPerKey) {
  TKursZaehler z;
  z.Hinzufuegen("RE", 0, {"GKS", "GKS", "GKS", "", "", ""});
  z.Hinzufuegen("RE", 4, {"", "", "", "GKS", "GKS", "GKM"});
  z.Hinzufuegen("ABC", 0, {"GKM", "", "", "", "", ""});
  z.Hinzufuegen("D", 0, {"", "", "", "", "", ""});
  ASSERT_EQ(z.Eintraege.size(), 2u);
  EXPECT_EQ(z.Suche("RE"), 0);
  EXPECT_EQ(z.Eintraege[0].Anzahl, 4);
  EXPECT_EQ(z.Eintraege[0].AbiGewicht, 1);
  EXPECT_EQ(z.Suche("AB"), 1);
  EXPECT_EQ(z.Suche("ABC"), -1);
  EXPECT_EQ(z.Suche("D"), -1);
  EXPECT_EQ(z.AnzahlEF, 2);
  // Leeren clears both the entries and the EF tally, so one counter can be reused for another
  // plan.
  z.Leeren();
  EXPECT_TRUE(z.Eintraege.empty());
  EXPECT_EQ(z.AnzahlEF, 0);
}

// The loader writes each half-year's weekly hours into the row.
TEST(WeeklyHours, PerSchoolForm) {
  // Each case holds a school form, one subject row and the weekly hours expected in half-years 1
  // to 6. Under "WB", German drops from 4 to 3 in the Q phase, and a new language starts at 6.
  struct {
    const char* name;
    const char* schulform;
    SubjectInput fach;
    std::array<int, 6> stunden;
  } faelle[] = {
      {"basic course", "GY", Fach("M", "M", "M", "S S S S M M"), {3, 3, 3, 3, 3, 3}},
      {"advanced course", "GY", Fach("M", "M", "M", "S S LK LK LK LK"), {3, 3, 5, 5, 5, 5}},
      {"deepening course", "GY", Fach("VM", "VX", "VX", "M M M - - -"), {2, 2, 2, 0, 0, 0}},
      {"project course", "GY", Fach("PK", "PX", "PX", "- - M M - -"), {0, 0, 2, 2, 0, 0}},
      {"language begun in grade 10", "GY", Sprache("S", "S0", "S S S S S M"), {4, 4, 4, 4, 4, 4}},
      {"new language as advanced course", "GE", Sprache("S", "S0", "S S LK LK LK LK"), {4, 4, 5, 5, 5, 5}},
      {"continued language", "BK", Sprache("E", "E5", "S S S S S M"), {3, 3, 3, 3, 3, 3}},
      {"college: German", "WB", Fach("D", "D", "D", "S S S S S M"), {4, 4, 3, 3, 3, 3}},
      {"college: mathematics as advanced course", "WB", Fach("M", "M", "M", "S S LK LK LK LK"), {4, 4, 5, 5, 5, 5}},
      {"college: new language", "WB", Sprache("S", "S0", "S S S S - -"), {6, 6, 3, 3, 0, 0}},
      {"college: lower-secondary language", "WB", Sprache("E", "E5", "S S - - - -"), {4, 4, 0, 0, 0, 0}},
      {"college: other subject", "WB", Fach("BI", "BI", "NW", "S S M M LK M"), {2, 2, 2, 2, 5, 2}},
      {"college: deepening course", "WB", Fach("VD", "VX", "VX", "M M M M - -"), {2, 2, 2, 2, 0, 0}},
  };
  // Every case builds its own PlanFacts and calls NeuePruefung, then SetPruefOrdnung, then
  // AddFach, the order used throughout these tests.
  for (auto& fall : faelle) {
    PlanFacts p(fall.schulform);
    p.NeuePruefung("K");
    p.SetPruefOrdnung("APO-GOSt(C)10");
    p.AddFach(fall.fach);
    ASSERT_EQ(p.Faecher.size(), 1u) << fall.name;
    // Half-year n sits at WS[n]; slot 0 is not checked here, and it holds 0 in the catalogue test
    // below.
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(p.Faecher[0].WS[n], fall.stunden[n - 1]) << fall.name << " half-year " << n;
  }
}

TEST(WeeklyHours, CollegeCatalogueHours) {
  PlanFacts p("WB");
  p.NeuePruefung("K");
  p.SetPruefOrdnung("APO-WBK10-KL");

  SubjectInput bio = Fach("BI", "BI", "NW", "S S S M LK -");
  // Biology's pattern "S S S M LK -" gives 3, 5, 4, 4, 5, 0. E1 and E2 come from the catalogue,
  // the basic courses take Q_WStd 4, but the advanced course still has 5.
  bio.E1_WStd = 3, bio.E2_WStd = 5, bio.Q_WStd = 4;
  SubjectInput deutsch = Fach("D", "D", "D", "S S S - - -");
  // German is expected at 4, 4, 3 in spite of these catalogue values.
  deutsch.E1_WStd = 6, deutsch.Q_WStd = 6;
  SubjectInput englisch = Sprache("E", "E5", "- - S S - -");
  englisch.Sprachenfolge = "1";
  SubjectInput spanisch = Sprache("S", "S0", "S S S - - -");
  // E2_WStd is left unset, and Spanish gets 6 in E2 between the catalogue's 5 and 4.
  spanisch.E1_WStd = 5, spanisch.Q_WStd = 4;
  for (const SubjectInput& f : {bio, deutsch, englisch, spanisch}) p.AddFach(f);

  EXPECT_EQ((std::array<int, 7>{0, 3, 5, 4, 4, 5, 0}), p.Faecher[0].WS);
  EXPECT_EQ((std::array<int, 7>{0, 4, 4, 3, 0, 0, 0}), p.Faecher[1].WS);
  EXPECT_EQ((std::array<int, 7>{0, 0, 0, 3, 3, 0, 0}), p.Faecher[2].WS);
  EXPECT_EQ((std::array<int, 7>{0, 5, 6, 4, 0, 0, 0}), p.Faecher[3].WS);
}

// With "P" the project course stops counting. In half-year 3, German's 3 hours plus the project
// course's 2 give 5 hours in 2 courses with "K". With "P" they give 3 hours in 1 course, and the
// creditable count falls from 4 + 2 = 6 to 4. In half-year 1 the deepening course adds its 2 hours
// to German's 3 but is not counted as a course.
TEST(CourseTotals, DeepeningAndProjectCourses) {
  for (const char* bll : {"K", "P"}) {
    PlanFacts p("GY");
    CheckResult r;
    p.NeuePruefung(bll);
    p.SetPruefOrdnung("APO-GOSt(B)10/G8");
    p.AddFach(Fach("D", "D", "D", "S S S S S S"));
    p.AddFach(Fach("VM", "VX", "VX", "M M - - - -"));
    p.AddFach(Fach("PK", "PX", "PX", "- - M M - -"));
    ZaehleKurse(p, r);
    const bool bllImProjekt = std::string(bll) == "P";
    EXPECT_EQ(r.KursAnzahl[1], 1) << bll;
    EXPECT_EQ(r.StundenSumme[1], 5) << bll;
    EXPECT_EQ(r.KursAnzahl[3], bllImProjekt ? 1 : 2) << bll;
    EXPECT_EQ(r.StundenSumme[3], bllImProjekt ? 3 : 5) << bll;
    EXPECT_EQ(p.Zaehler.Anrechenbar(), bllImProjekt ? 4 : 6) << bll;
    EXPECT_EQ(p.Zaehler.AnzahlEF, 1) << bll;
  }
}

TEST(CourseTotals, WholeHours) {
  // GanzeStunden cuts off the fraction rather than rounding, so even 31.99 becomes 31.
  EXPECT_EQ(GanzeStunden(31.5), 31);
  EXPECT_EQ(GanzeStunden(32.0), 32);
  EXPECT_EQ(GanzeStunden(31.99), 31);
}

}  // namespace
}  // namespace kesta::test
