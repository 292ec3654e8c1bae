// Subject sets per school form, multiple subjects and the queries the rules ask.
#include <gtest/gtest.h>

#include <memory>

#include "CheckPlan.h"

namespace kesta::test {
namespace {

// Classification must follow loading all rows, and multi-subject marking comes last.
// MultipleSubjects shows that skipping the marking leaves each row on its own. Fach takes key,
// statistic code, subject group and half-year pattern; a trailing number in the pattern sets the
// Abitur subject, so "1" and "3" put M and D into LstAbi.
std::unique_ptr<PlanFacts> Geladen(const std::string& schulform, const std::string& ordnung,
                                   const std::vector<SubjectInput>& faecher) {
  auto p = std::make_unique<PlanFacts>(schulform);
  p->NeuePruefung("K");
  p->SetPruefOrdnung(ordnung);
  for (const SubjectInput& f : faecher) p->AddFach(f);
  p->KlassifiziereFaecher();
  p->MarkiereMultiFaecher();
  return p;
}

// The sets are ";"-joined lists of keys. Several checks rest on this plan. GL at a grammar school
// falls into none of the social-science sets. PA with a single half-year still counts. GE, with
// only additional courses in the Q phase, is in LstGK next to the basic-course subjects, while M,
// an advanced course, is not.
TEST(SubjectSets, ClassificationOfAGrammarSchoolPlan) {
  SubjectInput geBili = Bilingual(Fach("GEE", "GE", "GW", "S S S S - -"), "E");
  auto p = Geladen("GY", "APO-GOSt(B)10/G8",
                   {Fach("D", "D", "D", "S S S S S S 3"),
                    Sprache("E", "E", "S S", ""),
                    Sprache("F", "F6", "S S"),
                    Sprache("S", "S0", "S S"),
                    Sprache("L", "L", "S S", "03"),
                    Fach("KU", "KU", "MS", "M M"),
                    Fach("LI", "LI", "ME", "- - M M - -"),
                    Fach("M", "M", "M", "S S LK LK LK LK 1"),
                    Fach("PH", "PH", "NW", "S S"),
                    Fach("IF", "IF", "WN", "M M"),
                    Fach("KR", "KR", "RE", "M M"),
                    Fach("SP", "SP", "SP", "M M M M M M"),
                    Fach("VM", "VX", "VX", "M M"),
                    Fach("PK", "PX", "PX", "- - M M - -"),
                    Fach("GE", "GE", "GW", "S S ZK ZK - -"),
                    geBili,
                    Fach("SW", "SW", "GW", "S S"),
                    Fach("EK", "EK", "GW", "S S"),
                    Fach("PA", "PA", "GW", "S"),
                    Fach("PL", "PL", "GW", "M M"),
                    Fach("GL", "GL", "GW", "M M")});
  // Under G8 the introductory phase is grade 10: English without a begin grade starts there.
  EXPECT_EQ(p->LstFSFortgef, "F");
  EXPECT_EQ(p->LstFSNeu, "E;S;L");
  EXPECT_EQ(p->LstD, "D");
  EXPECT_EQ(p->LstMS, "KU");
  EXPECT_EQ(p->LstME, "LI");
  EXPECT_EQ(p->LstM, "M");
  EXPECT_EQ(p->LstNW, "PH");
  EXPECT_EQ(p->LstWN, "IF");
  EXPECT_EQ(p->LstRE, "KR");
  EXPECT_EQ(p->LstSP, "SP");
  EXPECT_EQ(p->LstVX, "VM");
  EXPECT_EQ(p->LstPX, "PK");
  // The bilingual GEE shares the statistic code GE, so it joins the history set beside GE.
  EXPECT_EQ(p->LstGE, "GE;GEE");
  EXPECT_EQ(p->LstSW, "SW");
  EXPECT_EQ(p->LstGWSonst, "EK;PA");
  EXPECT_EQ(p->LstPL, "PL");
  EXPECT_EQ(p->LstAF1, "D;F;E;S;L;KU;LI");
  EXPECT_EQ(p->LstAF2, "GE;GEE;SW;EK;PA;PL");
  EXPECT_EQ(p->LstAF3, "M;PH;IF");
  EXPECT_EQ(p->LstFremdUnterricht, "GEE");
  EXPECT_EQ(p->LstBili, "GEE");
  EXPECT_EQ(p->LstAbi, "D;M");
  EXPECT_EQ(p->LstLK, "M");
  EXPECT_EQ(p->LstGK, "D;LI;SP;PK;GE;GEE");
}

TEST(SubjectSets, ContinuedLanguagesFollowTheTrack) {
  const std::vector<SubjectInput> sprachen = {Sprache("F", "F6", "S S"), Sprache("S", "S0", "S S"),
                                              Sprache("E", "E", "S S")};
  // English without a begin grade is a new language under both tracks. S0 counts as new under G8
  // but continued under G9.
  auto g8 = Geladen("GY", "APO-GOSt(B)10/G8", sprachen);
  EXPECT_EQ(g8->LstFSFortgef, "F");
  EXPECT_EQ(g8->LstFSNeu, "S;E");
  // Under G9 grade 10 is still lower secondary.
  auto g9 = Geladen("GY", "APO-GOSt(C)10/G9", sprachen);
  EXPECT_EQ(g9->LstFSFortgef, "F;S");
  EXPECT_EQ(g9->LstFSNeu, "E");
}

TEST(SubjectSets, SocialSciencesPerSchoolForm) {
  const std::vector<SubjectInput> faecher = {Fach("GE", "GE", "GW", "S"), Fach("GW", "GW", "GS", "S"),
                                             Fach("SW", "SW", "GS", "S"), Fach("GL", "GL", "GW", "S"),
                                             Fach("EK", "EK", "GW", "S"), Fach("PL", "PL", "GW", "S")};
  struct {
    const char* schulform;
    const char* ge;
    const char* sw;
    const char* sonst;
    const char* pl;
  } const faelle[] = {
      {"GY", "GE", "SW", "EK", "PL"}, {"GE", "GE", "SW", "EK", "PL"}, {"", "GE", "SW", "EK", "PL"},
      {"WB", "GW", "SW", "", "PL"},   {"BK", "GL", "", "", ""},
  };
  for (const auto& f : faelle) {
    auto p = Geladen(f.schulform, "APO-GOSt(B)10/G8", faecher);
    EXPECT_EQ(p->LstGE, f.ge) << f.schulform;
    EXPECT_EQ(p->LstSW, f.sw) << f.schulform;
    EXPECT_EQ(p->LstGWSonst, f.sonst) << f.schulform;
    EXPECT_EQ(p->LstPL, f.pl) << f.schulform;
  }
}

TEST(SubjectSets, ProjectCourseWinsOverItsGroup) {
  // The group D is ignored once the statistic code marks a project course.
  auto p = Geladen("GY", "APO-GOSt(B)10/G8", {Fach("PKD", "PX", "D", "- - M M")});
  EXPECT_EQ(p->LstPX, "PKD");
  EXPECT_EQ(p->LstD, "");
}

TEST(SubjectSets, QueriesOnOneSubject) {
  auto p = Geladen(
      "GY", "APO-GOSt(B)10/G8",
      {Fach("M", "M", "M", "S S LK LK LK LK 1"), Fach("GE", "GE", "GW", "M S - - ZK ZK"),
       Fach("BI", "BI", "NW", "S M S S S M 3"), Sprache("F", "F6", "S S"), Bilingual(Sprache("N", "N0", "M M"), "N")});
  // Keys are matched regardless of case, as "m" and StatKrz("ge") show. The two numbers bound an
  // inclusive half-year range: M is an advanced course from 3 but not in 2.
  EXPECT_TRUE(p->IstLK("m", 3, 6));
  EXPECT_FALSE(p->IstLK("M", 2, 6));
  EXPECT_TRUE(p->IstGKS("BI", 3, 5));
  // BI has an oral course in half-year 6, so 3 to 5 are all written basic courses but 3 to 6 are
  // not.
  EXPECT_FALSE(p->IstGKS("BI", 3, 6));
  EXPECT_TRUE(p->IstGKoderZK("BI", 3, 6));
  EXPECT_TRUE(p->IstGKoderZK("GE", 5, 6));
  EXPECT_FALSE(p->IstGKoderZK("M", 3, 3));
  EXPECT_TRUE(p->IstZK("GE", 5, 6));
  EXPECT_FALSE(p->IstZK("GE", 4, 5));
  EXPECT_TRUE(p->IstAbiFach("BI", {3, 4}));
  EXPECT_FALSE(p->IstAbiFach("BI", {1}));
  EXPECT_FALSE(p->IstAbiFach("GE", {1, 2, 3, 4}));

  EXPECT_TRUE(p->IstSchriftlich("M", 1, 6));
  EXPECT_FALSE(p->IstSchriftlich("BI", 1, 2));
  EXPECT_TRUE(p->IstNichtSchriftlich("GE", 1, 1));
  // A half-year in which GE is not taken counts as not written, so 3 to 4 passes.
  EXPECT_TRUE(p->IstNichtSchriftlich("GE", 3, 4));  // not taken is not written
  EXPECT_FALSE(p->IstNichtSchriftlich("GE", 1, 2));

  // The third argument filters the course type. "+ZK" keeps only additional courses, "-ZK" leaves
  // them out, and "" takes any course. For GE, "M S - - ZK ZK", that splits its four half-years
  // into 2 + 2.
  EXPECT_TRUE(p->IstBelegt("GE", 1, "", 2));
  EXPECT_FALSE(p->IstBelegt("GE", 2, "", 3));
  EXPECT_TRUE(p->IstBelegt("GE", 5, "+ZK", 6));
  EXPECT_FALSE(p->IstBelegt("GE", 1, "+ZK", 1));
  EXPECT_TRUE(p->IstBelegt("GE", 1, "-ZK", 2));
  EXPECT_FALSE(p->IstBelegt("GE", 3, "-ZK", 3));
  EXPECT_FALSE(p->IstBelegt("GE", 5, "-ZK", 5));
  EXPECT_TRUE(p->IstDurchgehend("BI", 1, 6));
  EXPECT_EQ(p->AnzahlBelegt("GE", 1, "", 6), 4);
  EXPECT_EQ(p->AnzahlBelegt("GE", 1, "+ZK", 6), 2);
  EXPECT_EQ(p->AnzahlBelegt("GE", 1, "-ZK", 6), 2);
  // Two consecutive taken half-years must fall inside the range: GE has 5 and 6, but 2 to 5 holds
  // only 2 and 5.
  EXPECT_TRUE(p->ZweiFolgende("GE", 4, 6));
  EXPECT_FALSE(p->ZweiFolgende("GE", 2, 5));
  EXPECT_FALSE(p->ZweiFolgende("F", 2, 6));
  // 0 stands for a subject with no additional course.
  EXPECT_EQ(p->ErstesZKHalbjahr("GE"), 5);
  EXPECT_EQ(p->ErstesZKHalbjahr("M"), 0);
  // M is two basic courses at 3 hours plus four advanced courses at 5, giving 26.
  EXPECT_EQ(p->SummeWS("M", 1, 6), 3 + 3 + 4 * 5);
  EXPECT_EQ(p->SummeWS("GE", 2, 4), 3);
  EXPECT_EQ(p->StatKrz("ge"), "GE");
  EXPECT_EQ(p->Fachname("BI"), "Fach BI");
  EXPECT_EQ(p->Fachgruppe("BI"), "NW");
  // "+" marks a taken half-year, additional courses included, and "-" an untaken one.
  EXPECT_EQ(p->Halbjahresmuster("GE"), "++--++");
  EXPECT_EQ(p->Halbjahresmuster("F"), "++----");

  // A language is taught in itself; a subject without a teaching language in German.
  EXPECT_EQ(p->Unterrichtssprache("F"), "F");
  EXPECT_EQ(p->Unterrichtssprache("N"), "N");
  EXPECT_EQ(p->Unterrichtssprache("M"), "D");
}

TEST(SubjectSets, SubjectNotInTheTable) {
  auto p = Geladen("GY", "APO-GOSt(B)10/G8", {Fach("M", "M", "M", "S S")});
  // An unknown key yields false, 0, "D", "------", "" or nullptr rather than an error.
  EXPECT_FALSE(p->IstBelegt("X", 1, "", 1));
  EXPECT_FALSE(p->IstNichtSchriftlich("X", 1, 1));
  EXPECT_FALSE(p->IstLK("X", 3, 3));
  EXPECT_FALSE(p->IstMulti("X"));
  EXPECT_EQ(p->AnzahlBelegt("X", 1, "", 6), 0);
  EXPECT_EQ(p->Unterrichtssprache("X"), "D");
  EXPECT_EQ(p->Halbjahresmuster("X"), "------");
  EXPECT_EQ(p->StatKrz("X"), "");
  EXPECT_EQ(p->FindSubject("X"), nullptr);
}

TEST(SubjectSets, QueriesOnASet) {
  auto p = Geladen("GY", "APO-GOSt(B)10/G8",
                   {Fach("PK1", "PX", "PX", "- - M M - -"), Fach("PK2", "PX", "PX", "- - - - M M"),
                    Fach("D", "D", "D", "S S S S S M"), Fach("KU", "KU", "MS", "M M M M - -"),
                    Fach("GE", "GE", "GW", "- - - - ZK ZK")});
  // LueckenlosBelegt asks that every half-year of the range be taken by some member. PK1 covers 3
  // to 4 and PK2 covers 5 to 6, but nothing covers 2, and an empty set is never lückenlos.
  EXPECT_TRUE(p->LueckenlosBelegt("PK1;PK2", 3, 6));
  EXPECT_FALSE(p->LueckenlosBelegt("PK1;PK2", 2, 6));
  EXPECT_FALSE(p->LueckenlosBelegt("", 3, 6));
  // EinesBelegt needs one member covering the whole range alone, which neither project course does
  // for 3 to 6 but PK2 does for 5 to 6.
  EXPECT_FALSE(p->EinesBelegt("PK1;PK2", 3, "", 6));
  EXPECT_TRUE(p->EinesBelegt("PK1;PK2", 5, "", 6));
  EXPECT_TRUE(p->EinesSchriftlich("KU;D", 1, 5));
  EXPECT_FALSE(p->AlleSchriftlich("KU;D", 1, 5));
  EXPECT_TRUE(p->AlleSchriftlich("D", 1, 5));
  // An empty set answers false for every "all" and "one" query.
  EXPECT_FALSE(p->AlleSchriftlich("", 1, 1));
  EXPECT_FALSE(p->EinesSchriftlich("", 1, 1));
  EXPECT_TRUE(p->EinesNichtSchriftlich("D;KU", 1, 2));
  // PK1, untaken in 1 and 2, counts as not written there, just as with IstNichtSchriftlich.
  EXPECT_TRUE(p->AlleNichtSchriftlich("KU;PK1", 1, 4));
  EXPECT_FALSE(p->AlleNichtSchriftlich("KU;D", 1, 4));
  EXPECT_FALSE(p->AlleNichtSchriftlich("", 1, 1));
  EXPECT_TRUE(p->EinesZK("D;GE", 5, 6));
  EXPECT_FALSE(p->EinesZK("D;GE", 4, 5));
  // In half-years 3 to 4, PK1, D and KU are taken and PK2 is not, giving 3.
  EXPECT_EQ(p->AnzahlFaecherBelegt("PK1;PK2;D;KU", 3, 4), 3);
}

// A subject taught in German and the same subject taught bilingually count as one subject.
TEST(SubjectSets, MultipleSubjects) {
  // GE is oral in 1 to 3 and its twin GEE is written in 4 to 6. Marked as a multi subject, each
  // key answers written, taken and not-written queries for the pair together.
  const std::vector<SubjectInput> faecher = {Fach("GE", "GE", "GW", "M M M - - -"),
                                             Bilingual(Fach("GEE", "GE", "GW", "- - - S S S"), "E"),
                                             Fach("BI", "BI", "NW", "S S"), Fach("EK", "EK", "GW", "M M")};
  auto p = Geladen("GY", "APO-GOSt(B)10/G8", faecher);
  EXPECT_TRUE(p->IstMulti("GE"));
  EXPECT_TRUE(p->IstMulti("GEE"));
  EXPECT_FALSE(p->IstMulti("BI"));
  EXPECT_TRUE(p->IstSchriftlich("GE", 4, 6));
  EXPECT_FALSE(p->IstSchriftlich("GE", 3, 6));
  EXPECT_TRUE(p->IstBelegt("GE", 1, "", 6));
  EXPECT_TRUE(p->IstBelegt("GEE", 1, "", 6));
  EXPECT_TRUE(p->IstNichtSchriftlich("GEE", 1, 3));
  EXPECT_FALSE(p->IstNichtSchriftlich("GEE", 3, 4));
  // The rules without the multi rule look at the row itself.
  EXPECT_FALSE(p->IstDurchgehend("GE", 1, 6));
  EXPECT_EQ(p->AnzahlBelegt("GE", 1, "", 6), 3);
  // The bilingual twin supplies "E" for half-year 4 when the first argument is false. With true,
  // half-year 3 gives "".
  EXPECT_EQ(p->BiliSprachen(false, 4, 4), "E");
  EXPECT_EQ(p->BiliSprachen(true, 3, 3), "");

  // Without the marking (as for the college) each row stands alone.
  PlanFacts ohne("GY");
  ohne.NeuePruefung("K");
  ohne.SetPruefOrdnung("APO-GOSt(B)10/G8");
  for (const SubjectInput& f : faecher) ohne.AddFach(f);
  ohne.KlassifiziereFaecher();
  EXPECT_FALSE(ohne.IstSchriftlich("GE", 4, 6));
  EXPECT_FALSE(ohne.IstBelegt("GEE", 1, "", 6));
}

TEST(SubjectSets, BilingualSubjectWithoutGermanTwinIsNoMultiSubject) {
  // BIE has no twin with the same statistic code and a German teaching language, so it stays
  // single while still reporting its language "E".
  auto p =
      Geladen("GY", "APO-GOSt(B)10/G8", {Bilingual(Fach("BIE", "BI", "NW", "S S"), "E"), Fach("CH", "CH", "NW", "S")});
  EXPECT_FALSE(p->IstMulti("BIE"));
  EXPECT_EQ(p->BiliSprachen(true, 1, 2), "E");
}

}  // namespace
}  // namespace kesta::test
