// Whole-course subject obligations of the grammar and comprehensive schools. Every rule runs
// regardless of the earlier ones; a rule reports at most once unless it names a subject.

#include <string>

#include "check/GesamtlaufbahnRules.h"
#include "check/PairRules.h"

namespace kesta {

namespace {

bool IsAbiturSubject(const PlanFacts& p, const std::string& f) { return p.IstAbiFach(f, {1, 2, 3, 4}); }

// Picks the span Latin must cover from Gliederung and LateinBeginn. Traced: a start in "08" or
// "09" needs half-years 1 to 6 under either structure. G8 with "05" to "07" needs 1 to 2. G9 with
// "07" needs 1 to 6. G9 with "06" needs nothing. Any other start reports L_12 without looking at
// the plan.
void PruefeLatinum(RuleContext& c) {
  const PlanFacts& p = c.plan;
  // True when some continued foreign language whose statistics key is a Latin key is taken in
  // every half-year from a to b. Here 1 is E1/EF.1 and 6 is Q4/Q2.2.
  const auto latinTaken = [&p](int a, int b) {
    return AnyMember(p.LstFSFortgef,
                     [&](const std::string& x) { return IsLatinKey(p.StatKrz(x)) && p.IstBelegt(x, a, "", b); });
  };
  const bool g8 = p.Gliederung == "G8";
  const std::string& begin = p.LateinBeginn;
  // L_10 has the same code under both structures, but the G8 wording speaks of E1 and E2.
  const auto l10 = [&c, g8] {
    c.out.SchreibeMeldung("L_10", g8 ? "Um das Latinum zu erlangen muss Latein in E1 und E2 belegt werden"
                                     : "Um das Latinum zu erlangen muss Latein in EF.1 und EF.2 belegt werden.");
  };

  // This branch is tested first, so it applies to G8 and G9 alike.
  if (begin == "08" || begin == "09") {
    if (!latinTaken(1, 6))
      c.out.SchreibeMeldung(
          "L_11",
          "Um das Latinum zu erlangen muss Latein mindestens bis Q2, je nach Stundenvolumen sogar bis Q4 "
          "belegt werden");
  } else if (g8 && (begin == "05" || begin == "06" || begin == "07")) {
    if (!latinTaken(1, 2)) l10();
  } else if (!g8 && begin == "07") {
    if (!latinTaken(1, 6)) l10();
  } else if (g8 || begin != "06") {  // any other begin; G9 from grade 6 needs nothing
    c.out.SchreibeMeldung("L_12",
                          "Um das Latinum zu erlangen muss Latein mindestens bis E2, je nach Beginn und Stundenvolumen "
                          "sogar bis Q4 belegt werden");
  }
}

// Skipped entirely when the second language is set by hand or SekISprachen57 already holds two
// entries. Otherwise the rule depends on SekISprachen89. If it holds a language, either a new
// language taken 1 to 6 or one of those languages written in EF is enough. If not, a new language
// must be written from 1 to 6.
void PruefeZweiteFremdsprache(RuleContext& c) {
  const PlanFacts& p = c.plan;
  if (p.FS2Manuell || LAnzahl(p.SekISprachen57) >= 2) return;
  if (!p.SekISprachen89.empty()) {
    if (!p.EinesBelegt(p.LstFSNeu, 1, "", 6) && !p.EinesSchriftlich(p.SekISprachen89, 1, 2))
      c.out.SchreibeMeldung(
          "FS_13",
          "Bei unzureichender 2. Fremdsprache, muss die in der Sekundarstufe 1 begonnene 2. Fremdsprache "
          "oder eine neu einsetzende Fremdsprache schriftlich in EF belegt werden.");
  } else if (!p.EinesSchriftlich(p.LstFSNeu, 1, 6)) {
    c.out.SchreibeMeldung(
        "FS_14",
        "Bei fehlender 2. Fremdsprache, muss eine neu einsetzende Fremdsprache durchgehend schriftlich "
        "belegt werden.");
  }
}

// Religion, or philosophy standing in for it, in EF.1 and EF.2.
bool ReligionEFErfuellt(RuleContext& c) {
  const PlanFacts& p = c.plan;
  // Non-philosophy social sciences; one of them must run beside philosophy in the checked
  // half-year when philosophy lasts 1 to 6.
  const std::string others = UnionOf({p.LstGE, p.LstSW, p.LstGWSonst});
  // Each EF half-year is judged on its own: religion in that half-year passes outright, otherwise
  // philosophy must stand in for it.
  for (int h = 1; h <= 2; ++h) {
    if (p.EinesBelegt(p.LstRE, h, "", h)) continue;
    if (!p.EinesBelegt(p.LstPL, h, "", h)) return false;
    // The flag is set before the further check, so it stays true even when this function then
    // returns false. PruefeHinzuwahl later reads it to let philosophy begin after EF.1.
    c.result.PhilosophieErsatz = true;
    // Philosophy taken through to Q2.2 replaces religion only beside a further social science.
    if (p.EinesBelegt(p.LstPL, 1, "", 6) && !p.EinesBelegt(others, h, "", h)) return false;
  }
  return true;
}

// Religion, or philosophy standing in for it, in Q1.1 and Q1.2: "RE_10" when either fails.
std::string ReligionQCode(RuleContext& c) {
  const PlanFacts& p = c.plan;
  // Collects the AF2 subjects taken from Q1.1 to Q2.2 as regular, non-supplementary courses. The
  // caller only gets here after ReligionEFErfuellt returned true, because its condition
  // short-circuits.
  std::string throughout;
  for (const std::string& x : LMitglieder(p.LstAF2))
    if (p.IstBelegt(x, 3, "-ZK", 6)) LAdd(throughout, x);
  // Also true when nothing was taken throughout, since AnyMember then finds no non-philosophy
  // subject.
  const bool onlyPhilosophy = !AnyMember(throughout, [&](const std::string& x) { return !LEnthaelt(x, p.LstPL); });
  const bool philosophyIsAbitur = AnyMember(p.LstPL, [&](const std::string& x) { return IsAbiturSubject(p, x); });

  const auto free = [&p](const std::string& x) { return !IsAbiturSubject(p, x); };
  // History or social sciences as a whole must run far enough to carry the replacement.
  const auto carries = [&p](const std::string& list, int h) {
    // For Q1.1 the subject group must run regularly to Q1.2 or come back as a supplementary course
    // in Q2. For Q1.2 it must run regularly from Q1.1 to Q2.2.
    return h == 3 ? p.EinesBelegt(list, 3, "-ZK", 4) || p.EinesBelegt(list, 5, "+ZK", 6)
                  : p.EinesBelegt(list, 3, "-ZK", 6);
  };
  // A history or social science list replaces religion in half-year h only if one of its
  // non-Abitur subjects is taken regularly in h and the list as a whole carries, per the lambda
  // above.
  const auto replaces = [&](const std::string& list, int h) {
    return AnyMember(list, [&](const std::string& x) { return free(x) && p.IstBelegt(x, h, "-ZK", h); }) &&
           carries(list, h);
  };

  for (int h = 3; h <= 4; ++h) {
    if (p.EinesBelegt(p.LstRE, h, "", h)) continue;
    if (!p.EinesBelegt(p.LstPL, h, "", h)) return "RE_10";
    c.result.PhilosophieErsatz = true;
    // Philosophy alone suffices unless it is the only subject taken throughout or is itself an
    // Abitur subject. In those cases another social science outside the Abitur subjects must be
    // taken in that half-year.
    const bool passed =
        (!onlyPhilosophy && !philosophyIsAbitur) ||
        AnyMember(p.LstGWSonst, [&](const std::string& x) { return free(x) && p.IstBelegt(x, h, "", h); }) ||
        replaces(p.LstGE, h) || replaces(p.LstSW, h);
    if (!passed) return "RE_10";
  }

  // The Q2 half-years 5 and 6 never fail the rule. They only set the flag when philosophy, outside
  // the Abitur subjects, stands in for missing religion there.
  if (!c.result.PhilosophieErsatz) {
    for (int h = 5; h <= 6; ++h)
      if (!p.EinesBelegt(p.LstRE, h, "", h) &&
          AnyMember(p.LstPL, [&](const std::string& x) { return free(x) && p.IstBelegt(x, h, "", h); }))
        c.result.PhilosophieErsatz = true;
  }
  // An empty code means the Q half-years pass; the caller only compares against "RE_10".
  return "";
}

// No subject may be added after EF.1, except those the regulation lets begin later.
void PruefeHinzuwahl(RuleContext& c) {
  const PlanFacts& p = c.plan;
  // Subject keys that may first appear after EF.1. Philosophy and sport are added to these below.
  static const char* const kSpaeterWaehlbar[] = {"LI", "IV", "RE", "KR", "ER", "HR", "IR", "AR", "YR", "VX", "PX"};
  for (const SubjectRow& f : p.Faecher) {
    const std::string& k = f.FachStatKrz;
    // A history or social science row with no Q half-year at all, or with a supplementary course
    // in any Q half-year, is not checked for late addition.
    if (k == "GE" || k == "SW") {
      bool noQ = true;
      bool supplementary = false;
      for (int h = 3; h <= 6; ++h) {
        noQ = noQ && !TakenIn(f, h);
        supplementary = supplementary || f.KA[h] == "ZK";
      }
      if (noQ || supplementary) continue;
    }
    // Philosophy is exempt only once the religion check has set PhilosophieErsatz, so this
    // function must run after CheckSocialSciencesAndReligion.
    bool mayStartLater = (c.result.PhilosophieErsatz && k == "PL") || k == "SP";
    for (const char* s : kSpaeterWaehlbar) mayStartLater = mayStartLater || k == s;
    if (mayStartLater) continue;

    // Flags any half-year taken whose predecessor is not taken. A gap counts too: taken in 1 and 3
    // but not 2 reports at h = 3.
    for (int h = 2; h <= 6; ++h) {
      if (p.IstBelegt(f.FachInternKrz, h, "", h) && !p.IstBelegt(f.FachInternKrz, h - 1, "", h - 1)) {
        c.out.SchreibeMeldung(
            "E1BEL_10",
            "Bis auf Literatur, vokal- und instrumentalpraktische Kurse, Zusatzkurse, Vertiefungskurse "
            "und Projektkurse können keine Fächer hinzugewählt werden, die nicht schon in E1 belegt "
            "wurden");
        // Returning after the first hit reports the rule once for the whole plan.
        return;
      }
    }
  }
}

// Pair rules: one language letter once; no subject twice at the same time.
void CheckPairsGermanArts(RuleContext& c) {
  const PlanFacts& p = c.plan;
  const std::string languages = Languages(p);
  PruefeMehrfachBelegung(c, languages, true, true);
  PruefeMehrfachBelegung(c, UnionOf({p.LstAF3, p.LstPL, p.LstGWSonst, p.LstSW, p.LstGE, p.LstBili}), false, false);

  // German throughout, written to Q2.1.
  if (!p.EinesBelegt(p.LstD, 1, "", 6)) c.out.SchreibeMeldung("D_10", "Deutsch muss von E1 bis Q4 belegt werden");
  // Written courses are required through half-year 5 (Q2.1), while presence is required through 6.
  if (!p.EinesSchriftlich(p.LstD, 1, 5))
    c.out.SchreibeMeldung("D_11", "Deutsch muss von E1 bis mindestens Q3 schriftlich belegt werden");

  // Art or music to Q1.2, or art or music in EF and then two Q courses of literature or practice.
  if (!p.EinesBelegt(p.LstMS, 1, "", 4)) {
    // Art or music in EF, plus literature or a practical course in both half-years of some pair
    // that AnyQPair offers, replaces art or music through Q1.2.
    const bool replacement =
        AnyQPair([&](int a, int b) { return p.EinesBelegt(p.LstME, a, "", b); }) && p.EinesBelegt(p.LstMS, 1, "", 2);
    if (!replacement)
      c.out.SchreibeMeldung("KU_MU_10",
                            "Mindestens eines der Fächer Kunst oder Musik muss von E1 bis mindestens Q2 durchgehend "
                            "belegt werden. In der Qualifikationsphase kann auch alternativ Literatur, ein "
                            "vokalpraktisches oder ein instrumentalpraktisches Fach belegt werden");
  }

  // Literature and practical courses: at most two consecutive Q half-years.
  for (const std::string& x : LMitglieder(p.LstME)) {
    const int taken = p.AnzahlBelegt(x, 3, "", 6);
    const bool pair = AnyQPair([&](int a, int b) { return p.AnzahlBelegt(x, a, "", b) == 2; });
    // Three or more Q half-years always fail. One or two fail unless they fill a pair exactly. For
    // example, a single course in Q1.1 gives taken 1, and no pair can count 2, so it fails.
    if (taken > 2 || ((taken == 1 || taken == 2) && !pair)) {
      c.out.SchreibeMeldung(
          "LI_IV_10",
          "Die Fächer Literatur, Instrumentalpraktischer bzw. vokalpraktischer Grundkurs dürfen maximal "
          "in zwei aufeinanderfolgenden Halbjahren belegt werden.");
      // Stops at the first offending subject so LI_IV_10 appears once.
      break;
    }
  }
}

// Supplementary courses in history or social sciences: two consecutive half-years, after a gap.
void CheckSupplementaryCourses(RuleContext& c) {
  const PlanFacts& p = c.plan;
  const std::string supplementarySubjects = LUnion(p.LstGE, p.LstSW);
  for (const std::string& x : LMitglieder(supplementarySubjects)) {
    // "+ZK" counts only supplementary courses, so regular courses of the same subject are ignored
    // here.
    const int taken = p.AnzahlBelegt(x, 3, "+ZK", 6);
    const bool pair = AnyQPair([&](int a, int b) { return p.AnzahlBelegt(x, a, "+ZK", b) == 2; });
    // Any supplementary course must total exactly two half-years that form a pair. One, three or
    // four trigger ZK_11.
    if (taken > 0 && (taken != 2 || !pair)) {
      c.out.SchreibeMeldung("ZK_11",
                            "Ein Zusatzkurs in Geschichte oder Sozialwissenschaften muss in zwei aufeinanderfolgenden "
                            "Halbjahren belegt werden.");
      break;
    }
  }
  for (const std::string& x : LMitglieder(supplementarySubjects)) {
    // For example, a supplementary course starting in half-year 5 while the same subject is taken
    // in 4 reports ZK_10. The z > 1 guard keeps z - 1 from reaching half-year 0.
    const int z = p.ErstesZKHalbjahr(x);
    if (z > 1 && p.IstBelegt(x, z - 1, "", z - 1)) {
      c.out.SchreibeMeldung("ZK_10",
                            "Die Fächer Literatur, Instrumentalpraktischer bzw. vokalpraktischer Grundkurs sowie "
                            "Zusatzkurse dürfen maximal in zwei aufeinanderfolgenden Halbjahren belegt werden.");
      break;
    }
  }
}

// Foreign languages: one throughout, one written, all written in EF; Latinum; second language.
void CheckForeignLanguages(RuleContext& c) {
  const PlanFacts& p = c.plan;
  // Passes with a continued language taken 1 to 6, or with a continued language in EF plus a new
  // one taken 1 to 6.
  if (!p.EinesBelegt(p.LstFSFortgef, 1, "", 6) &&
      !(p.EinesBelegt(p.LstFSFortgef, 1, "", 2) && p.EinesBelegt(p.LstFSNeu, 1, "", 6)))
    c.out.SchreibeMeldung("FS_10",
                          "Mindestens eine Fremdsprache muss von E1 bis Q4 durchgehend belegt werden. Handelt es sich "
                          "hierbei um eine neu einsetzende Fremdsprache, so muss zusätzlich mindestens eine aus der SI "
                          "fortgeführte Fremdsprache von E1 bis E2 belegt werden");
  if (!(p.EinesBelegt(p.LstFSFortgef, 1, "", 6) && p.EinesSchriftlich(p.LstFSFortgef, 1, 5)) &&
      !p.EinesSchriftlich(p.LstFSNeu, 1, 6))
    c.out.SchreibeMeldung("FS_11",
                          "Mindestens eine durchgehend belegte Fremdsprache muss von E1 bis wenigstens Q3 schriftlich "
                          "sein. Handelt es sich hierbei um eine neueinsetzende Fremdsprachen, so muss diese bis Q4 "
                          "schriftlich sein");
  // An empty list of continued languages never triggers FS_12.
  if (!p.LstFSFortgef.empty() && p.AlleNichtSchriftlich(p.LstFSFortgef, 1, 2))
    c.out.SchreibeMeldung("FS_12", "In E1 und E2 müssen alle gewählten Fremdsprachenfächer schriftlich belegt werden");
  // Latinum is checked only when a Latin start is recorded. Under G9 a start in "05" needs no
  // check, and structures other than G8 and G9 are never checked.
  if (!p.LateinBeginn.empty() && (p.Gliederung == "G8" || (p.Gliederung == "G9" && p.LateinBeginn != "05")))
    PruefeLatinum(c);
  PruefeZweiteFremdsprache(c);
}

// Social sciences: one throughout, one written in EF, one (or religion) written in Q;
// history and social sciences proper to Q1.2 or as a supplementary course.
void CheckSocialSciencesAndReligion(RuleContext& c) {
  const PlanFacts& p = c.plan;
  // Philosophy counts as a social science for GW_10 to GW_12.
  const std::string social = UnionOf({p.LstGE, p.LstSW, p.LstGWSonst, p.LstPL});
  if (!p.EinesBelegt(social, 1, "-ZK", 6))
    c.out.SchreibeMeldung("GW_10",
                          "Mindestens eine Gesellschaftswissenschaft muss von Q1 bis Q4 durchgehend belegt werden");
  // Each EF half-year needs its own written social science; the break keeps GW_11 to one message.
  for (int h = 1; h <= 2; ++h) {
    if (!p.EinesSchriftlich(social, h, h)) {
      c.out.SchreibeMeldung("GW_11",
                            "In E1 und E2 muss mindestens eine Gesellschaftswissenschaft schriftlich belegt sein");
      break;
    }
  }
  // For GW_12 religion may take the social science's place.
  const std::string socialOrReligion = LUnion(social, p.LstRE);
  if (!(p.EinesBelegt(socialOrReligion, 3, "", 6) && p.EinesSchriftlich(socialOrReligion, 3, 5)))
    c.out.SchreibeMeldung("GW_12",
                          "Mindestens eine Gesellschaftswissenschaft oder Religionslehre muss von Q1 bis wenigstens Q3 "
                          "schriftlich belegt werden");
  // History passes with a regular course from 1 to 4, or with a supplementary course filling a
  // pair that AnyQPair offers.
  if (!p.EinesBelegt(p.LstGE, 1, "-ZK", 4) && !AnyQPair([&](int a, int b) { return p.EinesZK(p.LstGE, a, b); }))
    c.out.SchreibeMeldung("GE_10",
                          "Geschichte muss von E1 bis wenigstens Q2 oder als Zusatzkurs (in der Regel von Q3 bis Q4) "
                          "belegt werden");
  if (!p.EinesBelegt(p.LstSW, 1, "", 4) && !AnyQPair([&](int a, int b) { return p.EinesZK(p.LstSW, a, b); }))
    c.out.SchreibeMeldung("SW_10",
                          "Sozialwissenschaften muss von E1 bis wenigstens Q2 oder als Zusatzkurs (in der Regel von Q3 "
                          "bis Q4) belegt werden");

  // Religion to Q1.2, or philosophy in its place.
  if (!ReligionEFErfuellt(c) || ReligionQCode(c) == "RE_10")
    c.out.SchreibeMeldung(
        "RE_10",
        "Religionslehre muss wenigstens von EF.1-Q1.2 durchgehend belegt werden. Als Ersatz kann "
        "Philosophie dienen, sofern Philosophie nicht die einzige von EF.1 bis Q2.2 durchgehend belegte "
        "Gesellschaftswissenschaft oder Abiturfach ist. In diesen Fällen Fall muss ein weiteres Fach der "
        "Gesellschaftswissenschaften als Religionsersatz dienen.");
}

// Mathematics, sciences, sport.
void CheckMathsSciencesSport(RuleContext& c) {
  const PlanFacts& p = c.plan;
  if (!p.EinesBelegt(p.LstM, 1, "", 6)) c.out.SchreibeMeldung("M_10", "Mathematik muss von E1 bis Q4 belegt werden");
  if (!p.EinesSchriftlich(p.LstM, 1, 5))
    c.out.SchreibeMeldung("M_11", "Mathematik muss von E1 bis mindestens Q3 schriftlich belegt werden");
  if (!p.EinesBelegt(p.LstNW, 1, "", 6))
    c.out.SchreibeMeldung(
        "NW_10",
        "Mindestens eine klassische Naturwissenschaft (Physik, Biologie, Chemie) muss durchgehend von "
        "Q1 bis Q4 belegt werden");
  for (int h = 1; h <= 2; ++h) {
    if (!p.EinesSchriftlich(p.LstNW, h, h)) {
      c.out.SchreibeMeldung("NW_11",
                            "In E1 und E2 muss mindestens eine klassische Naturwissenschaft (Physik, Biologie, Chemie) "
                            "schriftlich belegt sein");
      break;
    }
  }
  // A sport certificate lifts the requirement. Otherwise LueckenlosBelegt decides over half-years
  // 1 to 6.
  if (!p.Sportattest && !p.LueckenlosBelegt(p.LstSP, 1, 6))
    c.out.SchreibeMeldung("SP_10", "Sport muss von E1 bis Q4 belegt werden");
}

// Language or science focus: two languages (bilingual subjects count by their language) or
// two sciences throughout, and enough of them written.
void CheckLanguageOrScienceFocus(RuleContext& c) {
  const PlanFacts& p = c.plan;
  const std::string languages = Languages(p);
  std::string languageSubjects, languageSubjectsWritten;
  // Languages and subjects taught in a foreign language are recorded by teaching language, not by
  // subject key. German-taught subjects and anything not taken 1 to 6 are skipped.
  for (const std::string& x : LMitglieder(LUnion(p.LstFremdUnterricht, languages))) {
    const std::string language = p.Unterrichtssprache(x);
    if (language == "D" || !p.IstBelegt(x, 1, "", 6)) continue;
    LAdd(languageSubjects, language);
    // A language side counts as written only when written both in EF and from Q1.1 to Q2.1.
    if (p.IstSchriftlich(x, 3, 5) && p.IstSchriftlich(x, 1, 2)) LAdd(languageSubjectsWritten, language);
  }
  std::string scienceSubjects, scienceSubjectsWritten;
  for (const std::string& x : LMitglieder(LUnion(p.LstNW, p.LstWN))) {
    if (!p.IstBelegt(x, 1, "", 6)) continue;
    LAdd(scienceSubjects, x);
    // A science counts as written with Q1.1 to Q2.1 alone; EF is not required here.
    if (p.IstSchriftlich(x, 3, 5)) LAdd(scienceSubjectsWritten, x);
  }
  const int languageCount = LAnzahl(languageSubjects);
  const int scienceCount = LAnzahl(scienceSubjects);
  // Fewer than two languages with two sciences gives only a hint, and fewer than two of both is
  // the error NW_FS_10. Two languages with fewer than two sciences gives the other hint.
  if (languageCount < 2) {
    if (scienceCount >= 2)
      c.out.SchreibeMeldung(
          "NW_FS_13",
          "Hinweis: Da weniger als zwei Fremdsprachen durchgehend belegt wurden, liegt ausschließlich "
          "ein naturw. Schwerpunkt vor.");
    else
      c.out.SchreibeMeldung(
          "NW_FS_10",
          "Von E1 bis Q4 müssen entweder zwei Naturwissenschaften oder zwei Fremdsprachen durchgehend "
          "gewählt werden. Zu letzterem zählen auch in einer zweiten Fremdsprache unterrichtete "
          "Sachfächer.");
  } else if (scienceCount < 2) {
    c.out.SchreibeMeldung("NW_FS_12",
                          "Hinweis: Da weniger als zwei naturwissenschaftliche Fächer durchgehend belegt wurden, liegt "
                          "ausschließlich ein Sprachenschwerpunkt vor.");
  }
  // For example, two languages throughout with only one written fails the language side. It still
  // passes if two sciences run throughout and one of them is written.
  if (!(languageCount >= 2 && LAnzahl(languageSubjectsWritten) >= 2) &&
      !(scienceCount >= 2 && LAnzahl(scienceSubjectsWritten) >= 1))
    c.out.SchreibeMeldung(
        "NW_FS_11",
        "Zwei Fremdsprachen oder eines von mindestens zwei naturwissenschaftlichen Fächern muss von Q1 "
        "bis wenigstens Q3 schriftlich belegt werden.");
}

// Bilingual branch: the branch language written in EF and advanced in Q, two bilingual
// subjects in EF, one written in Q and one among the Abitur subjects.
void CheckBilingual(RuleContext& c) {
  const PlanFacts& p = c.plan;
  // "-" marks a plan outside the bilingual branch; the lower-stage language check further down
  // runs either way.
  if (p.BilingualSprache != "-") {
    const std::string& language = p.BilingualSprache;
    std::string bili;
    for (const std::string& x : LMitglieder(p.LstBili))
      if (p.Unterrichtssprache(x) == language) LAdd(bili, x);

    if (!AnyMember(p.LstFSFortgef, [&](const std::string& x) {
          // The branch language is matched by prefix of the statistics key. It must be written in
          // EF and an advanced course from Q1.1 to Q2.2.
          return StartsWith(p.StatKrz(x), language) && p.IstSchriftlich(x, 1, 2) && p.IstLK(x, 3, 6);
        }))
      c.out.SchreibeMeldung(
          "BIL_10",
          "Im bilingualen Bildungsgang muss die bilinguale Fremdsprache in E1 und E2 schriftlich und in "
          "Q1 bis Q4 als Leistungskurs belegt werden");
    // The count must be exactly two, so three bilingual subjects in EF are reported as well.
    if (CountMembers(bili, [&](const std::string& x) { return p.IstBelegt(x, 1, "", 2); }) != 2)
      c.out.SchreibeMeldung(
          "BIL_11",
          "Im bilingualen Bildungsgang werden in EF.1 und EF.2 in der Regel zwei bilinguale Sachfächer "
          "belegt.");
    if (!AnyMember(bili, [&](const std::string& x) { return p.IstBelegt(x, 1, "", 6) && p.IstSchriftlich(x, 3, 5); }))
      c.out.SchreibeMeldung("BIL_12",
                            "Im bilingualen Bildungsgang muss ein bilinguales Sachfach durchgehend von Q1 bis Q3 "
                            "schriftlich belegt werden");
    // Only Abitur positions 3 and 4 are passed here, unlike IsAbiturSubject, which passes all
    // four.
    if (!AnyMember(bili, [&](const std::string& x) { return p.IstAbiFach(x, {3, 4}); }))
      c.out.SchreibeMeldung("BIL_13", "Ein bilinguales Sachfach muss unter den Abiturfächern sein");
  }

  // Bilingual subjects only in a language learnt in the lower secondary stage.
  if (p.EinesBelegt(p.LstBili, 1, "", 1) &&
      AnyMember(p.BiliSprachen(false, 1, 6), [&](const std::string& s) { return !LEnthaelt(s, p.SekISprachen); }))
    c.out.SchreibeMeldung(
        "BIL_14",
        "Es können nur bilinguale Sachfächer belegt werden, deren Sprache in der Sekundarstufe erlernt "
        "wurde");
}

}  // namespace

// Runs every subject check on the same context in a fixed order. Each check writes its messages to
// c.out independently.
void PruefeGesamtlaufbahnFaecher(RuleContext& c) {
  CheckPairsGermanArts(c);
  CheckSupplementaryCourses(c);
  CheckForeignLanguages(c);
  CheckSocialSciencesAndReligion(c);
  CheckMathsSciencesSport(c);
  CheckLanguageOrScienceFocus(c);
  // Must follow CheckSocialSciencesAndReligion, whose religion checks set the PhilosophieErsatz
  // flag this check reads.
  PruefeHinzuwahl(c);
  CheckBilingual(c);
}

}  // namespace kesta
