/*
 * Holds the fixed column table of the points grid, with small tests on a column's place in it.
 */
#include "abitur/AbiturSpalten.h"

namespace kesta {

const std::vector<TAbiSpaltenDef>& AbiSpalten() {
  // Entries must stay in TAbiSpalte order, because AbiSpaltenDef looks a column up by its enum
  // value; at throws if the enum grows past the table.
  static const std::vector<TAbiSpaltenDef> spalten = {
      {TAbiSpalte::FachBez, "FachBez", 20, "Fach", true, ""},
      {TAbiSpalte::FachKrz, "FachKrz", 10, "Kürzel", true, ""},
      {TAbiSpalte::AbiturFach, "AbiturFach", 5, "Abitur-~fach", true, ""},
      {TAbiSpalte::Punkte_Q1, "Punkte_Q1", 7, "Q1.1", false, "Qualifikationsphase"},
      {TAbiSpalte::Punkte_Q2, "Punkte_Q2", 7, "Q1.2", false, "Qualifikationsphase"},
      {TAbiSpalte::Punkte_Q3, "Punkte_Q3", 7, "Q2.1", false, "Qualifikationsphase"},
      {TAbiSpalte::Punkte_Q4, "Punkte_Q4", 7, "Q2.2", false, "Qualifikationsphase"},
      {TAbiSpalte::Durchschnitt, "Durchschnitt", 5, "Durch-~schnitt", false, "Qualifikationsphase"},
      {TAbiSpalte::Anzahl, "Anzahl", 7, "Anzahl", false, "markierte Kurse"},
      {TAbiSpalte::Punktsumme, "Punktsumme", 7, "Punkte", false, "markierte Kurse"},
      {TAbiSpalte::AbiPruefErgebnis, "AbiPruefErgebnis", 8, "Prüfungs-~ergebnis", false, "Abiturphase"},
      {TAbiSpalte::MdlPruefErgebnis, "MdlPruefErgebnis", 8, "Ergebnis~mdl. Prüf.", false, "Abiturphase"},
  };
  return spalten;
}

const TAbiSpaltenDef& AbiSpaltenDef(TAbiSpalte s) { return AbiSpalten().at(static_cast<size_t>(s)); }

int PunkteIndex(TAbiSpalte s) {
  // Relies on Punkte_Q1..Q4 being consecutive in the enum. Punkte_Q3 gives 5 - 3 = 2. Durchschnitt
  // gives 7 - 3 = 4 and FachBez gives -3, and both map to -1.
  const int i = static_cast<int>(s) - static_cast<int>(TAbiSpalte::Punkte_Q1);
  return i >= 0 && i < 4 ? i : -1;
}

bool IstZwischenergebnis(TAbiSpalte s) { return s == TAbiSpalte::Anzahl || s == TAbiSpalte::Punktsumme; }

bool HatTrennlinie(TAbiSpalte s) {
  // Separators fall after the two key columns, after Q2.2, and after the average, which ends the
  // Qualifikationsphase group.
  return s == TAbiSpalte::FachKrz || s == TAbiSpalte::AbiturFach || s == TAbiSpalte::Punkte_Q4 ||
         s == TAbiSpalte::Durchschnitt;
}

}  // namespace kesta
