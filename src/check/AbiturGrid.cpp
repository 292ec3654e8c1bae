/*
 * Holds the cell flags of the course-plan grid. Rows are appended or replaced per subject, and
 * cells are addressed by subject and half-year code. A cursor remembers the last row found, so
 * lookups made in painting order mostly avoid a full scan. Row colours are $BBGGRR values chosen
 * by Aufgabenfeld.
 */
#include "check/AbiturGrid.h"

#include "storage/Vocabulary.h"

namespace kesta {

// Red is the lowest byte and blue the highest, so 0xD9E9FD gives red 0xFD, green 0xE9 and blue
// 0xD9.
TRgb FarbeAlsRgb(TFarbe farbe) {
  return {static_cast<std::uint8_t>(farbe & 0xFF), static_cast<std::uint8_t>((farbe >> 8) & 0xFF),
          static_cast<std::uint8_t>((farbe >> 16) & 0xFF)};
}

TFarbe TAbiturGrid::Farbe(int aufgabenfeld) {
  switch (aufgabenfeld) {
    case 1:
      return 0xD9E9FD;
    case 2:
      return 0xC3DDFD;
    case 3:
      return 0xA5CCFC;
    case 4:
      return 0x85BAFA;
    case 5:
      return 0xDEF1EA;
    case 6:
      return 0xBCE4D7;
    case 7:
      return 0xF1D9C5;
    case 8:
      return 0xE3B48D;
    case 10:
      return 0xD8D8D8;
    case 11:
      return 0xBFBFBF;
    default:
      return 0xFFFFFF;
  }
}

int TAbiturGrid::Spaltennummer(const std::string& code) {
  for (const vocab::HalfYear& h : vocab::kHalfYears)
    if (code == h.code) return h.number;
  // A code that is neither a half-year nor the Abitur code gives 0, which ZelleFinden treats as no
  // cell.
  return code == vocab::kAbiturColumnCode ? AFSpalte : 0;
}

namespace {

TAbiGridData freshRow(const std::string& fach, bool istSprache, int aufgabenfeld, bool folgeGesperrt,
                      bool beginnGesperrt) {
  TAbiGridData zeile;
  zeile.Fach = fach;
  zeile.IstSprache = istSprache;
  // The passed lock flags matter only for a language row. For example, a non-language row given
  // false and false still gets both flags true.
  zeile.FolgeGesperrt = !istSprache || folgeGesperrt;
  zeile.BeginnGesperrt = !istSprache || beginnGesperrt;
  zeile.Farbe = TAbiturGrid::Farbe(aufgabenfeld);
  return zeile;
}

}  // namespace

void TAbiturGrid::ZeileAnlegen(const std::string& fach, bool istSprache, int aufgabenfeld, bool folgeGesperrt,
                               bool beginnGesperrt) {
  zeilen_.push_back(freshRow(fach, istSprache, aufgabenfeld, folgeGesperrt, beginnGesperrt));
  // The cursor points at the new row, so the next lookup of this subject hits at once.
  cursor_ = Anzahl() - 1;
}

void TAbiturGrid::ZeileErsetzen(int index, const std::string& fach, bool istSprache, int aufgabenfeld,
                                bool folgeGesperrt, bool beginnGesperrt) {
  // Throws std::out_of_range for an index outside the rows; the old cell flags, Konflikt included,
  // are dropped.
  zeilen_.at(static_cast<size_t>(index)) = freshRow(fach, istSprache, aufgabenfeld, folgeGesperrt, beginnGesperrt);
  cursor_ = index;
}

void TAbiturGrid::AllesLeeren() {
  zeilen_.clear();
  cursor_ = -1;
}

// Lookup has three steps. First the cursor row is tried, then the next row, and the cursor moves
// there even on a miss; last comes a full scan. For example, with rows D, E, M and cursor 0,
// looking up M moves the cursor to 1, misses, scans and sets it to 2. An empty grid returns -1.
int TAbiturGrid::ZeileSuchen(const std::string& fach) {
  if (cursor_ >= 0 && cursor_ < Anzahl() && zeilen_[cursor_].Fach == fach) return cursor_;
  // Painting walks the rows in the order they were added, so the next row is the likely one.
  if (cursor_ + 1 < Anzahl()) {
    ++cursor_;
    if (zeilen_[cursor_].Fach == fach) return cursor_;
  }
  int gefunden = -1;
  for (int i = 0; i < Anzahl(); ++i)
    if (zeilen_[i].Fach == fach) gefunden = i;
  if (gefunden >= 0) cursor_ = gefunden;
  return gefunden;
}

TZellZustand* TAbiturGrid::ZelleFinden(const std::string& fach, const std::string& spalte) {
  const int n = Spaltennummer(spalte);
  // The column is checked first, so an unknown column never moves the cursor.
  if (n == 0) return nullptr;
  const int i = ZeileSuchen(fach);
  return i < 0 ? nullptr : &zeilen_[i].Zellen[n];
}

void TAbiturGrid::ZelleSetzen(const std::string& fach, const std::string& spalte, bool punkteGesperrt,
                              bool punkteVorhanden, bool profilMarke, bool konflikt, bool gesperrt) {
  TZellZustand* z = ZelleFinden(fach, spalte);
  if (!z) return;
  // These four flags are overwritten on every call, so a later call with false clears them.
  z->Gesperrt = gesperrt;
  z->ProfilMarke = profilMarke;
  z->PunkteVorhanden = punkteVorhanden;
  z->PunkteGesperrt = punkteGesperrt;
  if (konflikt) z->Konflikt = true;
}

void TAbiturGrid::SperreAufheben(const std::string& fach, const std::string& spalte) {
  if (TZellZustand* z = ZelleFinden(fach, spalte)) z->PunkteGesperrt = false;
}

// Not const because a lookup moves the cursor.
const TZellZustand* TAbiturGrid::Zelle(const std::string& fach, const std::string& spalte) {
  return ZelleFinden(fach, spalte);
}

}  // namespace kesta
