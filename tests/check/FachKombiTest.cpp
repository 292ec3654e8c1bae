// Forbidden combinations and the school profile: masks and allowed course-type letters for
// small sets of rows, the implicit language pairs, and loading from a real planning file.
#include <gtest/gtest.h>

#include <vector>

#include "check/NMFachKombi.h"
#include "check/Schulprofil.h"
#include "storage/Dataset.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

namespace kesta {
namespace {

// A subject's course-type initials as the data module hands them over.
struct Belegung {
  // Subject code of the row, handed to KursartenSetzen as the key that rules name in their Fach or
  // Partner field.
  const char* fach;
  // One initial per half-year column, as in "SSLLLL"; cases also hand over empty or shorter texts
  // such as "" or "SS", which the checks treat like half-years without a course.
  const char* kursarten;
  // Defaults to true so most cases need only two fields; only TNMFachKombi receives it, because
  // Profil calls the two-argument KursartenSetzen.
  bool lkMoeglich = true;
};

// Rules with this phase leave the first two mask positions alone, so their expected masks read
// "--++++" at most, while "E1Q4" rules can mark all six.
const char* const kQ = "Q1Q4";  // any phase but "E1Q4": the qualification phase

// Loads the rows first, then hands over every subject's initials with an empty fourth argument;
// ImplicitLanguagePairs shows that this argument carries the begin grade, so an empty text here
// means no grade.
TNMFachKombi Verbote(const std::vector<TKombiZeile>& zeilen, const std::vector<Belegung>& belegung) {
  TNMFachKombi nm;
  nm.Laden(zeilen);
  for (const Belegung& b : belegung) nm.KursartenSetzen(b.fach, b.kursarten, b.lkMoeglich, "");
  return nm;
}

// Same order as Verbote for the school profile: rows first, then initials; the profile's
// KursartenSetzen takes no LK flag and no begin grade, so Belegung.lkMoeglich is dropped here.
TSchulprofil Profil(const std::vector<TKombiZeile>& zeilen, const std::vector<Belegung>& belegung) {
  TSchulprofil profil;
  profil.Laden(zeilen);
  for (const Belegung& b : belegung) profil.KursartenSetzen(b.fach, b.kursarten);
  return profil;
}

// Each case loads its own rules and initials and compares the six-character mask, where '+' blocks
// a half-year and '-' leaves it free: rule BI–CH over "E1Q4" with CH "    S " blocks BI in all
// six, and with CH blank blocks nothing.
TEST(SubjectCombinations, SperrMaske) {
  const struct {
    const char* fall;
    std::vector<TKombiZeile> zeilen;
    std::vector<Belegung> belegung;
    // fach and statistikKrz are both handed to SperrMaske; every case gives them the same value.
    const char* fach;
    const char* statistikKrz;
    const char* maske;
  } faelle[] = {
      {"whole course, partner not taken", {{"BI", "CH", "", "", "E1Q4"}}, {{"CH", "      "}}, "BI", "BI", "------"},
      {"whole course, partner taken once", {{"BI", "CH", "", "", "E1Q4"}}, {{"CH", "    S "}}, "BI", "BI", "++++++"},
      {"the mirror rule blocks the partner", {{"BI", "CH", "", "", "E1Q4"}}, {{"BI", "SSSSSS"}}, "CH", "CH", "++++++"},
      {"whole course drops stored course types",
       {{"BI", "CH", "LK", "LK", "E1Q4"}},
       {{"CH", "S     "}},
       "BI",
       "BI",
       "++++++"},
      {"religion: only where the partner is taken",
       {{"KR", "CH", "", "", "E1Q4"}},
       {{"CH", "  SS  "}},
       "KR",
       "KR",
       "--++--"},
      {"philosophy likewise", {{"PL", "CH", "", "", "E1Q4"}}, {{"CH", "  SS  "}}, "PL", "PL", "--++--"},
      {"LK with LK never blocks", {{"D", "E", "LK", "LK", kQ}}, {{"E", "SSLLLL"}}, "D", "D", "------"},
      {"GK with GK, subject cannot be LK",
       {{"BI", "CH", "GK", "GK", kQ}},
       {{"CH", "SSSSSS"}, {"BI", "SS    ", false}},
       "BI",
       "BI",
       "--++++"},
      {"GK with GK, subject may be LK",
       {{"BI", "CH", "GK", "GK", kQ}},
       {{"CH", "SSSSSS"}, {"BI", "SS    ", true}},
       "BI",
       "BI",
       "------"},
      {"GK with GK, religion",
       {{"KR", "CH", "GK", "GK", kQ}},
       {{"CH", "SSSS  "}, {"KR", "", false}},
       "KR",
       "KR",
       "--++--"},
      {"GK with LK, partner an advanced course",
       {{"BI", "CH", "GK", "LK", kQ}},
       {{"CH", "SSLLLL"}, {"BI", "", false}},
       "BI",
       "BI",
       "--++++"},
      {"GK with LK, partner a basic course",
       {{"BI", "CH", "GK", "LK", kQ}},
       {{"CH", "SSSSSS"}, {"BI", "", false}},
       "BI",
       "BI",
       "------"},
      {"GK with LK, subject may be LK",
       {{"BI", "CH", "GK", "LK", kQ}},
       {{"CH", "SSLLLL"}, {"BI", "", true}},
       "BI",
       "BI",
       "------"},
      {"any with LK, partner LK", {{"BI", "CH", "", "LK", kQ}}, {{"CH", "SSLLLL"}}, "BI", "BI", "--++++"},
      {"any with LK, partner basic", {{"BI", "CH", "", "LK", kQ}}, {{"CH", "SSSSSS"}}, "BI", "BI", "------"},
      {"any with GK, partner basic", {{"BI", "CH", "", "GK", kQ}}, {{"CH", "SSSS  "}}, "BI", "BI", "--++++"},
      {"any with GK, a supplementary course is no course",
       {{"BI", "CH", "", "GK", kQ}},
       {{"CH", "    ZZ"}},
       "BI",
       "BI",
       "------"},
      {"GK with any never blocks", {{"BI", "CH", "GK", "", kQ}}, {{"CH", "SSSSSS"}}, "BI", "BI", "------"},
      {"a subject without rules", {{"BI", "CH", "", "", "E1Q4"}}, {{"CH", "SSSSSS"}}, "PH", "PH", "------"},
  };
  // A fresh object per case, so no course types from an earlier case can block a later one.
  for (const auto& f : faelle) {
    const TNMFachKombi nm = Verbote(f.zeilen, f.belegung);
    // The case name is streamed so a failing comparison names its row of the table.
    EXPECT_EQ(nm.SperrMaske(f.fach, f.statistikKrz), f.maske) << f.fall;
  }
}

// Asks which course-type initials a subject may still take; aktuelleSpalte goes into Spalte before
// the call, and spalte 0 asks about the whole pattern (the "whole pattern" cases) rather than one
// column.
TEST(SubjectCombinations, ErlaubteKursarten) {
  const struct {
    const char* fall;
    std::vector<TKombiZeile> zeilen;
    std::vector<Belegung> belegung;
    const char* fach;
    const char* statistikKrz;
    // The same query can answer differently by this value: GK with GK over the whole pattern gives
    // "MS" with Spalte 1 but "L" with Spalte 3.
    int aktuelleSpalte;
    int spalte;
    const char* erlaubt;
  } faelle[] = {
      {"LK with LK, partner LK in the column", {{"D", "E", "LK", "LK", kQ}}, {{"E", "SSLLLL"}}, "D", "D", 3, 3, "MS"},
      {"LK with LK, whole pattern", {{"D", "E", "LK", "LK", kQ}}, {{"E", "SSLLLL"}}, "D", "D", 3, 0, "MS"},
      {"LK with LK, partner not LK in the column", {{"D", "E", "LK", "LK", kQ}}, {{"E", "SSSLLL"}}, "D", "D", 3, 3, ""},
      {"GK with LK, partner LK in the column",
       {{"BI", "CH", "GK", "LK", kQ}},
       {{"CH", "SSLLLL"}},
       "BI",
       "BI",
       4,
       4,
       "L"},
      {"GK with GK, whole pattern, EF column",
       {{"BI", "CH", "GK", "GK", kQ}},
       {{"CH", "SSSSSS"}},
       "BI",
       "BI",
       1,
       0,
       "MS"},
      {"GK with GK, whole pattern, Q column",
       {{"BI", "CH", "GK", "GK", kQ}},
       {{"CH", "SSSSSS"}},
       "BI",
       "BI",
       3,
       0,
       "L"},
      {"any with LK", {{"BI", "CH", "", "LK", kQ}}, {{"CH", "SSLLLL"}}, "BI", "BI", 3, 0, "MSL"},
      {"partner lacks the rule's course type", {{"BI", "CH", "", "LK", kQ}}, {{"CH", "SSSSSS"}}, "BI", "BI", 3, 0, ""},
      {"history, forbidden partner taken, Q2",
       {{"GE", "CH", "", "", "E1Q4"}},
       {{"CH", "SS    "}},
       "GE",
       "GE",
       5,
       0,
       "Z "},
      {"history, forbidden partner taken, Q1",
       {{"GE", "CH", "", "", "E1Q4"}},
       {{"CH", "SS    "}},
       "GE",
       "GE",
       4,
       0,
       ""},
      {"history, partner not taken", {{"GE", "CH", "", "", "E1Q4"}}, {{"CH", "      "}}, "GE", "GE", 5, 0, ""},
      {"letters of several rules merge",
       {{"BI", "CH", "LK", "LK", kQ}, {"BI", "PH", "GK", "LK", kQ}},
       {{"CH", "SSLLLL"}, {"PH", "SSLLLL"}},
       "BI",
       "BI",
       3,
       3,
       "MSL"},
      {"a whole-course rule ends the search, earlier letters stand",
       {{"BI", "CH", "LK", "LK", kQ}, {"BI", "PH", "", "", "E1Q4"}, {"BI", "IF", "GK", "LK", kQ}},
       {{"CH", "SSLLLL"}, {"PH", "SS    "}, {"IF", "SSLLLL"}},
       "BI",
       "BI",
       3,
       3,
       "MS"},
      {"an untyped rule whose partner is not taken keeps the earlier restriction",
       {{"BI", "CH", "GK", "GK", kQ}, {"BI", "PH", "", "", "E1Q4"}},
       {{"CH", "SSSSSS"}, {"BI", "SS    "}},
       "BI",
       "BI",
       3,
       0,
       "L"},
      {"history: the untyped rule's supplementary course replaces earlier letters",
       {{"GE", "CH", "LK", "LK", kQ}, {"GE", "PH", "", "", "E1Q4"}},
       {{"CH", "SSLLLL"}, {"PH", "SS    "}},
       "GE",
       "GE",
       5,
       0,
       "Z "},
  };
  // Not const, because Spalte is assigned on the object after it is built.
  for (const auto& f : faelle) {
    TNMFachKombi nm = Verbote(f.zeilen, f.belegung);
    nm.Spalte = f.aktuelleSpalte;
    // An empty result means no letter is allowed: D with rule LK–LK gets "MS" while E is "SSLLLL"
    // in column 3, but "" when E is "SSSLLL", since E is then not LK in column 3.
    EXPECT_EQ(nm.ErlaubteKursarten(f.fach, f.statistikKrz, f.spalte), f.erlaubt) << f.fall;
  }
}

// Two rows of one language: the one without a recorded begin grade may not be taken again.
TEST(SubjectCombinations, ImplicitLanguagePairs) {
  // Laden with no rows leaves no rules, so the count checked below comes only from the two
  // VerbotHinzufuegen calls.
  TNMFachKombi nm;
  nm.Laden({});
  // Two identical calls still leave two rules; the fourth argument names the partner row of the
  // same language.
  nm.VerbotHinzufuegen("F0", "------", "SS----", "F6");
  nm.VerbotHinzufuegen("F0", "------", "SS----", "F6");
  EXPECT_EQ(nm.Regeln().size(), 2u);
  // The patterns as given already count.
  EXPECT_EQ(nm.SperrMaske("F0", "F0"), "++++++");

  // The fourth argument is the begin grade text: F6 gets "6", F0 gets none.
  nm.KursartenSetzen("F6", "      ", true, "6");
  nm.KursartenSetzen("F0", "      ", true, "");
  // F0 stays blocked throughout although F6 is not taken in any half-year, because the partner
  // carries a begin grade.
  EXPECT_EQ(nm.SperrMaske("F0", "F0"), "++++++") << "partner with begin grade, not taken";
  // The row that carries the grade is not blocked by the pair.
  EXPECT_EQ(nm.SperrMaske("F6", "F6"), "------");
  // "x" does not parse as a number, so F6 keeps the grade 6 from before and F0 stays blocked.
  nm.KursartenSetzen("F6", "      ", true, "x");
  EXPECT_EQ(nm.SperrMaske("F0", "F0"), "++++++") << "a text that is no number keeps the grade";
  // An empty text clears the grade, and with it the block on F0.
  nm.KursartenSetzen("F6", "      ", true, "");
  EXPECT_EQ(nm.SperrMaske("F0", "F0"), "------") << "a cleared grade is none";

  // A loaded rule without course types already forbids the pair: no language pair is added.
  nm.Laden({{"F0", "F6", "", "", "E1Q4"}});
  nm.VerbotHinzufuegen("F0", "------", "------", "F6");
  nm.VerbotHinzufuegen("F6", "------", "------", "F0");
  EXPECT_EQ(nm.Regeln().size(), 2u);
  nm.KursartenSetzen("F6", "      ", true, "6");
  // With the loaded rule in place and F6 graded again, F0 is free, unlike after the implicit pair
  // above.
  EXPECT_EQ(nm.SperrMaske("F0", "F0"), "------");
  // A loaded rule with course types does not.
  nm.Laden({{"F0", "F6", "LK", "LK", kQ}});
  nm.VerbotHinzufuegen("F0", "------", "------", "F6");
  EXPECT_EQ(nm.Regeln().size(), 4u);
}

// MusterAbleiten merges a stored pattern with initials: S and M become 'G', L stays 'L', blanks
// and missing positions become '-', Z becomes 'Z' only with zAlsZ, and '/' in the stored pattern
// survives; e.g. "//----" with "SSLLLL" gives "//LLLL", and "GGGGGG" with "SS" gives "GG----".
TEST(SubjectCombinations, MusterAbleiten) {
  const struct {
    const char* gespeichert;
    const char* initialen;
    bool zAlsZ;
    const char* muster;
  } faelle[] = {
      {"------", "SSLLLL", false, "GGLLLL"}, {"//----", "SSLLLL", false, "//LLLL"},
      {"//LLLL", "      ", false, "//----"}, {"GGGGGG", "", false, "------"},
      {"------", "M SZZ ", false, "G-G---"}, {"------", "M SZZ ", true, "G-GZZ-"},
      {"GGGGGG", "SS", false, "GG----"},
  };
  // The stored pattern and initials go into the failure text so a wrong row can be told apart.
  for (const auto& f : faelle)
    EXPECT_EQ(kombi::MusterAbleiten(f.gespeichert, f.initialen, f.zAlsZ), f.muster)
        << f.gespeichert << " + \"" << f.initialen << '"';
}

// Checks the field widths the loader cuts to: 20 bytes for the subject, 40 bytes for the partner
// and 3 for the course type.
TEST(SubjectCombinations, CutsCodesToTheirFieldWidths) {
  const std::string lang = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  // Each umlaut takes two bytes, so the 40-byte cut keeps the first 20 umlauts and splits none of
  // them.
  const std::string umlaute = "ÄÖÜäöüÄÖÜäöüÄÖÜäöüÄÖÜ";  // 21 characters, 42 bytes
  TNMFachKombi nm;
  nm.Laden({{lang, umlaute, "LKXY", "GK", kQ}});
  // One row gives two rules, the second for the other direction.
  ASSERT_EQ(nm.Regeln().size(), 2u);
  EXPECT_EQ(nm.Regeln()[0].Fach, lang.substr(0, 20));
  EXPECT_EQ(nm.Regeln()[0].Partner, umlaute.substr(0, 40));
  // "LKXY" is cut to its first three characters.
  EXPECT_EQ(nm.Regeln()[0].Kursart, "LKX");
  // The uncut 25-character code still reaches the rule: its pattern changes from the loaded one to
  // "//LLLL", with the EF columns kept as '/' because the rule is limited to kQ.
  nm.KursartenSetzen(lang, "SSLLLL", true, "");
  EXPECT_EQ(nm.Regeln()[0].Muster, "//LLLL");
}

// Profile rules require a combination; '+' marks half-years where the subject or its partner lacks
// it: BI–CH over "E1Q4" with only BI "SSSSSS" marks BI and also CH throughout, while both taken
// throughout, or neither taken, mark nothing.
TEST(SchoolProfile, ProfilMaske) {
  const struct {
    const char* fall;
    std::vector<TKombiZeile> zeilen;
    std::vector<Belegung> belegung;
    const char* fach;
    const char* maske;
  } faelle[] = {
      {"whole course, partner missing", {{"BI", "CH", "", "", "E1Q4"}}, {{"BI", "SSSSSS"}}, "BI", "++++++"},
      {"whole course, partner gets the mark too", {{"BI", "CH", "", "", "E1Q4"}}, {{"BI", "SSSSSS"}}, "CH", "++++++"},
      {"whole course, both throughout",
       {{"BI", "CH", "", "", "E1Q4"}},
       {{"BI", "SSSSSS"}, {"CH", "SSSSSS"}},
       "BI",
       "------"},
      {"whole course, neither taken", {{"BI", "CH", "", "", "E1Q4"}}, {}, "BI", "------"},
      {"partner's supplementary course exempts",
       {{"BI", "CH", "", "", "E1Q4"}},
       {{"BI", "SSSSSS"}, {"CH", "    ZZ"}},
       "BI",
       "------"},
      {"own supplementary course exempts", {{"GE", "SW", "", "", "E1Q4"}}, {{"GE", "SSSSZZ"}}, "GE", "------"},
      {"LK with LK, one side LK", {{"BI", "CH", "LK", "LK", kQ}}, {{"BI", "SSLLLL"}, {"CH", "SSSSSS"}}, "BI", "--++++"},
      {"LK with LK, both LK", {{"BI", "CH", "LK", "LK", kQ}}, {{"BI", "SSLLLL"}, {"CH", "SSLLLL"}}, "BI", "------"},
      {"LK with GK, subject basic",
       {{"BI", "CH", "LK", "GK", kQ}},
       {{"BI", "SSSSSS"}, {"CH", "SSSSSS"}},
       "BI",
       "--++++"},
      {"LK with GK, subject LK", {{"BI", "CH", "LK", "GK", kQ}}, {{"BI", "SSLLLL"}, {"CH", "SSSSSS"}}, "BI", "------"},
      {"GK with LK, subject LK too",
       {{"BI", "CH", "GK", "LK", kQ}},
       {{"BI", "SSLLLL"}, {"CH", "SSLLLL"}},
       "BI",
       "--++++"},
      {"LK with any, partner missing", {{"BI", "CH", "LK", "", kQ}}, {{"BI", "SSLLLL"}}, "BI", "--++++"},
      {"LK with any, partner taken",
       {{"BI", "CH", "LK", "", kQ}},
       {{"BI", "SSLLLL"}, {"CH", "SSSSSS"}},
       "BI",
       "------"},
      {"GK with GK, partner missing", {{"BI", "CH", "GK", "GK", kQ}}, {{"BI", "SSSSSS"}}, "BI", "--++++"},
      {"any with GK, subject missing", {{"BI", "CH", "", "GK", kQ}}, {{"CH", "SSSSSS"}}, "BI", "--++++"},
      {"other course types never", {{"BI", "CH", "ZK", "", kQ}}, {{"BI", "SSSSSS"}}, "BI", "------"},
      {"EF choices do not count for a Q rule", {{"BI", "CH", "GK", "GK", kQ}}, {{"BI", "SS    "}}, "BI", "------"},
  };
  // Profile rows and initials as in Verbote, queried by subject code only.
  for (const auto& f : faelle) {
    const TSchulprofil profil = Profil(f.zeilen, f.belegung);
    EXPECT_EQ(profil.ProfilMaske(f.fach), f.maske) << f.fall;
  }
}

// The profile's allowed letters for BI at column spalte: with rule LK–LK and CH "SSLLLL", column 3
// gives "L" and EF column 2 gives "MS"; no initials at all give "".
TEST(SchoolProfile, ErlaubteKursarten) {
  const struct {
    const char* fall;
    std::vector<TKombiZeile> zeilen;
    std::vector<Belegung> belegung;
    int spalte;
    const char* erlaubt;
  } faelle[] = {
      {"LK with LK in Q", {{"BI", "CH", "LK", "LK", kQ}}, {{"CH", "SSLLLL"}}, 3, "L"},
      {"LK with LK in EF", {{"BI", "CH", "LK", "LK", kQ}}, {{"CH", "SSLLLL"}}, 2, "MS"},
      {"GK with LK", {{"BI", "CH", "GK", "LK", kQ}}, {{"CH", "SSLLLL"}}, 3, "MS"},
      {"any with GK", {{"BI", "CH", "", "GK", kQ}}, {{"CH", "SSSSSS"}}, 3, "MSL"},
      {"partner lacks the rule's course type", {{"BI", "CH", "LK", "GK", kQ}}, {{"CH", "SSLLLL"}}, 3, ""},
      {"nothing taken", {{"BI", "CH", "LK", "LK", kQ}}, {}, 3, ""},
      {"a whole-course rule ends the search and keeps the letters",
       {{"BI", "CH", "GK", "LK", kQ}, {"BI", "PH", "", "", "E1Q4"}, {"BI", "EK", "", "GK", kQ}},
       {{"CH", "SSLLLL"}, {"PH", "SS    "}, {"EK", "SSSSSS"}},
       3,
       "MS"},
  };
  for (const auto& f : faelle) {
    // Not const: Spalte is set after loading and before the query.
    TSchulprofil profil = Profil(f.zeilen, f.belegung);
    profil.Spalte = f.spalte;
    EXPECT_EQ(profil.ErlaubteKursarten("BI"), f.erlaubt) << f.fall;
  }
}

// One table holds both kinds, told apart by the Typ column: rows with '-' feed the forbidden
// combinations, rows with '+' the school profile.
TEST(CombinationOffers, LoadsBothKindsFromAPlanningFile) {
  test::TempDir dir;
  auto c = test::OpenPlanningFile(test::MakePlanningFile(dir.path(), "k.kst", R"({"base":"gy-g9","tables":{
    "ABP_NichtMoeglAbiFachKombi":[
      {"Fach1_Krz":"D","Fach2_Krz":"E","Kursart1":"LK","Kursart2":"LK","Phase":"Q1Q4","Typ":"-"},
      {"Fach1_Krz":"BI","Fach2_Krz":"CH","Kursart1":"GK","Phase":"E1Q4","Typ":"-"},
      {"Fach1_Krz":"BI","Fach2_Krz":"PH","Phase":"E1Q4","Typ":"+"}]}})"));
  Dataset verbote(*c), profilZeilen(*c);
  // Ordered by Fach1_Krz, so the loaded rules below come out as BI, CH, D, E.
  verbote.setSql("select * from ABP_NichtMoeglAbiFachKombi\r\nwhere Typ='-'\r\norder by Fach1_Krz");
  profilZeilen.setSql("select * from ABP_NichtMoeglAbiFachKombi\r\nwhere Typ='+'\r\norder by Fach1_Krz");
  verbote.open();
  profilZeilen.open();

