/*
 * Decides the background, bold and red ink of each points-grid cell and whether the cell may be
 * edited, from one TAbiZeile and the column. Exam-result cells use one openness rule for both
 * their look and their editing.
 */
#include "abitur/AbiturZellen.h"

#include "abitur/Punktwerte.h"

namespace kesta {

bool PruefungszelleOffen(const TAbiZeile& z, TAbiSpalte s, bool zugelassen) {
  if (!zugelassen) return false;
  // The written result opens for Abitur subjects 1..4. The oral one opens only for 1..3, and only
  // once a written result exists.
  if (s == TAbiSpalte::AbiPruefErgebnis) return z.AbiturFach >= 1 && z.AbiturFach <= 4;
  if (s == TAbiSpalte::MdlPruefErgebnis)
    return z.AbiturFach >= 1 && z.AbiturFach <= 3 && z.AbiPruefErgebnis.has_value();
  return false;
}

TAbiZellAussehen ZellAussehen(const TAbiZeile& z, TAbiSpalte s, bool zugelassen, bool hervorgehoben) {
  TAbiZellAussehen a;
  const TFarbe zeilenfarbe = TAbiturGrid::Farbe(z.Aufgabenfeld);
  a.Hintergrund = zeilenfarbe;
  if (s == TAbiSpalte::AbiPruefErgebnis || s == TAbiSpalte::MdlPruefErgebnis) {
    // For exam cells the first matching rule wins: grey when closed, then the current-cell
    // highlight, then yellow for MdlPflichtPruefung "A", then red for "B" while no oral result
    // exists.
    if (!PruefungszelleOffen(z, s, zugelassen)) {
      a.Hintergrund = kAbiGrau;
    } else if (hervorgehoben) {
      a.Hintergrund = kAbiHervorhebung;
    } else if (s == TAbiSpalte::MdlPruefErgebnis && z.MdlPflichtPruefung == "A") {
      a.Hintergrund = kAbiGelb;
    } else if (s == TAbiSpalte::MdlPruefErgebnis && z.MdlPflichtPruefung == "B" && !z.MdlPruefErgebnis) {
      a.Hintergrund = kAbiRot;
    }
    return a;
  }
  if (const int q = PunkteIndex(s); q >= 0) {
    a.Fett = z.Kursart[q] == "LK" || z.Kursart[q] == "S";
    const std::optional<int> p = PunkteAlsZahl(z.Punkte[q]);
    // Any numeric value up to 4 gets red ink, including "04" and "00"; codes such as "AT" never
    // do.
    a.RoteSchrift = p && *p <= 4;
    if (z.Kursart[q].empty())
      a.Hintergrund = kAbiGrau;
    else if (hervorgehoben)
      a.Hintergrund = kAbiHervorhebung;
    return a;
  }
  if (s == TAbiSpalte::Durchschnitt && !(z.AbiturFach >= 1 && z.AbiturFach <= 3)) a.Hintergrund = kAbiGrau;
  return a;
}

bool ZelleEditierbar(const TAbiZeile& z, TAbiSpalte s, bool zugelassen, bool punkteGesperrt) {
  if (const int q = PunkteIndex(s); q >= 0) return !z.Kursart[q].empty() && !punkteGesperrt;
  return PruefungszelleOffen(z, s, zugelassen);
}

}  // namespace kesta
