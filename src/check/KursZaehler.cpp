/*
 * Counts the creditable courses of the qualification phase. After Leeren, each row goes through
 * Hinzufuegen, which merges it into the entry for its two-character key. Anrechenbar then caps
 * each key's count and folds music, practical and literature courses into one shared block. Suche
 * is the linear key lookup that Hinzufuegen uses.
 */
#include "check/KursZaehler.h"

#include <algorithm>
#include <string_view>

namespace kesta {

using namespace std::string_view_literals;

void TKursZaehler::Leeren() {
  Eintraege.clear();
  AnzahlEF = 0;
}

void TKursZaehler::Hinzufuegen(const std::string& schluessel, int abiturFach, const CourseTypes& kursarten) {
  const bool keinKurs = std::all_of(kursarten.begin(), kursarten.end(), [](const std::string& k) { return k.empty(); });
  // Deepening courses are never creditable; only E1..Q2 are looked at for the course type.
  const bool vertiefung =
      std::any_of(kursarten.begin(), kursarten.begin() + 4, [](const std::string& k) { return k == "VTF"sv; });
  if (keinKurs || schluessel == "VX"sv || vertiefung) return;

  // Rows whose keys share their first two characters land on one entry and therefore share one
  // cap.
  const std::string key = schluessel.substr(0, 2);
  int index = Suche(key);
  if (index < 0) {
    Eintraege.push_back(TKursEintrag{key, 0, 0});
    index = static_cast<int>(Eintraege.size()) - 1;
  }
  TKursEintrag& eintrag = Eintraege[index];
  // The weight only ever rises, so a key keeps the highest Abitur role of any of its rows.
  if (abiturFach == 1 || abiturFach == 2)
    eintrag.AbiGewicht = 2;
  else if ((abiturFach == 3 || abiturFach == 4) && eintrag.AbiGewicht < 1)
    eintrag.AbiGewicht = 1;

  // This counts rows, not keys; indices 2..5 are the Q half-years that feed Anzahl.
  if (!kursarten[0].empty() || !kursarten[1].empty()) ++AnzahlEF;
  for (int i = 2; i < 6; ++i)
    if (!kursarten[i].empty()) ++eintrag.Anzahl;
}

int TKursZaehler::Suche(const std::string& schluessel) const {
  for (std::size_t i = 0; i < Eintraege.size(); ++i)
    if (Eintraege[i].Schluessel == schluessel) return static_cast<int>(i);
  return -1;
}

int TKursZaehler::Anrechenbar() const {
  int musik = 0, musikGewicht = 0, praxis = 0, literatur = 0, rest = 0;

  // Pass 1: cap each key's courses by its role; gather the three special blocks.
  for (const TKursEintrag& e : Eintraege) {
    const std::string& k = e.Schluessel;
    int anzahl = e.Anzahl;
    // The first matching branch decides the cap. For example, a weight-2 key with 6 courses keeps
    // 4, a weight-1 key with 7 keeps 6, and a key with no role and 6 courses keeps 5.
    if ((k == "LI"sv || k == "IV"sv || k == "PX"sv) && anzahl > 2)
      anzahl = 2;
    else if (k == "PX"sv && BLLImProjektkurs)
      anzahl = 0;
    else if ((e.AbiGewicht == 2 || k == "SP"sv) && anzahl > 4)
      anzahl = 4;
    else if (e.AbiGewicht == 1 && anzahl > 6)
      anzahl = 6;
    else if (anzahl > 5)
      anzahl = 5;

    if (k == "MU"sv) {
      musik += anzahl;
      musikGewicht = e.AbiGewicht;
    } else if (k == "IV"sv) {
      praxis += anzahl;
    } else if (k == "LI"sv) {
      literatur += anzahl;
    } else {
      // Pass 2: every other key counts as capped.
      rest += anzahl;
    }
  }

  // Practical courses fill what room music leaves; literature shares the same block.
  const int musikRaum = musikGewicht == 2 ? 4 - musik : musikGewicht == 1 ? 6 - musik : 5 - musik;
  // Example: music with no Abitur role and 3 courses gives musikRaum 2. With no literature and 2
  // practical courses, rest then grows by 2.
  if (literatur == 0) {
    if (musikRaum > 1)
      rest += praxis;
    else if (musikRaum == 1 && praxis > 0)
      rest += 1;
  } else if (literatur == 1) {
    rest += (praxis > 0 && musikRaum > 0) ? 2 : 1;
  } else if (literatur == 2) {
    rest += 2;
  }
  return rest + musik;
}

}  // namespace kesta
