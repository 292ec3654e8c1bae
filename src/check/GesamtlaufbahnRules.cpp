// Whole-course rule set of the grammar and comprehensive schools: the subject obligations
// first, then course counts, project courses, hours and the Abitur subjects. Every rule runs
// regardless of the earlier ones; a rule reports at most once unless it names a subject.

#include <initializer_list>
#include <string>

#include "check/AbiturBelegPruefer.h"
#include "check/FachListe.h"

namespace kesta {

namespace {

using Pruefer = TAbiturBelegPruefer;

// Whether pred holds for some member. Unlike AnyMember, it walks copies of the members from
// LMitglieder; an empty list gives false.
template <typename Pred>
bool Eines(const std::string& liste, Pred pred) {
  for (const std::string& x : LMitglieder(liste))
    if (pred(x)) return true;
  return false;
}

// How many members pred holds for, counted over copies from LMitglieder.
template <typename Pred>
int Anzahl(const std::string& liste, Pred pred) {
  int anzahl = 0;
  for (const std::string& x : LMitglieder(liste))
    if (pred(x)) ++anzahl;
  return anzahl;
}

// Some pair of consecutive Q half-years (3/4, 4/5, 5/6) passes the test.
template <typename Test>
bool EinQPaar(Test test) {
  // The pairs are tried in order, and the first one that passes ends the search.
  return test(3, 4) || test(4, 5) || test(5, 6);
}

// LUnion folded from the left. Members keep the order of their first appearance, and a member of a
// later list that is already present is dropped, so {"D;M", "M;E"} gives "D;M;E".
std::string Vereinigung(std::initializer_list<std::string> listen) {
  std::string ergebnis;
  for (const std::string& l : listen) ergebnis = LUnion(ergebnis, l);
  return ergebnis;
}

// Plain substring search, so "1" is found in "1243".
bool Enthaelt(const std::string& text, const char* teil) { return text.find(teil) != std::string::npos; }

// A prefix longer than the text makes compare differ, so the result is false; an empty prefix
// gives true.
bool BeginntMit(const std::string& text, const std::string& anfang) {
  return text.compare(0, anfang.size(), anfang) == 0;
}

// A row is taken in a half-year when its course type, trimmed, is not empty.
bool Belegt(const FachRow& f, int h) { return f.KA[h].find_first_not_of(' ') != std::string::npos; }

// True for an Abitur subject under any of the numbers 1 to 4.
bool IstAbiturfach(const Pruefer& p, const std::string& f) { return p.IstAbiFach(f, {1, 2, 3, 4}); }

// Continued languages first, then the new ones not yet listed.
std::string Sprachen(const Pruefer& p) { return LUnion(p.LstFSFortgef, p.LstFSNeu); }

// --- sub-rules of the subject obligations ---

void PruefeLatinum(Pruefer& p) {
  // True when some continued language is taken from half-year a through b and its statistic code
  // is "L", or "L" followed by a digit 5 to 9. So "L6" counts and "LA" does not.
  const auto lateinBelegt = [&p](int a, int b) {
    return Eines(p.LstFSFortgef, [&](const std::string& x) {
      const std::string k = p.StatKrz(x);
      const bool latein = k == "L" || (k.size() >= 2 && k[0] == 'L' && k[1] >= '5' && k[1] <= '9');
      return latein && p.IstBelegt(x, a, "", b);
    });
  };
  const bool g8 = p.Gliederung == "G8";
  const std::string& beginn = p.LateinBeginn;
  const auto l10 = [&p, g8] {
    p.SchreibeMeldung("L_10", g8 ? "Um das Latinum zu erlangen muss Latein in E1 und E2 belegt werden"
                                 : "Um das Latinum zu erlangen muss Latein in EF.1 und EF.2 belegt werden.");
  };

  // The begin grade picks the required span. From grade 8 or 9, Latin must run through half-years
  // 1–6. Under G8 from grade 5, 6 or 7, EF alone is enough. Under G9 from grade 7, 1–6 is needed.
  if (beginn == "08" || beginn == "09") {
    if (!lateinBelegt(1, 6))
      p.SchreibeMeldung("L_11",
                        "Um das Latinum zu erlangen muss Latein mindestens bis Q2, je nach Stundenvolumen sogar bis Q4 "
                        "belegt werden");
  } else if (g8 && (beginn == "05" || beginn == "06" || beginn == "07")) {
    if (!lateinBelegt(1, 2)) l10();
  } else if (!g8 && beginn == "07") {
    if (!lateinBelegt(1, 6)) l10();
  } else if (g8 || beginn != "06") {  // any other begin; G9 from grade 6 needs nothing
    p.SchreibeMeldung("L_12",
                      "Um das Latinum zu erlangen muss Latein mindestens bis E2, je nach Beginn und Stundenvolumen "
                      "sogar bis Q4 belegt werden");
  }
}

void PruefeZweiteFremdsprache(Pruefer& p) {
  // A manually set second language, or at least two members in SekISprachen57, ends the check
  // without a message.
  if (p.FS2Manuell || LAnzahl(p.SekISprachen57) >= 2) return;
  // With languages in SekISprachen89, either a new language taken through 1–6 or one of those
  // languages written in EF is enough. Without them, a new language must be written through 1–6.
  if (!p.SekISprachen89.empty()) {
    if (!p.EinesBelegt(p.LstFSNeu, 1, "", 6) && !p.EinesSchriftlich(p.SekISprachen89, 1, 2))
      p.SchreibeMeldung("FS_13",
                        "Bei unzureichender 2. Fremdsprache, muss die in der Sekundarstufe 1 begonnene 2. Fremdsprache "
                        "oder eine neu einsetzende Fremdsprache schriftlich in EF belegt werden.");
  } else if (!p.EinesSchriftlich(p.LstFSNeu, 1, 6)) {
    p.SchreibeMeldung("FS_14",
                      "Bei fehlender 2. Fremdsprache, muss eine neu einsetzende Fremdsprache durchgehend schriftlich "
                      "belegt werden.");
  }
}

// Religion, or philosophy standing in for it, in EF.1 and EF.2.
bool ReligionEFErfuellt(Pruefer& p) {
  // Social sciences other than philosophy, used to back philosophy as a replacement for religion.
  const std::string andere = Vereinigung({p.LstGE, p.LstSW, p.LstGWSonst});
  // Each EF half-year needs religion, or else philosophy; the first half-year with neither returns
  // false. PhilosophieErsatz is set as soon as philosophy stands in, even if the check then fails.
  // ReligionQCode and PruefeHinzuwahl read it later.
  for (int h = 1; h <= 2; ++h) {
    if (p.EinesBelegt(p.LstRE, h, "", h)) continue;
    if (!p.EinesBelegt(p.LstPL, h, "", h)) return false;
    p.PhilosophieErsatz = true;
    // Philosophy taken through to Q2.2 replaces religion only beside a further social science.
    if (p.EinesBelegt(p.LstPL, 1, "", 6) && !p.EinesBelegt(andere, h, "", h)) return false;
  }
  return true;
}

// Religion, or philosophy standing in for it, in Q1.1 and Q1.2: "RE_10" when either fails.
std::string ReligionQCode(Pruefer& p) {
  // The caller's || only reaches this when ReligionEFErfuellt held. durchgehend gathers the field
  // II subjects that IstBelegt finds for half-years 3 to 6 with the "-ZK" filter.
  std::string durchgehend;
  for (const std::string& x : LMitglieder(p.LstAF2))
    if (p.IstBelegt(x, 3, "-ZK", 6)) LAdd(durchgehend, x);
  // True when no such subject lies outside philosophy, which also holds when none runs through at
  // all.
  const bool nurPhilosophie = !Eines(durchgehend, [&](const std::string& x) { return !LEnthaelt(x, p.LstPL); });
  const bool philosophieAbiturfach = Eines(p.LstPL, [&](const std::string& x) { return IstAbiturfach(p, x); });

  const auto frei = [&p](const std::string& x) { return !IstAbiturfach(p, x); };
  // History or social sciences as a whole must run far enough to carry the replacement.
  const auto traegt = [&p](const std::string& liste, int h) {
    return h == 3 ? p.EinesBelegt(liste, 3, "-ZK", 4) || p.EinesBelegt(liste, 5, "+ZK", 6)
                  : p.EinesBelegt(liste, 3, "-ZK", 6);
  };
  // Needs a non-Abitur member taken in half-year h with "-ZK", and the list as a whole must also
  // pass traegt.
  const auto ersetzt = [&](const std::string& liste, int h) {
    return Eines(liste, [&](const std::string& x) { return frei(x) && p.IstBelegt(x, h, "-ZK", h); }) &&
           traegt(liste, h);
  };

  // Religion is enough in Q1.1 and Q1.2. Otherwise philosophy must be taken, and PhilosophieErsatz
  // is set. Philosophy passes on its own unless it is the only subject running through or is an
  // Abitur subject. In that case it needs backing: a non-Abitur member of LstGWSonst taken in h,
  // or history or social sciences passing ersetzt.
  for (int h = 3; h <= 4; ++h) {
    if (p.EinesBelegt(p.LstRE, h, "", h)) continue;
    if (!p.EinesBelegt(p.LstPL, h, "", h)) return "RE_10";
    p.PhilosophieErsatz = true;
    const bool bestanden =
        (!nurPhilosophie && !philosophieAbiturfach) ||
        Eines(p.LstGWSonst, [&](const std::string& x) { return frei(x) && p.IstBelegt(x, h, "", h); }) ||
        ersetzt(p.LstGE, h) || ersetzt(p.LstSW, h);
    if (!bestanden) return "RE_10";
  }

  // Without a replacement so far, a Q2 half-year that has philosophy as a non-Abitur subject and
  // no religion still sets PhilosophieErsatz. This part never reports.
  if (!p.PhilosophieErsatz) {
    for (int h = 5; h <= 6; ++h)
      if (!p.EinesBelegt(p.LstRE, h, "", h) &&
          Eines(p.LstPL, [&](const std::string& x) { return frei(x) && p.IstBelegt(x, h, "", h); }))
        p.PhilosophieErsatz = true;
  }
  // An empty code means the check passed; the caller only compares the result with "RE_10".
  return "";
}

// No subject may be added after EF.1, except those the regulation lets begin later.
void PruefeHinzuwahl(Pruefer& p) {
  // Statistic codes exempt from the check for subjects added after EF.1.
  static const char* const kSpaeterWaehlbar[] = {"LI", "IV", "RE", "KR", "ER", "HR", "IR", "AR", "YR", "VX", "PX"};
  for (const FachRow& f : p.Faecher) {
    const std::string& k = f.FachStatKrz;
    // A history or social-sciences row is exempt when it is taken in no Q half-year, or when its
    // course type is exactly "ZK" in some Q half-year. Every other such row is checked.
    if (k == "GE" || k == "SW") {
      bool ohneQ = true;
      bool zusatzkurs = false;
      for (int h = 3; h <= 6; ++h) {
        ohneQ = ohneQ && !Belegt(f, h);
        zusatzkurs = zusatzkurs || f.KA[h] == "ZK";
      }
      if (ohneQ || zusatzkurs) continue;
    }
    // Sport is always exempt, and philosophy only while PhilosophieErsatz is set. That is why this
    // check runs after the religion rules.
    bool spaeterWaehlbar = (p.PhilosophieErsatz && k == "PL") || k == "SP";
    for (const char* s : kSpaeterWaehlbar) spaeterWaehlbar = spaeterWaehlbar || k == s;
    if (spaeterWaehlbar) continue;

    // The first half-year from 2 to 6 that is taken right after one not taken reports E1BEL_10,
    // and the return ends the whole scan. A row taken in 1, not in 2, then in 3 triggers at 3.
    for (int h = 2; h <= 6; ++h) {
      if (p.IstBelegt(f.FachInternKrz, h, "", h) && !p.IstBelegt(f.FachInternKrz, h - 1, "", h - 1)) {
        p.SchreibeMeldung("E1BEL_10",
                          "Bis auf Literatur, vokal- und instrumentalpraktische Kurse, Zusatzkurse, Vertiefungskurse "
                          "und Projektkurse können keine Fächer hinzugewählt werden, die nicht schon in E1 belegt "
                          "wurden");
        return;
      }
    }
  }
}

// --- first block: subject obligations ---

void PruefeFachpflichten(Pruefer& p) {
  // Continued languages first, then new ones. The list is reused by the pair rule and by the
  // language-focus count.
  const std::string sprachen = Sprachen(p);

  // Pair rules: one language letter once; no subject twice at the same time.
  p.PruefeMehrfachBelegung(sprachen, true, true);
  // Third field, philosophy, other social sciences, history and bilingual subjects, checked with
  // both flags off.
  p.PruefeMehrfachBelegung(Vereinigung({p.LstAF3, p.LstPL, p.LstGWSonst, p.LstSW, p.LstGE, p.LstBili}), false, false);

  // German throughout, written to Q2.1.
  if (!p.EinesBelegt(p.LstD, 1, "", 6)) p.SchreibeMeldung("D_10", "Deutsch muss von E1 bis Q4 belegt werden");
  // Written German is needed only through Q2.1 (half-years 1–5), while taking German must run
  // through Q2.2.
  if (!p.EinesSchriftlich(p.LstD, 1, 5))
    p.SchreibeMeldung("D_11", "Deutsch muss von E1 bis mindestens Q3 schriftlich belegt werden");

  // Art or music to Q1.2, or art or music in EF and then two Q courses of literature or practice.
  if (!p.EinesBelegt(p.LstMS, 1, "", 4)) {
    // Without art or music through Q1.2, the rule is still met by art or music in EF plus a
    // literature or practical subject in some consecutive Q pair.
    const bool ersatz =
        EinQPaar([&](int a, int b) { return p.EinesBelegt(p.LstME, a, "", b); }) && p.EinesBelegt(p.LstMS, 1, "", 2);
    if (!ersatz)
      p.SchreibeMeldung("KU_MU_10",
                        "Mindestens eines der Fächer Kunst oder Musik muss von E1 bis mindestens Q2 durchgehend "
                        "belegt werden. In der Qualifikationsphase kann auch alternativ Literatur, ein "
                        "vokalpraktisches oder ein instrumentalpraktisches Fach belegt werden");
  }

  // Literature and practical courses: at most two consecutive Q half-years.
  for (const std::string& x : LMitglieder(p.LstME)) {
    const int c = p.AnzahlBelegt(x, 3, "", 6);
    const bool paar = EinQPaar([&](int a, int b) { return p.AnzahlBelegt(x, a, "", b) == 2; });
    // c counts Q half-years. More than two, or one or two that do not form a consecutive pair,
    // report once. A single half-year always fails, because no pair then counts 2. Half-years 4
    // and 5 pass; 3 and 5 fail.
    if (c > 2 || ((c == 1 || c == 2) && !paar)) {
      p.SchreibeMeldung("LI_IV_10",
                        "Die Fächer Literatur, Instrumentalpraktischer bzw. vokalpraktischer Grundkurs dürfen maximal "
                        "in zwei aufeinanderfolgenden Halbjahren belegt werden.");
      break;
    }
  }

  // Supplementary courses in history or social sciences: two consecutive half-years, after a gap.
  const std::string zusatzFaecher = LUnion(p.LstGE, p.LstSW);
  for (const std::string& x : LMitglieder(zusatzFaecher)) {
    const int c = p.AnzahlBelegt(x, 3, "+ZK", 6);
    const bool paar = EinQPaar([&](int a, int b) { return p.AnzahlBelegt(x, a, "+ZK", b) == 2; });
    // Supplementary-course half-years must be exactly two and consecutive. Half-years 5 and 6
    // pass, while 3 and 5, or three half-years, report ZK_11 once. A subject with none is skipped.
    if (c > 0 && (c != 2 || !paar)) {
      p.SchreibeMeldung("ZK_11",
                        "Ein Zusatzkurs in Geschichte oder Sozialwissenschaften muss in zwei aufeinanderfolgenden "
                        "Halbjahren belegt werden.");
      break;
    }
  }
  for (const std::string& x : LMitglieder(zusatzFaecher)) {
    // An ErstesZKHalbjahr result of 1 or less is skipped. Otherwise, being taken in the half-year
    // just before the first supplementary course reports ZK_10 once.
    const int z = p.ErstesZKHalbjahr(x);
    if (z > 1 && p.IstBelegt(x, z - 1, "", z - 1)) {
      p.SchreibeMeldung("ZK_10",
                        "Die Fächer Literatur, Instrumentalpraktischer bzw. vokalpraktischer Grundkurs sowie "
                        "Zusatzkurse dürfen maximal in zwei aufeinanderfolgenden Halbjahren belegt werden.");
      break;
    }
  }

  // Foreign languages: one throughout, one written, all written in EF; Latinum; second language.
  if (!p.EinesBelegt(p.LstFSFortgef, 1, "", 6) &&
      !(p.EinesBelegt(p.LstFSFortgef, 1, "", 2) && p.EinesBelegt(p.LstFSNeu, 1, "", 6)))
    p.SchreibeMeldung("FS_10",
                      "Mindestens eine Fremdsprache muss von E1 bis Q4 durchgehend belegt werden. Handelt es sich "
                      "hierbei um eine neu einsetzende Fremdsprache, so muss zusätzlich mindestens eine aus der SI "
                      "fortgeführte Fremdsprache von E1 bis E2 belegt werden");
  // FS_11 passes with a continued language taken throughout and written through Q2.1, or with a
  // new language written through Q2.2.
  if (!(p.EinesBelegt(p.LstFSFortgef, 1, "", 6) && p.EinesSchriftlich(p.LstFSFortgef, 1, 5)) &&
      !p.EinesSchriftlich(p.LstFSNeu, 1, 6))
    p.SchreibeMeldung("FS_11",
                      "Mindestens eine durchgehend belegte Fremdsprache muss von E1 bis wenigstens Q3 schriftlich "
                      "sein. Handelt es sich hierbei um eine neueinsetzende Fremdsprachen, so muss diese bis Q4 "
                      "schriftlich sein");
  // Skipped when no continued language is listed.
  if (!p.LstFSFortgef.empty() && p.AlleNichtSchriftlich(p.LstFSFortgef, 1, 2))
    p.SchreibeMeldung("FS_12", "In E1 und E2 müssen alle gewählten Fremdsprachenfächer schriftlich belegt werden");
  // Latinum is checked only when a Latin begin is recorded, and then only under G8, or under G9
  // with a begin other than 05.
  if (!p.LateinBeginn.empty() && (p.Gliederung == "G8" || (p.Gliederung == "G9" && p.LateinBeginn != "05")))
    PruefeLatinum(p);
  PruefeZweiteFremdsprache(p);

  // Social sciences: one throughout, one written in EF, one (or religion) written in Q;
  // history and social sciences proper to Q1.2 or as a supplementary course.
  const std::string gesellschaft = Vereinigung({p.LstGE, p.LstSW, p.LstGWSonst, p.LstPL});
  // GW_10 takes the social sciences, philosophy included, through 1–6 with the "-ZK" filter.
  if (!p.EinesBelegt(gesellschaft, 1, "-ZK", 6))
    p.SchreibeMeldung("GW_10",
                      "Mindestens eine Gesellschaftswissenschaft muss von Q1 bis Q4 durchgehend belegt werden");
  // Each EF half-year needs a written social science; the first one that lacks it reports GW_11
  // and the loop stops.
  for (int h = 1; h <= 2; ++h) {
    if (!p.EinesSchriftlich(gesellschaft, h, h)) {
      p.SchreibeMeldung("GW_11", "In E1 und E2 muss mindestens eine Gesellschaftswissenschaft schriftlich belegt sein");
      break;
    }
  }
  // For GW_12, religion joins the social sciences. Some member must be taken in 3–6 and some
  // member, not necessarily the same one, written in 3–5.
  const std::string gesellschaftRE = LUnion(gesellschaft, p.LstRE);
  if (!(p.EinesBelegt(gesellschaftRE, 3, "", 6) && p.EinesSchriftlich(gesellschaftRE, 3, 5)))
    p.SchreibeMeldung("GW_12",
                      "Mindestens eine Gesellschaftswissenschaft oder Religionslehre muss von Q1 bis wenigstens Q3 "
                      "schriftlich belegt werden");
  // History passes by running 1–4 with the "-ZK" filter, or by a supplementary course in some
  // consecutive Q pair.
  if (!p.EinesBelegt(p.LstGE, 1, "-ZK", 4) && !EinQPaar([&](int a, int b) { return p.EinesZK(p.LstGE, a, b); }))
    p.SchreibeMeldung("GE_10",
                      "Geschichte muss von E1 bis wenigstens Q2 oder als Zusatzkurs (in der Regel von Q3 bis Q4) "
                      "belegt werden");
  if (!p.EinesBelegt(p.LstSW, 1, "", 4) && !EinQPaar([&](int a, int b) { return p.EinesZK(p.LstSW, a, b); }))
    p.SchreibeMeldung("SW_10",
                      "Sozialwissenschaften muss von E1 bis wenigstens Q2 oder als Zusatzkurs (in der Regel von Q3 "
                      "bis Q4) belegt werden");

  // Religion to Q1.2, or philosophy in its place.
  if (!ReligionEFErfuellt(p) || ReligionQCode(p) == "RE_10")
    p.SchreibeMeldung("RE_10",
                      "Religionslehre muss wenigstens von EF.1-Q1.2 durchgehend belegt werden. Als Ersatz kann "
                      "Philosophie dienen, sofern Philosophie nicht die einzige von EF.1 bis Q2.2 durchgehend belegte "
                      "Gesellschaftswissenschaft oder Abiturfach ist. In diesen Fällen Fall muss ein weiteres Fach der "
                      "Gesellschaftswissenschaften als Religionsersatz dienen.");

  // Mathematics, sciences, sport.
  if (!p.EinesBelegt(p.LstM, 1, "", 6)) p.SchreibeMeldung("M_10", "Mathematik muss von E1 bis Q4 belegt werden");
  if (!p.EinesSchriftlich(p.LstM, 1, 5))
    p.SchreibeMeldung("M_11", "Mathematik muss von E1 bis mindestens Q3 schriftlich belegt werden");
  if (!p.EinesBelegt(p.LstNW, 1, "", 6))
    p.SchreibeMeldung("NW_10",
                      "Mindestens eine klassische Naturwissenschaft (Physik, Biologie, Chemie) muss durchgehend von "
                      "Q1 bis Q4 belegt werden");
  for (int h = 1; h <= 2; ++h) {
    if (!p.EinesSchriftlich(p.LstNW, h, h)) {
      p.SchreibeMeldung("NW_11",
                        "In E1 und E2 muss mindestens eine klassische Naturwissenschaft (Physik, Biologie, Chemie) "
                        "schriftlich belegt sein");
      break;
    }
  }
  // A sport certificate waives SP_10.
  if (!p.Sportattest && !p.LueckenlosBelegt(p.LstSP, 1, 6))
    p.SchreibeMeldung("SP_10", "Sport muss von E1 bis Q4 belegt werden");

  // Language or science focus: two languages (bilingual subjects count by their language) or
  // two sciences throughout, and enough of them written.
  std::string sprachFach, sprachFachSchriftlich;
  // Each subject taken through 1–6 and taught in a language other than German adds that language
  // once through LAdd, so two subjects taught in English count as one language. Written here means
  // written in 3–5 and also in EF.
  for (const std::string& x : LMitglieder(LUnion(p.LstFremdUnterricht, sprachen))) {
    const std::string sprache = p.Unterrichtssprache(x);
    if (sprache == "D" || !p.IstBelegt(x, 1, "", 6)) continue;
    LAdd(sprachFach, sprache);
    if (p.IstSchriftlich(x, 3, 5) && p.IstSchriftlich(x, 1, 2)) LAdd(sprachFachSchriftlich, sprache);
  }
  std::string naturwiss, naturwissSchriftlich;
  // Sciences from both lists that are taken through 1–6 count by subject. Written here means
  // written in 3–5 only.
  for (const std::string& x : LMitglieder(LUnion(p.LstNW, p.LstWN))) {
    if (!p.IstBelegt(x, 1, "", 6)) continue;
    LAdd(naturwiss, x);
    if (p.IstSchriftlich(x, 3, 5)) LAdd(naturwissSchriftlich, x);
  }
  const int nSprachen = LAnzahl(sprachFach);
  const int nNaturwiss = LAnzahl(naturwiss);
  // Fewer than two languages with two sciences gives the NW_FS_13 note, and fewer than two of both
  // gives NW_FS_10. Two languages with fewer than two sciences give the NW_FS_12 note. Example:
  // one language and sciences "BI;CH" give NW_FS_13.
  if (nSprachen < 2) {
    if (nNaturwiss >= 2)
      p.SchreibeMeldung("NW_FS_13",
                        "Hinweis: Da weniger als zwei Fremdsprachen durchgehend belegt wurden, liegt ausschließlich "
                        "ein naturw. Schwerpunkt vor.");
    else
      p.SchreibeMeldung("NW_FS_10",
                        "Von E1 bis Q4 müssen entweder zwei Naturwissenschaften oder zwei Fremdsprachen durchgehend "
                        "gewählt werden. Zu letzterem zählen auch in einer zweiten Fremdsprache unterrichtete "
                        "Sachfächer.");
  } else if (nNaturwiss < 2) {
    p.SchreibeMeldung("NW_FS_12",
                      "Hinweis: Da weniger als zwei naturwissenschaftliche Fächer durchgehend belegt wurden, liegt "
                      "ausschließlich ein Sprachenschwerpunkt vor.");
  }
  // Two languages need two of them written; two sciences need one written. Failing both reports
  // NW_FS_11, which can come alongside NW_FS_10.
  if (!(nSprachen >= 2 && LAnzahl(sprachFachSchriftlich) >= 2) &&
      !(nNaturwiss >= 2 && LAnzahl(naturwissSchriftlich) >= 1))
    p.SchreibeMeldung("NW_FS_11",
                      "Zwei Fremdsprachen oder eines von mindestens zwei naturwissenschaftlichen Fächern muss von Q1 "
                      "bis wenigstens Q3 schriftlich belegt werden.");

  PruefeHinzuwahl(p);

  // Bilingual branch: the branch language written in EF and advanced in Q, two bilingual
  // subjects in EF, one written in Q and one among the Abitur subjects.
  if (p.BilingualSprache != "-") {
    const std::string& sprache = p.BilingualSprache;
    // Bilingual subjects taught in the branch language.
    std::string bili;
    for (const std::string& x : LMitglieder(p.LstBili))
      if (p.Unterrichtssprache(x) == sprache) LAdd(bili, x);

    // A continued language whose statistic code starts with the branch language must be written in
    // EF and be advanced in every Q half-year.
    if (!Eines(p.LstFSFortgef, [&](const std::string& x) {
          return BeginntMit(p.StatKrz(x), sprache) && p.IstSchriftlich(x, 1, 2) && p.IstLK(x, 3, 6);
        }))
      p.SchreibeMeldung("BIL_10",
                        "Im bilingualen Bildungsgang muss die bilinguale Fremdsprache in E1 und E2 schriftlich und in "
                        "Q1 bis Q4 als Leistungskurs belegt werden");
    // Exactly two branch subjects must be taken in EF; one or three report BIL_11.
    if (Anzahl(bili, [&](const std::string& x) { return p.IstBelegt(x, 1, "", 2); }) != 2)
      p.SchreibeMeldung("BIL_11",
                        "Im bilingualen Bildungsgang werden in EF.1 und EF.2 in der Regel zwei bilinguale Sachfächer "
                        "belegt.");
    if (!Eines(bili, [&](const std::string& x) { return p.IstBelegt(x, 1, "", 6) && p.IstSchriftlich(x, 3, 5); }))
      p.SchreibeMeldung("BIL_12",
                        "Im bilingualen Bildungsgang muss ein bilinguales Sachfach durchgehend von Q1 bis Q3 "
                        "schriftlich belegt werden");
    // One branch subject must carry Abitur number 3 or 4.
    if (!Eines(bili, [&](const std::string& x) { return p.IstAbiFach(x, {3, 4}); }))
      p.SchreibeMeldung("BIL_13", "Ein bilinguales Sachfach muss unter den Abiturfächern sein");
  }

  // Bilingual subjects only in a language learnt in the lower secondary stage.
  if (p.EinesBelegt(p.LstBili, 1, "", 1) &&
      Eines(p.BiliSprachen(false, 1, 6), [&](const std::string& s) { return !LEnthaelt(s, p.SekISprachen); }))
    p.SchreibeMeldung("BIL_14",
                      "Es können nur bilinguale Sachfächer belegt werden, deren Sprache in der Sekundarstufe erlernt "
                      "wurde");
}

// --- second block: counts, project courses, hours, Abitur subjects ---

void PruefeZahlenUndAbitur(Pruefer& p) {
  // This block keeps its counters on the checker itself: KursAnzahl, StundenSumme and AnzahlGK are
  // members of p.
  const bool g8 = p.Gliederung == "G8";

  // Introductory phase: ten subjects per half-year, and under G8 an hour band.
  if (p.KursAnzahl[1] < 10 || p.KursAnzahl[2] < 10)
    p.SchreibeMeldung("ANZ_10",
                      "In der Einführungsphase müssen in jedem Halbjahr mindestens 10 Fächer belegt werden. Das "
                      "Stundenvolumen aller Fächer muss mindestens 32 Stunden umfassen");
  if (g8) {
    for (int h = 1; h <= 6; ++h) {
      // At most one ANZ_11: the first half-year below 32 whole hours breaks the loop.
      if (Pruefer::GanzeStunden(p.StundenSumme[h]) < 32) {
        p.SchreibeMeldung("ANZ_11",
                          "Die Stundenbandbreite sollte pro Halbjahr 32 bis 36 Stunden betragen, um eine "
                          "gleichmäßige Stundenbelastung zu gewährleisten.");
        break;
      }
    }
  }

  // Two advanced subjects throughout Q, no third one.
  if (LAnzahl(p.LstLK) > 2)
    p.SchreibeMeldung("LK_11", "Es dürfen nicht mehr als zwei Fächer als Leistungskurse belegt werden.");
  else if (Anzahl(p.LstLK, [&](const std::string& x) { return p.IstLK(x, 3, 6); }) != 2)
    p.SchreibeMeldung("LK_10",
                      "In der Qualifikationsphase müssen zwei Fächer durchgehend in Leistungskursen belegt werden");

  // Basic courses per Q half-year.
  for (const std::string& x : LMitglieder(p.LstGK))
    for (int h = 3; h <= 6; ++h)
      if (p.IstBelegt(x, h, "", h) && p.IstGKoderZK(x, h, h)) ++p.AnzahlGK[h];
  // True when some Q half-year has fewer basic courses than the minimum. AnzahlGK was added onto
  // its prior values.
  const auto einHalbjahrUnter = [&p](int mindestens) {
    for (int h = 3; h <= 6; ++h)
      if (p.AnzahlGK[h] < mindestens) return true;
    return false;
  };
  // G8 needs 7 basic courses per Q half-year and any other structure needs 6.
  if (g8) {
    if (einHalbjahrUnter(7))
      p.SchreibeMeldung("GKS_10",
                        "In der Qualifikationsphase sind pro Halbjahr mindestens 7 Fächer durchgehend in Grundkursen "
                        "zu wählen.");
  } else if (einHalbjahrUnter(6)) {
    p.SchreibeMeldung("GKS_11",
                      "In der Qualifikationsphase sind pro Halbjahr mindestens 6 Fächer durchgehend in Grundkursen "
                      "zu wählen");
  }

  // Deepening courses: limited under G8, none under G9.
  int vertiefungEF = 0;
  int vertiefungQ = 0;
  // EF and Q counts are summed over all deepening subjects before the limits of 4 and 2 apply.
  for (const std::string& x : LMitglieder(p.LstVX)) {
    vertiefungEF += p.AnzahlBelegt(x, 1, "", 2);
    vertiefungQ += p.AnzahlBelegt(x, 3, "", 6);
  }
  if (g8) {
    if (vertiefungEF > 4)
      p.SchreibeMeldung("VF_10", "In der Einführungsphase können maximal vier Vertiefungskurse belegt werden");
    if (vertiefungQ > 2)
      p.SchreibeMeldung("VF_11", "In der Qualifikationsphase können maximal zwei Vertiefungskurse belegt werden");
  } else if (vertiefungEF > 0 || vertiefungQ > 0) {
    p.SchreibeMeldung("VF_12", "In G9 dürfen keine Vertiefungskurse gewählt werden");
  }

  // Project courses: none in EF, a first lead subject, one per Q, each against its lead subjects.
  if (!p.LstPX.empty()) {
    int projektkurseEF = 0;
    for (const std::string& x : LMitglieder(p.LstPX)) projektkurseEF += p.AnzahlBelegt(x, 1, "", 2);
    if (projektkurseEF > 0)
      p.SchreibeMeldung("PF_10", "In der Einführungsphase können keine Projektkurse belegt werden");
    for (const std::string& x : LMitglieder(p.LstPX)) {
      const FachRow* f = p.FindeFach(x);
      if (f != nullptr && f->Leitfach1Krz.empty())
        p.SchreibeDirekt("PF_LEITFACH", "Der Projetkurs \"" + x + "\" hat kein 1. Leitfach");
    }
    // Counts the project courses in some consecutive Q pair; more than one reports PF_11.
    const int zweiFolgende = Anzahl(p.LstPX, [&](const std::string& x) {
      return EinQPaar([&](int a, int b) { return p.IstBelegt(x, a, "", b); });
    });
    if (zweiFolgende > 1)
      p.SchreibeMeldung("PF_11", "In der Qualifikationsphase kann maximal ein Projektkurs belegt werden.");
    // Stops at the first project course whose check reported anything.
    for (const std::string& x : LMitglieder(p.LstPX))
      if (!p.PruefeProjektkurs(x)) break;
  }

  // Special learning achievement in a project course of two half-years.
  if (p.BLLArt == "P") {
    // Only the first listed project course decides between the PF_16 note and PF_15.
    if (!p.LstPX.empty() && p.AnzahlBelegt(LElement(p.LstPX, 1), 3, "", 6) == 2)
      p.SchreibeMeldung("PF_16",
                        "Wird der Projektkurs als besondere Lernleistung in das Abitur eingebracht, so zählt er nicht "
                        "mehr zu den einbringungsfähigen Kursen in Block I.");
    else
      p.SchreibeMeldung("PF_15",
                        "Es existiert kein Projektkurs, der als besondere Lernleistung eingebracht werden kann.");
  }

  // Creditable courses and weekly hours.
  const int anrechenbar = p.AnrechenbareKurse();
  if (g8 && anrechenbar < 38)
    p.SchreibeMeldung("ANZ_12", "In der Qualifikationsphase müssen mindestens 38 anrechenbare Kurse belegt werden.");
  else if (!g8 && anrechenbar < 32)
    p.SchreibeMeldung("ANZ_13", "In der Qualifikationsphase müssen mindestens 32 anrechenbare Kurse belegt werden.");
  // Slot 7 of the counters stores the totals.
  p.KursAnzahl[7] = anrechenbar;

  double summe = 0.0;
  for (int h = 1; h <= 6; ++h) summe += p.StundenSumme[h];
  // Half of the six half-year sums; six half-years of 34 hours give 102.
  p.StundenSumme[7] = 0.5 * summe;
  if (g8) {
    if (Pruefer::GanzeStunden(p.StundenSumme[7]) < 100)
      p.SchreibeMeldung("WST_10",
                        "Die Summe der durchschnittlichen Jahreskursstunden von E1 bis Q4 darf 100 nicht "
                        "unterschreiten.");
    if (Pruefer::GanzeStunden(0.5 * (p.StundenSumme[1] + p.StundenSumme[2])) < 34)
      p.SchreibeMeldung("WST_20",
                        "Die durchschnittliche Wochenstundenzahl muss in der Einführungsphase mindestens 34 Stunden "
                        "betragen.");
    if (Pruefer::GanzeStunden(0.25 * (p.StundenSumme[3] + p.StundenSumme[4] + p.StundenSumme[5] + p.StundenSumme[6])) <
        34)
      p.SchreibeMeldung("WST_21",
                        "Die durchschnittliche Wochenstundenzahl muss in der Qualifikationsphase mindestens 34 Stunden "
                        "betragen.");
  }

  // Abitur subjects: the first advanced subject, sport, written and oral courses in Q2.2,
  // all three fields, two of German/mathematics/languages, not both religion and sport.
  std::string ersteLK;
  for (const std::string& x : LMitglieder(p.LstLK))
    if (p.IstAbiFach(x, {1})) LAdd(ersteLK, x);
  // None, or more than one, advanced subject with Abitur number 1 reports LK1_10. Only a single
  // one is checked against the allowed subjects.
  if (LAnzahl(ersteLK) != 1)
    p.SchreibeMeldung("LK1_10", "Erstes Abiturfach nicht identifizierbar.");
  else if (!LEnthaelt(ersteLK, Vereinigung({p.LstFSFortgef, p.LstM, p.LstNW, p.LstD})))
    p.SchreibeMeldung("LK1_11",
                      "Das erste Leistungskursfach muss eine fortgeführte Fremdsprache, Mathematik, eine "
                      "Naturwissenschaft oder Deutsch sein.");

  std::string nummern;
  for (const std::string& x : LMitglieder(p.LstAbi)) {
    const FachRow* f = p.FindeFach(x);
    const int nummer = f != nullptr ? f->Abiturfach : 0;
    // Adds one digit per Abitur subject, or 0 when the row is not found. "1243" contains every
    // digit from 1 to 4 and passes vierNummern.
    nummern += std::to_string(nummer);
    if (p.StatKrz(x) == "SP" && (nummer == 1 || nummer == 3))
      p.SchreibeMeldung("ABI_15", "Sport kann nur als 2. oder als 4. Abiturfach gewählt werden.");
    if (nummer == 3 && !p.IstSchriftlich(x, 6, 6))
      p.SchreibeMeldung("ABI_12", "In Q2.2 muss das 3.Abiturfach schriftlich belegt sein.");
    if (nummer == 4 && !LEnthaelt(x, p.LstFSNeu) && p.IstSchriftlich(x, 6, 6))
      p.SchreibeMeldung("ABI_13", "In Q2.2 muss das 4.Abiturfach mündlich belegt sein.");
  }
  const auto teilt = [&p](const std::string& liste) { return !LSchnitt(p.LstAbi, liste).empty(); };
  const bool vierNummern =
      Enthaelt(nummern, "1") && Enthaelt(nummern, "2") && Enthaelt(nummern, "3") && Enthaelt(nummern, "4");
  // Field II can be met by religion. A missing digit and an uncovered field report the same LK1_13
  // message.
  if (!(vierNummern && teilt(p.LstAF1) && (teilt(p.LstAF2) || teilt(p.LstRE)) && teilt(p.LstAF3)))
    p.SchreibeMeldung("LK1_13",
                      "Die Abiturfächer müssen alle drei Aufgabenfelder abdecken. Insgesamt sind vier Abiturfächer zu "
                      "belegen.");

  const std::string kernfaecher = LSchnitt(Vereinigung({p.LstD, p.LstM, p.LstFSFortgef, p.LstFSNeu}), p.LstAbi);
  const bool deutschOderMathe = Eines(kernfaecher, [&](const std::string& x) {
    const std::string k = p.StatKrz(x);
    return k == "D" || k == "M";
  });
  // At least two Abitur subjects must be German, mathematics or languages, and one of them must
  // have statistic code D or M.
  if (!(LAnzahl(kernfaecher) >= 2 && deutschOderMathe))
    p.SchreibeMeldung(
        "ABI_10", "Unter den vier Abiturfächern müssen zwei der Fächer Deutsch, Mathematik oder Fremdsprache sein.");

  const bool religionAbi = Eines(p.LstAbi, [&](const std::string& x) { return p.Fachgruppe(x) == "RE"; });
  const bool sportAbi = Eines(p.LstAbi, [&](const std::string& x) { return p.Fachgruppe(x) == "SP"; });
  if (religionAbi && sportAbi)
    p.SchreibeMeldung("ABI_11", "Religionslehre und Sport dürfen nicht gleichzeitig Abiturfächer sein.");

  // The first subject written in Q2.2 that is neither an Abitur subject nor a new language reports
  // once.
  for (const FachRow& f : p.Faecher) {
    const std::string& x = f.FachInternKrz;
    if (p.IstSchriftlich(x, 6, 6) && !LEnthaelt(x, p.LstAbi) && !LEnthaelt(x, p.LstFSNeu)) {
      p.SchreibeMeldung("ABI_16", "Fächer, die keine Abiturfächer sind, müssen in Q2.2 mündlich belegt werden.");
      break;
    }
  }
}

}  // namespace

// Both blocks always run on the same checker, obligations first. PhilosophieErsatz, which the
// first block sets, is not read by the second.
void TAbiturBelegPruefer::PruefeGesamtlaufbahn() {
  PruefeFachpflichten(*this);
  PruefeZahlenUndAbitur(*this);
}

bool TAbiturBelegPruefer::PruefeProjektkurs(const std::string& projektkurs) {
  const FachRow* p = FindeFach(projektkurs);
  // Unknown subjects, and project courses not taken in Q, pass without a check.
  if (p == nullptr || AnzahlBelegt(projektkurs, 3, "", 6) == 0) return true;

  // Q half-years in which some lead subject is taken, in order of discovery.
  const std::string& l1 = p->Leitfach1Krz;
  const std::string& l2 = p->Leitfach2Krz;
  // A language is matched by its letter, any other subject by its statistic code.
  const auto istLeitfach = [&](const FachRow& r) {
    const auto passt = [&](const std::string& l) {
      return r.Fremdsprache == "+" ? r.Basisfach == l.substr(0, 1) : r.Basisfach == l;
    };
    return passt(l1) || passt(l2);
  };
  // Collects the digits of the Q half-years in which any other lead-subject row is taken, each
  // digit once. One row in 3 and 4 and another in 5 and 6 give "3456".
  std::string muster;
  for (const FachRow& r : Faecher) {
    // The project course's own row is skipped by its LfdNr, so it cannot count as its own lead
    // subject.
    if (r.LfdNr == p->LfdNr || !istLeitfach(r)) continue;
    for (int h = 3; h <= 6; ++h)
      if (Belegt(r, h) && muster.find(static_cast<char>('0' + h)) == std::string::npos)
        muster += static_cast<char>('0' + h);
  }
  // Two consecutive digits next to each other, in the order they were found, mean the lead subject
  // runs in two consecutive Q half-years.
  const bool fortlaufend = Enthaelt(muster, "34") || Enthaelt(muster, "45") || Enthaelt(muster, "56");

  bool gemeldet = false;
  if (!fortlaufend) {
    SchreibeMeldung("PF_12",
                    "Projektkurse können nur dann belegt werden, wenn gleichzeitig oder maximal zwei Halbjahre "
                    "vorher auch das Leitfach im gleichem Umfang belegt wurde.");
    gemeldet = true;
  }
  if (EinQPaar([&](int a, int b) { return IstBelegt(projektkurs, a, "", b); })) {
    // For a project course in a consecutive Q pair, the lead subject must cover 3/4, or cover 5/6
    // with the project course taken in 5–6.
    const bool traegt = Enthaelt(muster, "34") || (Enthaelt(muster, "56") && IstBelegt(projektkurs, 5, "", 6));
    if (!traegt) {
      SchreibeMeldung("PF_13",
                      "Ein Projektkurs kann nur belegt werden, wenn in der Qualifikationsphase auch sein Leitfach "
                      "zwei Halbjahre lang belegt wurde.");
      gemeldet = true;
    }
  }
  // PF_14 is checked regardless of the results of the two checks above.
  if (!ZweiFolgende(projektkurs, 3, 6)) {
    SchreibeMeldung("PF_14", "Projektkurse müssen in zwei aufeinanderfolgenden Halbjahren belegt werden.");
    gemeldet = true;
  }
  // False when any of PF_12 to PF_14 was reported; the caller then stops checking further project
  // courses.
  return !gemeldet;
}

}  // namespace kesta
