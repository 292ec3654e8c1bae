#include "check/AbiturBelegPruefer.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "check/FachListe.h"
#include "storage/Connection.h"
#include "storage/SqlText.h"

namespace kesta {

using namespace std::string_view_literals;

namespace {
std::string Gross(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

std::string Getrimmt(const std::string& text) {
  const auto anfang = text.find_first_not_of(" \t");
  if (anfang == std::string::npos) return {};
  return text.substr(anfang, text.find_last_not_of(" \t") - anfang + 1);
}

// Stored course type -> internal code; the rules compare only internal codes.
std::string InterneKursart(const std::string& gespeichert) {
  const std::string k = Gross(Getrimmt(gespeichert));
  if (k == "S"sv) return "GKS";
  if (k == "M"sv) return "GKM";
  if (k == "V"sv) return "VTF";
  return k;
}

bool IstZiffer(char c, char von, char bis) { return c >= von && c <= bis; }
}  // namespace

TAbiturBelegPruefer::TAbiturBelegPruefer(Connection* verbindung, const std::string& schulform,
                                         const TKestaMessenger& katalog)
    : Verbindung(verbindung),
      Verbunden(verbindung != nullptr),
      Katalog(katalog),
      Schulform(schulform == "SB"sv ? "BK" : schulform) {
  LadeSprachAngebot();
}

void TAbiturBelegPruefer::NeuePruefung(const std::string& bllArt, int /*reserviert*/) {
  Faecher.clear();
  SuchIndex.clear();
  LfdNrZaehler = 0;
  AbiFachListe.clear();
  Zaehler.Leeren();
  Zaehler.BLLImProjektkurs = bllArt == "P"sv;
  KursAnzahl.fill(0);
  StundenSumme.fill(0.0);
  AnzahlGK.fill(0);
  FehlerAnzahl = 0;
  PhilosophieErsatz = false;
  BLLArt = (bllArt == "P"sv || bllArt == "E"sv) ? bllArt : "K";
}

void TAbiturBelegPruefer::SetPruefOrdnung(const std::string& pruefOrdnung) {
  PruefOrdnung = pruefOrdnung;
  if (Schulform == "GY"sv || Schulform.empty()) {
    Gliederung = pruefOrdnung == "APO-GOSt(B)10/G8"sv ? "G8" : pruefOrdnung == "APO-GOSt(C)10/G9"sv ? "G9" : "?";
  } else if (Schulform == "GE"sv) {
    Gliederung = pruefOrdnung == "APO-GOSt(B)10/G8"sv ? "G8" : pruefOrdnung == "APO-GOSt(C)10"sv ? "G9" : "?";
  } else if (Schulform == "WB"sv) {
    Gliederung = "G8";
  }

  // Other school forms (also an empty one) keep the grades they have.
  const bool gymnasial = Schulform == "GY"sv || Schulform == "GE"sv;
  if (gymnasial || Schulform == "BK"sv || Schulform == "WB"sv) {
    JahrgangEF = gymnasial && Gliederung == "G8"sv ? 10 : 11;
    JahrgangQ1 = JahrgangEF + 1;
    JahrgangQ2 = JahrgangEF + 2;
  }
}

void TAbiturBelegPruefer::AddFach(const FachEingabe& e) {
  if (std::all_of(e.Kursart.begin(), e.Kursart.end(),
                  [](const std::string& k) { return Getrimmt(k).empty(); }))
    return;

  std::string key = e.Fachgruppe == "SP"sv ? "SP" : e.Fachgruppe == "RE"sv ? "RE" : e.StatistikKrz;
  Kursarten intern;
  std::transform(e.Kursart.begin(), e.Kursart.end(), intern.begin(), InterneKursart);
  // The counter sees every row, also those the table leaves out below.
  Zaehler.Hinzufuegen(key, e.AbiturFach, intern);

  // The vocational college keeps supplementary-course subjects out of its table; a deepening
  // course type in the qualification phase makes the row a deepening course.
  const auto qKurse = intern.begin() + 2;
  if (Schulform == "BK"sv && std::find(qKurse, intern.end(), "ZK"sv) != intern.end()) return;
  if (std::find(qKurse, intern.end(), "VTF"sv) != intern.end()) key = "VX";

  FachRow& f = Faecher.emplace_back();
  f.LfdNr = ++LfdNrZaehler;
  f.Fach_ID = e.Fach_ID;
  f.FachStatKrz = Gross(key);
  f.FachInternKrz = e.FachKrz;
  f.Fachname = e.Bezeichnung;
  f.Fachgruppe = (f.FachStatKrz == "VX"sv || f.FachStatKrz == "PX"sv) ? f.FachStatKrz : e.Fachgruppe;
  f.Leitfach1Krz = e.Leitfach;
  f.Leitfach2Krz = e.Leitfach2;
  f.Unterrichtssprache = e.Unterrichtssprache.empty() ? "D" : e.Unterrichtssprache;
  f.Fremdsprache = (e.IstSprache == "+"sv || e.IstSprache == "J"sv) ? "+" : "-";

  const std::string& stat = e.StatistikKrz;
  if (f.Fremdsprache == "-"sv) {
    f.Basisfach = stat;
  } else {
    f.Basisfach = stat.substr(0, 1);
    std::string beginn = e.FS_BeginnJg;
    if (!beginn.empty()) {
      if (Schulform == "WB"sv) {
        const std::string& folge = e.Sprachenfolge;
        if (folge == "1"sv)
          beginn = "05";
        else if (folge == "N"sv || folge == "P"sv || folge == "2"sv)
          beginn = "11";
        else if (beginn == "1"sv)
          beginn = "5";
      }
      if (beginn.size() == 1) beginn = "0" + beginn;
    } else if (stat.size() == 2 && IstZiffer(stat[1], '5', '9')) {
      beginn = std::string("0") + stat[1];
    } else if (stat.size() == 2 && IstZiffer(stat[1], '0', '1')) {
      beginn = std::string("1") + stat[1];
    } else if (Schulform == "WB"sv || Gliederung == "G9"sv) {
      beginn = "11";
    } else if (Gliederung == "G8"sv) {
      beginn = "10";
    }
    f.BeginnJahrgang = beginn;
    const std::string folge = Getrimmt(e.Sprachenfolge);
    if (!folge.empty()) f.SprachenFolge = folge;
  }

  f.E1_WStd = e.E1_WStd;
  f.E2_WStd = e.E2_WStd;
  f.Q_WStd = e.Q_WStd;
  for (int n = 1; n <= 6; ++n) f.KA[n] = intern[n - 1];
  for (int n = 1; n <= 6; ++n)
    if (!f.KA[n].empty()) f.WS[n] = Wochenstunden(f, n);

  f.Abiturfach = e.AbiturFach;
  if (e.AbiturFach > 0) AbiFachListe.push_back(std::to_string(e.AbiturFach));
}

void TAbiturBelegPruefer::SetSchuelerDaten(int schuelerID, bool fs2Manuell, const std::string& lateinBeginn,
                                           bool sportattest, bool feststellungsPruefung,
                                           const std::string& bilingualSprache, const std::string& sekISprachen89,
                                           const std::string& sekISprachen57, const std::string& sekISprachen) {
  SchuelerID = schuelerID;
  FS2Manuell = fs2Manuell;
  LateinBeginn = lateinBeginn;
  Sportattest = sportattest;
  FeststellungsPruefung = feststellungsPruefung;
  BilingualSprache = bilingualSprache.empty() ? "-" : bilingualSprache;
  SekISprachen89 = sekISprachen89;
  SekISprachen57 = sekISprachen57;
  SekISprachen = sekISprachen;
}

void TAbiturBelegPruefer::SetKonfession(const std::string& konfession) { Konfession = konfession; }

void TAbiturBelegPruefer::Pruefen() {
  FehlerAnzahl = 0;
  Meldungen.clear();
  if (Verbunden && Verbindung)
    Verbindung->execute(SqlFormat("delete from ABP_SchuelerFehlerMeldungen where Schueler_ID=%d", SchuelerID));

  KlassifiziereFaecher();
  ZaehleKurse();
  if (Schulform == "WB"sv) {
    if (PruefHalbjahr <= 2)
      PruefeWBEPhase();
    else
      PruefeWBQPhase();
    return;
  }
  MarkiereMultiFaecher();
  if (PruefHalbjahr > 2)
    PruefeGesamtlaufbahn();
  else
    PruefeEPhase();
}

std::string TAbiturBelegPruefer::AbiFachNummern() const {
  std::vector<std::string> nummern = AbiFachListe;
  std::sort(nummern.begin(), nummern.end());
  std::string ergebnis;
  for (const std::string& n : nummern) ergebnis += n;
  return ergebnis;
}

void TAbiturBelegPruefer::SchreibeMeldung(const std::string& code, const std::string& fallback) {
  if (Schulform == "GY"sv || Schulform == "GE"sv || Schulform == "WB"sv) {
    const TKestaMessageRec eintrag = Katalog.Suche(code);
    SchreibeZeile(code, eintrag.Text, eintrag.Gruppe, eintrag.Sortierung);
  } else {
    SchreibeZeile(code, fallback, "B", 0);
  }
}

void TAbiturBelegPruefer::SchreibeZeile(const std::string& code, const std::string& text, const std::string& gruppe,
                                        int sortierung) {
  // The two average-hours rules of the whole course are advice, not errors, despite group "B".
  if (gruppe != "I"sv && code != "WST_20"sv && code != "WST_21"sv) ++FehlerAnzahl;
  Meldungen.push_back(TMeldung{code, text, gruppe, sortierung, false});
  if (Verbunden && Verbindung)
    Verbindung->execute(SqlFormat(
        "insert into ABP_SchuelerFehlerMeldungen (Schueler_ID, Fehlercode, Fehlertext, Fehlergruppe, Sortierung) "
        "values (%d,%s,%s,%s,%d)",
        SchuelerID, QuotedStr(code), QuotedStr(text), QuotedStr(gruppe), sortierung));
}

void TAbiturBelegPruefer::SchreibeDirekt(const std::string& code, const std::string& text) {
  Meldungen.push_back(TMeldung{code, text, "", 0, true});
  if (Verbindung)
    Verbindung->execute(
        SqlFormat("insert into ABP_SchuelerFehlerMeldungen (Schueler_ID, Fehlercode, Fehlertext) values (%d,%s,%s)",
                  SchuelerID, QuotedStr(code), QuotedStr(text)));
}

// A file of hostile data (thousands of subjects under one code) must not grow without bound:
// after this many pairs one row says the list stops.
constexpr int kMaxMehrfachPaare = 300;

void TAbiturBelegPruefer::PruefeMehrfachBelegung(const std::string& faecher, bool nurBuchstabe, bool ohneHalbjahre) {
  int paare = 0;
  std::vector<const FachRow*> zeilen;
  for (const std::string& krz : LMitglieder(faecher))
    if (const FachRow* f = FindeFach(krz)) zeilen.push_back(f);

  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    for (std::size_t j = i + 1; j < zeilen.size(); ++j) {
      const std::string& ki = zeilen[i]->FachStatKrz;
      const std::string& kj = zeilen[j]->FachStatKrz;
      const bool gleich = nurBuchstabe ? (!ki.empty() && !kj.empty() && ki[0] == kj[0]) : ki == kj;
      if (!gleich) continue;
      if (!ohneHalbjahre) {
        bool gemeinsam = false;
        for (int n = 1; n <= 6 && !gemeinsam; ++n)
          gemeinsam = !zeilen[i]->KA[n].empty() && !zeilen[j]->KA[n].empty();
        if (!gemeinsam) continue;
      }
      if (paare++ == kMaxMehrfachPaare) {
        SchreibeDirekt("MEHRFACH", "Weitere Fächer können nicht gemeinsam belegt werden; nach " +
                                       std::to_string(kMaxMehrfachPaare) + " Paaren werden keine weiteren genannt");
        return;
      }
      SchreibeDirekt("MEHRFACH", "Die Fächer \"" + zeilen[i]->Fachname + "\" und \"" + zeilen[j]->Fachname +
                                     "\" können nicht gemeinsam belegt werden");
    }
  }
}

}  // namespace kesta
