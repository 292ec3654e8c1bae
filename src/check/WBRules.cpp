#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "check/AbiturBelegPruefer.h"
#include "check/FachListe.h"

namespace kesta {

namespace {

// The two college variants; any other regulation has no thresholds for the variant rules.
enum class Variante { KL, AG, Keine };

Variante VarianteVon(const TAbiturBelegPruefer& p) {
  if (p.PruefOrdnung == "APO-WBK10-KL") return Variante::KL;
  if (p.PruefOrdnung == "APO-WBK10-AG") return Variante::AG;
  return Variante::Keine;
}

using FachTest = std::function<bool(const std::string&)>;

bool Irgendeines(const std::string& liste, const FachTest& test) {
  const auto mitglieder = LMitglieder(liste);
  return std::any_of(mitglieder.begin(), mitglieder.end(), test);
}

// The members of a list that pass the test, in list order.
std::string Auswahl(const std::string& liste, const FachTest& test) {
  std::string ergebnis;
  for (const std::string& f : LMitglieder(liste))
    if (test(f)) LAdd(ergebnis, f);
  return ergebnis;
}

bool Belegt(const TAbiturBelegPruefer& p, const std::string& f, int a, int b) { return p.IstDurchgehend(f, a, b); }

// Taken from Q1.1 to Q2.2 and written from Q1.1 to at least Q2.1.
bool DurchgehendUndSchriftlich(const TAbiturBelegPruefer& p, const std::string& f) {
  return Belegt(p, f, 3, 6) && p.IstSchriftlich(f, 3, 5);
}

struct Meldung {
  const char* code;
  const char* text;
};

// Written obligation by Abitur number: as 3rd subject Q1.1..Q2.2, as 4th Q1.1..Q2.1, otherwise
// Q1.1..Q1.2 (only when sonst is given). Advanced-course subjects 1 and 2 are not examined.
void PruefeSchriftlichNachAbiNummer(TAbiturBelegPruefer& p, const std::string& f, const Meldung& als3,
                                    const Meldung& als4, const Meldung* sonst) {
  if (p.IstAbiFach(f, {1, 2})) return;
  if (p.IstAbiFach(f, {3})) {
    if (!p.IstSchriftlich(f, 3, 6)) p.SchreibeMeldung(als3.code, als3.text);
  } else if (p.IstAbiFach(f, {4})) {
    if (!p.IstSchriftlich(f, 3, 5)) p.SchreibeMeldung(als4.code, als4.text);
  } else if (sonst && !p.IstSchriftlich(f, 3, 4)) {
    p.SchreibeMeldung(sonst->code, sonst->text);
  }
}

std::string Gross(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool InEPhaseBelegt(const TAbiturBelegPruefer& p, const std::string& f) {
  return Belegt(p, f, 1, 1) || Belegt(p, f, 2, 2);
}

// Field-II subjects of the college that continue another subject begun in the introductory phase.
std::string VorgaengerKrz(const std::string& statKrz) {
  const std::string k = Gross(statKrz);
  if (k == "SL" || k == "VW") return "GW";
  if (k == "PS") return "PA";
  return "";
}

bool VorgaengerInEPhase(const TAbiturBelegPruefer& p, const std::string& f) {
  const std::string vorgaenger = VorgaengerKrz(p.StatKrz(f));
  if (vorgaenger.empty()) return false;
  return std::any_of(p.Faecher.begin(), p.Faecher.end(), [&](const FachRow& r) {
    return Gross(r.FachStatKrz) == vorgaenger && InEPhaseBelegt(p, r.FachInternKrz);
  });
}

bool HatEPhasenEintraege(const TAbiturBelegPruefer& p) {
  return std::any_of(p.Faecher.begin(), p.Faecher.end(),
                     [&](const FachRow& r) { return InEPhaseBelegt(p, r.FachInternKrz); });
}

// Abitur subjects must have been taken in the introductory phase. Only a student whose
// introductory phase is planned here at all can be judged: someone who entered in Q1.1 has no
// EF rows and would otherwise see every Abitur subject flagged.
void PruefeAbiFachInEPhase(TAbiturBelegPruefer& p, const std::string& schriftlichAF1,
                           const std::string& schriftlichAF2RE, const std::string& schriftlichAF3) {
  if (!HatEPhasenEintraege(p)) return;
  const TKestaMessageRec eintrag = p.Katalog.Suche("ABI_10");
  auto pruefe = [&](const std::string& liste, bool mitVorgaenger) {
    for (const std::string& f : LMitglieder(liste)) {
      if (!p.IstAbiFach(f, {1, 2, 3, 4}) || InEPhaseBelegt(p, f)) continue;
      if (mitVorgaenger && VorgaengerInEPhase(p, f)) continue;
      p.SchreibeZeile("ABI_10",
                      "Das Fach \"" + f + "\" kann nicht Abiturfach sein, da es nicht in der E-Phase belegt wurde.",
                      eintrag.Gruppe, eintrag.Sortierung);
    }
  };
  pruefe(schriftlichAF1, false);
  pruefe(schriftlichAF2RE, true);
  pruefe(schriftlichAF3, false);
}

}  // namespace

void TAbiturBelegPruefer::PruefeWBEPhase() {
  TAbiturBelegPruefer& p = *this;
  const Variante variante = VarianteVon(p);
  // The run order calls this for EF.1 or EF.2 only; anything else is read as EF.1.
  const int c = PruefHalbjahr == 2 ? 2 : 1;
  auto belegtInC = [&](const std::string& f) { return Belegt(p, f, c, c); };

  // German written.
  if (!EinesSchriftlich(LstD, c, c)) SchreibeMeldung("D_1", "Deutsch muss in EF.1 und EF.2 schriftlich belegt werden.");

  // Every foreign language taken is written, and one of them is offered through to Q2.2.
  const std::string sprachen = LUnion(LstFSFortgef, LstFSNeu);
  const std::string sprachenInC = Auswahl(sprachen, belegtInC);
  const int t = LAnzahl(sprachenInC);
  const int w = LAnzahl(Auswahl(sprachenInC, [&](const std::string& f) { return IstSchriftlich(f, c, c); }));
  if (t == 0 || w != t) {
    SchreibeMeldung("FS_1", "Es muss mindestens eine FS belegt sein und jede belegte FS muss schriftlich sein.");
  } else if (!Irgendeines(sprachenInC, [&](const std::string& f) { return LEnthaelt(f, FSAngebotQ4); })) {
    SchreibeMeldung("FS_2",
                    "Da die gewählte Fremdsprache in der Oberstufe nicht durchgehend angeboten wird, muss entweder "
                    "zusätzlich eine neu einsetzende Fremdsprache oder eine andere in der Sekundarstufe I begonnene "
                    "Fremdsprache belegt werden.");
  }

  // A new foreign language must be offered at least from EF.1 to Q1.1.
  if (!LstFSNeu.empty() && !Irgendeines(LstFSNeu, [&](const std::string& f) { return LEnthaelt(f, FSAngebotQ1); }))
    SchreibeMeldung("FS_3", "Eine neu einsetzende Fremdsprache muss mindestens von EF.1 bis Q1.1 belegbar sein.");

  // Hint towards a second foreign language.
  if (!FeststellungsPruefung && w < 2)
    SchreibeMeldung("FS_4",
                    "Wurde bisher keine 2. Fremdsprache abschließend nachgewiesen, muss eine neu einsetzende "
                    "Fremdsprache spätestens beginnend in Q1.1 belegt werden (oder nur FHR möglich).");

  // History/social sciences, and under KL one further social science.
  if (!Irgendeines(LstGE, belegtInC))
    SchreibeMeldung("GW_1", "Geschichte/Sozialwissenschaften muss in EF.1 und EF.2 belegt werden.");
  if (variante == Variante::KL && !Irgendeines(LUnion(LstSW, LstPL), belegtInC))
    SchreibeMeldung("GW_2",
                    "Neben Geschichte/Sozialwissenschaften muss in EF.1 und EF.2 ein weiteres "
                    "gesellschaftswissenschaftliches Fach belegt werden.");

  // Religion or philosophy.
  if (!Irgendeines(LUnion(LstRE, LstPL), belegtInC))
    SchreibeMeldung("RE_1",
                    "Es wurde kein Religionskurs belegt, je nach Vorgabe der Schule kann es notwendig sein, "
                    "stattdessen Philosophie zu belegen.");

  // Mathematics written.
  if (!EinesSchriftlich(LstM, c, c))
    SchreibeMeldung("M_1", "Mathematik muss in EF.1 und EF.2 schriftlich belegt werden.");

  // Sciences by variant.
  if (variante == Variante::AG && !Irgendeines(LstNW, belegtInC))
    SchreibeMeldung("NW_1", "Mindestens ein Fach aus PH, BI, CH muss in EF.1 und EF.2 belegt werden.");
  if (variante == Variante::KL && LAnzahl(Auswahl(LUnion(LstNW, LstWN), belegtInC)) < 2)
    SchreibeMeldung("NW_2", "Mindestens zwei der Fächer PH, BI, CH, IF müssen in EF.1 und EF.2 belegt werden.");

  // At most two deepening courses.
  if (LAnzahl(Auswahl(LstVX, belegtInC)) > 2)
    SchreibeMeldung("VF_1", "In EF.1 und EF.2 dürfen jeweils maximal 2 Vertiefungskurse belegt werden.");

  // Minimum number of courses.
  if (variante == Variante::KL && KursAnzahl[c] < 7)
    SchreibeMeldung("ANZ_1_KL",
                    "In EF.1 und EF.2 müssen jeweils mindestens 7 Fächer/Kurse belegt werden. Bei der Kurszählung "
                    "werden Vertiefungskurse nicht mitgezählt.");
  if (variante == Variante::AG && KursAnzahl[c] < 5)
    SchreibeMeldung("ANZ_1_AG",
                    "In EF.1 und EF.2 müssen jeweils mindestens 5 Fächer/Kurse belegt werden. Bei der Kurszählung "
                    "werden Vertiefungskurse nicht mitgezählt.");

  // Minimum weekly hours; the half annual-hours figure is set for every regulation.
  double summe = 0;
  for (int h = 1; h <= 6; ++h) summe += StundenSumme[h];
  StundenSumme[7] = 0.5 * summe;
  const int stunden = GanzeStunden(StundenSumme[c]);
  if (variante == Variante::KL && stunden < 30)
    SchreibeMeldung("ANZ_2_KL",
                    "In EF.1 und EF.2 müssen jeweils mindestens 30 Kursstunden belegt werden. Dabei können maximal "
                    "zwei Vertiefungskurse gewählt werden.");
  if (variante == Variante::AG && stunden < 20)
    SchreibeMeldung("ANZ_2_AG",
                    "In EF.1 und EF.2 müssen jeweils mindestens 20 Kursstunden belegt werden. Dabei können maximal "
                    "zwei Vertiefungskurse gewählt werden.");
}

void TAbiturBelegPruefer::PruefeWBQPhase() {
  TAbiturBelegPruefer& p = *this;
  const Variante variante = VarianteVon(p);
  auto durchgehend = [&](const std::string& f) { return Belegt(p, f, 3, 6); };
  auto zweiFolgende = [&](const std::string& f) { return ZweiFolgende(f, 3, 6); };
  auto durchgehendUndSchriftlich = [&](const std::string& f) { return DurchgehendUndSchriftlich(p, f); };

  // German throughout, written by its Abitur number.
  if (!Irgendeines(LstD, durchgehend)) SchreibeMeldung("D_10", "Deutsch muss von EF.1 bis Q2.2 belegt werden.");
  const Meldung d13{"D_13", "Deutsch muss von Q1.1 bis Q1.2 schriftlich belegt werden."};
  for (const std::string& f : LMitglieder(LstD))
    PruefeSchriftlichNachAbiNummer(
        p, f, {"D_11", "Deutsch muss als 3. Abiturfach von Q1.1 bis Q2.2 schriftlich belegt werden."},
        {"D_12", "Deutsch muss als 4. Abiturfach von Q1.1 bis Q2.1 schriftlich belegt werden."}, &d13);

  // One foreign language throughout; a new one only in basic courses.
  const std::string sprachen = LUnion(LstFSFortgef, LstFSNeu);
  if (!Irgendeines(sprachen, durchgehend)) {
    SchreibeMeldung("FS_10", "Mindestens eine Fremdsprache muss von Q1.1 bis Q2.2 durchgehend belegt werden.");
  } else {
    for (const std::string& f : LMitglieder(LstFSNeu))
      if (IstLK(f, 3, 6))
        SchreibeMeldung("FS_11", "Eine neueinsetzende Fremdsprache kann nur als Grundkurs belegt werden.");
  }

  // Foreign languages written by Abitur number; the first foreign language up to Q1.2.
  const Meldung fs14{"FS_14",
                     "Wenn die 1. Fremdsprache kein Abiturfach ist, muss sie von Q1.1 bis Q1.2 schriftlich belegt "
                     "werden."};
  for (const std::string& f : LMitglieder(sprachen)) {
    const FachRow* row = FindeFach(f);
    PruefeSchriftlichNachAbiNummer(
        p, f, {"FS_12", "Eine Fremdsprache muss als 3. Abiturfach von Q1.1 bis Q2.2 schriftlich belegt werden."},
        {"FS_13", "Eine Fremdsprache muss als 4. Abiturfach von Q1.1 bis Q2.1 schriftlich belegt werden."},
        row && row->SprachenFolge == "1" ? &fs14 : nullptr);
  }

  // Introduction to a second foreign language, unless a language was proved by certificate or exam.
  const bool nachgewiesen = Irgendeines(sprachen, [&](const std::string& f) {
    const FachRow* row = FindeFach(f);
    return row && (row->SprachenFolge == "N" || row->SprachenFolge == "P");
  });
  if (!nachgewiesen) {
    // At least 12 hours in a window of three consecutive half-years (or all of Q). Being written in
    // EF.1 and EF.2 and taken in Q1.1 is contained in the EF.1 to Q1.1 window.
    auto umfang = [&](const std::string& f, int a, int b) { return Belegt(p, f, a, b) && SummeWS(f, a, b) >= 12; };
    const bool erfuellt = Irgendeines(sprachen, [&](const std::string& f) {
      const FachRow* row = FindeFach(f);
      if (!row || row->SprachenFolge == "1") return false;
      return umfang(f, 3, 6) || umfang(f, 1, 3) || umfang(f, 2, 4) || umfang(f, 3, 5) || umfang(f, 4, 6);
    });
    if (!erfuellt && !FeststellungsPruefung)
      SchreibeMeldung("FS_15",
                      "Es wurde bisher weder eine Einf. in eine 2. Fremdspr. nachgewiesen noch ist die "
                      "Belegungsverpflichtung für die Einführung in eine 2. Fremdspr. erfüllt (oder nur FHR möglich).");
  }

  // Field-I core (German, foreign languages, arts; not "ME") throughout and written.
  const std::string kernAF1 = LUnion(LUnion(LstD, sprachen), LstMS);
  const std::string kernDurchgehend = Auswahl(kernAF1, durchgehend);
  const std::string kernSchriftlich =
      Auswahl(kernDurchgehend, [&](const std::string& f) { return IstSchriftlich(f, 3, 5); });
  if (LAnzahl(kernDurchgehend) < 2)
    SchreibeMeldung("ANZ_AGF1_A",
                    "Mindestens Deutsch und 1. Fremdsprache müssen durchgehend von Q1.1 bis Q2.2 belegt sein.");
  if (kernSchriftlich.empty())
    SchreibeMeldung("ANZ_AGF1_B",
                    "Mindestens ein Fach aus Aufgabenfeld 1 muss von Q1.1 bis mindestens Q2.1 schriftlich belegt "
                    "werden.");

  // Social sciences or religion throughout and written.
  if (!Irgendeines(LstAF2, durchgehend) && !(Irgendeines(LstAF2, zweiFolgende) && Irgendeines(LstRE, zweiFolgende)))
    SchreibeMeldung("SW_RE_10",
                    "Eine Gesellschaftswissenschaft muss von Q1.1 bis Q2.2 durchgehend belegt werden ODER In einer "
                    "Gesellschaftswissenschaft und in Religionslehre müssen in der Q-Phase je zwei Kurse in zwei "
                    "aufeinander folgenden Semestern belegt werden.");
  auto durchgehendUndEinesSchriftlich = [&](const std::string& liste) {
    return Irgendeines(liste, durchgehend) && EinesSchriftlich(liste, 3, 5);
  };
  if (!durchgehendUndEinesSchriftlich(LstAF2) && !durchgehendUndEinesSchriftlich(LstRE))
    SchreibeMeldung("SW_RE_11",
                    "Mindestens eine Gesellschaftswissenschaft ODER Religionslehre muss in Q1.1 bis Q2.2 durchgehend "
                    "belegt UND von Q1.1 bis wenigstens Q2.1 schriftlich belegt werden.");
  const std::string schriftlichAF2RE = Auswahl(LUnion(LstAF2, LstRE), durchgehendUndSchriftlich);
  if (schriftlichAF2RE.empty())
    SchreibeMeldung("SW_RE_12",
                    "Mindestens ein Fach aus Aufgabenfeld II ODER Religionslehre muss von Q1.1 bis wenigstens Q2.1 "
                    "schriftlich belegt werden.");

  // Mathematics throughout, written by its Abitur number.
  if (!Irgendeines(LstM, durchgehend)) SchreibeMeldung("M_10", "Mathematik muss von EF.1 bis Q2.2 belegt werden.");
  const Meldung m13{"M_13", "Mathematik muss von Q1.1 bis Q1.2 schriftlich belegt werden."};
  for (const std::string& f : LMitglieder(LstM))
    PruefeSchriftlichNachAbiNummer(
        p, f, {"M_11", "Mathematik muss als 3. Abiturfach von Q1.1 bis Q2.2 schriftlich belegt werden."},
        {"M_12", "Mathematik muss als 4. Abiturfach von Q1.1 bis Q2.1 schriftlich belegt werden."}, &m13);

  // A classical science in two consecutive half-years; field III written.
  if (!Irgendeines(LstNW, zweiFolgende))
    SchreibeMeldung("NW_10",
                    "Mindestens eine klassische Naturwissenschaft (Physik, Biologie, Chemie) muss in Q1.1 bis Q2.2 in "
                    "zwei aufeinander folgenden Semestern belegt werden.");
  const std::string schriftlichAF3 = Auswahl(LstAF3, durchgehendUndSchriftlich);
  if (schriftlichAF3.empty())
    SchreibeMeldung("M_NW_10",
                    "Mindestens ein Fach aus Aufgabenfeld III muss von Q1.1 bis wenigstens Q2.1 schriftlich belegt "
                    "werden.");

  PruefeAbiFachInEPhase(p, kernSchriftlich, schriftlichAF2RE, schriftlichAF3);

  // Exactly two advanced-course subjects, throughout.
  if (LAnzahl(LstLK) > 2)
    SchreibeMeldung("LK_11", "Es dürfen nicht mehr als zwei Fächer als Leistungskurse belegt werden.");
  else if (LAnzahl(Auswahl(LstLK, [&](const std::string& f) { return IstLK(f, 3, 6); })) != 2)
    SchreibeMeldung("LK_10",
                    "In der Qualifikationsphase müssen zwei Fächer durchgehend in Leistungskursen belegt werden.");

  // Basic courses and weekly hours per Q half-year. Deepening courses are not basic courses.
  const std::string grundkurse = LOhne(LstGK, LstVX);
  int minGK = 0, minStunden = 0, summeStunden = 0;
  for (int h = 3; h <= 6; ++h) {
    const int g = LAnzahl(Auswahl(grundkurse, [&](const std::string& f) { return IstGKoderZK(f, h, h); }));
    const int s = GanzeStunden(StundenSumme[h]);
    minGK = h == 3 ? g : std::min(minGK, g);
    minStunden = h == 3 ? s : std::min(minStunden, s);
    summeStunden += s;
  }
  if (variante == Variante::KL) {
    if (minGK < 5)
      SchreibeMeldung("GKS_10_KL",
                      "In der Qualifikationsphase sind pro Halbjahr mindestens 5 Fächer in Grundkursen zu wählen. Bei "
                      "der Kurszählung werden Vertiefungskurse nicht mitgezählt.");
    if (summeStunden / 4.0 < 30 || minStunden < 28)
      SchreibeMeldung("GKS_11_KL",
                      "In der Qualifikationsphase müssen durchschnittlich 30 WStd belegt werden und die "
                      "durchschnittliche WStd-Zahl 30 darf in einem Semester um höchstens zwei Stunden unterschritten "
                      "werden");
  } else if (variante == Variante::AG) {
    if (minGK < 3)
      SchreibeMeldung("GKS_10_AG",
                      "In der Qualifikationsphase sind pro Halbjahr mindestens 3 Fächer in Grundkursen zu wählen. Bei "
                      "der Kurszählung werden Vertiefungskurse nicht mitgezählt.");
    if (minStunden < 20)
      SchreibeMeldung("GKS_11_AG",
                      "In der Qualifikationsphase müssen pro Halbjahr mindestens 20 Kursstunden belegt werden. Dabei "
                      "können maximal zwei Vertiefungskurse gewählt werden.");
  }

  // At most two deepening courses per Q half-year.
  for (int h = 3; h <= 6; ++h) {
    if (LAnzahl(Auswahl(LstVX, [&](const std::string& f) { return Belegt(p, f, h, h); })) > 2) {
      SchreibeMeldung("VF_10",
                      "In der Qualifikationsphase können pro Semester maximal zwei Vertiefungskurse belegt werden.");
      break;
    }
  }

  // Project courses only in Q, at most one, each with its lead subject.
  if (!LstPX.empty()) {
    const auto projektkurse = LMitglieder(LstPX);
    int inEPhase = 0;
    for (const std::string& f : projektkurse) inEPhase += AnzahlBelegt(f, 1, "", 2);
    if (inEPhase > 0) SchreibeMeldung("PF_10", "In der Einführungsphase können keine Projektkurse belegt werden.");
    for (const std::string& f : projektkurse) {
      const FachRow* row = FindeFach(f);
      if (row && row->Leitfach1Krz.empty())
        SchreibeDirekt("PF_LEITFACH", "Der Projetkurs \"" + f + "\" hat kein 1. Leitfach");
    }
    if (LAnzahl(Auswahl(LstPX, zweiFolgende)) > 1)
      SchreibeMeldung("PF_11", "In der Qualifikationsphase kann maximal ein Projektkurs belegt werden.");
    for (const std::string& f : projektkurse)
      if (!PruefeProjektkurs(f)) break;
  }

  // Creditable courses of the qualification phase.
  const int anrechenbar = AnrechenbareKurse();
  KursAnzahl[7] = anrechenbar;
  if (variante == Variante::KL) {
    if (anrechenbar < 28)
      SchreibeMeldung("ANZ_KL_1",
                      "In der Qualifikationsphase müssen zwischen 28 und 34 anrechenbare Kurse belegt werden. Dabei "
                      "werden Vertiefungskurse nicht mitgezählt.");
    else if (anrechenbar > 34)
      SchreibeMeldung("ANZ_KL_2",
                      "In der Qualifikationsphase wurden mehr als 34 Kurse belegt, es können aber nur max. 34 Kurse "
                      "gewertet werden (Vertiefungskurse werden nicht mitgezählt).");
  } else if (variante == Variante::AG) {
    if (anrechenbar < 16)
      SchreibeMeldung("ANZ_AG_1",
                      "In der Qualifikationsphase müssen zwischen 16 und 24 anrechenbare Kurse belegt werden. Dabei "
                      "werden Vertiefungskurse nicht mitgezählt.");
    else if (anrechenbar > 24)
      SchreibeMeldung(
          "ANZ_AG_2",
          "In der Qualifikationsphase wurden mehr als 24 anrechenbare Kurse belegt, es können aber nur max. "
          "24 Kurse gewertet werden (Vertiefungskurse werden nicht mitgezählt).");
  }

  // Half annual-hours figure.
  double summe = 0;
  for (int h = 1; h <= 6; ++h) summe += StundenSumme[h];
  StundenSumme[7] = 0.5 * summe;

  // KL minimum Q hours per field.
  if (variante == Variante::KL) {
    auto feldStunden = [&](const std::string& feld) {
      int stunden = 0;
      for (const std::string& f : LMitglieder(feld)) stunden += SummeWS(f, 3, 6);
      return stunden;
    };
    if (feldStunden(LstAF1) < 24)
      SchreibeMeldung("AGF1_SUMME", "Im Aufgabenfeld I müssen mindestens 24 Sem.-WStd. in der Q-Phase belegt werden.");
    if (feldStunden(LstAF2) < 16)
      SchreibeMeldung("AGF2_SUMME", "Im Aufgabenfeld II müssen mindestens 16 Sem.-WStd. in der Q-Phase belegt werden.");
    if (feldStunden(LstAF3) < 22)
      SchreibeMeldung("AGF3_SUMME",
                      "Im Aufgabenfeld III müssen mindestens 22 Sem.-WStd. in der Q-Phase belegt werden.");
  }

  // The first Abitur subject.
  const std::string erstesFach = Auswahl(LstLK, [&](const std::string& f) { return IstAbiFach(f, {1}); });
  if (LAnzahl(erstesFach) != 1) {
    SchreibeMeldung("LK1_10", "Erstes Abiturfach nicht eindeutig identifizierbar.");
  } else if (!LEnthaelt(erstesFach, LstFSFortgef) && !LEnthaelt(erstesFach, LstM) && !LEnthaelt(erstesFach, LstNW) &&
             !LEnthaelt(erstesFach, LstD)) {
    SchreibeMeldung("LK1_11",
                    "Das erste Leistungskursfach muss Deutsch oder eine fortgeführte Fremdsprache oder Mathematik oder "
                    "eine Naturwissenschaft sein.");
  }

  // Four Abitur subjects covering all three fields (religion standing in for field II).
  bool alleNummern = true;
  for (int n = 1; n <= 4; ++n)
    alleNummern = alleNummern && Irgendeines(LstAbi, [&](const std::string& f) { return IstAbiFach(f, {n}); });
  if (!alleNummern || LSchnitt(LstAbi, LstAF1).empty() || LSchnitt(LstAbi, LUnion(LstAF2, LstRE)).empty() ||
      LSchnitt(LstAbi, LstAF3).empty())
    SchreibeMeldung("ABIF_10",
                    "Die Abiturfächer müssen alle drei Aufgabenfelder abdecken. Insgesamt sind vier Abiturfächer zu "
                    "belegen.");

  // Two of German, mathematics, foreign languages, one of them German or mathematics.
  const std::string kern = LSchnitt(LUnion(LUnion(LstD, LstM), sprachen), LstAbi);
  if (LAnzahl(kern) < 2 ||
      !Irgendeines(kern, [&](const std::string& f) { return StatKrz(f) == "D" || StatKrz(f) == "M"; }))
    SchreibeMeldung("ABIF_11",
                    "Unter den vier Abiturfächern müssen zwei der Fächer Deutsch, Mathematik oder Fremdsprache sein.");

  // Religion and sport, sport only as second subject.
  if (Irgendeines(LstAbi, [&](const std::string& f) { return Fachgruppe(f) == "RE"; }) &&
      Irgendeines(LstAbi, [&](const std::string& f) { return Fachgruppe(f) == "SP"; }))
    SchreibeMeldung("ABIF_12", "Religionslehre und Sport dürfen nicht gleichzeitig Abiturfächer sein.");
  if (Irgendeines(LstAbi, [&](const std::string& f) { return StatKrz(f) == "SP" && IstAbiFach(f, {1, 3, 4}); }))
    SchreibeMeldung("ABIF_13", "Sport kann nur als 2. Abiturfach gewählt werden.");

  // The third Abitur subject is written in Q2.2.
  const auto dritte = LMitglieder(Auswahl(LstAbi, [&](const std::string& f) { return IstAbiFach(f, {3}); }));
  if (!dritte.empty() && !IstSchriftlich(dritte.front(), 6, 6))
    SchreibeMeldung("ABIF_14", "In Q2.2 muss das 3.Abiturfach schriftlich belegt sein.");
}

}  // namespace kesta
