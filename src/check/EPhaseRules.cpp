#include "check/AbiturBelegPruefer.h"

#include "check/FachListe.h"

namespace kesta {

namespace {
bool BeginntMit(const std::string& text, const std::string& anfang) {
  return text.compare(0, anfang.size(), anfang) == 0;
}

// A Latin row: statistic key "L", or "L" followed by a lower-secondary begin grade.
bool IstLateinSchluessel(const std::string& key) {
  return key == "L" || (key.size() == 2 && key[0] == 'L' && key[1] >= '5' && key[1] <= '9');
}
}  // namespace

void TAbiturBelegPruefer::PruefeEPhase() {
  const std::string sprachen = LUnion(LstFSFortgef, LstFSNeu);
  const auto belegtE1 = [this](const std::string& F) { return IstBelegt(F, 1, "", 1); };
  const auto schriftlichE1 = [this](const std::string& F) { return IstSchriftlich(F, 1, 1); };
  const auto irgendeines = [](const std::string& liste, auto&& test) {
    for (const std::string& F : LMitglieder(liste))
      if (test(F)) return true;
    return false;
  };

  // No subject twice: a language letter at most once, other keys not twice in one half-year.
  PruefeMehrfachBelegung(sprachen, true, true);
  PruefeMehrfachBelegung(LUnion(LUnion(LUnion(LUnion(LUnion(LstAF3, LstPL), LstGWSonst), LstSW), LstGE), LstBili),
                         false, false);

  // German written, art or music taken.
  if (!EinesSchriftlich(LstD, 1, 1))
    SchreibeMeldung("D_1", "Deutsch muss schriftlich belegt sein");
  if (!EinesBelegt(LstMS, 1, "", 1))
    SchreibeMeldung("KU_MU_1", "Kunst oder Musik muss belegt sein");

  // A written foreign language that the school offers long enough.
  if (FeststellungsPruefung) {
    if (!irgendeines(sprachen, [&](const std::string& F) { return schriftlichE1(F) && LEnthaelt(F, FSAngebotQ4); }))
      SchreibeMeldung("FS_4", "Mindestens eine Fremdsprache muss in E1 schriftlich belegt werden.");
    SchreibeMeldung("FS_3",
                    "Eine erfolgreiche Feststellungsprüfung in der Muttersprache am Ende der Sekundarstufe I und am "
                    "Ende von E2 ist notwendig, um die Fremdsprachenbedingungen zu erfüllen.");
  } else if (!irgendeines(LstFSFortgef,
                          [&](const std::string& F) { return schriftlichE1(F) && LEnthaelt(F, FSAngebotQ4); })) {
    if (!irgendeines(LstFSFortgef, [&](const std::string& F) { return belegtE1(F) && LEnthaelt(F, FSAngebotEF); }))
      SchreibeMeldung("FS_2",
                      "Mindestens eine in der Sekundarstufe I begonnene Fremdsprache muss in E1 schriftlich belegt "
                      "werden.");
    else if (!irgendeines(LstFSNeu,
                          [&](const std::string& F) { return schriftlichE1(F) && LEnthaelt(F, FSAngebotEF); }))
      SchreibeMeldung("FS_1",
                      "Da die gewählte Fremdsprache in der Oberstufe nicht durchgehend angeboten wird, muss entweder "
                      "zusätzliche eine neu einsetzende Fremdsprache, oder eine andere in der Sekundarstufe I "
                      "begonnene Fremdsprache belegt werden.");
  }

  // Second foreign language, unless two were begun in grades 5..7 or it was confirmed by hand.
  if (!FS2Manuell && LAnzahl(SekISprachen57) <= 1) {
    if (!SekISprachen89.empty()) {
      if (!EinesSchriftlich(SekISprachen89, 1, 1) && !EinesSchriftlich(LstFSNeu, 1, 1))
        SchreibeMeldung("FS_5",
                        "Wurde die 2. Fremdsprache erst ab Klasse 8/9 erlernt, muss die in der Sekundarstufe 1 "
                        "begonnene 2. Fremdsprache oder eine neu einsetzende Fremdsprache schriftlich in EF.1 belegt "
                        "werden.");
    } else if (!EinesSchriftlich(LstFSNeu, 1, 1)) {
      SchreibeMeldung("FS_6",
                      "Wurde bisher keine 2. Fremdsprache erlernt, muss eine neu einsetzende Fremdsprache in EF.1 "
                      "schriftlich belegt werden.");
    }
  }

  // Latin continued for the Latinum, unless begun early enough under G9.
  if (!LateinBeginn.empty() &&
      (Gliederung == "G8" || (Gliederung == "G9" && LateinBeginn != "05" && LateinBeginn != "06"))) {
    const bool latein = irgendeines(LstFSFortgef, [&](const std::string& F) {
      return IstLateinSchluessel(StatKrz(F)) && belegtE1(F);
    });
    if (!latein)
      SchreibeMeldung("L_1", "Um das Latinum zu erlangen muss Latein in E1 schriftlich fortgeführt werden");
  }

  // Every language taken is written.
  std::string genommen;
  for (const std::string& F : LMitglieder(sprachen))
    if (belegtE1(F)) LAdd(genommen, F);
  if (!genommen.empty() && !AlleSchriftlich(genommen, 1, 1))
    SchreibeMeldung("FS_7", "In E1 müssen alle belegten Fremdsprachen schriftlich belegt werden");

  // Social sciences written; history and social sciences taken or later as supplementary course.
  const std::string gesellschaft = LUnion(LUnion(LUnion(LstGE, LstSW), LstGWSonst), LstPL);
  if (!EinesSchriftlich(gesellschaft, 1, 1))
    SchreibeMeldung("GW_1", "Mindestens eine Gesellschaftswissenschaft muss in E1 schriftlich belegt werden");
  if (!EinesBelegt(LstGE, 1, "", 1))
    SchreibeMeldung("GE_1",
                    "Wird Geschichte nicht in E1 belegt, so muss Geschichte in der Qualifikationsphase als Zusatzkurs "
                    "gewählt werden.");
  if (!EinesBelegt(LstSW, 1, "", 1))
    SchreibeMeldung("SW_1",
                    "Werden Sozialwissenschaften nicht in E1 belegt, so muss Sozialwissenschaften in der "
                    "Qualifikationsphase als Zusatzkurs gewählt werden.");

  // Religion, or philosophy together with a further social science.
  const bool weitereGW = EinesBelegt(LUnion(LUnion(LstGE, LstSW), LstGWSonst), 1, "", 1);
  if (!EinesBelegt(LstRE, 1, "", 1) && !(weitereGW && EinesBelegt(LstPL, 1, "", 1)))
    SchreibeMeldung("RE_1",
                    "Ein Religionskurs muss in E1 belegt werden. Als Ersatz kann Philosophie belegt werden, sofern "
                    "eine weitere Gesellschaftswissenschaft bis zum Abitur belegt wird");

  // Mathematics and a science written, sport taken.
  if (!EinesSchriftlich(LstM, 1, 1))
    SchreibeMeldung("M_1", "Mathematik muss in E1 schriftlich belegt werden");
  if (!EinesSchriftlich(LstNW, 1, 1))
    SchreibeMeldung("NW_1",
                    "Mindestens eines der Fächer Physik, Chemie oder Biologie muss in E1 schriftlich belegt werden");
  if (!EinesBelegt(LstSP, 1, "", 1) && !Sportattest)
    SchreibeMeldung("SP_1", "Sport muss in E1 belegt werden");

  // Two languages (bilingual subjects count for their language) or two sciences.
  const std::string angeboteneSprachen = LSchnitt(sprachen, FSAngebotQ4);
  int anzahlSprachen = AnzahlFaecherBelegt(angeboteneSprachen, 1, 1);
  for (const std::string& sprache : LMitglieder(BiliSprachen(true, 1, 1)))
    if (LEnthaelt(sprache, FSAngebotQ4) && !LEnthaelt(sprache, angeboteneSprachen)) ++anzahlSprachen;
  const int anzahlNW = AnzahlFaecherBelegt(LUnion(LstNW, LstWN), 1, 1);
  if (anzahlSprachen < 2 || anzahlNW < 2) {
    if (anzahlSprachen >= 2)
      SchreibeMeldung("FS_NW_1",
                      "Da nur eine Naturwissenschaft gewählt wurde, müssen zwei Fremdsprachen bis Q2.2 durchgehend "
                      "belegt werden");
    else if (anzahlNW >= 2)
      SchreibeMeldung("FS_NW_2",
                      "Hinweis: Da nur eine Fremdsprache gewählt wurde, müssen zwei naturwissenschaftliche Kurse bis "
                      "Q2.2 durchgehend belegt werden");
    else
      SchreibeMeldung("FS_NW_3",
                      "In EF.1 müssen entweder zwei Fächer aus dem naturwissenschaftlich-technischen Bereich oder zwei "
                      "Fremdsprachen gewählt werden. Zu letzterem zählen auch in einer zweiten Fremdsprache "
                      "unterrichtete Sachfächer.");
  }

  // Bilingual branch: its language written and, as a rule, two subjects taught in it.
  if (BilingualSprache != "-") {
    if (!irgendeines(LstFSFortgef, [&](const std::string& F) {
          return BeginntMit(StatKrz(F), BilingualSprache) && schriftlichE1(F);
        }))
      SchreibeMeldung("BIL_1",
                      "Im bilingualen Bildungsgang muss die bilinguale Fremdsprache schriftlich belegt werden");
    int sachfaecher = 0;
    for (const std::string& F : LMitglieder(LstBili))
      if (Unterrichtssprache(F) == BilingualSprache && belegtE1(F)) ++sachfaecher;
    if (sachfaecher != 2)
      SchreibeMeldung("BIL_2",
                      "Im bilingualen Bildungsgang muss mindestens ein bilinguales Sachfach in der bilingualen "
                      "Fremdsprache belegt werden.");
  }

  // Bilingual subjects only in a language learnt before; to stand in for a language, written.
  if (EinesBelegt(LstBili, 1, "", 1)) {
    if (!LOhne(BiliSprachen(false, 1, 1), SekISprachen).empty())
      SchreibeMeldung("BIL_3",
                      "Es können nur bilinguale Sachfächer belegt werden, deren Sprache in der Sekundarstufe erlernt "
                      "wurde");
    for (const std::string& X : LMitglieder(LstBili)) {
      if (schriftlichE1(X)) continue;
      const std::string sprache = Unterrichtssprache(X);
      if (!irgendeines(sprachen, [&](const std::string& F) { return BeginntMit(StatKrz(F), sprache); })) {
        SchreibeMeldung("BIL_4",
                        "Sollen bilinguale Sachfächer gleichzeitig als weitere Fremdsprache herangezogen werden, so "
                        "muss in E1 entweder das Sprachenfach aus Aufgabenfeld I oder das Sachfach schriftlich gewählt "
                        "werden.");
        break;
      }
    }
  }

  // No project courses in EF, no deepening courses under G9, some subjects never written.
  if (EinesBelegt(LstPX, 1, "", 1))
    SchreibeMeldung("PF_1", "In E1 können keine Projektkurse belegt werden");
  if (Gliederung == "G9" && !LstVX.empty() && (EinesBelegt(LstVX, 1, "", 1) || EinesBelegt(LstVX, 2, "", 2)))
    SchreibeMeldung("VF_1", "In G9 dürfen keine Vertiefungskurse gewählt werden");
  for (const std::string& F : LMitglieder(LUnion(LUnion(LstME, LstPX), LstVX)))
    if (schriftlichE1(F))
      SchreibeDirekt("NICHTSCHR", "Das Fach \"" + Fachname(F) + "\" darf nicht schriftlich belegt werden");

  // Course count and weekly hours of EF.1.
  if (KursAnzahl[1] < 10)
    SchreibeMeldung("ANZ_1",
                    "In EF.1 müssen mindestens 10 Kurse belegt werden. Bei der Kurszählung werden Vertiefungskurse "
                    "nicht mitgezählt.");
  StundenSumme[7] = 0.5 * (StundenSumme[1] + StundenSumme[2] + StundenSumme[3] + StundenSumme[4] + StundenSumme[5] +
                           StundenSumme[6]);
  if (Gliederung == "G8" && GanzeStunden(StundenSumme[1]) < 32)
    SchreibeMeldung("ANZ_2",
                    "Die Gesamtstundenzahl sollte 32 bis 36 Stunden betragen, um eine gleichmäßige Stundenbelastung in "
                    "der Oberstufe zu gewährleisten.");
}

}  // namespace kesta
