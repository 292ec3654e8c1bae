// Whole-course counts of the grammar and comprehensive schools: course numbers, deepening and
// project courses, hours and the Abitur subjects.

#include <string>

#include "check/AbiturNumberRule.h"
#include "check/GesamtlaufbahnRules.h"
#include "check/ProjectCourseRules.h"

namespace kesta {

namespace {

// Introductory phase: ten subjects per half-year, and under G8 an hour band.
void CheckEPhaseCounts(RuleContext& c) {
  const PlanFacts& p = c.plan;
  const bool g8 = p.Gliederung == "G8";
  // KursAnzahl is indexed by half-year, with 1 and 2 being EF; a count below 10 in either
  // half-year reports ANZ_10 once.
  if (c.result.KursAnzahl[1] < 10 || c.result.KursAnzahl[2] < 10)
    c.out.SchreibeMeldung("ANZ_10",
                          "In der Einführungsphase müssen in jedem Halbjahr mindestens 10 Fächer belegt werden. Das "
                          "Stundenvolumen aller Fächer muss mindestens 32 Stunden umfassen");
  // Only G8 checks the hour band. The first of half-years 1 to 6 whose GanzeStunden sum is below
  // 32 reports ANZ_11, and the break keeps it to one message.
  if (g8) {
    for (int h = 1; h <= 6; ++h) {
      if (GanzeStunden(c.result.StundenSumme[h]) < 32) {
        c.out.SchreibeMeldung("ANZ_11",
                              "Die Stundenbandbreite sollte pro Halbjahr 32 bis 36 Stunden betragen, um eine "
                              "gleichmäßige Stundenbelastung zu gewährleisten.");
        break;
      }
    }
  }
}

// Two advanced subjects throughout Q, no third one.
void CheckAdvancedAndBasicCourses(RuleContext& c) {
  const PlanFacts& p = c.plan;
  const bool g8 = p.Gliederung == "G8";
  // More than two members of LstLK report LK_11 and skip LK_10. Otherwise exactly two of them must
  // be advanced in every Q half-year from 3 to 6. Example: LstLK "M;E" with E advanced only in Q1
  // gives a count of 1, which reports LK_10.
  if (LAnzahl(p.LstLK) > 2)
    c.out.SchreibeMeldung("LK_11", "Es dürfen nicht mehr als zwei Fächer als Leistungskurse belegt werden.");
  else if (CountMembers(p.LstLK, [&](const std::string& x) { return p.IstLK(x, 3, 6); }) != 2)
    c.out.SchreibeMeldung("LK_10",
                          "In der Qualifikationsphase müssen zwei Fächer durchgehend in Leistungskursen belegt werden");

  // Basic courses per Q half-year.
  for (const std::string& x : LMitglieder(p.LstGK))
    for (int h = 3; h <= 6; ++h)
      if (p.IstBelegt(x, h, "", h) && p.IstGKoderZK(x, h, h)) ++c.result.AnzahlGK[h];
  // True when any of the Q half-years 3 to 6 holds fewer basic courses than the minimum. The loop
  // above adds onto whatever AnzahlGK already held in c.result.
  const auto someHalfYearBelow = [&c](int minimum) {
    for (int h = 3; h <= 6; ++h)
      if (c.result.AnzahlGK[h] < minimum) return true;
    return false;
  };
  // G8 needs 7 basic courses in each Q half-year and any other structure needs 6. With AnzahlGK 7,
  // 6, 7, 7, half-year 4 reports GKS_10 under G8, and nothing is reported under G9.
  if (g8) {
    if (someHalfYearBelow(7))
      c.out.SchreibeMeldung(
          "GKS_10",
          "In der Qualifikationsphase sind pro Halbjahr mindestens 7 Fächer durchgehend in Grundkursen "
          "zu wählen.");
  } else if (someHalfYearBelow(6)) {
    c.out.SchreibeMeldung("GKS_11",
                          "In der Qualifikationsphase sind pro Halbjahr mindestens 6 Fächer durchgehend in Grundkursen "
                          "zu wählen");
  }
}

// Deepening courses: limited under G8, none under G9.
void CheckDeepeningCourses(RuleContext& c) {
  const PlanFacts& p = c.plan;
  const bool g8 = p.Gliederung == "G8";
  int deepeningEF = 0;
  int deepeningQ = 0;
  // Sums what AnzahlBelegt gives over every deepening subject, separately for EF (half-years 1–2)
  // and Q (3–6). Two subjects taken in both EF half-years make deepeningEF 4, which G8 still
  // allows.
  for (const std::string& x : LMitglieder(p.LstVX)) {
    deepeningEF += p.AnzahlBelegt(x, 1, "", 2);
    deepeningQ += p.AnzahlBelegt(x, 3, "", 6);
  }
  if (g8) {
    if (deepeningEF > 4)
      c.out.SchreibeMeldung("VF_10", "In der Einführungsphase können maximal vier Vertiefungskurse belegt werden");
    if (deepeningQ > 2)
      c.out.SchreibeMeldung("VF_11", "In der Qualifikationsphase können maximal zwei Vertiefungskurse belegt werden");
  } else if (deepeningEF > 0 || deepeningQ > 0) {
    c.out.SchreibeMeldung("VF_12", "In G9 dürfen keine Vertiefungskurse gewählt werden");
  }
}

// Project courses: none in EF, a first lead subject, one per Q, each against its lead subjects.
void CheckProjectCourses(RuleContext& c) {
  const PlanFacts& p = c.plan;
  // An empty LstPX skips the whole project-course block; the special-learning check below runs
  // either way.
  if (!p.LstPX.empty()) {
    int projectCoursesEF = 0;
    for (const std::string& x : LMitglieder(p.LstPX)) projectCoursesEF += p.AnzahlBelegt(x, 1, "", 2);
    if (projectCoursesEF > 0)
      c.out.SchreibeMeldung("PF_10", "In der Einführungsphase können keine Projektkurse belegt werden");
    for (const std::string& x : LMitglieder(p.LstPX)) {
      // Subjects that FindSubject cannot find are passed over. Each project course without a first
      // lead subject gets its own direct message naming it.
      const SubjectRow* f = p.FindSubject(x);
      if (f != nullptr && f->Leitfach1Krz.empty())
        c.out.SchreibeDirekt("PF_LEITFACH", "Der Projetkurs \"" + x + "\" hat kein 1. Leitfach");
    }
    // Counts the project courses taken in at least one consecutive Q pair (3/4, 4/5 or 5/6); a
    // second such course reports PF_11.
    const int twoInARow = CountMembers(p.LstPX, [&](const std::string& x) {
      return AnyQPair([&](int a, int b) { return p.IstBelegt(x, a, "", b); });
    });
    if (twoInARow > 1)
      c.out.SchreibeMeldung("PF_11", "In der Qualifikationsphase kann maximal ein Projektkurs belegt werden.");
    // A project course whose check returns false ends the loop, so later project courses are not
    // checked against their lead subjects.
    for (const std::string& x : LMitglieder(p.LstPX))
      if (!PruefeProjektkurs(c, x)) break;
  }

  // Special learning achievement in a project course of two half-years.
  if (p.BLLArt == "P") {
    // Only the first member of LstPX is looked at. If it is taken in exactly two Q half-years, the
    // PF_16 note is given; any other count, or an empty list, gives PF_15.
    if (!p.LstPX.empty() && p.AnzahlBelegt(LElement(p.LstPX, 1), 3, "", 6) == 2)
      c.out.SchreibeMeldung(
          "PF_16",
          "Wird der Projektkurs als besondere Lernleistung in das Abitur eingebracht, so zählt er nicht "
          "mehr zu den einbringungsfähigen Kursen in Block I.");
    else
      c.out.SchreibeMeldung("PF_15",
                            "Es existiert kein Projektkurs, der als besondere Lernleistung eingebracht werden kann.");
  }
}

// Creditable courses and weekly hours.
void CheckCreditableCoursesAndHours(RuleContext& c) {
  const PlanFacts& p = c.plan;
  const bool g8 = p.Gliederung == "G8";
  // The creditable-course count is read as already held in c.result; this rule does not compute
  // it.
  const int creditable = c.result.AnrechenbareKurse;
  if (g8 && creditable < 38)
    c.out.SchreibeMeldung("ANZ_12",
                          "In der Qualifikationsphase müssen mindestens 38 anrechenbare Kurse belegt werden.");
  else if (!g8 && creditable < 32)
    c.out.SchreibeMeldung("ANZ_13",
                          "In der Qualifikationsphase müssen mindestens 32 anrechenbare Kurse belegt werden.");
  // Slot 7 holds the totals beside the per-half-year slots 1 to 6; here it stores the creditable
  // courses.
  c.result.KursAnzahl[7] = creditable;

  double sum = 0.0;
  for (int h = 1; h <= 6; ++h) sum += c.result.StundenSumme[h];
  // Half of the six half-year sums is the sum of the yearly averages. Six half-years of 34 hours
  // give 204, and half of that is 102, which meets the G8 minimum of 100.
  c.result.StundenSumme[7] = 0.5 * sum;
  if (g8) {
    if (GanzeStunden(c.result.StundenSumme[7]) < 100)
      c.out.SchreibeMeldung("WST_10",
                            "Die Summe der durchschnittlichen Jahreskursstunden von E1 bis Q4 darf 100 nicht "
                            "unterschreiten.");
    // The EF average is the mean of half-years 1 and 2, and the Q average below is the mean of 3
    // to 6. Each passes through GanzeStunden before it is compared with 34.
    if (GanzeStunden(0.5 * (c.result.StundenSumme[1] + c.result.StundenSumme[2])) < 34)
      c.out.SchreibeMeldung(
          "WST_20",
          "Die durchschnittliche Wochenstundenzahl muss in der Einführungsphase mindestens 34 Stunden "
          "betragen.");
    if (GanzeStunden(0.25 * (c.result.StundenSumme[3] + c.result.StundenSumme[4] + c.result.StundenSumme[5] +
                             c.result.StundenSumme[6])) < 34)
      c.out.SchreibeMeldung(
          "WST_21",
          "Die durchschnittliche Wochenstundenzahl muss in der Qualifikationsphase mindestens 34 Stunden "
          "betragen.");
  }
}

// Abitur subjects: the first advanced subject, sport, written and oral courses in Q2.2,
// all three fields, two of German/mathematics/languages, not both religion and sport, each
// number given once.
void CheckAbiturSubjects(RuleContext& c) {
  const PlanFacts& p = c.plan;
  std::string firstAdvanced;
  for (const std::string& x : LMitglieder(p.LstLK))
    if (p.IstAbiFach(x, {1})) LAdd(firstAdvanced, x);
  // The LK members with Abitur number 1 are gathered. None, or more than one, reports LK1_10; only
  // a single one is then checked against languages, mathematics, sciences and German.
  if (LAnzahl(firstAdvanced) != 1)
    c.out.SchreibeMeldung("LK1_10", "Erstes Abiturfach nicht identifizierbar.");
  else if (!LEnthaelt(firstAdvanced, UnionOf({p.LstFSFortgef, p.LstM, p.LstNW, p.LstD})))
    c.out.SchreibeMeldung("LK1_11",
                          "Das erste Leistungskursfach muss eine fortgeführte Fremdsprache, Mathematik, eine "
                          "Naturwissenschaft oder Deutsch sein.");

  std::string numbers;
  // numbers concatenates the Abitur number of each Abitur subject in list order, with "0" for a
  // subject FindSubject cannot find. Four subjects numbered 1, 2, 4, 3 give "1243".
  for (const std::string& x : LMitglieder(p.LstAbi)) {
    const SubjectRow* f = p.FindSubject(x);
    const int number = f != nullptr ? f->Abiturfach : 0;
    numbers += std::to_string(number);
    if (p.StatKrz(x) == "SP" && (number == 1 || number == 3))
      c.out.SchreibeMeldung("ABI_15", "Sport kann nur als 2. oder als 4. Abiturfach gewählt werden.");
    if (number == 3 && !p.IstSchriftlich(x, 6, 6))
      c.out.SchreibeMeldung("ABI_12", "In Q2.2 muss das 3.Abiturfach schriftlich belegt sein.");
    if (number == 4 && !LEnthaelt(x, p.LstFSNeu) && p.IstSchriftlich(x, 6, 6))
      c.out.SchreibeMeldung("ABI_13", "In Q2.2 muss das 4.Abiturfach mündlich belegt sein.");
  }
  const auto shares = [&p](const std::string& list) { return !LSchnitt(p.LstAbi, list).empty(); };
  // Each digit from 1 to 4 must occur somewhere in numbers, so a repeated number on its own does
  // not fail this test. Field II may be met by religion instead.
  const bool allFourNumbers =
      Contains(numbers, "1") && Contains(numbers, "2") && Contains(numbers, "3") && Contains(numbers, "4");
  if (!(allFourNumbers && shares(p.LstAF1) && (shares(p.LstAF2) || shares(p.LstRE)) && shares(p.LstAF3)))
    c.out.SchreibeMeldung(
        "LK1_13",
        "Die Abiturfächer müssen alle drei Aufgabenfelder abdecken. Insgesamt sind vier Abiturfächer zu "
        "belegen.");

  // Abitur subjects that are German, mathematics or a language, continued or new. At least two are
  // needed, and one of them must have statistic code D or M.
  const std::string coreSubjects = LSchnitt(UnionOf({p.LstD, p.LstM, p.LstFSFortgef, p.LstFSNeu}), p.LstAbi);
  const bool germanOrMaths = AnyMember(coreSubjects, [&](const std::string& x) {
    const std::string k = p.StatKrz(x);
    return k == "D" || k == "M";
  });
  if (!(LAnzahl(coreSubjects) >= 2 && germanOrMaths))
    c.out.SchreibeMeldung(
        "ABI_10", "Unter den vier Abiturfächern müssen zwei der Fächer Deutsch, Mathematik oder Fremdsprache sein.");

  // Both flags come from the subject group of each Abitur subject, not from the statistic code
  // used for ABI_15.
  const bool religionAbitur = AnyMember(p.LstAbi, [&](const std::string& x) { return p.Fachgruppe(x) == "RE"; });
  const bool sportAbitur = AnyMember(p.LstAbi, [&](const std::string& x) { return p.Fachgruppe(x) == "SP"; });
  if (religionAbitur && sportAbitur)
    c.out.SchreibeMeldung("ABI_11", "Religionslehre und Sport dürfen nicht gleichzeitig Abiturfächer sein.");

  // Every subject row is scanned. The first one written in Q2.2 that is neither an Abitur subject
  // nor a new language reports ABI_16 once.
  for (const SubjectRow& f : p.Faecher) {
    const std::string& x = f.FachInternKrz;
    if (p.IstSchriftlich(x, 6, 6) && !LEnthaelt(x, p.LstAbi) && !LEnthaelt(x, p.LstFSNeu)) {
      c.out.SchreibeMeldung("ABI_16", "Fächer, die keine Abiturfächer sind, müssen in Q2.2 mündlich belegt werden.");
      break;
    }
  }
  // The report code is passed in, so the shared rule reports under ABI_17 here.
  CheckAbiturNumbersHeldOnce(c, "ABI_17");
}

}  // namespace

// The six parts run in this order with no early exit. CheckAdvancedAndBasicCourses adds to
// AnzahlGK, and CheckCreditableCoursesAndHours writes slot 7 of KursAnzahl and of StundenSumme in
// c.result.
void PruefeGesamtlaufbahnAnzahlen(RuleContext& c) {
  CheckEPhaseCounts(c);
  CheckAdvancedAndBasicCourses(c);
  CheckDeepeningCourses(c);
  CheckProjectCourses(c);
  CheckCreditableCoursesAndHours(c);
  CheckAbiturSubjects(c);
}

}  // namespace kesta
