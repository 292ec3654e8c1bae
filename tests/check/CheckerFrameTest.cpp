// Checker frame: loading rows, regulation and track, the message writer, the pair rule.
#include <gtest/gtest.h>

#include <memory>

#include "CheckPlan.h"
#include "check/PairRules.h"

namespace kesta::test {
namespace {

// Every checker in this file gets nullptr as its first argument, the catalogue of its school form,
// BLL kind "K" and the given regulation. Rows come later through AddFach.
std::unique_ptr<TAbiturBelegPruefer> NeuerPruefer(const std::string& schulform, const std::string& ordnung) {
  auto p = std::make_unique<TAbiturBelegPruefer>(nullptr, schulform, Katalog(schulform));
  p->NeuePruefung("K");
  p->SetPruefOrdnung(ordnung);
  return p;
}

// For GY, "/G8" gives G8 with EF 10, "/G9" gives G9 with EF 11, and a bare "(C)10" gives "?". GE
// reads the last two the other way round. WB gets G8 with EF 11, BK and SB get no track, and an
// empty school form gets EF 0.
TEST(CheckerFrame, TrackAndGradesPerSchoolForm) {
  struct {
    const char* schulform;
    const char* ordnung;
    const char* gliederung;
    int jahrgangEF;
  } const faelle[] = {
      {"GY", "APO-GOSt(B)10/G8", "G8", 10}, {"GY", "APO-GOSt(C)10/G9", "G9", 11}, {"GY", "APO-GOSt(C)10", "?", 11},
      {"GE", "APO-GOSt(B)10/G8", "G8", 10}, {"GE", "APO-GOSt(C)10", "G9", 11},    {"GE", "APO-GOSt(C)10/G9", "?", 11},
      {"WB", "APO-WBK10-KL", "G8", 11},     {"BK", "APO-GOSt(B)10/G8", "", 11},   {"SB", "irgendwas", "", 11},
      {"", "APO-GOSt(B)10/G8", "G8", 0},
  };
  for (const auto& f : faelle) {
    auto p = NeuerPruefer(f.schulform, f.ordnung);
    EXPECT_EQ(p->Plan().Gliederung, f.gliederung) << f.schulform << " " << f.ordnung;
    EXPECT_EQ(p->Plan().JahrgangEF, f.jahrgangEF) << f.schulform << " " << f.ordnung;
    // Q2 is checked only where the EF grade is known, for example EF 10 gives Q2 12.
    if (f.jahrgangEF > 0) {
      EXPECT_EQ(p->Plan().JahrgangQ2, f.jahrgangEF + 2) << f.schulform << " " << f.ordnung;
    }
  }
}

TEST(CheckerFrame, SchoolFormSBIsKeptAsBK) {
  TAbiturBelegPruefer p(nullptr, "SB", Katalog("SB"));
  // The constructor stores "SB" as "BK" and starts at half-year 1.
  EXPECT_EQ(p.Plan().Schulform, "BK");
  EXPECT_EQ(p.Plan().PruefHalbjahr, 1);
}

TEST(CheckerFrame, CourseTypesMapToInternalCodes) {
  auto p = NeuerPruefer("GY", "APO-GOSt(B)10/G8");
  // Lower-case letters are accepted: "s" becomes GKS, "m" becomes GKM, "lk" becomes LK, "zk"
  // becomes ZK and "-" becomes empty. KA[0] stays empty, so KA[1..6] hold EF.1..Q2.2.
  SubjectInput f = Fach("M", "M", "M", "s m LK lk zk -");
  p->AddFach(f);
  p->AddFach(Fach("BI", "BI", "NW", "M V - - - -"));
  p->AddFach(Fach("CH", "CH", "NW", "S S - - V -"));
  ASSERT_EQ(p->Plan().Faecher.size(), 3u);
  EXPECT_EQ((std::array<std::string, 7>{"", "GKS", "GKM", "LK", "LK", "ZK", ""}), p->Plan().Faecher[0].KA);
  EXPECT_EQ(p->Plan().Faecher[1].KA[2], "VTF");
  // A deepening course type in the qualification phase makes the row a deepening course.
  EXPECT_EQ(p->Plan().Faecher[1].FachStatKrz, "BI");
  // CH has "V" in the fifth slot, Q2.1, and becomes a VX row. BI has "V" only in EF.2 and keeps
  // its key, with VTF there.
  EXPECT_EQ(p->Plan().Faecher[2].FachStatKrz, "VX");
  EXPECT_EQ(p->Plan().Faecher[2].Fachgruppe, "VX");
}

TEST(CheckerFrame, RowWithoutCoursesIsNeitherLoadedNorCounted) {
  auto p = NeuerPruefer("GY", "APO-GOSt(B)10/G8");
  // All six slots are empty, so even the Abitur number 2 leaves no row, no counter entry and no
  // number.
  p->AddFach(Fach("M", "M", "M", "- - - - - - 2"));
  EXPECT_TRUE(p->Plan().Faecher.empty());
  EXPECT_TRUE(p->Plan().Zaehler.Eintraege.empty());
  EXPECT_EQ(p->AbiFachNummern(), "");
}

// Sport row SW loads as SP with Basisfach SW, and ER loads as RE. "px" is upper-cased into both
// key and group. E5 yields Basisfach "E", an empty teaching language becomes "D", and LfdNr counts
// from 1 in adding order.
TEST(CheckerFrame, LoadedFields) {
  auto p = NeuerPruefer("GY", "APO-GOSt(B)10/G8");
  SubjectInput sport = Fach("SPW", "SW", "SP", "M M M M M M");
  SubjectInput religion = Fach("ER", "ER", "RE", "M M M M - -");
  SubjectInput projekt = Fach("PKB", "px", "NW", "- - M M - -");
  projekt.Leitfach = "BI";
  projekt.Leitfach2 = "CH";
  SubjectInput englisch = Sprache("E", "E5", "S S S S S S");
  englisch.IstSprache = "+";
  englisch.Unterrichtssprache = "";
  englisch.Sprachenfolge = "1";
  for (const SubjectInput& f : {sport, religion, projekt, englisch}) p->AddFach(f);

  ASSERT_EQ(p->Plan().Faecher.size(), 4u);
  EXPECT_EQ(p->Plan().Faecher[0].FachStatKrz, "SP");
  EXPECT_EQ(p->Plan().Faecher[0].Basisfach, "SW");
  EXPECT_EQ(p->Plan().Faecher[1].FachStatKrz, "RE");
  EXPECT_EQ(p->Plan().Faecher[2].FachStatKrz, "PX");
  EXPECT_EQ(p->Plan().Faecher[2].Fachgruppe, "PX");
  EXPECT_EQ(p->Plan().Faecher[2].Leitfach1Krz, "BI");
  EXPECT_EQ(p->Plan().Faecher[2].Leitfach2Krz, "CH");
  EXPECT_EQ(p->Plan().Faecher[3].Fremdsprache, "+");
  EXPECT_EQ(p->Plan().Faecher[3].Basisfach, "E");
  EXPECT_EQ(p->Plan().Faecher[3].Unterrichtssprache, "D");
  EXPECT_EQ(p->Plan().Faecher[3].SprachenFolge, "1");
  EXPECT_EQ(p->Plan().Faecher[3].LfdNr, 4);
  EXPECT_EQ(p->Plan().Faecher[0].Fremdsprache, "-");
  EXPECT_EQ(p->Plan().Faecher[0].Multi, "-");
  // Religion variants and sport share one counting key with their group.
  EXPECT_EQ(p->Plan().Zaehler.Suche("RE"), 1);
  EXPECT_EQ(p->Plan().Zaehler.Suche("SP"), 0);
}

// A digit in the key gives the grade, so F6 gives "06", S0 gives "10" and S1 gives "11". A key
// without a digit falls back to the EF grade, and it is empty when the track is "?". A given begin
// grade overrides the key under GY. Under WB, E5 with begin 7 gives "05" for Sprachenfolge "1" but
// "11" for "2" or "N".
TEST(CheckerFrame, BeginGradeOfForeignLanguages) {
  struct {
    const char* schulform;
    const char* ordnung;
    const char* stat;
    const char* beginn;
    const char* folge;
    const char* erwartet;
  } const faelle[] = {
      {"GY", "APO-GOSt(B)10/G8", "F6", "", "", "06"},  {"GY", "APO-GOSt(B)10/G8", "S0", "", "", "10"},
      {"GY", "APO-GOSt(C)10/G9", "S1", "", "", "11"},  {"GY", "APO-GOSt(B)10/G8", "F", "", "", "10"},
      {"GY", "APO-GOSt(C)10/G9", "F", "", "", "11"},   {"GY", "APO-GOSt(C)10", "F", "", "", ""},
      {"GY", "APO-GOSt(B)10/G8", "F6", "7", "", "07"}, {"GY", "APO-GOSt(B)10/G8", "F6", "10", "", "10"},
      {"WB", "APO-WBK10-KL", "E", "", "", "11"},       {"WB", "APO-WBK10-KL", "E5", "7", "1", "05"},
      {"WB", "APO-WBK10-KL", "E5", "7", "2", "11"},    {"WB", "APO-WBK10-KL", "E5", "7", "N", "11"},
      {"WB", "APO-WBK10-KL", "E5", "1", "", "05"},     {"WB", "APO-WBK10-KL", "E5", "6", "3", "06"},
  };
  for (const auto& f : faelle) {
    auto p = NeuerPruefer(f.schulform, f.ordnung);
    SubjectInput s = Sprache("X", f.stat, "S S", f.beginn);
    s.Sprachenfolge = f.folge;
    p->AddFach(s);
    EXPECT_EQ(p->Plan().Faecher[0].BeginnJahrgang, f.erwartet)
        << f.schulform << " " << f.ordnung << " " << f.stat << " '" << f.beginn << "' '" << f.folge << "'";
  }
}

TEST(CheckerFrame, VocationalCollegeLeavesOutSupplementaryCourseRowsButCountsThem) {
  for (const char* schulform : {"BK", "GY"}) {
    auto p = NeuerPruefer(schulform, "APO-GOSt(B)10/G8");
    // Under BK the row with ZK courses is left out of Faecher, but both school forms still count
    // it with Anzahl 2.
    p->AddFach(Fach("GE", "GE", "GW", "S S - ZK ZK -"));
    const bool bk = std::string(schulform) == "BK";
    EXPECT_EQ(p->Plan().Faecher.size(), bk ? 0u : 1u) << schulform;
    ASSERT_EQ(p->Plan().Zaehler.Eintraege.size(), 1u) << schulform;
    EXPECT_EQ(p->Plan().Zaehler.Eintraege[0].Anzahl, 2) << schulform;
  }
}

TEST(CheckerFrame, AbiturNumbersSortedAndRenewedPerCheck) {
  auto p = NeuerPruefer("GY", "APO-GOSt(B)10/G8");
  p->AddFach(Fach("BI", "BI", "NW", "S S S S S S 3"));
  p->AddFach(Fach("D", "D", "D", "S S LK LK LK LK 2"));
  p->AddFach(Fach("M", "M", "M", "S S LK LK LK LK 1"));
  // The rows were added as 3, 2, 1, and the string comes out sorted as "123".
  EXPECT_EQ(p->AbiFachNummern(), "123");
  p->NeuePruefung("K");
  p->AddFach(Fach("M", "M", "M", "S S LK LK LK LK 1"));
  EXPECT_EQ(p->AbiFachNummern(), "1");
}

TEST(CheckerFrame, NewCheckForgetsTheEarlierStudent) {
  auto p = NeuerPruefer("GY", "APO-GOSt(B)10/G8");
  p->SetSprachAngebot("E", "", "");
  p->SetPruefHalbjahr(3);
  p->AddFach(Fach("D", "D", "D", "S S S S S S"));
  p->AddFach(Fach("PL", "PL", "GW", "M M"));  // philosophy in place of religion
  p->Pruefen();
  ASSERT_TRUE(p->Ergebnis().PhilosophieErsatz);
  // D and PL make two courses in EF.1.
  ASSERT_EQ(p->Ergebnis().KursAnzahl[1], 2);
  // "X" is not a known BLL kind and ends up as "K". Rows, course counts and the philosophy flag
  // are reset, while the language offer survives the new check.
  p->NeuePruefung("X");
  EXPECT_TRUE(p->Plan().Faecher.empty());
  EXPECT_EQ(p->Ergebnis().KursAnzahl[1], 0);
  EXPECT_FALSE(p->Ergebnis().PhilosophieErsatz);
  EXPECT_EQ(p->Plan().BLLArt, "K");
  EXPECT_FALSE(p->Plan().Zaehler.BLLImProjektkurs);
  EXPECT_EQ(p->Plan().FSAngebotQ4, "E");
  p->AddFach(Fach("M", "M", "M", "S"));
  // LfdNr restarts at 1 after NeuePruefung.
  EXPECT_EQ(p->Plan().Faecher[0].LfdNr, 1);
  p->NeuePruefung("P");
  EXPECT_EQ(p->Plan().BLLArt, "P");
  EXPECT_TRUE(p->Plan().Zaehler.BLLImProjektkurs);
  p->NeuePruefung("E");
  EXPECT_EQ(p->Plan().BLLArt, "E");
}

TEST(CheckerFrame, StudentFacts) {
  auto p = NeuerPruefer("GY", "APO-GOSt(B)10/G8");
  p->SetSchuelerDaten(12, true, "06", true, true, "", "F", "E;L", "E;L;F");
  EXPECT_EQ(p->Plan().SchuelerID, 12);
  EXPECT_TRUE(p->Plan().FS2Manuell);
  EXPECT_EQ(p->Plan().LateinBeginn, "06");
  EXPECT_TRUE(p->Plan().Sportattest);
  EXPECT_TRUE(p->Plan().FeststellungsPruefung);
  // An empty bilingual language is stored as "-".
  EXPECT_EQ(p->Plan().BilingualSprache, "-");
  EXPECT_EQ(p->Plan().SekISprachen89, "F");
  EXPECT_EQ(p->Plan().SekISprachen57, "E;L");
  EXPECT_EQ(p->Plan().SekISprachen, "E;L;F");
}

// Group and counting of the writer; the catalogue only for the school forms that have one.
TEST(CheckerFrame, MessageWriter) {
  // GE shares the GY catalogue, which lacks ANZ_KL_2, while the WB catalogue has it. BK and SB
  // have no catalogue and get the fallback text with sort 0. Error counting does not follow the
  // group alone: WST_20 in B counts 0, while the unknown XYZ_9 in B counts 1.
  struct {
    const char* schulform;
    const char* code;
    CheckMessage erwartet;
    int fehler;
  } const faelle[] = {
      {"GY", "XYZ_9", {"XYZ_9", "Fehlertext zu \"XYZ_9\" nicht gefunden", "B", 0}, 1},
      {"WB", "ANZ_KL_2", {"ANZ_KL_2", "", "I", 1260}, 0},
      {"GE", "ANZ_KL_2", {"ANZ_KL_2", "Fehlertext zu \"ANZ_KL_2\" nicht gefunden", "B", 0}, 1},
      {"GY", "WST_20", {"WST_20", "", "B", 1600}, 0},
      {"GY", "WST_21", {"WST_21", "", "B", 1700}, 0},
      {"GY", "GE_1", {"GE_1", "", "I", 404}, 0},
      {"GY", "NW_11", {"NW_11", "", "S", 710}, 1},
      {"BK", "GE_1", {"GE_1", "Ersatztext", "B", 0}, 1},
      {"SB", "WST_20", {"WST_20", "Ersatztext", "B", 0}, 0},
  };
  for (const auto& f : faelle) {
    CheckResult ergebnis;
    MessageWriter writer(nullptr, f.schulform, Katalog(f.schulform), ergebnis);
    writer.SchreibeMeldung(f.code, "Ersatztext");
    ASSERT_EQ(ergebnis.Messages.size(), 1u);
    const CheckMessage& m = ergebnis.Messages[0];
    // Catalogue texts are not spelled out here, only required to be non-empty.
    if (!f.erwartet.Text.empty()) {
      EXPECT_EQ(m.Text, f.erwartet.Text) << f.schulform << " " << f.code;
    }
    EXPECT_NE(m.Text, "") << f.schulform << " " << f.code;
    EXPECT_EQ(m.Gruppe, f.erwartet.Gruppe) << f.schulform << " " << f.code;
    EXPECT_EQ(m.Sortierung, f.erwartet.Sortierung) << f.schulform << " " << f.code;
    EXPECT_FALSE(m.Direkt);
    EXPECT_EQ(ergebnis.FehlerAnzahl, f.fehler) << f.schulform << " " << f.code;
  }
}

TEST(CheckerFrame, CheckStartsWithNoErrorsAndNoRows) {
  auto p = NeuerPruefer("GY", "APO-GOSt(B)10/G8");
  p->Pruefen();  // the rows of a first check must not carry over
  // The second run must give the same rows, which shows that each run clears the rows of the one
  // before. Eleven of the fourteen rows count as errors.
  p->Pruefen();
  // An empty plan: every obligation of EF.1 that needs a course is missing.
  EXPECT_EQ(Codes(*p), "D_1 KU_MU_1 FS_2 FS_6 GW_1 GE_1 SW_1 RE_1 M_1 NW_1 SP_1 FS_NW_3 ANZ_1 ANZ_2");
  EXPECT_EQ(p->Ergebnis().FehlerAnzahl, 11);
}

// The list is separated by semicolons, and the trailing UNBEKANNT has no row, so it is skipped
// without a row. With nurBuchstabe, F6 and F0 pair up through their letter. Three rows with one
// key give three pairs, each written as a direct row that counts no error.
TEST(CheckerFrame, PairRule) {
  struct {
    const char* name;
    std::vector<SubjectInput> faecher;
    bool nurBuchstabe, ohneHalbjahre;
    int zeilen;
  } const faelle[] = {
      {"French from grade 6 and from grade 10, separate half-years",
       {Sprache("F", "F6", "S S - - - -"), Sprache("F0", "F0", "- - S S S S")},
       true,
       true,
       1},
      {"French from grade 6 and from grade 10, same half-year",
       {Sprache("F", "F6", "S S - - - -"), Sprache("F0", "F0", "S S S S S S")},
       true,
       true,
       1},
      {"English and French", {Sprache("E", "E5", "S S"), Sprache("F", "F6", "S S")}, true, true, 0},
      {"two history rows in EF.1", {Fach("GE", "GE", "GW", "S"), Fach("GEB", "GE", "GW", "M")}, false, false, 1},
      {"two history rows in different half-years",
       {Fach("GE", "GE", "GW", "S - - - - -"), Fach("GEB", "GE", "GW", "- - S - - -")},
       false,
       false,
       0},
      {"same first letter, different keys",
       {Fach("GE", "GE", "GW", "S"), Fach("GL", "GL", "GW", "S")},
       false,
       false,
       0},
      {"three rows of one key",
       {Fach("A", "BI", "NW", "S"), Fach("B", "BI", "NW", "S"), Fach("C", "BI", "NW", "S")},
       false,
       false,
       3},
  };
  for (const auto& f : faelle) {
    auto p = NeuerPruefer("GY", "APO-GOSt(B)10/G8");
    std::string liste;
    for (const SubjectInput& e : f.faecher) {
      p->AddFach(e);
      liste += (liste.empty() ? "" : ";") + e.FachKrz;
    }
    CheckResult ergebnis;
    MessageWriter writer(nullptr, "GY", Katalog("GY"), ergebnis);
    // The writer and the context share the same result, so the rows of PruefeMehrfachBelegung land
    // in it.
    const RuleContext c{p->Plan(), writer, ergebnis};
    PruefeMehrfachBelegung(c, liste + ";UNBEKANNT", f.nurBuchstabe, f.ohneHalbjahre);
    EXPECT_EQ(static_cast<int>(ergebnis.Messages.size()), f.zeilen) << f.name;
    for (const CheckMessage& m : ergebnis.Messages) {
      EXPECT_EQ(m.Code, "MEHRFACH") << f.name;
      EXPECT_TRUE(m.Direkt) << f.name;
    }
    EXPECT_EQ(ergebnis.FehlerAnzahl, 0) << f.name;
  }

  // Hostile data: forty rows of one key would make 780 pairs; after 300 one row says the list stops.
  auto p = NeuerPruefer("GY", "APO-GOSt(B)10/G8");
  // Forty rows give 40*39/2 = 780 pairs. 300 are named, then one closing row is written, 301 in
  // all.
  std::string liste;
  for (int i = 0; i < 40; ++i) {
    p->AddFach(Fach("X" + std::to_string(i), "BI", "NW", "S"));
    liste += (liste.empty() ? "X" : ";X") + std::to_string(i);
  }
  CheckResult ergebnis;
  MessageWriter writer(nullptr, "GY", Katalog("GY"), ergebnis);
  PruefeMehrfachBelegung(RuleContext{p->Plan(), writer, ergebnis}, liste, false, false);
  ASSERT_EQ(ergebnis.Messages.size(), 301u);
  EXPECT_NE(ergebnis.Messages.back().Text.find("nach 300 Paaren werden keine weiteren genannt"), std::string::npos)
      << ergebnis.Messages.back().Text;
}

}  // namespace
}  // namespace kesta::test
