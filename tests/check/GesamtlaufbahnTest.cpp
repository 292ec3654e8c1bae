// Whole-course rules: a complete valid plan for each track, and per rule family the changes
// that trip a rule next to the near misses that must not.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "check/AbiturBelegPruefer.h"
#include "check/CheckPlan.h"
#include "check/ProjectCourseRules.h"

namespace kesta::test {
namespace {

// Rule-set names stored in Plan::ordnung; GueltigerPlan compares against G8 to decide on the extra
// deepening course.
const char* const G8 = "APO-GOSt(B)10/G8";
const char* const G9 = "APO-GOSt(C)10/G9";

// Replaces a row's course types and Abitur number by a plan text such as "S S S S S M 4".
void Belege(Plan& p, const std::string& krz, const std::string& plan) {
  // Fach with empty codes only parses the plan text; the row's codes, group, language and
  // instruction-language fields stay as they were.
  const SubjectInput neu = Fach("", "", "", plan);
  p[krz].Kursart = neu.Kursart;
  p[krz].AbiturFach = neu.AbiturFach;
}

// Advanced courses English and biology; Abitur subjects English, biology, mathematics and
// religion (standing in for field II); two languages and two sciences throughout. Under G8 a
// deepening course lifts the introductory phase to 35 hours.
// Hours: EF 33 (+2), Q1 37, Q2 34; creditable courses 42.
Plan GueltigerPlan(const char* ordnung) {
  Plan p;
  // halbjahr 6 and both lower-secondary lists "E;F" describe the languages continued from the
  // lower stage; tests that drop French change sekI and sekI57 together.
  p.ordnung = ordnung;
  p.halbjahr = 6;
  p.sekI57 = "E;F";
  p.sekI = "E;F";
  p.faecher = {
      Fach("D", "D", "D", "S S S S S M"),          Sprache("E", "E5", "S S LK LK LK LK 1", "5"),
      Sprache("F", "F6", "S S S S S M", "6"),      Fach("KU", "KU", "MS", "M M M M M M"),
      Fach("GE", "GE", "GW", "S S S S S M"),       Fach("SW", "SW", "GW", "M M M M - -"),
      Fach("KR", "KR", "RE", "M M M M M M 4"),     Fach("M", "M", "M", "S S S S S S 3"),
      Fach("BI", "BI", "NW", "S S LK LK LK LK 2"), Fach("PH", "PH", "NW", "S S S S S M"),
      Fach("SP", "SP", "SP", "M M M M M M"),
  };
  // The two EF hours of VD turn the G8 total from 104 into 106 weekly hours, the figure
  // Slot7HoldsCreditableCoursesAndHalfAnnualHours expects.
  if (std::string(ordnung) == G8) p.faecher.push_back(Fach("VD", "VX", "VX", "M M - - - -"));
  return p;
}

// Codes are sorted so comparisons do not depend on the order in which the checker writes its
// messages.
std::vector<std::string> Sortiert(const std::vector<CheckMessage>& meldungen) {
  std::vector<std::string> codes;
  for (const CheckMessage& m : meldungen) codes.push_back(m.Code);
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Bracketed and space-joined, so an empty result reads "[]" and a mismatch prints every code.
std::string Text(const std::vector<std::string>& codes) {
  std::string text;
  for (const std::string& c : codes) text += (text.empty() ? "" : " ") + c;
  return "[" + text + "]";
}

// Index 7 of kursAnzahl and stundenSumme holds the totals over all half-years; anzahlGK is read at
// the Q columns 3 to 6.
struct Ergebnis {
  std::vector<CheckMessage> meldungen;
  std::array<int, 8> kursAnzahl;
  std::array<double, 8> stundenSumme;
  std::array<int, 7> anzahlGK;
  int fehlerAnzahl;
};

Ergebnis Pruefung(const Plan& plan) {
  // A new checker per call, built for the plan's school form with that form's catalogue, so
  // nothing carries over between calls.
  TAbiturBelegPruefer p(nullptr, plan.schulform, Katalog(plan.schulform));
  kesta::test::Pruefe(p, plan);
  const CheckResult& r = p.Ergebnis();
  // The fields are copied out before the checker goes out of scope.
  return {r.Messages, r.KursAnzahl, r.StundenSumme, r.AnzahlGK, r.FehlerAnzahl};
}

// A valid plan, one change, and the codes the check must write (any group, sorted).
struct Fall {
  const char* name;
  const char* ordnung;
  // A plain function pointer, so the capture-free lambdas in the case tables convert to it.
  void (*aendere)(Plan&);
  std::vector<std::string> erwartet;
};

// Every case starts from a fresh valid plan; expected codes are sorted here too, and repeats are
// kept, so two ABI_17 messages must appear twice.
template <std::size_t N>
void PruefeFaelle(const Fall (&faelle)[N]) {
  for (const Fall& fall : faelle) {
    Plan plan = GueltigerPlan(fall.ordnung);
    fall.aendere(plan);
    std::vector<std::string> erwartet = fall.erwartet;
    std::sort(erwartet.begin(), erwartet.end());
    EXPECT_EQ(Text(Sortiert(Pruefung(plan).meldungen)), Text(erwartet)) << fall.name;
  }
}

// --- the valid plans ---

TEST(WholeCourse, ValidPlansWriteNoMessage) {
  // Both rule sets must yield no message and no error for the unchanged plan.
  for (const char* ordnung : {G8, G9}) {
    const Ergebnis e = Pruefung(GueltigerPlan(ordnung));
    EXPECT_EQ(Text(Sortiert(e.meldungen)), "[]") << ordnung;
    EXPECT_EQ(e.fehlerAnzahl, 0) << ordnung;
  }
}

TEST(WholeCourse, Slot7HoldsCreditableCoursesAndHalfAnnualHours) {
  struct {
    const char* ordnung;
    double stunden;
  } const faelle[] = {{G8, 106.0}, {G9, 104.0}};
  for (const auto& fall : faelle) {
    const Ergebnis e = Pruefung(GueltigerPlan(fall.ordnung));
    // 42 creditable courses; the hours add up EF 33, Q1 37 and Q2 34 to 104, plus VD's 2 under G8.
    EXPECT_EQ(e.kursAnzahl[7], 42) << fall.ordnung;
    EXPECT_DOUBLE_EQ(e.stundenSumme[7], fall.stunden) << fall.ordnung;
    // Q1: nine basic courses; Q2: eight (social sciences ended after Q1.2).
    EXPECT_EQ(e.anzahlGK[3], 9) << fall.ordnung;
    EXPECT_EQ(e.anzahlGK[4], 9) << fall.ordnung;
    EXPECT_EQ(e.anzahlGK[5], 8) << fall.ordnung;
    EXPECT_EQ(e.anzahlGK[6], 8) << fall.ordnung;
  }
}

// The checker object lives across checks: philosophy standing in for religion in one plan must
// not excuse philosophy added in the next, and no count may carry over.
TEST(WholeCourse, SecondCheckInheritsNothing) {
  Plan ersatz = GueltigerPlan(G9);
  ersatz.Remove("KR");
  Belege(ersatz, "GE", "S S S S S M 4");
  ersatz.faecher.push_back(Fach("PL", "PL", "GW", "S S S S S M"));
  Plan hinzugewaehlt = GueltigerPlan(G9);
  hinzugewaehlt.faecher.push_back(Fach("PL", "PL", "GW", "- - S S S M"));

  // One checker object checks both plans in turn.
  TAbiturBelegPruefer p(nullptr, ersatz.schulform, Katalog(ersatz.schulform));
  kesta::test::Pruefe(p, ersatz);
  ASSERT_EQ(Text(Sortiert(p.Ergebnis().Messages)), "[]");
  // The first plan replaces religion by philosophy, with history as fourth Abitur subject, and
  // passes.
  ASSERT_TRUE(p.Ergebnis().PhilosophieErsatz);
  kesta::test::Pruefe(p, hinzugewaehlt);
  // The second plan keeps religion and adds philosophy from Q1.1, which is reported as added after
  // EF.1, not excused by the first plan's replacement.
  EXPECT_EQ(Text(Sortiert(p.Ergebnis().Messages)), "[E1BEL_10]");
  // Ten Q1.1 basic courses are the valid plan's nine plus philosophy, and 46 creditable courses
  // its 42 plus the four Q half-years of philosophy; neither count carries anything from the first
  // check.
  EXPECT_EQ(p.Ergebnis().AnzahlGK[3], 10);
  EXPECT_EQ(p.Ergebnis().KursAnzahl[7], 46);
}

// --- subject obligations ---

const Fall kDeutschKunst[] = {
    {"Deutsch ab Q2.1 mündlich", G9, [](Plan& p) { Belege(p, "D", "S S S S M M"); }, {"D_11"}},
    {"Deutsch in EF.1 mündlich", G9, [](Plan& p) { Belege(p, "D", "M S S S S M"); }, {"D_11"}},
    {"Deutsch endet nach Q2.1", G9, [](Plan& p) { Belege(p, "D", "S S S S S -"); }, {"D_10"}},
    {"Kunst nur bis Q1.1", G9, [](Plan& p) { Belege(p, "KU", "M M M - - -"); }, {"KU_MU_10"}},
    {"Kunst in EF, Literatur Q1.2 und Q2.1",
     G9,
     [](Plan& p) {
       // Art in EF plus literature in Q1.2 and Q2.1 passes; the next two cases move the literature
       // half-years and trip the art and literature rules.
       Belege(p, "KU", "M M - - - -");
       p.faecher.push_back(Fach("LI", "LI", "ME", "- - - M M -"));
     },
     {}},
    {"Kunst nur in EF.1, Literatur Q1.1 und Q1.2",
     G9,
     [](Plan& p) {
       Belege(p, "KU", "M - - - - -");
       p.faecher.push_back(Fach("LI", "LI", "ME", "- - M M - -"));
     },
     {"KU_MU_10"}},
    {"Kunst in EF, Literatur Q1.1 und Q2.1",
     G9,
     [](Plan& p) {
       Belege(p, "KU", "M M - - - -");
       p.faecher.push_back(Fach("LI", "LI", "ME", "- - M - M -"));
     },
     {"KU_MU_10", "LI_IV_10"}},
    {"Literatur Q1.1 und Q2.1",
     G9,
     [](Plan& p) { p.faecher.push_back(Fach("LI", "LI", "ME", "- - M - M -")); },
     {"LI_IV_10"}},
    {"Literatur drei Halbjahre",
     G9,
     [](Plan& p) { p.faecher.push_back(Fach("LI", "LI", "ME", "- - M M M -")); },
     {"LI_IV_10"}},
    {"Literatur ein Halbjahr",
     G9,
     [](Plan& p) { p.faecher.push_back(Fach("LI", "LI", "ME", "- - - - - M")); },
     {"LI_IV_10"}},
};

TEST(WholeCourse, GermanArtsLiterature) { PruefeFaelle(kDeutschKunst); }

// History or social sciences as a supplementary course; social sciences written throughout
// carry the social-science obligations meanwhile.
void GeschichteAlsZusatzkurs(Plan& p, const char* geschichte) {
  // SW written throughout takes over the social-science duties while history pauses or comes back
  // as supplementary course.
  Belege(p, "SW", "S S S S S M");
  Belege(p, "GE", geschichte);
}

const Fall kZusatzkurse[] = {
    {"Geschichte in EF, Zusatzkurs Q2.1 und Q2.2",
     G9,
     [](Plan& p) { GeschichteAlsZusatzkurs(p, "S S - - ZK ZK"); },
     {}},
    {"Geschichte bis Q1.2, Zusatzkurs ab Q2.1",
     G9,
     [](Plan& p) { GeschichteAlsZusatzkurs(p, "S S S S ZK ZK"); },
     {"ZK_10"}},
    {"Zusatzkurs nur in Q2.2", G9, [](Plan& p) { GeschichteAlsZusatzkurs(p, "S S - - - ZK"); }, {"GE_10", "ZK_11"}},
    {"Zusatzkurs Q1.2 und Q2.2", G9, [](Plan& p) { GeschichteAlsZusatzkurs(p, "S S - ZK - ZK"); }, {"GE_10", "ZK_11"}},
    {"Zusatzkurs drei Halbjahre", G9, [](Plan& p) { GeschichteAlsZusatzkurs(p, "S S - ZK ZK ZK"); }, {"ZK_11"}},
    {"Geschichte endet nach Q1.1", G9, [](Plan& p) { GeschichteAlsZusatzkurs(p, "S S S - - -"); }, {"GE_10"}},
    {"Sozialwissenschaften nur als Zusatzkurs", G9, [](Plan& p) { Belege(p, "SW", "- - - - ZK ZK"); }, {}},
    {"Sozialwissenschaften nur in EF", G9, [](Plan& p) { Belege(p, "SW", "M M - - - -"); }, {"SW_10"}},
};

TEST(WholeCourse, SupplementaryCourses) { PruefeFaelle(kZusatzkurse); }

// English and French end after EF; Spanish, begun in EF, runs throughout. German becomes the
// first advanced subject.
void NeueSprache(Plan& p, const char* spanisch) {
  // Both continued languages end after EF and German becomes first advanced subject; Spanish gets
  // begin grade "11".
  Belege(p, "E", "S S - - - -");
  Belege(p, "F", "S S - - - -");
  Belege(p, "D", "S S LK LK LK LK 1");
  p.faecher.push_back(Sprache("S", "S0", spanisch, "11"));
}

const Fall kFremdsprachen[] = {
    {"neue Sprache durchgehend, fortgeführte nur in EF",
     G9,
     [](Plan& p) { NeueSprache(p, "S S S S S S"); },
     {"NW_FS_13"}},
    {"neue Sprache durchgehend, keine fortgeführte in EF",
     G9,
     [](Plan& p) {
       NeueSprache(p, "S S S S S S");
       p.Remove("E");
       p.Remove("F");
     },
     {"FS_10", "NW_FS_13"}},
    {"neue Sprache nur bis Q2.1 schriftlich",
     G9,
     [](Plan& p) { NeueSprache(p, "S S S S S M"); },
     {"FS_11", "NW_FS_13"}},
    {"fortgeführte Sprachen in EF mündlich",
     G9,
     [](Plan& p) {
       Belege(p, "E", "M M LK LK LK LK 1");
       Belege(p, "F", "M M S S S M");
     },
     {"FS_11", "FS_12"}},
    {"eine fortgeführte Sprache in EF mündlich", G9, [](Plan& p) { Belege(p, "E", "M M LK LK LK LK 1"); }, {}},
    {"zweimal Französisch", G9, [](Plan& p) { p.faecher.push_back(Sprache("F0", "F0", "S S - - - -")); }, {"MEHRFACH"}},
};

TEST(WholeCourse, ForeignLanguages) { PruefeFaelle(kFremdsprachen); }

// Latin begun in the lower secondary stage, with a Latin row when latein is given.
struct LateinFall {
  const char* name;
  const char* ordnung;
  const char* beginn;
  const char* latein;  // course types of the Latin row, nullptr = no Latin row
  std::vector<std::string> erwartet;
};

TEST(WholeCourse, Latinum) {
  const LateinFall faelle[] = {
      {"G8 ab 6, Latein in EF", G8, "06", "S S - - - -", {}},
      {"G8 ab 6, Latein nur EF.1", G8, "06", "S - - - - -", {"L_10"}},
      {"G8 ab 5, kein Latein", G8, "05", nullptr, {"L_10"}},
      {"G8 ab 8, Latein bis Q1.2", G8, "08", "S S S S - -", {"L_11"}},
      {"G8 ab 8, Latein durchgehend", G8, "08", "S S S S S M", {}},
      {"G9 ab 5, kein Latein", G9, "05", nullptr, {}},
      {"G9 ab 6, kein Latein", G9, "06", nullptr, {}},
      {"G9 ab 7, Latein in EF", G9, "07", "S S - - - -", {"L_10"}},
  };
  for (const LateinFall& fall : faelle) {
    Plan plan = GueltigerPlan(fall.ordnung);
    // Latin begin is a grade text; a Latin row with begin grade "6" is added only when the case
    // gives course types.
    plan.lateinBeginn = fall.beginn;
    if (fall.latein != nullptr) plan.faecher.push_back(Sprache("L", "L6", fall.latein, "6"));
    EXPECT_EQ(Text(Sortiert(Pruefung(plan).meldungen)), Text(fall.erwartet)) << fall.name;
  }
}

// French begun in grade 8 is the only second language of the lower secondary stage.
void FranzoesischAbKlasse8(Plan& p, const char* franzoesisch) {
  // French moves from the grade 5–7 list to the grade 8–9 list, and its row gets matching
  // statistics code and begin grade.
  p.sekI57 = "E";
  p.sekI89 = "F";
  p["F"].StatistikKrz = "F8";
  p["F"].FS_BeginnJg = "8";
  Belege(p, "F", franzoesisch);
}

// English is the only language of the lower secondary stage.
void WithoutSecondLanguage(Plan& p) {
  // Removes the French row and clears it from both lower-secondary lists, so no second language is
  // left.
  p.Remove("F");
  p.sekI57 = "E";
  p.sekI = "E";
}

const Fall kZweiteFremdsprache[] = {
    {"Französisch ab 8 in EF schriftlich", G9, [](Plan& p) { FranzoesischAbKlasse8(p, "S S S S S M"); }, {}},
    {"Französisch ab 8 in EF mündlich", G9, [](Plan& p) { FranzoesischAbKlasse8(p, "M M S S S M"); }, {"FS_13"}},
    {"Französisch ab 8 mündlich, neue Sprache mündlich durchgehend",
     G9,
     [](Plan& p) {
       FranzoesischAbKlasse8(p, "M M S S S M");
       p.faecher.push_back(Sprache("S", "S0", "M M M M M M", "11"));
     },
     {}},
    {"keine zweite Sprache", G9, WithoutSecondLanguage, {"FS_14", "NW_FS_13"}},
    {"keine zweite Sprache, neue Sprache durchgehend schriftlich",
     G9,
     [](Plan& p) {
       WithoutSecondLanguage(p);
       p.faecher.push_back(Sprache("S", "S0", "S S S S S S", "11"));
     },
     {}},
    {"keine zweite Sprache, neue Sprache bis Q2.1 schriftlich",
     G9,
     [](Plan& p) {
       WithoutSecondLanguage(p);
       p.faecher.push_back(Sprache("S", "S0", "S S S S S M", "11"));
     },
     {"FS_14"}},
    {"keine zweite Sprache, manuell bestätigt",
     G9,
     [](Plan& p) {
       WithoutSecondLanguage(p);
       // fs2Manuell removes FS_14 but not the focus rule NW_FS_13.
       p.fs2Manuell = true;
     },
     {"NW_FS_13"}},
};

TEST(WholeCourse, SecondForeignLanguage) { PruefeFaelle(kZweiteFremdsprache); }

const Fall kGesellschaft[] = {
    {"Geschichte endet nach Q2.1", G9, [](Plan& p) { Belege(p, "GE", "S S S S S -"); }, {"GW_10"}},
    {"EF.2 ohne schriftliche Gesellschaftswissenschaft",
     G9,
     [](Plan& p) { Belege(p, "GE", "S M S S S M"); },
     {"GW_11"}},
    {"EF.1 Geschichte, EF.2 Sozialwissenschaften schriftlich",
     G9,
     [](Plan& p) {
       Belege(p, "GE", "S M S S S M");
       Belege(p, "SW", "M S M M - -");
     },
     {}},
    {"Gesellschaftswissenschaft nur bis Q1.2 schriftlich",
     G9,
     [](Plan& p) { Belege(p, "GE", "S S S S M M"); },
     {"GW_12"}},
    {"Religion statt Gesellschaftswissenschaft schriftlich in Q",
     G9,
     [](Plan& p) {
       Belege(p, "GE", "S S S S M M");
       Belege(p, "KR", "M M S S S M 4");
     },
     {}},
    {"zweimal Geschichte in EF",
     G9,
     [](Plan& p) { p.faecher.push_back(Fach("GE2", "GE", "GW", "M M - - - -")); },
     {"MEHRFACH"}},
};

TEST(WholeCourse, SocialSciences) { PruefeFaelle(kGesellschaft); }

// Philosophy instead of religion; history carries field II in the Abitur unless told otherwise.
void Philosophie(Plan& p, const char* philosophie, const char* geschichte) {
  // Religion row removed first; history gets the given plan text, and philosophy is appended with
  // its own.
  p.Remove("KR");
  Belege(p, "GE", geschichte);
  p.faecher.push_back(Fach("PL", "PL", "GW", philosophie));
}

// Religion only from Q1.1; philosophy (fourth Abitur subject) is the only social science in EF,
// history and social sciences come as supplementary courses; chemistry fills the tenth EF course.
void PhilosophieOhneWeitereGesellschaftswissenschaft(Plan& p) {
  // Religion starts only in Q1.1, so in EF philosophy is the only course of group GW; chemistry
  // keeps ten EF courses.
  Belege(p, "KR", "- - M M M M");
  Belege(p, "GE", "- - - - ZK ZK");
  Belege(p, "SW", "- - - - ZK ZK");
  p.faecher.push_back(Fach("PL", "PL", "GW", "S S S S S M 4"));
  p.faecher.push_back(Fach("CH", "CH", "NW", "M M - - - -"));
}

const Fall kReligion[] = {
    {"Philosophie durchgehend neben Geschichte",
     G9,
     [](Plan& p) { Philosophie(p, "S S S S S M", "S S S S S M 4"); },
     {}},
    {"Philosophie als Abiturfach, Geschichte nur bis Q1.2",
     G9,
     [](Plan& p) { Philosophie(p, "S S S S S M 4", "S S S S - -"); },
     {"RE_10"}},
    {"Philosophie als Abiturfach, Geschichte durchgehend",
     G9,
     [](Plan& p) { Philosophie(p, "S S S S S M 4", "S S S S S M"); },
     {}},
    {"Philosophie ohne weitere Gesellschaftswissenschaft in EF",
     G9,
     PhilosophieOhneWeitereGesellschaftswissenschaft,
     {"RE_10"}},
    {"Philosophie mit Erdkunde in EF",
     G9,
     [](Plan& p) {
       PhilosophieOhneWeitereGesellschaftswissenschaft(p);
       p.faecher.push_back(Fach("EK", "EK", "GW", "M M - - - -"));
     },
     {}},
    {"Religion nur in EF, Philosophie ab Q1.1",
     G9,
     [](Plan& p) {
       Belege(p, "KR", "M M - - - -");
       Belege(p, "GE", "S S S S S M 4");
       p.faecher.push_back(Fach("PL", "PL", "GW", "- - S S S M"));
     },
     {}},
    {"Religion bis Q1.2, Philosophie ab Q2.1",
     G9,
     [](Plan& p) {
       Belege(p, "KR", "M M M M - -");
       Belege(p, "GE", "S S S S S M 4");
       p.faecher.push_back(Fach("PL", "PL", "GW", "- - - - S M"));
     },
     {}},
    {"Religion durchgehend, Philosophie ab Q1.1",
     G9,
     [](Plan& p) { p.faecher.push_back(Fach("PL", "PL", "GW", "- - S S S M")); },
     {"E1BEL_10"}},
    // History in Q1.1 carries the replacement because it comes back as supplementary course.
    {"Religion fehlt in Q1.1, Geschichte dort und als Zusatzkurs in Q2",
     G9,
     [](Plan& p) {
       // Religion leaves a gap in Q1.1; history is taken there and returns as supplementary course
       // in Q2, which per the case comment above covers the gap.
       Belege(p, "KR", "M M - M M M");
       Belege(p, "GE", "S S S - ZK ZK");
       Belege(p, "SW", "- - - - ZK ZK");
       p.faecher.push_back(Fach("PL", "PL", "GW", "S S S S S M 4"));
     },
     {}},
    {"keine Religion in EF, Philosophie ab Q1.1",
     G9,
     [](Plan& p) { Philosophie(p, "- - S S S M", "S S S S S M 4"); },
     {"E1BEL_10", "RE_10"}},
};

TEST(WholeCourse, Religion) { PruefeFaelle(kReligion); }

const Fall kMathematikNaturSport[] = {
    {"Mathematik in Q2.1 mündlich", G9, [](Plan& p) { Belege(p, "M", "S S S S M S 3"); }, {"M_11"}},
    {"Mathematik endet nach Q2.1", G9, [](Plan& p) { Belege(p, "M", "S S S S S - 3"); }, {"ABI_12", "M_10"}},
    {"EF.2 ohne schriftliche Naturwissenschaft",
     G9,
     [](Plan& p) {
       Belege(p, "BI", "S M LK LK LK LK 2");
       Belege(p, "PH", "S M S S S M");
     },
     {"NW_11"}},
    {"Naturwissenschaften abwechselnd schriftlich in EF",
     G9,
     [](Plan& p) {
       Belege(p, "BI", "M S LK LK LK LK 2");
       Belege(p, "PH", "S M S S S M");
     },
     {}},
    {"Sport fehlt in Q2.2", G9, [](Plan& p) { Belege(p, "SP", "M M M M M -"); }, {"SP_10"}},
    {"Sport fehlt in Q2.2, Attest",
     G9,
     [](Plan& p) {
       Belege(p, "SP", "M M M M M -");
       p.sportattest = true;
     },
     {}},
    {"Sport erst ab Q1.1, Attest",
     G9,
     [](Plan& p) {
       Belege(p, "SP", "- - M M M M");
       p.sportattest = true;
     },
     {}},
    {"Sport in zwei Fächern lückenlos",
     G9,
     [](Plan& p) {
       Belege(p, "SP", "M M M - - -");
       p.faecher.push_back(Fach("SPS", "SP", "SP", "- - - M M M"));
     },
     {}},
};

TEST(WholeCourse, MathematicsSciencesSport) { PruefeFaelle(kMathematikNaturSport); }

const Fall kSchwerpunkt[] = {
    {"zwei Sprachen, eine Naturwissenschaft", G9, [](Plan& p) { p.Remove("PH"); }, {"NW_FS_12"}},
    {"eine Sprache, zwei Naturwissenschaften", G9, [](Plan& p) { p.Remove("F"); }, {"NW_FS_13"}},
    {"eine Sprache, eine Naturwissenschaft",
     G9,
     [](Plan& p) {
       p.Remove("F");
       Belege(p, "PH", "S S - - - -");
     },
     {"NW_FS_10", "NW_FS_11"}},
    {"eine Sprache, eine Naturwissenschaft, Geschichte auf Französisch",
     G9,
     [](Plan& p) {
       p.Remove("F");
       Belege(p, "PH", "S S - - - -");
       p["GE"].Unterrichtssprache = "F";
     },
     {"NW_FS_12"}},
    {"eine Sprache, eine Naturwissenschaft, Geschichte auf Englisch",
     G9,
     [](Plan& p) {
       p.Remove("F");
       Belege(p, "PH", "S S - - - -");
       p["GE"].Unterrichtssprache = "E";
     },
     {"NW_FS_10", "NW_FS_11"}},
};

TEST(WholeCourse, LanguageOrScienceFocus) { PruefeFaelle(kSchwerpunkt); }

const Fall kHinzuwahl[] = {
    {"Chemie ab Q1.1", G9, [](Plan& p) { p.faecher.push_back(Fach("CH", "CH", "NW", "- - M M - -")); }, {"E1BEL_10"}},
    {"Chemie mit Lücke in EF.2",
     G9,
     [](Plan& p) { p.faecher.push_back(Fach("CH", "CH", "NW", "M - M M - -")); },
     {"E1BEL_10"}},
    {"Chemie nur in EF", G9, [](Plan& p) { p.faecher.push_back(Fach("CH", "CH", "NW", "M M - - - -")); }, {}},
};

TEST(WholeCourse, SubjectsAddedAfterEF1) { PruefeFaelle(kHinzuwahl); }

// English branch: history in English (fourth Abitur subject, written to Q2.1) and geography in
// English in EF and Q1; religion is no Abitur subject.
void BilingualerZweig(Plan& p) {
  // Sets English as bilingual branch, history as fourth Abitur subject taught in English, and
  // geography in English through Q1.
  p.bilingual = "E";
  Belege(p, "GE", "S S S S S M 4");
  p["GE"].Unterrichtssprache = "E";
  Belege(p, "KR", "M M M M M M");
  p.faecher.push_back(Bilingual(Fach("EK", "EK", "GW", "S S S S - -"), "E"));
}

const Fall kBilingual[] = {
    {"englischer Zweig", G9, BilingualerZweig, {}},
    {"Englisch in EF.1 mündlich",
     G9,
     [](Plan& p) {
       BilingualerZweig(p);
       Belege(p, "E", "M S LK LK LK LK 1");
     },
     {"BIL_10"}},
    {"nur ein bilinguales Sachfach",
     G9,
     [](Plan& p) {
       BilingualerZweig(p);
       p.Remove("EK");
     },
     {"BIL_11"}},
    {"kein bilinguales Sachfach schriftlich in Q2.1",
     G9,
     [](Plan& p) {
       BilingualerZweig(p);
       Belege(p, "GE", "S S S S M M 4");
       Belege(p, "KR", "M M S S S M");
     },
     {"BIL_12"}},
    {"Englisch nicht als Leistungskurs",
     G9,
     [](Plan& p) {
       BilingualerZweig(p);
       Belege(p, "E", "S S S S S M");
       Belege(p, "D", "S S LK LK LK LK 1");
     },
     {"BIL_10"}},
    {"kein bilinguales Sachfach im Abitur",
     G9,
     [](Plan& p) {
       BilingualerZweig(p);
       Belege(p, "GE", "S S S S S M");
       Belege(p, "KR", "M M M M M M 4");
     },
     {"BIL_13"}},
    {"Sachfach auf Spanisch ohne Spanisch in der SI",
     G9,
     [](Plan& p) { p["GE"].Unterrichtssprache = "S"; },
     {"BIL_14"}},
    {"Sachfach auf Französisch", G9, [](Plan& p) { p["GE"].Unterrichtssprache = "F"; }, {}},
};

TEST(WholeCourse, BilingualBranch) { PruefeFaelle(kBilingual); }

// --- counts, project courses, hours, Abitur subjects ---

// Ends art and sport (with a certificate) after Q1.2: six basic courses remain in Q2.
void KunstUndSportBisQ12(Plan& p) {
  // With the sport certificate set, ending sport early adds no SP_10; art and sport both end after
  // Q1.2.
  Belege(p, "KU", "M M M M - -");
  Belege(p, "SP", "M M M M - -");
  p.sportattest = true;
}

const Fall kKurszahlen[] = {
    {"neun Fächer in EF.2",
     G9,
     [](Plan& p) {
       // French and physics end after EF.1, leaving nine EF.2 courses and one language with one
       // science.
       Belege(p, "F", "S - - - - -");
       Belege(p, "PH", "S - - - - -");
     },
     {"ANZ_10", "NW_FS_10", "NW_FS_11"}},
    {"neun Fächer in EF.1",
     G9,
     [](Plan& p) {
       // SW and sport drop EF.1 only; the certificate covers sport, so ANZ_10 is the only message.
       Belege(p, "SW", "- M - - ZK ZK");
       Belege(p, "SP", "- M M M M M");
       p.sportattest = true;
     },
     {"ANZ_10"}},
    {"zehn Fächer in EF.2", G9, [](Plan& p) { Belege(p, "F", "S - - - - -"); }, {"NW_FS_13"}},
    {"G8: 31 Stunden in Q2.1 und Q2.2", G8, [](Plan& p) { Belege(p, "KU", "M M M M - -"); }, {"ANZ_11"}},
    {"drei Leistungskursfächer", G9, [](Plan& p) { Belege(p, "M", "S S LK LK LK LK 3"); }, {"LK_11"}},
    {"dritter Leistungskurs nur in Q1.1", G9, [](Plan& p) { Belege(p, "M", "S S LK S S S 3"); }, {"LK_11"}},
    {"Leistungskurs wird in Q2.2 Grundkurs", G9, [](Plan& p) { Belege(p, "BI", "S S LK LK LK S 2"); }, {"LK_10"}},
    {"G9: sechs Grundkurse in Q2", G9, KunstUndSportBisQ12, {}},
    {"G9: fünf Grundkurse in Q2",
     G9,
     [](Plan& p) {
       KunstUndSportBisQ12(p);
       Belege(p, "PH", "S S S S - -");
     },
     {"GKS_11", "NW_FS_12"}},
    // Six basic courses also leave Q2 at 28 hours; 100 annual hours and 38 courses still pass.
    {"G8: sechs Grundkurse in Q2", G8, KunstUndSportBisQ12, {"ANZ_11", "GKS_10", "WST_21"}},
    {"G9: ein Vertiefungskurs",
     G9,
     [](Plan& p) { p.faecher.push_back(Fach("VD", "VX", "VX", "M - - - - -")); },
     {"VF_12"}},
    {"G8: vier Vertiefungskurse in EF",
     G8,
     [](Plan& p) { p.faecher.push_back(Fach("VE", "VX", "VX", "M M - - - -")); },
     {}},
    {"G8: fünf Vertiefungskurse in EF",
     G8,
     [](Plan& p) {
       p.faecher.push_back(Fach("VE", "VX", "VX", "M M - - - -"));
       p.faecher.push_back(Fach("VM", "VX", "VX", "M - - - - -"));
     },
     {"VF_10"}},
    {"G8: zwei Vertiefungskurse in Q",
     G8,
     [](Plan& p) { p.faecher.push_back(Fach("VQ", "VX", "VX", "- - M M - -")); },
     {}},
    {"G8: drei Vertiefungskurse in Q",
     G8,
     [](Plan& p) { p.faecher.push_back(Fach("VQ", "VX", "VX", "- - M M M -")); },
     {"VF_11"}},
};

TEST(WholeCourse, CourseCountsAndDeepeningCourses) { PruefeFaelle(kKurszahlen); }

// A project course with biology as first lead subject.
SubjectInput Projektkurs(const char* krz, const char* plan, const char* leitfach = "BI") {
  // Project course rows share the group code PX; the first lead subject is stored in Leitfach and
  // may be empty.
  SubjectInput f = Fach(krz, "PX", "PX", plan);
  f.Leitfach = leitfach;
  return f;
}

const Fall kProjektkurse[] = {
    {"Projektkurs Q1, Leitfach durchgehend",
     G9,
     [](Plan& p) { p.faecher.push_back(Projektkurs("PB", "- - M M - -")); },
     {}},
    {"Projektkurs nur in Q1.1", G9, [](Plan& p) { p.faecher.push_back(Projektkurs("PB", "- - M - - -")); }, {"PF_14"}},
    {"Projektkurs in EF", G9, [](Plan& p) { p.faecher.push_back(Projektkurs("PB", "M M - - - -")); }, {"PF_10"}},
    {"zwei Projektkurse",
     G9,
     [](Plan& p) {
       p.faecher.push_back(Projektkurs("PB", "- - M M - -"));
       p.faecher.push_back(Projektkurs("PB2", "- - - - M M"));
     },
     {"PF_11"}},
    {"Leitfach Geschichte nur in Q2",
     G9,
     [](Plan& p) {
       GeschichteAlsZusatzkurs(p, "S S - - ZK ZK");
       p.faecher.push_back(Projektkurs("PG", "- - M M - -", "GE"));
     },
     {"PF_13"}},
    {"Leitfach Französisch durchgehend",
     G9,
     [](Plan& p) { p.faecher.push_back(Projektkurs("PF", "- - M M - -", "F6")); },
     {}},
    {"Leitfach Französisch nur bis Q1.1",
     G9,
     [](Plan& p) {
       // French ends after Q1.1, so it cannot serve as lead subject through the Q1 project course,
       // and the language focus fails too.
       Belege(p, "F", "S S S - - -");
       p.faecher.push_back(Projektkurs("PF", "- - M M - -", "F6"));
     },
     {"NW_FS_13", "PF_12", "PF_13"}},
    {"Projektkurs ohne Leitfach",
     G9,
     [](Plan& p) { p.faecher.push_back(Projektkurs("PB", "- - M M - -", "")); },
     {"PF_12", "PF_13", "PF_LEITFACH"}},
    {"besondere Lernleistung ohne Projektkurs", G9, [](Plan& p) { p.bll = "P"; }, {"PF_15"}},
    {"besondere Lernleistung im Projektkurs Q1",
     G9,
     [](Plan& p) {
       p.bll = "P";
       p.faecher.push_back(Projektkurs("PB", "- - M M - -"));
     },
     {"PF_16"}},
    {"besondere Lernleistung im Projektkurs über drei Halbjahre",
     G9,
     [](Plan& p) {
       p.bll = "P";
       p.faecher.push_back(Projektkurs("PB", "- - M M M -"));
     },
     {"PF_15"}},
};

TEST(WholeCourse, ProjectCourses) { PruefeFaelle(kProjektkurse); }

TEST(WholeCourse, ProjectCourseWithoutLeadSubjectAsDirectRow) {
  // A project course without a lead subject, looked at row by row.
  Plan plan = GueltigerPlan(G9);
  plan.faecher.push_back(Projektkurs("PB", "- - M M - -", ""));
  const Ergebnis e = Pruefung(plan);
  const auto zeile = std::find_if(e.meldungen.begin(), e.meldungen.end(),
                                  [](const CheckMessage& m) { return m.Code == "PF_LEITFACH"; });
  ASSERT_NE(zeile, e.meldungen.end());
  // Expected text compared verbatim, including its spelling.
  EXPECT_EQ(zeile->Text, "Der Projetkurs \"PB\" hat kein 1. Leitfach");
  // The PF_LEITFACH row is written directly without a group and is not counted as an error, so
  // three codes give fehlerAnzahl 2.
  EXPECT_TRUE(zeile->Direkt);
  EXPECT_EQ(zeile->Gruppe, "");
  // PF_12 and PF_13 count, the direct row does not.
  EXPECT_EQ(e.fehlerAnzahl, 2);
}

TEST(WholeCourse, PruefeProjektkursOnItsOwn) {
  Plan plan = GueltigerPlan(G9);
  plan.faecher.push_back(Projektkurs("PB", "- - M M - -"));
  plan.faecher.push_back(Projektkurs("PE", "- - M - - -"));
  TAbiturBelegPruefer p(nullptr, plan.schulform, Katalog(plan.schulform));
  // PruefeProjektkurs works on the plan held by p, so the full check must run first.
  kesta::test::Pruefe(p, plan);
  // A separate result and writer, so only messages from the direct calls below land in ergebnis.
  CheckResult ergebnis;
  MessageWriter writer(nullptr, plan.schulform, Katalog(plan.schulform), ergebnis);
  RuleContext c{p.Plan(), writer, ergebnis};

  EXPECT_TRUE(PruefeProjektkurs(c, "PB"));
  // A code with no row returns true and writes nothing.
  EXPECT_TRUE(PruefeProjektkurs(c, "XX"));  // not in the table: nothing to check
  EXPECT_TRUE(ergebnis.Messages.empty());
  // PE runs only in Q1.1, so the call returns false and writes PF_14.
  EXPECT_FALSE(PruefeProjektkurs(c, "PE"));
  EXPECT_EQ(Text(Sortiert(ergebnis.Messages)), "[PF_14]");
}

// --- creditable courses and hours ---

TEST(WholeCourse, CreditableCoursesAndWeeklyHours) {
  // Each case also checks the creditable count and the summed weekly hours at index 7.
  struct StundenFall {
    const char* name;
    const char* ordnung;
    void (*aendere)(Plan&);
    std::vector<std::string> erwartet;
    int anrechenbar;
    double halbeJahresstunden;
    // fehler is compared on its own, since not every written code counts as an error.
    int fehler;  // WST_20 and WST_21 are no errors
  } const faelle[] = {
      // EF 33, Q1 37, Q2 28 hours.
      {"G8 ohne Vertiefungskurs, Französisch und Kunst bis Q1.2",
       G8,
       [](Plan& p) {
         // Without VD, with French and art ending after Q1.2, the weekly hours are EF 33 + Q1 37 +
         // Q2 28 = 98.
         p.Remove("VD");
         Belege(p, "F", "S S S S - -");
         Belege(p, "KU", "M M M M - -");
       },
       {"ANZ_11", "GKS_10", "NW_FS_13", "WST_10", "WST_20", "WST_21"},
       38,
       98.0,
       2},
      {"G8 mit Französisch, Kunst und Sport bis Q1.2",
       G8,
       [](Plan& p) {
         KunstUndSportBisQ12(p);
         Belege(p, "F", "S S S S - -");
       },
       {"ANZ_11", "ANZ_12", "GKS_10", "NW_FS_13", "WST_10", "WST_21"},
       36,
       97.0,
       3},
      // Religion gives up field II to history and ends with Q1.2.
      {"G9 mit 32 anrechenbaren Kursen",
       G9,
       [](Plan& p) {
         // Religion stops after Q1.2, so history takes the fourth Abitur subject; 32 creditable
         // courses still pass the course count, while 31 in the next case add ANZ_13.
         KunstUndSportBisQ12(p);
         Belege(p, "F", "S S - - - -");
         Belege(p, "KR", "M M M M - -");
         Belege(p, "GE", "S S S S S M 4");
       },
       {"GKS_11", "NW_FS_13"},
       32,
       89.0,
       1},
      {"G9 mit 31 anrechenbaren Kursen",
       G9,
       [](Plan& p) {
         KunstUndSportBisQ12(p);
         Belege(p, "F", "S S - - - -");
         Belege(p, "KR", "M M M M - -");
         Belege(p, "GE", "S S S S S M 4");
         Belege(p, "PH", "S S S S S -");
       },
       {"ANZ_13", "GKS_11", "NW_FS_10", "NW_FS_11"},
       31,
       87.5,
       4},
  };
  for (const StundenFall& fall : faelle) {
    Plan plan = GueltigerPlan(fall.ordnung);
    fall.aendere(plan);
    const Ergebnis e = Pruefung(plan);
    std::vector<std::string> erwartet = fall.erwartet;
    std::sort(erwartet.begin(), erwartet.end());
    EXPECT_EQ(Text(Sortiert(e.meldungen)), Text(erwartet)) << fall.name;
    EXPECT_EQ(e.kursAnzahl[7], fall.anrechenbar) << fall.name;
    EXPECT_DOUBLE_EQ(e.stundenSumme[7], fall.halbeJahresstunden) << fall.name;
    EXPECT_EQ(e.fehlerAnzahl, fall.fehler) << fall.name;
  }
}

TEST(WholeCourse, G8WithoutDeepeningCourseUnder34HoursInEF) {
  // Without VD a G8 plan has 33 EF hours, which writes WST_20 but counts as no error.
  Plan plan = GueltigerPlan(G8);
  plan.Remove("VD");
  const Ergebnis e = Pruefung(plan);
  EXPECT_EQ(Text(Sortiert(e.meldungen)), "[WST_20]");
  EXPECT_EQ(e.fehlerAnzahl, 0);
}

// --- Abitur subjects ---

// Mathematics becomes the second advanced subject, biology a basic course.
void MathematikZweitesLK(Plan& p) {
  // BI becomes a basic course and religion leaves the Abitur, so mathematics holds number 2 and
  // number 4 is free for each case.
  Belege(p, "M", "S S LK LK LK LK 2");
  Belege(p, "BI", "S S S S S M");
  Belege(p, "KR", "M M M M M M");
}

const Fall kAbiturfaecher[] = {
    {"zwei erste Abiturfächer",
     G9,
     [](Plan& p) { Belege(p, "BI", "S S LK LK LK LK 1"); },
     {"LK1_10", "LK1_13", "ABI_17"}},
    {"Geschichte erstes Leistungskursfach",
     G9,
     [](Plan& p) {
       Belege(p, "E", "S S S S S M");
       Belege(p, "GE", "S S LK LK LK LK 1");
       Belege(p, "D", "S S S S S M 4");
       Belege(p, "KR", "M M M M M M");
     },
     {"LK1_11"}},
    {"Sport viertes, Geschichte drittes Abiturfach",
     G9,
     [](Plan& p) {
       MathematikZweitesLK(p);
       Belege(p, "GE", "S S S S S S 3");
       Belege(p, "SP", "M M M M M M 4");
     },
     {}},
    {"Sport drittes Abiturfach",
     G9,
     [](Plan& p) {
       MathematikZweitesLK(p);
       Belege(p, "GE", "S S S S S M 4");
       Belege(p, "SP", "M M M M M M 3");
     },
     {"ABI_12", "ABI_15"}},
    {"Religion und Sport im Abitur",
     G9,
     [](Plan& p) {
       MathematikZweitesLK(p);
       Belege(p, "KR", "M M M M M S 3");
       Belege(p, "SP", "M M M M M M 4");
     },
     {"ABI_11"}},
    {"drittes Abiturfach in Q2.2 mündlich", G9, [](Plan& p) { Belege(p, "M", "S S S S S M 3"); }, {"ABI_12"}},
    {"viertes Abiturfach in Q2.2 schriftlich", G9, [](Plan& p) { Belege(p, "KR", "M M M M M S 4"); }, {"ABI_13"}},
    {"neue Sprache viertes Abiturfach, in Q2.2 schriftlich",
     G9,
     [](Plan& p) {
       NeueSprache(p, "S S S S S S 4");
       Belege(p, "KR", "M M M M M M");
       Belege(p, "GE", "S S S S S S 3");
       Belege(p, "M", "S S S S S M");
     },
     {"NW_FS_13"}},
    {"Deutsch, Englisch, Geschichte, Religion",
     G9,
     [](Plan& p) {
       Belege(p, "D", "S S LK LK LK LK 2");
       Belege(p, "BI", "S S S S S M");
       Belege(p, "GE", "S S S S S S 3");
       Belege(p, "M", "S S S S S M");
     },
     {"LK1_13"}},
    {"Englisch als einziges Kernfach",
     G9,
     [](Plan& p) {
       Belege(p, "GE", "S S S S S S 3");
       Belege(p, "M", "S S S S S M");
     },
     {"ABI_10"}},
    {"zwei Sprachen ohne Deutsch und Mathematik",
     G9,
     [](Plan& p) {
       Belege(p, "F", "S S S S S S 3");
       Belege(p, "M", "S S S S S M");
     },
     {"ABI_10"}},
    {"Deutsch in Q2.2 schriftlich ohne Abiturfach", G9, [](Plan& p) { Belege(p, "D", "S S S S S S"); }, {"ABI_16"}},
};

TEST(WholeCourse, AbiturSubjects) { PruefeFaelle(kAbiturfaecher); }

// An Abitur number given to several subjects, in every rule set of the schools: one "B" message
// per number after the other Abitur-subject messages, naming the subjects in table order, and
// every other message as the valid plan's rules have it. The valid plan holds E 1, BI 2, M 3,
// KR 4 and has no message.
TEST(WholeCourse, AbiturNumberHeldTwice) {
  struct {
    const char* schulform;
    const char* ordnung;
  } const regelwerke[] = {{"GY", G8}, {"GY", G9}, {"GE", "APO-GOSt(C)10"}, {"GE", G8}};
  struct {
    const char* name;
    void (*aendere)(Plan&);
    std::vector<std::string> erwartet;  // codes, sorted
    std::vector<std::string> texte;     // of the new messages, in writing order
  } const faelle[] = {
      {"gültig", [](Plan&) {}, {}, {}},
      {"zwei erste",
       [](Plan& p) { Belege(p, "BI", "S S LK LK LK LK 1"); },
       {"ABI_17", "LK1_10", "LK1_13"},
       {"Die Abiturfachnummer 1 ist mehreren Fächern zugeordnet (Fach E, Fach BI). Jede Nummer darf nur einmal "
        "vergeben werden."}},
      {"zwei zweite",
       [](Plan& p) { Belege(p, "PH", "S S S S S M 2"); },
       {"ABI_17"},
       {"Die Abiturfachnummer 2 ist mehreren Fächern zugeordnet (Fach BI, Fach PH). Jede Nummer darf nur einmal "
        "vergeben werden."}},
      {"zwei dritte",
       [](Plan& p) { Belege(p, "GE", "S S S S S S 3"); },
       {"ABI_17"},
       {"Die Abiturfachnummer 3 ist mehreren Fächern zugeordnet (Fach GE, Fach M). Jede Nummer darf nur einmal "
        "vergeben werden."}},
      {"zwei vierte",
       [](Plan& p) { Belege(p, "D", "S S S S S M 4"); },
       {"ABI_17"},
       {"Die Abiturfachnummer 4 ist mehreren Fächern zugeordnet (Fach D, Fach KR). Jede Nummer darf nur einmal "
        "vergeben werden."}},
      {"drei vierte",
       [](Plan& p) {
         Belege(p, "D", "S S S S S M 4");
         Belege(p, "PH", "S S S S S M 4");
       },
       {"ABI_17"},
       {"Die Abiturfachnummer 4 ist mehreren Fächern zugeordnet (Fach D, Fach KR, Fach PH). Jede Nummer darf nur "
        "einmal vergeben werden."}},
      {"zwei dritte und zwei vierte",
       [](Plan& p) {
         Belege(p, "GE", "S S S S S S 3");
         Belege(p, "D", "S S S S S M 4");
       },
       {"ABI_17", "ABI_17"},
       {"Die Abiturfachnummer 3 ist mehreren Fächern zugeordnet (Fach GE, Fach M). Jede Nummer darf nur einmal "
        "vergeben werden.",
        "Die Abiturfachnummer 4 ist mehreren Fächern zugeordnet (Fach D, Fach KR). Jede Nummer darf nur einmal "
        "vergeben werden."}},
  };
  for (const auto& r : regelwerke) {
    for (const auto& fall : faelle) {
      // Names school form, rule set and case in any failure inside the nested loops.
      SCOPED_TRACE(testing::Message() << r.schulform << " " << r.ordnung << ": " << fall.name);
      Plan plan = GueltigerPlan(r.ordnung);
      // The valid plan is built first, then switched to the school form under test.
      plan.schulform = r.schulform;
      fall.aendere(plan);
      const Ergebnis e = Pruefung(plan);
      std::vector<std::string> erwartet = fall.erwartet;
      std::sort(erwartet.begin(), erwartet.end());
      EXPECT_EQ(Text(Sortiert(e.meldungen)), Text(erwartet));
      // In these cases every written message counts as an error.
      EXPECT_EQ(e.fehlerAnzahl, static_cast<int>(e.meldungen.size()));

      std::vector<std::string> texte;
      // Highest sort key of the non-ABI_17 messages seen so far; every ABI_17 must sort after all
      // earlier ones.
      int spaetesteAndere = 0;
      for (const CheckMessage& m : e.meldungen) {
        if (m.Code != "ABI_17") {
          spaetesteAndere = std::max(spaetesteAndere, m.Sortierung);
          continue;
        }
        // Texts are kept in writing order, so number 3's message must come before number 4's.
        texte.push_back(m.Text);
        EXPECT_EQ(m.Gruppe, "B");
        EXPECT_GT(m.Sortierung, spaetesteAndere);
      }
      // Subjects appear in the plan's table order: D, KR, PH, though PH is changed after D.
      EXPECT_EQ(texte, fall.texte);
    }
  }
}

// --- school forms without catalogue ---

// The rule names the subjects itself, also where no catalogue gives group and sort key.
TEST(WholeCourse, AbiturNumberHeldTwiceWithoutCatalogue) {
  Plan plan = GueltigerPlan(G9);
  // BK comes with no catalogue, yet ABI_17 still carries its own text and group "B", with sort key
  // 0.
  plan.schulform = "BK";
  Belege(plan, "D", "S S S S S M 4");
  const Ergebnis e = Pruefung(plan);
  const auto m =
      std::find_if(e.meldungen.begin(), e.meldungen.end(), [](const CheckMessage& x) { return x.Code == "ABI_17"; });
  ASSERT_NE(m, e.meldungen.end()) << Text(Sortiert(e.meldungen));
  EXPECT_EQ(m->Text,
            "Die Abiturfachnummer 4 ist mehreren Fächern zugeordnet (Fach D, Fach KR). Jede Nummer darf nur einmal "
            "vergeben werden.");
  EXPECT_EQ(m->Gruppe, "B");
  EXPECT_EQ(m->Sortierung, 0);
}

// A vocational college sorts history under "GL" only and has no social-science sets, so the plan
// misses every social-science rule; the rows carry the rules' own texts.
TEST(WholeCourse, WithoutCatalogueTheRulesOwnTexts) {
  Plan plan = GueltigerPlan(G9);
  // Under BK only the five social-science rules fire, in writing order, each with its own text,
  // group "B" and sort key 0.
  plan.schulform = "BK";
  const Ergebnis e = Pruefung(plan);

  struct {
    const char* code;
    const char* text;
  } const erwartet[] = {
      {"GW_10", "Mindestens eine Gesellschaftswissenschaft muss von Q1 bis Q4 durchgehend belegt werden"},
      {"GW_11", "In E1 und E2 muss mindestens eine Gesellschaftswissenschaft schriftlich belegt sein"},
      {"GW_12",
       "Mindestens eine Gesellschaftswissenschaft oder Religionslehre muss von Q1 bis wenigstens Q3 schriftlich "
       "belegt werden"},
      {"GE_10",
       "Geschichte muss von E1 bis wenigstens Q2 oder als Zusatzkurs (in der Regel von Q3 bis Q4) belegt werden"},
      {"SW_10",
       "Sozialwissenschaften muss von E1 bis wenigstens Q2 oder als Zusatzkurs (in der Regel von Q3 bis Q4) belegt "
       "werden"},
  };
  // Checking the size first keeps the indexing below within the five expected rows.
  ASSERT_EQ(e.meldungen.size(), std::size(erwartet)) << Text(Sortiert(e.meldungen));
  for (std::size_t i = 0; i < std::size(erwartet); ++i) {
    EXPECT_EQ(e.meldungen[i].Code, erwartet[i].code);
    EXPECT_EQ(e.meldungen[i].Text, erwartet[i].text) << erwartet[i].code;
    EXPECT_EQ(e.meldungen[i].Gruppe, "B") << erwartet[i].code;
    EXPECT_EQ(e.meldungen[i].Sortierung, 0) << erwartet[i].code;
  }
}

}  // namespace
}  // namespace kesta::test
