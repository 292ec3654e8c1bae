// Rule sets of the further-education college: the introductory phase (one half-year at a time)
// and the qualification phase.
#include <algorithm>
#include <functional>
#include <string>

#include "check/AbiturNumberRule.h"
#include "check/ProjectCourseRules.h"
#include "check/WBRules.h"
#include "storage/Text.h"

namespace kesta {

namespace {

// The two college variants; any other regulation has no thresholds for the variant rules.
enum class CollegeVariant { KL, AG, None };

CollegeVariant VariantOf(const PlanFacts& p) {
  if (p.PruefOrdnung == "APO-WBK10-KL") return CollegeVariant::KL;
  if (p.PruefOrdnung == "APO-WBK10-AG") return CollegeVariant::AG;
  return CollegeVariant::None;
}

// Taken from Q1.1 to Q2.2 and written from Q1.1 to at least Q2.1.
bool ThroughoutAndWritten(const PlanFacts& p, const std::string& f) {
  return p.IstDurchgehend(f, 3, 6) && p.IstSchriftlich(f, 3, 5);
}

struct MessageSpec {
  const char* code;
  const char* text;
};

// Written obligation by Abitur number: as 3rd subject Q1.1..Q2.2, as 4th Q1.1..Q2.1, otherwise
// Q1.1..Q1.2 (only when a message for it is given). Advanced-course subjects 1 and 2 are not examined.
void CheckWrittenByAbiturNumber(RuleContext& c, const std::string& f, const MessageSpec& as3rd,
                                const MessageSpec& as4th, const MessageSpec* otherwise) {
  const PlanFacts& p = c.plan;
  if (p.IstAbiFach(f, {1, 2})) return;
  if (p.IstAbiFach(f, {3})) {
    if (!p.IstSchriftlich(f, 3, 6)) c.out.SchreibeMeldung(as3rd.code, as3rd.text);
  } else if (p.IstAbiFach(f, {4})) {
    if (!p.IstSchriftlich(f, 3, 5)) c.out.SchreibeMeldung(as4th.code, as4th.text);
  } else if (otherwise && !p.IstSchriftlich(f, 3, 4)) {
    c.out.SchreibeMeldung(otherwise->code, otherwise->text);
  }
}

bool TakenInEPhase(const PlanFacts& p, const std::string& f) {
  return p.IstDurchgehend(f, 1, 1) || p.IstDurchgehend(f, 2, 2);
}

// Field-II subjects of the college that continue another subject begun in the introductory phase.
std::string PredecessorKey(const std::string& statKey) {
  const std::string k = ToUpper(statKey);
  if (k == "SL" || k == "VW") return "GW";
  if (k == "PS") return "PA";
  return "";
}

bool PredecessorInEPhase(const PlanFacts& p, const std::string& f) {
  const std::string predecessor = PredecessorKey(p.StatKrz(f));
  if (predecessor.empty()) return false;
  return std::any_of(p.Faecher.begin(), p.Faecher.end(), [&](const SubjectRow& r) {
    return ToUpper(r.FachStatKrz) == predecessor && TakenInEPhase(p, r.FachInternKrz);
  });
}

bool HasEPhaseRows(const PlanFacts& p) {
  return std::any_of(p.Faecher.begin(), p.Faecher.end(),
                     [&](const SubjectRow& r) { return TakenInEPhase(p, r.FachInternKrz); });
}

// Abitur subjects must have been taken in the introductory phase. Only a student whose
// introductory phase is planned here at all can be judged: someone who entered in Q1.1 has no
// EF rows and would otherwise see every Abitur subject flagged.
void CheckAbiturSubjectsInEPhase(RuleContext& c, const std::string& writtenAF1, const std::string& writtenAF2RE,
                                 const std::string& writtenAF3) {
  const PlanFacts& p = c.plan;
  if (!HasEPhaseRows(p)) return;
  auto checkList = [&](const std::string& list, bool withPredecessor) {
    for (const std::string& f : LMitglieder(list)) {
      if (!p.IstAbiFach(f, {1, 2, 3, 4}) || TakenInEPhase(p, f)) continue;
      if (withPredecessor && PredecessorInEPhase(p, f)) continue;
      c.out.SchreibeMeldungMitText(
          "ABI_10", "Das Fach \"" + f + "\" kann nicht Abiturfach sein, da es nicht in der E-Phase belegt wurde.");
    }
  };
  checkList(writtenAF1, false);
  checkList(writtenAF2RE, true);
  checkList(writtenAF3, false);
}

// The foreign languages of one introductory half-year.
void CheckLanguagesEF(RuleContext& c, int half) {
  const PlanFacts& p = c.plan;
  auto takenInHalf = [&](const std::string& f) { return p.IstDurchgehend(f, half, half); };

  // Every foreign language taken is written, and one of them is offered through to Q2.2.
  const std::string languages = LUnion(p.LstFSFortgef, p.LstFSNeu);
  const std::string languagesInHalf = SelectMembers(languages, takenInHalf);
  const int t = LAnzahl(languagesInHalf);
  const int w =
      LAnzahl(SelectMembers(languagesInHalf, [&](const std::string& f) { return p.IstSchriftlich(f, half, half); }));
  if (t == 0 || w != t) {
    c.out.SchreibeMeldung("FS_1", "Es muss mindestens eine FS belegt sein und jede belegte FS muss schriftlich sein.");
  } else if (!AnyMember(languagesInHalf, [&](const std::string& f) { return LEnthaelt(f, p.FSAngebotQ4); })) {
    c.out.SchreibeMeldung(
        "FS_2",
        "Da die gewählte Fremdsprache in der Oberstufe nicht durchgehend angeboten wird, muss entweder "
        "zusätzlich eine neu einsetzende Fremdsprache oder eine andere in der Sekundarstufe I begonnene "
        "Fremdsprache belegt werden.");
  }

  // A new foreign language must be offered at least from EF.1 to Q1.1.
  if (!p.LstFSNeu.empty() && !AnyMember(p.LstFSNeu, [&](const std::string& f) { return LEnthaelt(f, p.FSAngebotQ1); }))
    c.out.SchreibeMeldung("FS_3", "Eine neu einsetzende Fremdsprache muss mindestens von EF.1 bis Q1.1 belegbar sein.");

  // Hint towards a second foreign language.
  if (!p.FeststellungsPruefung && w < 2)
    c.out.SchreibeMeldung("FS_4",
                          "Wurde bisher keine 2. Fremdsprache abschließend nachgewiesen, muss eine neu einsetzende "
                          "Fremdsprache spätestens beginnend in Q1.1 belegt werden (oder nur FHR möglich).");
}

// German and the foreign languages of the qualification phase.
void CheckGermanAndLanguagesQ(RuleContext& c) {
  const PlanFacts& p = c.plan;
  auto throughout = [&](const std::string& f) { return p.IstDurchgehend(f, 3, 6); };

  // German throughout, written by its Abitur number.
  if (!AnyMember(p.LstD, throughout)) c.out.SchreibeMeldung("D_10", "Deutsch muss von EF.1 bis Q2.2 belegt werden.");
  const MessageSpec d13{"D_13", "Deutsch muss von Q1.1 bis Q1.2 schriftlich belegt werden."};
  for (const std::string& f : LMitglieder(p.LstD))
    CheckWrittenByAbiturNumber(
        c, f, {"D_11", "Deutsch muss als 3. Abiturfach von Q1.1 bis Q2.2 schriftlich belegt werden."},
        {"D_12", "Deutsch muss als 4. Abiturfach von Q1.1 bis Q2.1 schriftlich belegt werden."}, &d13);

  // One foreign language throughout; a new one only in basic courses.
  const std::string languages = LUnion(p.LstFSFortgef, p.LstFSNeu);
  if (!AnyMember(languages, throughout)) {
    c.out.SchreibeMeldung("FS_10", "Mindestens eine Fremdsprache muss von Q1.1 bis Q2.2 durchgehend belegt werden.");
  } else {
    for (const std::string& f : LMitglieder(p.LstFSNeu))
      if (p.IstLK(f, 3, 6))
        c.out.SchreibeMeldung("FS_11", "Eine neueinsetzende Fremdsprache kann nur als Grundkurs belegt werden.");
  }

  // Foreign languages written by Abitur number; the first foreign language up to Q1.2.
  const MessageSpec fs14{"FS_14",
                         "Wenn die 1. Fremdsprache kein Abiturfach ist, muss sie von Q1.1 bis Q1.2 schriftlich belegt "
                         "werden."};
  for (const std::string& f : LMitglieder(languages)) {
    const SubjectRow* row = p.FindSubject(f);
    CheckWrittenByAbiturNumber(
        c, f, {"FS_12", "Eine Fremdsprache muss als 3. Abiturfach von Q1.1 bis Q2.2 schriftlich belegt werden."},
        {"FS_13", "Eine Fremdsprache muss als 4. Abiturfach von Q1.1 bis Q2.1 schriftlich belegt werden."},
        row && row->SprachenFolge == "1" ? &fs14 : nullptr);
  }

  // Introduction to a second foreign language, unless a language was proved by certificate or exam.
  const bool proven = AnyMember(languages, [&](const std::string& f) {
    const SubjectRow* row = p.FindSubject(f);
    return row && (row->SprachenFolge == "N" || row->SprachenFolge == "P");
  });
  if (!proven) {
    // At least 12 hours in a window of three consecutive half-years (or all of Q). Being written in
    // EF.1 and EF.2 and taken in Q1.1 is contained in the EF.1 to Q1.1 window.
    auto enoughHours = [&](const std::string& f, int a, int b) {
      return p.IstDurchgehend(f, a, b) && p.SummeWS(f, a, b) >= 12;
    };
    const bool met = AnyMember(languages, [&](const std::string& f) {
      const SubjectRow* row = p.FindSubject(f);
      if (!row || row->SprachenFolge == "1") return false;
      return enoughHours(f, 3, 6) || enoughHours(f, 1, 3) || enoughHours(f, 2, 4) || enoughHours(f, 3, 5) ||
             enoughHours(f, 4, 6);
    });
    if (!met && !p.FeststellungsPruefung)
      c.out.SchreibeMeldung(
          "FS_15",
          "Es wurde bisher weder eine Einf. in eine 2. Fremdspr. nachgewiesen noch ist die "
          "Belegungsverpflichtung für die Einführung in eine 2. Fremdspr. erfüllt (oder nur FHR möglich).");
  }
}

// The three fields and religion: what runs throughout and what is written; Abitur subjects begun in EF.
void CheckFieldsQ(RuleContext& c) {
  const PlanFacts& p = c.plan;
  auto throughout = [&](const std::string& f) { return p.IstDurchgehend(f, 3, 6); };
  auto twoInARow = [&](const std::string& f) { return p.ZweiFolgende(f, 3, 6); };
  auto throughoutAndWritten = [&](const std::string& f) { return ThroughoutAndWritten(p, f); };
  const std::string languages = Languages(p);

  // Field-I core (German, foreign languages, arts; not "ME") throughout and written.
  const std::string coreAF1 = LUnion(LUnion(p.LstD, languages), p.LstMS);
  const std::string coreThroughout = SelectMembers(coreAF1, throughout);
  const std::string coreWritten =
      SelectMembers(coreThroughout, [&](const std::string& f) { return p.IstSchriftlich(f, 3, 5); });
  if (LAnzahl(coreThroughout) < 2)
    c.out.SchreibeMeldung("ANZ_AGF1_A",
                          "Mindestens Deutsch und 1. Fremdsprache müssen durchgehend von Q1.1 bis Q2.2 belegt sein.");
  if (coreWritten.empty())
    c.out.SchreibeMeldung("ANZ_AGF1_B",
                          "Mindestens ein Fach aus Aufgabenfeld 1 muss von Q1.1 bis mindestens Q2.1 schriftlich belegt "
                          "werden.");

  // Social sciences or religion throughout and written.
  if (!AnyMember(p.LstAF2, throughout) && !(AnyMember(p.LstAF2, twoInARow) && AnyMember(p.LstRE, twoInARow)))
    c.out.SchreibeMeldung(
        "SW_RE_10",
        "Eine Gesellschaftswissenschaft muss von Q1.1 bis Q2.2 durchgehend belegt werden ODER In einer "
        "Gesellschaftswissenschaft und in Religionslehre müssen in der Q-Phase je zwei Kurse in zwei "
        "aufeinander folgenden Semestern belegt werden.");
  auto throughoutAndOneWritten = [&](const std::string& list) {
    return AnyMember(list, throughout) && p.EinesSchriftlich(list, 3, 5);
  };
  if (!throughoutAndOneWritten(p.LstAF2) && !throughoutAndOneWritten(p.LstRE))
    c.out.SchreibeMeldung(
        "SW_RE_11",
        "Mindestens eine Gesellschaftswissenschaft ODER Religionslehre muss in Q1.1 bis Q2.2 durchgehend "
        "belegt UND von Q1.1 bis wenigstens Q2.1 schriftlich belegt werden.");
  const std::string writtenAF2RE = SelectMembers(LUnion(p.LstAF2, p.LstRE), throughoutAndWritten);
  if (writtenAF2RE.empty())
    c.out.SchreibeMeldung(
        "SW_RE_12",
        "Mindestens ein Fach aus Aufgabenfeld II ODER Religionslehre muss von Q1.1 bis wenigstens Q2.1 "
        "schriftlich belegt werden.");

  // Mathematics throughout, written by its Abitur number.
  if (!AnyMember(p.LstM, throughout)) c.out.SchreibeMeldung("M_10", "Mathematik muss von EF.1 bis Q2.2 belegt werden.");
  const MessageSpec m13{"M_13", "Mathematik muss von Q1.1 bis Q1.2 schriftlich belegt werden."};
  for (const std::string& f : LMitglieder(p.LstM))
    CheckWrittenByAbiturNumber(
        c, f, {"M_11", "Mathematik muss als 3. Abiturfach von Q1.1 bis Q2.2 schriftlich belegt werden."},
        {"M_12", "Mathematik muss als 4. Abiturfach von Q1.1 bis Q2.1 schriftlich belegt werden."}, &m13);

  // A classical science in two consecutive half-years; field III written.
  if (!AnyMember(p.LstNW, twoInARow))
    c.out.SchreibeMeldung(
        "NW_10",
        "Mindestens eine klassische Naturwissenschaft (Physik, Biologie, Chemie) muss in Q1.1 bis Q2.2 in "
        "zwei aufeinander folgenden Semestern belegt werden.");
  const std::string writtenAF3 = SelectMembers(p.LstAF3, throughoutAndWritten);
  if (writtenAF3.empty())
    c.out.SchreibeMeldung(
        "M_NW_10",
        "Mindestens ein Fach aus Aufgabenfeld III muss von Q1.1 bis wenigstens Q2.1 schriftlich belegt "
        "werden.");

  CheckAbiturSubjectsInEPhase(c, coreWritten, writtenAF2RE, writtenAF3);
}

// Advanced and basic courses, weekly hours, deepening and project courses per Q half-year.
void CheckCoursesQ(RuleContext& c) {
  const PlanFacts& p = c.plan;
  const CollegeVariant variant = VariantOf(p);
  auto twoInARow = [&](const std::string& f) { return p.ZweiFolgende(f, 3, 6); };

  // Exactly two advanced-course subjects, throughout.
  if (LAnzahl(p.LstLK) > 2)
    c.out.SchreibeMeldung("LK_11", "Es dürfen nicht mehr als zwei Fächer als Leistungskurse belegt werden.");
  else if (LAnzahl(SelectMembers(p.LstLK, [&](const std::string& f) { return p.IstLK(f, 3, 6); })) != 2)
    c.out.SchreibeMeldung(
        "LK_10", "In der Qualifikationsphase müssen zwei Fächer durchgehend in Leistungskursen belegt werden.");

  // Basic courses and weekly hours per Q half-year. Deepening courses are not basic courses.
  const std::string basicCourses = LOhne(p.LstGK, p.LstVX);
  int minBasic = 0, minHours = 0, hourSum = 0;
  for (int h = 3; h <= 6; ++h) {
    const int g = LAnzahl(SelectMembers(basicCourses, [&](const std::string& f) { return p.IstGKoderZK(f, h, h); }));
    const int s = GanzeStunden(c.result.StundenSumme[h]);
    minBasic = h == 3 ? g : std::min(minBasic, g);
    minHours = h == 3 ? s : std::min(minHours, s);
    hourSum += s;
  }
  if (variant == CollegeVariant::KL) {
    if (minBasic < 5)
      c.out.SchreibeMeldung(
          "GKS_10_KL",
          "In der Qualifikationsphase sind pro Halbjahr mindestens 5 Fächer in Grundkursen zu wählen. Bei "
          "der Kurszählung werden Vertiefungskurse nicht mitgezählt.");
    if (hourSum / 4.0 < 30 || minHours < 28)
      c.out.SchreibeMeldung(
          "GKS_11_KL",
          "In der Qualifikationsphase müssen durchschnittlich 30 WStd belegt werden und die "
          "durchschnittliche WStd-Zahl 30 darf in einem Semester um höchstens zwei Stunden unterschritten "
          "werden");
  } else if (variant == CollegeVariant::AG) {
    if (minBasic < 3)
      c.out.SchreibeMeldung(
          "GKS_10_AG",
          "In der Qualifikationsphase sind pro Halbjahr mindestens 3 Fächer in Grundkursen zu wählen. Bei "
          "der Kurszählung werden Vertiefungskurse nicht mitgezählt.");
    if (minHours < 20)
      c.out.SchreibeMeldung(
          "GKS_11_AG",
          "In der Qualifikationsphase müssen pro Halbjahr mindestens 20 Kursstunden belegt werden. Dabei "
          "können maximal zwei Vertiefungskurse gewählt werden.");
  }

  // At most two deepening courses per Q half-year.
  for (int h = 3; h <= 6; ++h) {
    if (LAnzahl(SelectMembers(p.LstVX, [&](const std::string& f) { return p.IstDurchgehend(f, h, h); })) > 2) {
      c.out.SchreibeMeldung(
          "VF_10", "In der Qualifikationsphase können pro Semester maximal zwei Vertiefungskurse belegt werden.");
      break;
    }
  }

  // Project courses only in Q, at most one, each with its lead subject.
  if (!p.LstPX.empty()) {
    const auto projectCourses = LMitglieder(p.LstPX);
    int inEPhase = 0;
    for (const std::string& f : projectCourses) inEPhase += p.AnzahlBelegt(f, 1, "", 2);
    if (inEPhase > 0)
      c.out.SchreibeMeldung("PF_10", "In der Einführungsphase können keine Projektkurse belegt werden.");
    for (const std::string& f : projectCourses) {
      const SubjectRow* row = p.FindSubject(f);
      if (row && row->Leitfach1Krz.empty())
        c.out.SchreibeDirekt("PF_LEITFACH", "Der Projetkurs \"" + f + "\" hat kein 1. Leitfach");
    }
    if (LAnzahl(SelectMembers(p.LstPX, twoInARow)) > 1)
      c.out.SchreibeMeldung("PF_11", "In der Qualifikationsphase kann maximal ein Projektkurs belegt werden.");
    for (const std::string& f : projectCourses)
      if (!PruefeProjektkurs(c, f)) break;
  }
}

// Creditable courses, the annual-hours figure and (KL) the hours per field.
void CheckCreditsAndHoursQ(RuleContext& c) {
  const PlanFacts& p = c.plan;
  const CollegeVariant variant = VariantOf(p);

  // Creditable courses of the qualification phase.
  const int creditable = c.result.AnrechenbareKurse;
  c.result.KursAnzahl[7] = creditable;
  if (variant == CollegeVariant::KL) {
    if (creditable < 28)
      c.out.SchreibeMeldung(
          "ANZ_KL_1",
          "In der Qualifikationsphase müssen zwischen 28 und 34 anrechenbare Kurse belegt werden. Dabei "
          "werden Vertiefungskurse nicht mitgezählt.");
    else if (creditable > 34)
      c.out.SchreibeMeldung(
          "ANZ_KL_2",
          "In der Qualifikationsphase wurden mehr als 34 Kurse belegt, es können aber nur max. 34 Kurse "
          "gewertet werden (Vertiefungskurse werden nicht mitgezählt).");
  } else if (variant == CollegeVariant::AG) {
    if (creditable < 16)
      c.out.SchreibeMeldung(
          "ANZ_AG_1",
          "In der Qualifikationsphase müssen zwischen 16 und 24 anrechenbare Kurse belegt werden. Dabei "
          "werden Vertiefungskurse nicht mitgezählt.");
    else if (creditable > 24)
      c.out.SchreibeMeldung(
          "ANZ_AG_2",
          "In der Qualifikationsphase wurden mehr als 24 anrechenbare Kurse belegt, es können aber nur max. "
          "24 Kurse gewertet werden (Vertiefungskurse werden nicht mitgezählt).");
  }

  // Half annual-hours figure.
  double sum = 0;
  for (int h = 1; h <= 6; ++h) sum += c.result.StundenSumme[h];
  c.result.StundenSumme[7] = 0.5 * sum;

  // KL minimum Q hours per field.
  if (variant == CollegeVariant::KL) {
    auto fieldHours = [&](const std::string& field) {
      int hours = 0;
      for (const std::string& f : LMitglieder(field)) hours += p.SummeWS(f, 3, 6);
      return hours;
    };
    if (fieldHours(p.LstAF1) < 24)
      c.out.SchreibeMeldung("AGF1_SUMME",
                            "Im Aufgabenfeld I müssen mindestens 24 Sem.-WStd. in der Q-Phase belegt werden.");
    if (fieldHours(p.LstAF2) < 16)
      c.out.SchreibeMeldung("AGF2_SUMME",
                            "Im Aufgabenfeld II müssen mindestens 16 Sem.-WStd. in der Q-Phase belegt werden.");
    if (fieldHours(p.LstAF3) < 22)
      c.out.SchreibeMeldung("AGF3_SUMME",
                            "Im Aufgabenfeld III müssen mindestens 22 Sem.-WStd. in der Q-Phase belegt werden.");
  }
}

// The four Abitur subjects.
void CheckAbiturSubjectsQ(RuleContext& c) {
  const PlanFacts& p = c.plan;
  const std::string languages = Languages(p);

  // The first Abitur subject.
  const std::string firstSubject = SelectMembers(p.LstLK, [&](const std::string& f) { return p.IstAbiFach(f, {1}); });
  if (LAnzahl(firstSubject) != 1) {
    c.out.SchreibeMeldung("LK1_10", "Erstes Abiturfach nicht eindeutig identifizierbar.");
  } else if (!LEnthaelt(firstSubject, p.LstFSFortgef) && !LEnthaelt(firstSubject, p.LstM) &&
             !LEnthaelt(firstSubject, p.LstNW) && !LEnthaelt(firstSubject, p.LstD)) {
    c.out.SchreibeMeldung(
        "LK1_11",
        "Das erste Leistungskursfach muss Deutsch oder eine fortgeführte Fremdsprache oder Mathematik oder "
        "eine Naturwissenschaft sein.");
  }

  // Four Abitur subjects covering all three fields (religion standing in for field II).
  bool allNumbers = true;
  for (int n = 1; n <= 4; ++n)
    allNumbers = allNumbers && AnyMember(p.LstAbi, [&](const std::string& f) { return p.IstAbiFach(f, {n}); });
  if (!allNumbers || LSchnitt(p.LstAbi, p.LstAF1).empty() || LSchnitt(p.LstAbi, LUnion(p.LstAF2, p.LstRE)).empty() ||
      LSchnitt(p.LstAbi, p.LstAF3).empty())
    c.out.SchreibeMeldung(
        "ABIF_10",
        "Die Abiturfächer müssen alle drei Aufgabenfelder abdecken. Insgesamt sind vier Abiturfächer zu "
        "belegen.");

  // Two of German, mathematics, foreign languages, one of them German or mathematics.
  const std::string core = LSchnitt(LUnion(LUnion(p.LstD, p.LstM), languages), p.LstAbi);
  if (LAnzahl(core) < 2 ||
      !AnyMember(core, [&](const std::string& f) { return p.StatKrz(f) == "D" || p.StatKrz(f) == "M"; }))
    c.out.SchreibeMeldung(
        "ABIF_11", "Unter den vier Abiturfächern müssen zwei der Fächer Deutsch, Mathematik oder Fremdsprache sein.");

  // Religion and sport, sport only as second subject.
  if (AnyMember(p.LstAbi, [&](const std::string& f) { return p.Fachgruppe(f) == "RE"; }) &&
      AnyMember(p.LstAbi, [&](const std::string& f) { return p.Fachgruppe(f) == "SP"; }))
    c.out.SchreibeMeldung("ABIF_12", "Religionslehre und Sport dürfen nicht gleichzeitig Abiturfächer sein.");
  if (AnyMember(p.LstAbi, [&](const std::string& f) { return p.StatKrz(f) == "SP" && p.IstAbiFach(f, {1, 3, 4}); }))
    c.out.SchreibeMeldung("ABIF_13", "Sport kann nur als 2. Abiturfach gewählt werden.");

  // The third Abitur subject is written in Q2.2.
  const auto third = LMitglieder(SelectMembers(p.LstAbi, [&](const std::string& f) { return p.IstAbiFach(f, {3}); }));
  if (!third.empty() && !p.IstSchriftlich(third.front(), 6, 6))
    c.out.SchreibeMeldung("ABIF_14", "In Q2.2 muss das 3.Abiturfach schriftlich belegt sein.");

  // Each number belongs to one subject.
  CheckAbiturNumbersHeldOnce(c, "ABIF_15");
}

}  // namespace

void PruefeWBEPhase(RuleContext& c) {
  const PlanFacts& p = c.plan;
  const CollegeVariant variant = VariantOf(p);

  // The run order calls this for EF.1 or EF.2 only; anything else is read as EF.1.
  const int half = p.PruefHalbjahr == 2 ? 2 : 1;
  auto takenInHalf = [&](const std::string& f) { return p.IstDurchgehend(f, half, half); };

  // German written.
  if (!p.EinesSchriftlich(p.LstD, half, half))
    c.out.SchreibeMeldung("D_1", "Deutsch muss in EF.1 und EF.2 schriftlich belegt werden.");

  CheckLanguagesEF(c, half);

  // History/social sciences, and under KL one further social science.
  if (!AnyMember(p.LstGE, takenInHalf))
    c.out.SchreibeMeldung("GW_1", "Geschichte/Sozialwissenschaften muss in EF.1 und EF.2 belegt werden.");
  if (variant == CollegeVariant::KL && !AnyMember(LUnion(p.LstSW, p.LstPL), takenInHalf))
    c.out.SchreibeMeldung("GW_2",
                          "Neben Geschichte/Sozialwissenschaften muss in EF.1 und EF.2 ein weiteres "
                          "gesellschaftswissenschaftliches Fach belegt werden.");

  // Religion or philosophy.
  if (!AnyMember(LUnion(p.LstRE, p.LstPL), takenInHalf))
    c.out.SchreibeMeldung("RE_1",
                          "Es wurde kein Religionskurs belegt, je nach Vorgabe der Schule kann es notwendig sein, "
                          "stattdessen Philosophie zu belegen.");

  // Mathematics written.
  if (!p.EinesSchriftlich(p.LstM, half, half))
    c.out.SchreibeMeldung("M_1", "Mathematik muss in EF.1 und EF.2 schriftlich belegt werden.");

  // Sciences by variant.
  if (variant == CollegeVariant::AG && !AnyMember(p.LstNW, takenInHalf))
    c.out.SchreibeMeldung("NW_1", "Mindestens ein Fach aus PH, BI, CH muss in EF.1 und EF.2 belegt werden.");
  if (variant == CollegeVariant::KL && LAnzahl(SelectMembers(LUnion(p.LstNW, p.LstWN), takenInHalf)) < 2)
    c.out.SchreibeMeldung("NW_2", "Mindestens zwei der Fächer PH, BI, CH, IF müssen in EF.1 und EF.2 belegt werden.");

  // At most two deepening courses.
  if (LAnzahl(SelectMembers(p.LstVX, takenInHalf)) > 2)
    c.out.SchreibeMeldung("VF_1", "In EF.1 und EF.2 dürfen jeweils maximal 2 Vertiefungskurse belegt werden.");

  // Minimum number of courses.
  if (variant == CollegeVariant::KL && c.result.KursAnzahl[half] < 7)
    c.out.SchreibeMeldung(
        "ANZ_1_KL",
        "In EF.1 und EF.2 müssen jeweils mindestens 7 Fächer/Kurse belegt werden. Bei der Kurszählung "
        "werden Vertiefungskurse nicht mitgezählt.");
  if (variant == CollegeVariant::AG && c.result.KursAnzahl[half] < 5)
    c.out.SchreibeMeldung(
        "ANZ_1_AG",
        "In EF.1 und EF.2 müssen jeweils mindestens 5 Fächer/Kurse belegt werden. Bei der Kurszählung "
        "werden Vertiefungskurse nicht mitgezählt.");

  // Minimum weekly hours; the half annual-hours figure is set for every regulation.
  double sum = 0;
  for (int h = 1; h <= 6; ++h) sum += c.result.StundenSumme[h];
  c.result.StundenSumme[7] = 0.5 * sum;
  const int hours = GanzeStunden(c.result.StundenSumme[half]);
  if (variant == CollegeVariant::KL && hours < 30)
    c.out.SchreibeMeldung(
        "ANZ_2_KL",
        "In EF.1 und EF.2 müssen jeweils mindestens 30 Kursstunden belegt werden. Dabei können maximal "
        "zwei Vertiefungskurse gewählt werden.");
  if (variant == CollegeVariant::AG && hours < 20)
    c.out.SchreibeMeldung(
        "ANZ_2_AG",
        "In EF.1 und EF.2 müssen jeweils mindestens 20 Kursstunden belegt werden. Dabei können maximal "
        "zwei Vertiefungskurse gewählt werden.");
}

void PruefeWBQPhase(RuleContext& c) {
  CheckGermanAndLanguagesQ(c);
  CheckFieldsQ(c);
  CheckCoursesQ(c);
  CheckCreditsAndHoursQ(c);
  CheckAbiturSubjectsQ(c);
}

}  // namespace kesta