  TNMFachKombi nm;
  nm.Laden(verbote);
  // Adds an implicit language pair on top of the loaded rules.
  nm.VerbotHinzufuegen("F", "------", "------", "F0");
  // After the second Laden the pair is gone: two '-' rows give four rules, one per direction, and
  // nothing else.
  nm.Laden(verbote);  // replaces everything, the implicit pair too
  ASSERT_EQ(nm.Regeln().size(), 4u);
  // Phases are written out in full: "E1Q4" becomes "E1E2Q1Q2Q3Q4" and "Q1Q4" becomes "Q1Q2Q3Q4";
  // the Q-only rules get "//----", so their EF columns are never blocked.
  const struct {
    const char* fach;
    const char* kursart;
    const char* muster;
    const char* partner;
    const char* phasen;
  } regeln[] = {{"BI", "", "------", "CH", "E1E2Q1Q2Q3Q4"},
                {"CH", "", "------", "BI", "E1E2Q1Q2Q3Q4"},
                {"D", "LK", "//----", "E", "Q1Q2Q3Q4"},
                {"E", "LK", "//----", "D", "Q1Q2Q3Q4"}};
  for (size_t i = 0; i < 4; ++i) {
    const TNMRegel& r = nm.Regeln()[i];
    EXPECT_EQ(r.Fach, regeln[i].fach) << i;
    EXPECT_EQ(r.Kursart, regeln[i].kursart) << i;
    EXPECT_EQ(r.Muster, regeln[i].muster) << i;
    EXPECT_EQ(r.Partner, regeln[i].partner) << i;
    EXPECT_EQ(r.Phasen, regeln[i].phasen) << i;
    // Loaded rules carry no begin grade (-1), are not language pairs and allow LK.
    EXPECT_EQ(r.BeginnJg, -1) << i;
    EXPECT_FALSE(r.IstSprache) << i;
    EXPECT_TRUE(r.LKMoeglich) << i;
  }

  TSchulprofil profil;
  // The single '+' row gives two profile rules: BI with partner PH, and PH with partner BI.
  profil.Laden(profilZeilen);
  ASSERT_EQ(profil.Regeln().size(), 2u);
  EXPECT_EQ(profil.Regeln()[0].Fach, "BI");
  EXPECT_EQ(profil.Regeln()[1].Partner, "BI");
  // PH taken throughout without BI leaves BI lacking its partner combination in all six
  // half-years.
  profil.KursartenSetzen("PH", "SSSSSS");
  EXPECT_EQ(profil.ProfilMaske("BI"), "++++++");
}

}  // namespace
}  // namespace kesta
