#pragma once
#include <string>
#include <vector>

namespace kesta {

// The columns of the points grid grdAbi, in display order.
enum class TAbiSpalte {
  FachBez,
  FachKrz,
  AbiturFach,
  Punkte_Q1,
  Punkte_Q2,
  Punkte_Q3,
  Punkte_Q4,
  Durchschnitt,
  Anzahl,
  Punktsumme,
  AbiPruefErgebnis,
  MdlPruefErgebnis,
};

struct TAbiSpaltenDef {
  TAbiSpalte Spalte;
  const char* Feld;
  int Breite;         // in characters
  const char* Titel;  // "~" breaks the title line
  bool NurLesen;
  const char* Gruppe;  // "" = no group title
};

const std::vector<TAbiSpaltenDef>& AbiSpalten();
const TAbiSpaltenDef& AbiSpaltenDef(TAbiSpalte s);

// 0..3 for the points columns Q1..Q4, -1 for every other column.
int PunkteIndex(TAbiSpalte s);
// The two "markierte Kurse" columns that the intermediate-results toggle shows and hides.
bool IstZwischenergebnis(TAbiSpalte s);
// The columns after which a group separator is drawn.
bool HatTrennlinie(TAbiSpalte s);

}  // namespace kesta
