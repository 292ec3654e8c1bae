// Introductory-phase rule set of the grammar and comprehensive schools: what EF.1 must hold.
#include "check/EPhaseRules.h"

#include "check/PairRules.h"

namespace kesta {

namespace {

// Both helpers ask only about half-year 1, the first half of the introductory phase.
bool TakenE1(const PlanFacts& p, const std::string& F) { return p.IstBelegt(F, 1, "", 1); }
bool WrittenE1(const PlanFacts& p, const std::string& F) { return p.IstSchriftlich(F, 1, 1); }

// A written foreign language that the school offers long enough.
void CheckFirstLanguage(const PlanFacts& p, MessageWriter& out) {
  // Builds one predicate per offer list: a language counts only when it is written in E1 and
  // listed in that offer.
  const auto writtenAndOffered = [&p](const std::string& offer) {
    return [&p, &offer](const std::string& F) { return WrittenE1(p, F) && LEnthaelt(F, offer); };
  };
  // With a mother-tongue assessment, FS_3 is always written. FS_4 is added only when no language
  // written in E1 is offered through Q4.
  if (p.FeststellungsPruefung) {
    if (!AnyMember(Languages(p), writtenAndOffered(p.FSAngebotQ4)))
      out.SchreibeMeldung("FS_4", "Mindestens eine Fremdsprache muss in E1 schriftlich belegt werden.");
    out.SchreibeMeldung("FS_3",
                        "Eine erfolgreiche Feststellungsprüfung in der Muttersprache am Ende der Sekundarstufe I und "
                        "am Ende von E2 ist notwendig, um die Fremdsprachenbedingungen zu erfüllen.");
  } else if (!AnyMember(p.LstFSFortgef, writtenAndOffered(p.FSAngebotQ4))) {
    if (!AnyMember(p.LstFSFortgef, [&p](const std::string& F) { return TakenE1(p, F) && LEnthaelt(F, p.FSAngebotEF); }))
      out.SchreibeMeldung("FS_2",
                          "Mindestens eine in der Sekundarstufe I begonnene Fremdsprache muss in E1 schriftlich "
                          "belegt werden.");
    else if (!AnyMember(p.LstFSNeu, writtenAndOffered(p.FSAngebotEF)))
      out.SchreibeMeldung("FS_1",
                          "Da die gewählte Fremdsprache in der Oberstufe nicht durchgehend angeboten wird, muss "
                          "entweder zusätzliche eine neu einsetzende Fremdsprache, oder eine andere in der "
                          "Sekundarstufe I begonnene Fremdsprache belegt werden.");
  }
}

// Second foreign language, unless two were begun in grades 5..7 or it was confirmed by hand.
void CheckSecondLanguage(const PlanFacts& p, MessageWriter& out) {
  if (p.FS2Manuell || LAnzahl(p.SekISprachen57) > 1) return;
  if (!p.SekISprachen89.empty()) {
    if (!p.EinesSchriftlich(p.SekISprachen89, 1, 1) && !p.EinesSchriftlich(p.LstFSNeu, 1, 1))
      out.SchreibeMeldung("FS_5",
                          "Wurde die 2. Fremdsprache erst ab Klasse 8/9 erlernt, muss die in der Sekundarstufe 1 "
                          "begonnene 2. Fremdsprache oder eine neu einsetzende Fremdsprache schriftlich in EF.1 "
                          "belegt werden.");
  } else if (!p.EinesSchriftlich(p.LstFSNeu, 1, 1)) {
    out.SchreibeMeldung("FS_6",
                        "Wurde bisher keine 2. Fremdsprache erlernt, muss eine neu einsetzende Fremdsprache in EF.1 "
                        "schriftlich belegt werden.");
  }
}

// Latin continued for the Latinum, unless begun early enough under G9; every language written.
void CheckLatinAndWrittenLanguages(const PlanFacts& p, MessageWriter& out) {
  const std::string& begin = p.LateinBeginn;
  // An empty start year skips the rule. Under G8 any start year needs Latin in E1; under G9 only
  // starts other than 05 and 06 do, so "07" needs it and "05" does not.
  if (!begin.empty() && (p.Gliederung == "G8" || (p.Gliederung == "G9" && begin != "05" && begin != "06"))) {
    const bool latin =
        AnyMember(p.LstFSFortgef, [&p](const std::string& F) { return IsLatinKey(p.StatKrz(F)) && TakenE1(p, F); });
    if (!latin)
      out.SchreibeMeldung("L_1", "Um das Latinum zu erlangen muss Latein in E1 schriftlich fortgeführt werden");
  }

  // Lists every language taken in E1; FS_7 follows when any of them is not written.
  const std::string taken = SelectMembers(Languages(p), [&p](const std::string& F) { return TakenE1(p, F); });
  if (!taken.empty() && !p.AlleSchriftlich(taken, 1, 1))
    out.SchreibeMeldung("FS_7", "In E1 müssen alle belegten Fremdsprachen schriftlich belegt werden");
}

// Social sciences written; history and social sciences taken or later as supplementary course;
// religion, or philosophy together with a further social science.
void CheckSocialSciencesAndReligion(const PlanFacts& p, MessageWriter& out) {
  // Philosophy counts here toward a written social science, but not as the further social science
  // that lets it replace religion.
  if (!p.EinesSchriftlich(UnionOf({p.LstGE, p.LstSW, p.LstGWSonst, p.LstPL}), 1, 1))
    out.SchreibeMeldung("GW_1", "Mindestens eine Gesellschaftswissenschaft muss in E1 schriftlich belegt werden");
  if (!p.EinesBelegt(p.LstGE, 1, "", 1))
    out.SchreibeMeldung("GE_1",
                        "Wird Geschichte nicht in E1 belegt, so muss Geschichte in der Qualifikationsphase als "
                        "Zusatzkurs gewählt werden.");
  if (!p.EinesBelegt(p.LstSW, 1, "", 1))
    out.SchreibeMeldung("SW_1",
                        "Werden Sozialwissenschaften nicht in E1 belegt, so muss Sozialwissenschaften in der "
                        "Qualifikationsphase als Zusatzkurs gewählt werden.");

  const bool furtherSocialScience = p.EinesBelegt(UnionOf({p.LstGE, p.LstSW, p.LstGWSonst}), 1, "", 1);
  // Religion may be missing only when philosophy is taken together with history, social sciences
  // or another social science in E1.
  if (!p.EinesBelegt(p.LstRE, 1, "", 1) && !(furtherSocialScience && p.EinesBelegt(p.LstPL, 1, "", 1)))
    out.SchreibeMeldung("RE_1",
                        "Ein Religionskurs muss in E1 belegt werden. Als Ersatz kann Philosophie belegt werden, "
                        "sofern eine weitere Gesellschaftswissenschaft bis zum Abitur belegt wird");
}

// Mathematics and a science written, sport taken.
void CheckMathsSciencesSport(const PlanFacts& p, MessageWriter& out) {
  if (!p.EinesSchriftlich(p.LstM, 1, 1)) out.SchreibeMeldung("M_1", "Mathematik muss in E1 schriftlich belegt werden");
  if (!p.EinesSchriftlich(p.LstNW, 1, 1))
    out.SchreibeMeldung("NW_1",
                        "Mindestens eines der Fächer Physik, Chemie oder Biologie muss in E1 schriftlich belegt "
                        "werden");
  // A sport certificate waives SP_1.
  if (!p.EinesBelegt(p.LstSP, 1, "", 1) && !p.Sportattest)
    out.SchreibeMeldung("SP_1", "Sport muss in E1 belegt werden");
}

// Two languages (bilingual subjects count for their language) or two sciences.
void CheckLanguagesOrSciences(const PlanFacts& p, MessageWriter& out) {
  // Only languages offered through Q4 count. A bilingual subject's language adds one when it is
  // offered through Q4 and not already counted, so one taken offered language plus a bilingual
  // subject in another offered language gives 2.
  const std::string offeredLanguages = LSchnitt(Languages(p), p.FSAngebotQ4);
  int languages = p.AnzahlFaecherBelegt(offeredLanguages, 1, 1);
  for (const std::string& language : LMitglieder(p.BiliSprachen(true, 1, 1)))
    if (LEnthaelt(language, p.FSAngebotQ4) && !LEnthaelt(language, offeredLanguages)) ++languages;
  const int sciences = p.AnzahlFaecherBelegt(LUnion(p.LstNW, p.LstWN), 1, 1);
  // LstNW and LstWN are counted together as sciences. Two or more of each writes nothing;
  // otherwise the message names the side that falls short, and FS_NW_3 means both do.
  if (languages >= 2 && sciences >= 2) return;
  if (languages >= 2)
    out.SchreibeMeldung("FS_NW_1",
                        "Da nur eine Naturwissenschaft gewählt wurde, müssen zwei Fremdsprachen bis Q2.2 "
                        "durchgehend belegt werden");
  else if (sciences >= 2)
    out.SchreibeMeldung("FS_NW_2",
                        "Hinweis: Da nur eine Fremdsprache gewählt wurde, müssen zwei naturwissenschaftliche Kurse "
                        "bis Q2.2 durchgehend belegt werden");
  else
    out.SchreibeMeldung("FS_NW_3",
                        "In EF.1 müssen entweder zwei Fächer aus dem naturwissenschaftlich-technischen Bereich oder "
                        "zwei Fremdsprachen gewählt werden. Zu letzterem zählen auch in einer zweiten Fremdsprache "
                        "unterrichtete Sachfächer.");
}

// Bilingual branch: its language written and, as a rule, two subjects taught in it.
void CheckBilingualBranch(const PlanFacts& p, MessageWriter& out) {
  const std::string& branch = p.BilingualSprache;
  // "-" marks no bilingual branch, and then nothing here is checked.
  if (branch == "-") return;
  // The branch text must begin the StatKrz of a continued language written in E1.
  if (!AnyMember(p.LstFSFortgef,
                 [&](const std::string& F) { return StartsWith(p.StatKrz(F), branch) && WrittenE1(p, F); }))
    out.SchreibeMeldung("BIL_1",
                        "Im bilingualen Bildungsgang muss die bilinguale Fremdsprache schriftlich belegt werden");
  const int subjects =
      CountMembers(p.LstBili, [&](const std::string& F) { return p.Unterrichtssprache(F) == branch && TakenE1(p, F); });
  // Written whenever the count of bilingual subjects in the branch language taken in E1 is not
  // exactly 2, so both 1 and 3 give it.
  if (subjects != 2)
    out.SchreibeMeldung("BIL_2",
                        "Im bilingualen Bildungsgang muss mindestens ein bilinguales Sachfach in der bilingualen "
                        "Fremdsprache belegt werden.");
}

// Bilingual subjects only in a language learnt before; to stand in for a language, written.
void CheckBilingualSubjects(const PlanFacts& p, MessageWriter& out) {
  // Nothing is checked unless some bilingual subject is taken in E1.
  if (!p.EinesBelegt(p.LstBili, 1, "", 1)) return;
  // LOhne leaves the bilingual languages not found in SekISprachen; any left over gives BIL_3.
  if (!LOhne(p.BiliSprachen(false, 1, 1), p.SekISprachen).empty())
    out.SchreibeMeldung("BIL_3",
                        "Es können nur bilinguale Sachfächer belegt werden, deren Sprache in der Sekundarstufe "
                        "erlernt wurde");
  const std::string languages = Languages(p);
  // A bilingual subject written in E1 passes. An unwritten one needs a language row whose StatKrz
  // begins with its teaching language. The loop stops at the first failure, so BIL_4 appears at
  // most once.
  for (const std::string& X : LMitglieder(p.LstBili)) {
    if (WrittenE1(p, X)) continue;
    const std::string language = p.Unterrichtssprache(X);
    if (!AnyMember(languages, [&](const std::string& F) { return StartsWith(p.StatKrz(F), language); })) {
      out.SchreibeMeldung("BIL_4",
                          "Sollen bilinguale Sachfächer gleichzeitig als weitere Fremdsprache herangezogen werden, "
                          "so muss in E1 entweder das Sprachenfach aus Aufgabenfeld I oder das Sachfach schriftlich "
                          "gewählt werden.");
      break;
    }
  }
}

// No project courses in EF, no deepening courses under G9, some subjects never written; the
// course count and weekly hours of EF.1.
void CheckCoursesAndHours(RuleContext& c) {
  const PlanFacts& p = c.plan;
  MessageWriter& out = c.out;
  if (p.EinesBelegt(p.LstPX, 1, "", 1)) out.SchreibeMeldung("PF_1", "In E1 können keine Projektkurse belegt werden");
  // Deepening courses are looked for in half-years 1 and 2; an empty list skips the search.
  if (p.Gliederung == "G9" && !p.LstVX.empty() &&
      (p.EinesBelegt(p.LstVX, 1, "", 1) || p.EinesBelegt(p.LstVX, 2, "", 2)))
    out.SchreibeMeldung("VF_1", "In G9 dürfen keine Vertiefungskurse gewählt werden");
  // Each subject of these lists written in E1 gets its own direct message with its name, outside
  // the catalogue.
  for (const std::string& F : LMitglieder(UnionOf({p.LstME, p.LstPX, p.LstVX})))
    if (WrittenE1(p, F))
      out.SchreibeDirekt("NICHTSCHR", "Das Fach \"" + p.Fachname(F) + "\" darf nicht schriftlich belegt werden");

  // KursAnzahl slot 1 is the E1 course count filled by ZaehleKurse before the rules ran.
  if (c.result.KursAnzahl[1] < 10)
    out.SchreibeMeldung("ANZ_1",
                        "In EF.1 müssen mindestens 10 Kurse belegt werden. Bei der Kurszählung werden "
                        "Vertiefungskurse nicht mitgezählt.");
  // Slot 7 is filled here from HalfAnnualHours. The G8 test cuts E1 hours to a whole number first,
  // so 31.5 counts as 31 and gives ANZ_2.
  c.result.StundenSumme[7] = HalfAnnualHours(c.result);
  if (p.Gliederung == "G8" && GanzeStunden(c.result.StundenSumme[1]) < 32)
    out.SchreibeMeldung("ANZ_2",
                        "Die Gesamtstundenzahl sollte 32 bis 36 Stunden betragen, um eine gleichmäßige "
                        "Stundenbelastung in der Oberstufe zu gewährleisten.");
}

}  // namespace

// The double-booking checks run first and the helpers follow in a fixed order, so the messages are
// written in that order.
void PruefeEPhase(RuleContext& c) {
  const PlanFacts& p = c.plan;
  MessageWriter& out = c.out;

  // No subject twice: a language letter at most once, other keys not twice in one half-year.
  PruefeMehrfachBelegung(c, Languages(p), true, true);
  PruefeMehrfachBelegung(c, UnionOf({p.LstAF3, p.LstPL, p.LstGWSonst, p.LstSW, p.LstGE, p.LstBili}), false, false);

  // German written, art or music taken.
  if (!p.EinesSchriftlich(p.LstD, 1, 1)) out.SchreibeMeldung("D_1", "Deutsch muss schriftlich belegt sein");
  if (!p.EinesBelegt(p.LstMS, 1, "", 1)) out.SchreibeMeldung("KU_MU_1", "Kunst oder Musik muss belegt sein");

  CheckFirstLanguage(p, out);
  CheckSecondLanguage(p, out);
  CheckLatinAndWrittenLanguages(p, out);
  CheckSocialSciencesAndReligion(p, out);
  CheckMathsSciencesSport(p, out);
  CheckLanguagesOrSciences(p, out);
  CheckBilingualBranch(p, out);
  CheckBilingualSubjects(p, out);
  CheckCoursesAndHours(c);
}

}  // namespace kesta
