// Introductory-phase rules: each case changes a plan that meets every obligation and names
// every message the change must bring, in writing order.
#include <gtest/gtest.h>

#include <algorithm>

#include "CheckPlan.h"

namespace kesta::test {
namespace {

// Twelve subjects, 36 hours in EF.1, two languages offered throughout, three sciences.
Plan GrundPlan() {
  // The base plan uses the Plan defaults of GY, G8, half-year 1 and BLL "K", and fills EF.1 and
  // EF.2 only. Twelve courses of 3 hours each give the 36 hours, and IF counts as the third
  // science.
  Plan p;
  p.faecher = {
      Fach("D", "D", "D", "S S"),    Sprache("E", "E5", "S S"),     Sprache("F", "F6", "S S"),
      Fach("KU", "KU", "MS", "M M"), Fach("GE", "GE", "GW", "S S"), Fach("SW", "SW", "GW", "M M"),
      Fach("KR", "KR", "RE", "M M"), Fach("M", "M", "M", "S S"),    Fach("PH", "PH", "NW", "S S"),
      Fach("BI", "BI", "NW", "M M"), Fach("IF", "IF", "WN", "M M"), Fach("SP", "SP", "SP", "M M"),
  };
  // Pruefe passes angebotQ4 first and angebotEF third. The Q1 offer is taken from the checker's
  // own plan.
  p.angebotQ4 = "E;F";
  p.angebotEF = "E;F";
  p.sekI = "E;F";
  p.sekI57 = "E;F";
  return p;
}

// Nine subjects left plus geography: one language, one science, ten courses under G9.
void WithoutSecondLanguageAndScience(Plan& p) {
  // This leaves 12-3+1 = 10 courses with E as the only language and PH as the only science.
  // fs2Manuell suppresses FS_6, as the "confirmed by hand" case shows. G9 keeps the lower hours
  // free of ANZ_2.
  p.Remove("F");
  p.Remove("BI");
  p.Remove("IF");
  p.faecher.push_back(Fach("EK", "EK", "GW", "M M"));
  p.fs2Manuell = true;
  p.ordnung = "APO-GOSt(C)10/G9";
}

// The codes are separated by blanks in writing order, and "" means no row at all.
struct Fall {
  const char* name;
  void (*aendere)(Plan&);
  const char* codes;
};

// Each case starts from a fresh GrundPlan, so no change leaks into the next. FS_NW_1 stands for
// two languages with one science, FS_NW_2 for the reverse, and FS_NW_3 for neither.
const Fall kFaelle[] = {
    {"plan meeting every obligation", [](Plan&) {}, ""},
    // German, art and music
    {"German oral in EF.1", [](Plan& p) { p.SetCourses("D", "M S"); }, "D_1"},
    {"German written in EF.2 only", [](Plan& p) { p.SetCourses("D", "- S"); }, "D_1"},
    {"no art or music", [](Plan& p) { p.Remove("KU"); }, "KU_MU_1"},
    // first foreign language
    {"native-language assessment with every language rule met", [](Plan& p) { p.feststellung = true; }, "FS_3"},
    {"native-language assessment, no language offered throughout",
     [](Plan& p) {
       p.feststellung = true;
       // Without an offer through Q4, no language counts: FS_4 comes before FS_3, and the three
       // sciences alone give FS_NW_2.
       p.angebotQ4 = "";
     },
     "FS_4 FS_3 FS_NW_2"},
    {"continued languages offered in EF only, no new language", [](Plan& p) { p.angebotQ4 = ""; }, "FS_1 FS_NW_2"},
    {"continued language offered in EF only, new language written",
     [](Plan& p) {
       // A written new language removes FS_1, but S is not offered through Q4, so FS_NW_2 stays.
       p.angebotQ4 = "";
       p.angebotEF = "E;F;S";
       p.faecher.push_back(Sprache("S", "S0", "S S"));
     },
     "FS_NW_2"},
    {"no continued language taken in EF.1",
     [](Plan& p) {
       // Both languages start in EF.2, which gives FS_2 and FS_NW_2, and EF.1 falls to 36-6 = 30
       // hours, below the 32 that G8 needs, which gives ANZ_2.
       p.SetCourses("E", "- S");
       p.SetCourses("F", "- S");
     },
     "FS_2 FS_NW_2 ANZ_2"},
    // second foreign language
    {"one language from grade 6, one from grade 8 written",
     [](Plan& p) {
       p["F"].StatistikKrz = "F8";
       p.sekI57 = "E";
       p.sekI89 = "F";
     },
     ""},
    {"language from grade 8 oral, no new language",
     [](Plan& p) {
       p["F"].StatistikKrz = "F8";
       // A language from grade 8 taken orally brings FS_5 and, like any oral language, FS_7. A
       // written new language removes FS_5 again.
       p.SetCourses("F", "M M");
       p.sekI57 = "E";
       p.sekI89 = "F";
     },
     "FS_5 FS_7"},
    {"language from grade 8 oral, new language written",
     [](Plan& p) {
       p["F"].StatistikKrz = "F8";
       p.SetCourses("F", "M M");
       p.sekI57 = "E";
       p.sekI89 = "F";
       p.faecher.push_back(Sprache("S", "S0", "S S"));
     },
     "FS_7"},
    {"no second language, no new language",
     [](Plan& p) {
       // The sciences still outnumber the single language, so FS_NW_2 comes with FS_6.
       p.Remove("F");
       p.sekI = "E";
       p.sekI57 = "E";
     },
     "FS_6 FS_NW_2"},
    {"no second language, confirmed by hand",
     [](Plan& p) {
       p.Remove("F");
       p.sekI = "E";
       p.sekI57 = "E";
       // The manual confirmation removes only FS_6.
       p.fs2Manuell = true;
     },
     "FS_NW_2"},
    // Latin
    {"Latin from grade 5 dropped under G9",
     [](Plan& p) {
       // Under G9, Latin from grade 5 may be dropped, while Latin from grade 7 gives L_1.
       p.ordnung = "APO-GOSt(C)10/G9";
       p.lateinBeginn = "05";
     },
     ""},
    {"Latin from grade 7 dropped under G9",
     [](Plan& p) {
       p.ordnung = "APO-GOSt(C)10/G9";
       p.lateinBeginn = "07";
     },
     "L_1"},
    {"Latin from grade 6 continued under G8",
     [](Plan& p) {
       p.Remove("F");
       p.faecher.push_back(Sprache("L", "L6", "S S"));
       p.lateinBeginn = "06";
       // L has to be offered through Q4 so that it still counts as the second language.
       p.angebotQ4 = "E;L";
     },
     ""},
    {"Latin from grade 6 dropped under G8", [](Plan& p) { p.lateinBeginn = "06"; }, "L_1"},
    // all languages written
    {"second language oral", [](Plan& p) { p.SetCourses("F", "M M"); }, "FS_7"},
    // social sciences and religion
    {"no social science written", [](Plan& p) { p.SetCourses("GE", "M M"); }, "GW_1"},
    {"no history", [](Plan& p) { p.Remove("GE"); }, "GW_1 GE_1"},
    {"no social sciences", [](Plan& p) { p.Remove("SW"); }, "SW_1"},
    {"philosophy and history instead of religion",
     [](Plan& p) {
       p.Remove("KR");
       // Philosophy replaces religion only while history stays. Without history and social
       // sciences, RE_1 also appears, and 36-9+3 = 30 hours gives ANZ_2.
       p.faecher.push_back(Fach("PL", "PL", "GW", "M M"));
     },
     ""},
    {"philosophy alone instead of religion",
     [](Plan& p) {
       p.Remove("KR");
       p.Remove("GE");
       p.Remove("SW");
       p.faecher.push_back(Fach("PL", "PL", "GW", "S S"));
     },
     "GE_1 SW_1 RE_1 ANZ_2"},
    // mathematics, sciences, sport
    {"mathematics oral", [](Plan& p) { p.SetCourses("M", "M S"); }, "M_1"},
    {"no science written", [](Plan& p) { p.SetCourses("PH", "M M"); }, "NW_1"},
    {"no sport", [](Plan& p) { p.Remove("SP"); }, "SP_1"},
    {"no sport with a certificate",
     [](Plan& p) {
       p.Remove("SP");
       // 36-3 = 33 hours is still enough, so the certificate leaves no row.
       p.sportattest = true;
     },
     ""},
    // two languages or two sciences
    {"two sciences, one language",
     [](Plan& p) {
       p.Remove("F");
       p.fs2Manuell = true;
     },
     "FS_NW_2"},
    {"two languages, one science",
     [](Plan& p) {
       p.Remove("BI");
       p.Remove("IF");
       // G9 allows the resulting 30 hours, so only FS_NW_1 is left.
       p.ordnung = "APO-GOSt(C)10/G9";
     },
     "FS_NW_1"},
    {"one language, one science", WithoutSecondLanguageAndScience, "FS_NW_3"},
    {"second language not offered throughout",
     [](Plan& p) {
       // F is not offered through Q4 and no longer counts, so one language meets one science.
       p.angebotQ4 = "E";
       p.Remove("BI");
       p.Remove("IF");
       p.ordnung = "APO-GOSt(C)10/G9";
     },
     "FS_NW_3"},
    {"bilingual subject written in a language offered throughout counts as a language",
     [](Plan& p) {
       WithoutSecondLanguageAndScience(p);
       // History taught in French, which is offered through Q4, counts as a second language. In
       // English, which is already counted, it changes nothing.
       p["GE"].Unterrichtssprache = "F";
     },
     "FS_NW_1"},
    {"bilingual subject in a language already counted adds nothing",
     [](Plan& p) {
       WithoutSecondLanguageAndScience(p);
       p["GE"].Unterrichtssprache = "E";
     },
     "FS_NW_3"},
    // bilingual branch and bilingual subjects
    {"bilingual branch met",
     [](Plan& p) {
       // The branch needs two subjects taught in its language, otherwise BIL_2 appears, and the
       // language itself written, otherwise BIL_1 appears.
       p.bilingual = "E";
       p["GE"].Unterrichtssprache = "E";
       p["BI"].Unterrichtssprache = "E";
     },
     ""},
    {"bilingual branch with one subject",
     [](Plan& p) {
       p.bilingual = "E";
       p["GE"].Unterrichtssprache = "E";
     },
     "BIL_2"},
    {"bilingual branch language oral",
     [](Plan& p) {
       p.bilingual = "E";
       p["GE"].Unterrichtssprache = "E";
       p["BI"].Unterrichtssprache = "E";
       p.SetCourses("E", "M M");
     },
     "FS_7 BIL_1"},
    {"bilingual subject in a language not learnt, written", [](Plan& p) { p["GE"].Unterrichtssprache = "S"; }, "BIL_3"},
    {"bilingual subject in a language not learnt, oral", [](Plan& p) { p["SW"].Unterrichtssprache = "S"; },
     "BIL_3 BIL_4"},
    {"bilingual subjects not written, language taken",
     [](Plan& p) {
       p["SW"].Unterrichtssprache = "F";
       p["BI"].Unterrichtssprache = "F";
     },
     ""},
    {"two bilingual subjects without their language: one BIL_4",
     [](Plan& p) {
       p.sekI = "E;F;N";
       p["SW"].Unterrichtssprache = "N";
       p["BI"].Unterrichtssprache = "N";
     },
     "BIL_4"},
    // project and deepening courses, subjects never written
    {"project course in EF.1", [](Plan& p) { p.faecher.push_back(Fach("PK", "PX", "PX", "M M")); }, "PF_1"},
    {"deepening course in EF.2 under G9",
     [](Plan& p) {
       p.ordnung = "APO-GOSt(C)10/G9";
       p.faecher.push_back(Fach("VM", "VX", "VX", "- M"));
     },
     "VF_1"},
    {"deepening course under G8", [](Plan& p) { p.faecher.push_back(Fach("VM", "VX", "VX", "M M")); }, ""},
    {"subject of group ME written", [](Plan& p) { p.faecher.push_back(Fach("LI", "LI", "ME", "S S")); }, "NICHTSCHR"},
    {"deepening course written", [](Plan& p) { p.faecher.push_back(Fach("VM", "VX", "VX", "S S")); }, "NICHTSCHR"},
    // course count and hours
    {"nine courses and two deepening courses",
     [](Plan& p) {
       // Deepening courses do not count toward the course number, so nine courses give ANZ_1.
       // 36-9+2*2 = 31 hours also gives ANZ_2, with each VX row worth 2 hours as the 32-hour case
       // shows.
       p.Remove("IF");
       p.Remove("BI");
       p.Remove("SW");
       p.faecher.push_back(Fach("VM", "VX", "VX", "M M"));
       p.faecher.push_back(Fach("VD", "VX", "VX", "M M"));
     },
     "SW_1 FS_NW_1 ANZ_1 ANZ_2"},
    {"31 hours under G8",
     [](Plan& p) {
       p.Remove("IF");
       p.Remove("BI");
       p.Remove("F");
       // 36-9 = 27 plus S, a new language worth 4 hours, makes 31.
       p.faecher.push_back(Sprache("S", "S0", "S S"));
       p.angebotQ4 = "E;S";
     },
     "FS_NW_1 ANZ_2"},
    {"32 hours under G8",
     [](Plan& p) {
       p.Remove("IF");
       p.Remove("BI");
       p.faecher.push_back(Fach("VM", "VX", "VX", "M M"));
     },
     "FS_NW_1"},
    {"30 hours under G9",
     [](Plan& p) {
       // Under G9, 30 hours is enough, so removing art leaves only KU_MU_1.
       p.Remove("IF");
       p.Remove("KU");
       p.ordnung = "APO-GOSt(C)10/G9";
     },
     "KU_MU_1"},
};

TEST(EPhaseRules, CaseTable) {
  for (const Fall& fall : kFaelle) {
    Plan plan = GrundPlan();
    fall.aendere(plan);
    TAbiturBelegPruefer pruefer(nullptr, plan.schulform, Katalog(plan.schulform));
    // Pruefe also fails the test for GY rows whose codes the catalogue lacks.
    Pruefe(pruefer, plan);
    EXPECT_EQ(Codes(pruefer), fall.codes) << fall.name;
  }
}

TEST(EPhaseRules, DirectRowsNameTheSubjectAndCountNoError) {
  Plan plan = GrundPlan();
  // LI written in group ME gives NICHTSCHR, and S0 with S6 pair through their letter. S6 is oral
  // and gives FS_7. MEHRFACH is written first and names the later-added row first.
  plan.faecher.push_back(Fach("LI", "LI", "ME", "S S"));
  plan.faecher.back().Bezeichnung = "Literatur";
  plan.faecher.push_back(Sprache("S", "S0", "S S"));
  plan.faecher.back().Bezeichnung = "Spanisch";
  plan.faecher.push_back(Sprache("S6", "S6", "M M"));
  plan.faecher.back().Bezeichnung = "Spanisch ab 6";
  TAbiturBelegPruefer pruefer(nullptr, "GY", Katalog("GY"));
  Pruefe(pruefer, plan);

  ASSERT_EQ(Codes(pruefer), "MEHRFACH FS_7 NICHTSCHR");
  EXPECT_EQ(pruefer.Ergebnis().Messages[0].Text,
            "Die Fächer \"Spanisch ab 6\" und \"Spanisch\" können nicht gemeinsam belegt werden");
  EXPECT_EQ(pruefer.Ergebnis().Messages[2].Text, "Das Fach \"Literatur\" darf nicht schriftlich belegt werden");
  EXPECT_TRUE(pruefer.Ergebnis().Messages[2].Direkt);
  EXPECT_EQ(pruefer.Ergebnis().FehlerAnzahl, 1);  // FS_7 only
}

TEST(EPhaseRules, HalfAnnualHoursFigure) {
  Plan plan = GrundPlan();
  plan.SetCourses("D", "S S S S S S");
  TAbiturBelegPruefer pruefer(nullptr, "GY", Katalog("GY"));
  Pruefe(pruefer, plan);
  // EF.1 and EF.2 36 hours each, German 3 hours in each Q half-year.
  EXPECT_DOUBLE_EQ(pruefer.Ergebnis().StundenSumme[7], 0.5 * (36 + 36 + 4 * 3));
}

// Every rule carries its own text for school forms without catalogue; the catalogue's for "GY".
TEST(EPhaseRules, TextsByCatalogueAndFallback) {
  // GY takes the catalogue text and sort order, while BK and SB carry their own fallback text with
  // sort 0. GE under "APO-GOSt(C)10" runs as G9.
  struct TextFall {
    const char* schulform;
    void (*aendere)(Plan&);
    CheckMessage erwartet;
  } const faelle[] = {
      {"GY",
       [](Plan& p) { p.SetCourses("D", "M S"); },
       {"D_1", "Deutsch muss in EF.1 schriftlich belegt werden", "B", 100}},
      {"BK", [](Plan& p) { p.SetCourses("D", "M S"); }, {"D_1", "Deutsch muss schriftlich belegt sein", "B", 0}},
      {"SB", [](Plan& p) { p.SetCourses("D", "M S"); }, {"D_1", "Deutsch muss schriftlich belegt sein", "B", 0}},
      {"GY",
       [](Plan& p) {
         p.Remove("GE");
         p.SetCourses("SW", "S S");
       },
       {"GE_1",
        "Wird Geschichte nicht in EF.1 belegt, so muss Geschichte in der Qualifikationsphase als Zusatzkurs gewählt "
        "werden.",
        "I", 404}},
      {"SB", [](Plan& p) { p.Remove("SP"); }, {"SP_1", "Sport muss in E1 belegt werden", "B", 0}},
      {"GE",
       [](Plan& p) {
         WithoutSecondLanguageAndScience(p);
         p.ordnung = "APO-GOSt(C)10";
       },
       {"FS_NW_3",
        "In EF.1 müssen entweder zwei Fächer aus dem naturwissenschaftlich-technischen Bereich oder zwei Fremdsprachen "
        "gewählt werden. Zu letzterem zählen auch in einer zweiten Fremdsprache unterrichtete Sachfächer.",
        "B", 930}},
  };
  for (const TextFall& fall : faelle) {
    Plan plan = GrundPlan();
    // The school form is set before the change so that both the checker and Pruefe see it. Pruefe
    // calls SetKonfession only for GY and GE.
    plan.schulform = fall.schulform;
    fall.aendere(plan);
    TAbiturBelegPruefer pruefer(nullptr, plan.schulform, Katalog(plan.schulform));
    Pruefe(pruefer, plan);
    // For "BK" history is "GL" and there are no social sciences: their information rows come too.
    auto m = std::find_if(pruefer.Ergebnis().Messages.begin(), pruefer.Ergebnis().Messages.end(),
                          [&](const CheckMessage& x) { return x.Code == fall.erwartet.Code; });
    ASSERT_NE(m, pruefer.Ergebnis().Messages.end()) << fall.schulform << " " << Codes(pruefer);
    EXPECT_EQ(m->Text, fall.erwartet.Text) << fall.schulform;
    EXPECT_EQ(m->Gruppe, fall.erwartet.Gruppe) << fall.schulform;
    EXPECT_EQ(m->Sortierung, fall.erwartet.Sortierung) << fall.schulform;
  }
}

}  // namespace
}  // namespace kesta::test
